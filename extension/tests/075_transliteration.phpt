--TEST--
qzgettext.codeset to a charset that lacks characters of the catalog: they are transliterated as glibc's gettext does after bind_textdomain_codeset ("€" EUR, "Œ" OE, accents dropped in ASCII, '?' for what has no replacement), for ISO-8859-1, ASCII and KOI8-R; charsets named as iconv names them ("ISO_8859-1:1987") in a catalog's header and in the setting
--EXTENSIONS--
qzgettext
gettext
--INI--
qzgettext.codeset=ISO-8859-1
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (!qz_child_available()) die('skip needs the module for a child process');
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('transliteration');
$messages = [
    'price' => 'Prix : 5 €',
    'work' => 'Œuvre',
    'quotes' => '“q” – … ™ ½',
    'accents' => 'café Ærø naïve',
    'letters' => 'Ω ж 漢字',
];
qz_write_mo($root, 'fr', 'utf8', ['' => "Content-Type: text/plain; charset=UTF-8\n"] + $messages);
qz_write_mo($root, 'fr', 'latin1', ['' => "Content-Type: text/plain; charset=ISO_8859-1:1987\n",
    'work' => "\xC6uvre \xBD"]);

// Compares every message with glibc's gettext converting to the same
// codeset, in C.UTF-8 (PHP's own LC_CTYPE), and prints the module's answer
// with bytes outside ASCII as \xNN.
$compare = <<<'PHP'
function qz_compare_codeset(string $root, string $domain, array $msgids, string $codeset): void
{
    qzsetlocale('fr', $domain, $root);
    qz_gettext_language($root, $domain, 'fr', $codeset);
    foreach ($msgids as $msgid) {
        $ours = qzgettext($msgid);
        $theirs = gettext($msgid);
        $shown = preg_replace_callback('/[\x80-\xff]/', fn ($m) => sprintf('\x%02X', ord($m[0])), $ours);
        echo "  $domain $msgid: $shown", $ours === $theirs ? ', as glibc' : ', glibc ' . bin2hex($theirs), "\n";
    }
}
PHP;
file_put_contents("$root/compare.inc", "<?php\n$compare\n");
require "$root/compare.inc";

qz_capture_warnings();
echo "ISO-8859-1:\n";
qz_compare_codeset($root, 'utf8', array_keys($messages), 'ISO-8859-1');
qz_compare_codeset($root, 'latin1', ['work'], 'ISO-8859-1');

foreach (['ASCII', 'KOI8-R', 'ISO_8859-1:1987'] as $codeset) {
    echo "$codeset:\n";
    // The child starts without php.ini: PHP's gettext is loaded by hand
    // where it is no part of the engine.
    $code = 'extension_loaded("gettext") || dl("gettext"); require getenv("QZ_INC"); require $argv[1] . "/compare.inc";'
        . ' qz_compare_codeset($argv[1], "utf8", ["price", "work", "quotes", "accents", "letters"], $argv[2]);'
        . ' qz_compare_codeset($argv[1], "latin1", ["work"], $argv[2]);';
    putenv('QZ_INC=' . __DIR__ . '/catalogs.inc');
    echo qz_run_php(['qzgettext.codeset' => $codeset], $code, $root, [$root, $codeset]);
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/transliteration.scratch'); ?>
--EXPECT--
ISO-8859-1:
  utf8 price: Prix : 5 EUR, as glibc
  utf8 work: OEuvre, as glibc
  utf8 quotes: "q" - ... (TM) \xBD, as glibc
  utf8 accents: caf\xE9 \xC6r\xF8 na\xEFve, as glibc
  utf8 letters: ? ? ??, as glibc
  latin1 work: \xC6uvre \xBD, as glibc
ASCII:
  utf8 price: Prix : 5 EUR, as glibc
  utf8 work: OEuvre, as glibc
  utf8 quotes: "q" - ... (TM)  1/2 , as glibc
  utf8 accents: cafe AEro naive, as glibc
  utf8 letters: ? ? ??, as glibc
  latin1 work: AEuvre  1/2 , as glibc
KOI8-R:
  utf8 price: Prix : 5 EUR, as glibc
  utf8 work: OEuvre, as glibc
  utf8 quotes: "q" - ... (TM)  1/2 , as glibc
  utf8 accents: cafe AEro naive, as glibc
  utf8 letters: ? \xD6 ??, as glibc
  latin1 work: AEuvre  1/2 , as glibc
ISO_8859-1:1987:
  utf8 price: Prix : 5 EUR, as glibc
  utf8 work: OEuvre, as glibc
  utf8 quotes: "q" - ... (TM) \xBD, as glibc
  utf8 accents: caf\xE9 \xC6r\xF8 na\xEFve, as glibc
  utf8 letters: ? ? ??, as glibc
  latin1 work: \xC6uvre \xBD, as glibc
