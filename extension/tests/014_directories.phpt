--TEST--
qzsetlocale directories: canonical paths share one slot; missing, empty and NUL-cut directories fail with false
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php require __DIR__ . '/catalogs.inc'; if (!qz_have_msgfmt()) die('skip msgfmt not available'); ?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$base = qz_scratch('directories');
$root = "$base/locale";
qz_msgfmt($root, 'de', 'app', [['Hello', 'Hallo']]);
mkdir("$base/elsewhere");
symlink($root, "$base/link");

// Records the slot and whether a catalog was read, from the level-3 traces.
$trace = [];
set_error_handler(function (int $type, string $message) use (&$trace): bool {
    if (preg_match('/Locale set to: .* in \((-?\d+)\)/', $message, $m)) {
        $trace[] = "slot $m[1]";
    } elseif (str_contains($message, 'Attempting to load')) {
        $trace[] = 'loads';
    } else {
        $trace[] = $message;
    }
    return true;
});
ini_set('qzgettext.logLevel', '3');

function select(string $directory): void
{
    global $trace;
    $trace = [];
    $result = qzsetlocale('de', 'app', $directory);
    $hello = qzgettext('Hello');
    $trace = array_values(array_filter($trace, fn ($line) => !str_contains($line, 'key is')
        && !str_contains($line, 'Using locale')));
    printf("%-28s => %s, %s [%s]\n", '"' . addcslashes($directory, "\0") . '"',
        var_export($result, true), $hello, implode('; ', $trace));
}

chdir("$base/elsewhere");
select($root);
select("$root/");
select("$base/elsewhere/../locale");
select('../locale');
select("$base/link");
chdir($base);
select('locale');
select('./locale/');
chdir($root);
select('.');
echo "failures\n";
chdir($base);
select("$base/missing");
select('');
select("locale\0junk");
select("$root\0/../elsewhere");
echo "a language folder taken as the root: a slot of its own\n";
chdir($root);
select('de');
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/directories.scratch'); ?>
--EXPECTF--
"%s/directories.scratch/locale" => 1, Hallo [loads; slot 1]
"%s/directories.scratch/locale/" => 1, Hallo [slot 1]
"%s/directories.scratch/elsewhere/../locale" => 1, Hallo [slot 1]
"../locale"                  => 1, Hallo [slot 1]
"%s/directories.scratch/link" => 1, Hallo [slot 1]
"locale"                     => 1, Hallo [slot 1]
"./locale/"                  => 1, Hallo [slot 1]
"."                          => 1, Hallo [slot 1]
failures
"%s/directories.scratch/missing" => false, Hello [qzgettext(): Invalid directoryDomain]
""                           => false, Hello [qzgettext(): Invalid directoryDomain]
"locale\000junk"             => false, Hello [qzgettext(): Invalid directoryDomain]
"%s/directories.scratch/locale\000/../elsewhere" => false, Hello [qzgettext(): Invalid directoryDomain]
a language folder taken as the root: a slot of its own
"de"                         => 0, Hello [loads; qzsetlocale(): Failed to open gettext file for: de Filename: %s; slot 2]
