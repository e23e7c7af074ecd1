--TEST--
Memory stays bounded: deploys that switch a "current" link to a new release folder keep only the catalogs of the releases on disk; domains without catalogs cost a bounded amount; a preload directory spelled with a trailing slash, a link or "./" is the folder a request names
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (!qz_child_available()) die('skip QZ_TEST_PHP and QZ_TEST_MODULE not set');
if (PHP_OS_FAMILY !== 'Linux') die('skip resident memory as Linux counts it');
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$base = qz_scratch('upkeep');

echo "60 deploys, five releases kept on disk:\n";
$messages = [];
for ($i = 0; $i < 10000; ++$i) {
    $messages[sprintf('Message %05d of the release', $i)] = sprintf('Nachricht %05d der Version', $i);
}
$catalog = qz_mo_bytes($messages);
mkdir("$base/www");
file_put_contents("$base/www/page.php", <<<'PHP'
<?php
require getenv('QZ_CATALOGS');
$index = qzsetlocale('de', 'app', dirname(__DIR__) . '/current/locale');
echo $index, '|', qzgettext('Message 04711 of the release'), '|', qz_resident_bytes();
PHP);
// Every release a folder of its own, as deployment tools lay them out;
// "current" is switched by renaming a new link over it. unusedAfter 0: a
// slot not selected by the request under way is unused.
putenv('QZ_CATALOGS=' . __DIR__ . '/catalogs.inc');
$server = new qz_web_server("$base/www", ['qzgettext.unusedAfter' => 0, 'realpath_cache_size' => 0]);
$translated = 0;
$resident = [];
for ($deploy = 1; $deploy <= 60; ++$deploy) {
    file_put_contents(qz_catalog_path("$base/releases/$deploy/locale", 'de', 'app'), $catalog);
    symlink("$base/releases/$deploy", "$base/current.new");
    rename("$base/current.new", "$base/current");
    if ($deploy > 5) {
        qz_remove_tree("$base/releases/" . ($deploy - 5));
    }
    [$index, $text, $bytes] = explode('|', $server->fetch('page.php')) + ['', '', ''];
    $translated += $index === '1' && $text === 'Nachricht 04711 der Version';
    $resident[$deploy] = (int) $bytes;
}
echo $server->stop();
echo "translated: $translated\n";
$grown = $resident[60] - $resident[10];
// A memory checker keeps freed blocks a while: resident memory means little
// under one (it runs the server too).
echo 'growth from deploy 10 to 60: ', qz_under_memory_checker() || $grown < 8 << 20 ? 'under 8 MB' : "$grown bytes", "\n";

echo "100000 domains without a catalog:\n";
qz_write_mo("$base/locale", 'de', 'app', ['Hello' => 'Hallo']);
qzsetlocale('de', 'app', "$base/locale");
$count = qz_under_memory_checker() ? 3000 : 100000;
$before = qz_resident_bytes();
$request_before = memory_get_usage(true);
for ($i = 0; $i < $count; ++$i) {
    qzsetlocale('de', "domain$i", "$base/locale");
}
// What the process keeps: the request's own memory, where it binds each
// domain to its folder until it ends, aside.
$grown = qz_resident_bytes() - $before - (memory_get_usage(true) - $request_before);
echo 'growth: ', qz_under_memory_checker() || $grown < 2 << 20 ? 'under 2 MB' : "$grown bytes", "\n";
var_dump(qzsetlocale('de', 'app', "$base/locale"), qzgettext('Hello'));

echo "preload directory spellings:\n";
qz_write_mo("$base/pre", 'de', 'ui', ['Hello' => 'Hallo']);
symlink("$base/pre", "$base/pre-link");
$code = 'ini_set("qzgettext.logLevel", "3"); set_error_handler(function ($t, $m) { echo "  ", strtok($m, "\n"), "\n"; return true; });'
    . ' $index = qzsetlocale("de", "ui", getcwd() . "/pre"); echo "  selected $index\n";';
foreach (["$base/pre/", "$base/pre-link", './pre', "$base/./pre//"] as $spelling) {
    echo str_replace($base, '<base>', $spelling), ":\n";
    echo qz_run_php(['qzgettext.preloadDirectory' => $spelling, 'qzgettext.preloadLanguages' => 'de',
        'qzgettext.preloadDomain' => 'ui'], $code, $base);
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/upkeep.scratch'); ?>
--EXPECTF--
60 deploys, five releases kept on disk:
translated: 60
growth from deploy 10 to 60: under 8 MB
100000 domains without a catalog:
growth: under 2 MB
int(1)
string(5) "Hallo"
preload directory spellings:
<base>/pre/:
  qzsetlocale(): Locale set to: de (1) in (0) %supkeep.scratch/pre
  selected 1
<base>/pre-link:
  qzsetlocale(): Locale set to: de (1) in (0) %supkeep.scratch/pre
  selected 1
./pre:
  qzsetlocale(): Locale set to: de (1) in (0) %supkeep.scratch/pre
  selected 1
<base>/./pre//:
  qzsetlocale(): Locale set to: de (1) in (0) %supkeep.scratch/pre
  selected 1
