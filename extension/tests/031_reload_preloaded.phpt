--TEST--
Preloaded catalogs are examined and read again like any other: a catalog the preload read at start-up and then replaced serves its new translations after qzreloadcatalogs()
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (!qz_child_available()) die('skip QZ_TEST_PHP and QZ_TEST_MODULE not set');
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = realpath(qz_scratch('reload_preloaded'));
qz_write_mo($root, 'de', 'app', ['Hello' => 'Hallo']);
qz_write_mo($root, 'fr', 'app', ['Hello' => 'Bonjour']);
$settings = [
    'qzgettext.preloadDirectory' => $root,
    'qzgettext.preloadDomain' => 'app',
    'qzgettext.preloadLanguages' => 'de,fr',
];
$script = <<<'PHP'
$root = $argv[1];
echo 'preloaded: ', qzsetlocale('de', 'app', $root), ' ', qzgettext('Hello'), "\n";
$path = "$root/de/LC_MESSAGES/app.mo";
file_put_contents("$path.new", qz_mo_bytes(['Hello' => 'Servus']));
rename("$path.new", $path);
echo 'not examined yet: ', qzsetlocale('de', 'app', $root), ' ', qzgettext('Hello'), "\n";
echo 'marked: ', qzreloadcatalogs(), "\n";
echo 'read again: ', qzsetlocale('de', 'app', $root), ' ', qzgettext('Hello'), "\n";
echo 'unchanged: ', qzsetlocale('fr', 'app', $root), ' ', qzgettext('Hello'), "\n";
PHP;
echo qz_run_php($settings, 'require ' . var_export(__DIR__ . '/catalogs.inc', true) . ";\n" . $script, $root, [$root]);
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/reload_preloaded.scratch'); ?>
--EXPECT--
preloaded: 1 Hallo
not examined yet: 1 Hallo
marked: 2
read again: 1 Servus
unchanged: 2 Bonjour
