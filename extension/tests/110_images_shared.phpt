--TEST--
Compiled catalog images: a catalog read by one process is written once into the cache directory and mapped by every process that selects it after (a CLI script, another server, the next start): one image per catalog, the answers of every kind PHP's gettext gives, the same warnings (a charset not known here, an unusable Plural-Forms rule), qzcatalogstatus() shows it shared; a process without a usable folder reads its own copy and answers alike
--EXTENSIONS--
qzgettext
gettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (!qz_child_available()) die('skip QZ_TEST_PHP and QZ_TEST_MODULE not set');
if (!qz_have_msgfmt()) die('skip msgfmt not installed');
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$base = qz_scratch('images_shared');
$locale = "$base/locale";
qz_msgfmt($locale, 'pl', 'shop', [
    ['Cancel', 'Anuluj'],
    ['A long message that no slot of the index holds in itself', 'Długi komunikat'],
    [['%d file', '%d files'], ['%d plik', '%d pliki', '%d plików']],
    ['Open', 'Otwórz (menu)', 'menu'],
    [['%d item', '%d items'], ['%d pozycja', '%d pozycje', '%d pozycji'], 'cart'],
    ['Empty', ''],
], "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n");
// A catalog whose charset is known nowhere and whose rule cannot be read.
qz_write_mo($locale, 'ru', 'shop', [
    '' => "Content-Type: text/plain; charset=X-MADE-UP\nPlural-Forms: nplurals=broken\n",
    'Cancel' => 'Otmena', "%d file\0%d files" => "%d fajl\0%d fajla\0%d fajlov"]);

// Every lookup of both catalogs, one answer a line.
$lookups = <<<'PHP'
function lookups(string $locale): array
{
    $answers = [];
    foreach (['pl', 'ru'] as $language) {
        qzsetlocale($language, 'shop', $locale);
        foreach (['Cancel', 'Close', 'A long message that no slot of the index holds in itself',
                  '%d file', 'Empty', 'absent'] as $msgid) {
            $answers[] = qzgettext($msgid);
        }
        $answers[] = qzpgettext('menu', 'Open');
        foreach ([1, 2, 5, 22, 112] as $n) {
            $answers[] = qzngettext('%d file', '%d files', $n);
            $answers[] = qznpgettext('cart', '%d item', '%d items', $n);
        }
    }
    return $answers;
}
PHP;
eval($lookups);
qz_capture_warnings();
// The answers PHP's gettext gives for the Polish catalog, the module's own
// (read into this process) for the other.
$expected = lookups($locale);
qz_gettext_language($locale, 'shop', 'pl', 'UTF-8');
$gettext = [gettext('Cancel'), gettext('Close'),
            gettext('A long message that no slot of the index holds in itself'), gettext('%d file'),
            gettext('Empty'), gettext('absent'), gettext("menu\4Open")];
foreach ([1, 2, 5, 22, 112] as $n) {
    $gettext[] = ngettext('%d file', '%d files', $n);
    $gettext[] = ngettext("cart\4%d item", '%d items', $n);
}
echo 'the Polish answers are gettext\'s: ', var_export(array_slice($expected, 0, 17) === $gettext, true), "\n";

$page = $lookups . <<<'PHP'
set_error_handler(function (int $type, string $message): bool {
    echo "  warning: $message\n";
    return true;
});
$answers = md5(json_encode(lookups($argv[1])));
echo "  answers: $answers\n";
foreach (qzcatalogstatus()['catalogs'] as $row) {
    echo "  {$row['language']}: ", $row['shared'] ? 'shared' : 'private', "\n";
}
PHP;
$run = function (string $who, string $folder) use ($page, $locale, $base, $expected): void {
    echo "$who:\n";
    $output = qz_run_php(['qzgettext.cacheDirectory' => $folder, 'qzgettext.codeset' => 'UTF-8'], $page, $base, [$locale]);
    echo str_replace(md5(json_encode($expected)), 'as expected', $output);
};
$images = fn() => count(glob("$base/cache/*.qzimg"));

$run('the first process, which reads both catalogs', "$base/cache");
echo 'images: ', $images(), "\n";
$run('a second process, which maps them', "$base/cache");
$run('a third', "$base/cache");
echo 'images: ', $images(), "\n";
file_put_contents("$base/not-a-folder", '');
$run('a process whose folder is refused', "$base/not-a-folder");
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/images_shared.scratch'); ?>
--EXPECTF--
  warning: qzngettext(): Plural-Forms unusable for: ru no plural=
the Polish answers are gettext's: true
the first process, which reads both catalogs:
  warning: qzsetlocale(): Unknown charset in gettext file for: ru Charset: X-MADE-UP
  warning: qzngettext(): Plural-Forms unusable for: ru no plural=
  answers: as expected
  pl: shared
  ru: shared
images: 2
a second process, which maps them:
  warning: qzsetlocale(): Unknown charset in gettext file for: ru Charset: X-MADE-UP
  warning: qzngettext(): Plural-Forms unusable for: ru no plural=
  answers: as expected
  pl: shared
  ru: shared
a third:
  warning: qzsetlocale(): Unknown charset in gettext file for: ru Charset: X-MADE-UP
  warning: qzngettext(): Plural-Forms unusable for: ru no plural=
  answers: as expected
  pl: shared
  ru: shared
images: 2
a process whose folder is refused:

Warning: PHP Request Startup: Cache directory unusable: %s/not-a-folder is not a directory in Unknown on line 0
  warning: qzsetlocale(): Unknown charset in gettext file for: ru Charset: X-MADE-UP
  warning: qzngettext(): Plural-Forms unusable for: ru no plural=
  answers: as expected
  pl: private
  ru: private
