--TEST--
Translations holding NUL bytes (a hand-made catalog): a plain msgid's translation comes up to its first NUL from qzgettext, qzdgettext and qzpgettext, its forms from qzngettext, as glibc's gettext gives them through PHP's gettext functions; a key holding a NUL still gets the whole translation of the msgid of its bytes
--EXTENSIONS--
qzgettext
gettext
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('nul_translations');
qz_write_mo($root, 'de', 'zeros', [
    '' => "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=n != 1;\n",
    'plain' => "Eins\0Zwei",
    'lead' => "\0Zwei",
    'trail' => "Eins\0",
    "ctx\x04plain" => "Kontext\0Zwei",
    "file\0files" => "Datei\0Dateien",
]);
qzsetlocale('de', 'zeros', $root);
qz_gettext_language($root, 'zeros', 'de', 'UTF-8');

$show = fn (string $text) => json_encode($text);
$calls = [
    'gettext plain' => [fn () => qzgettext('plain'), fn () => gettext('plain')],
    'gettext lead' => [fn () => qzgettext('lead'), fn () => gettext('lead')],
    'gettext trail' => [fn () => qzgettext('trail'), fn () => gettext('trail')],
    'gettext file' => [fn () => qzgettext('file'), fn () => gettext('file')],
    'dgettext plain' => [fn () => qzdgettext('zeros', 'plain'), fn () => dgettext('zeros', 'plain')],
    'pgettext plain' => [fn () => qzpgettext('ctx', 'plain'), fn () => gettext("ctx\x04plain")],
    'ngettext plain 1' => [fn () => qzngettext('plain', 'plains', 1), fn () => ngettext('plain', 'plains', 1)],
    'ngettext plain 2' => [fn () => qzngettext('plain', 'plains', 2), fn () => ngettext('plain', 'plains', 2)],
    'ngettext lead 1' => [fn () => qzngettext('lead', 'leads', 1), fn () => ngettext('lead', 'leads', 1)],
    'ngettext trail 2' => [fn () => qzngettext('trail', 'trails', 2), fn () => ngettext('trail', 'trails', 2)],
    'npgettext plain 2' => [fn () => qznpgettext('ctx', 'plain', 'plains', 2), fn () => ngettext("ctx\x04plain", 'plains', 2)],
];
foreach ($calls as $what => [$ours, $theirs]) {
    $a = $ours();
    $b = $theirs();
    echo "$what: ", $show($a), $a === $b ? ', as glibc' : ', glibc ' . $show($b), "\n";
}
echo 'a key with the NUL: ', $show(qzgettext("file\0files")), "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/nul_translations.scratch'); ?>
--EXPECT--
gettext plain: "Eins", as glibc
gettext lead: "", as glibc
gettext trail: "Eins", as glibc
gettext file: "Datei", as glibc
dgettext plain: "Eins", as glibc
pgettext plain: "Kontext", as glibc
ngettext plain 1: "Eins", as glibc
ngettext plain 2: "Zwei", as glibc
ngettext lead 1: "", as glibc
ngettext trail 2: "", as glibc
npgettext plain 2: "Zwei", as glibc
a key with the NUL: "Datei\u0000Dateien"
