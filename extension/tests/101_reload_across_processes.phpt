--TEST--
qzreloadcatalogs() reaches every process that shares the cache directory, with the default qzgettext.checkModified = 0: called from a request of one server, both servers serve a catalog replaced by rename from their next request on; called from a CLI script, the same; a server with another cache directory is not reached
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
$base = qz_scratch('reload_across');
$live = qz_catalog_path("$base/locale", 'de', 'live');
function deploy(string $path, string $hello): void
{
    file_put_contents("$path.new", qz_mo_bytes(['Hello' => $hello]));
    rename("$path.new", $path);
}
deploy($live, 'Hallo 1');
file_put_contents("$base/page.php", <<<'PHP'
<?php
qzsetlocale('de', 'live', __DIR__ . '/locale');
$row = qzcatalogstatus()['catalogs'][0];
echo qzgettext('Hello'), ' (version ', $row['version'] === $_GET['version'] ? 'on disk' : 'older', ")\n";
PHP);
file_put_contents("$base/reload.php", "<?php echo 'marked here: ', qzreloadcatalogs(), \"\\n\";");

// Two servers of one cache directory, as the workers of one pool; a third
// with a folder of its own.
$shared = ['qzgettext.cacheDirectory' => "$base/cache"];
$servers = ['a' => new qz_web_server($base, $shared), 'b' => new qz_web_server($base, $shared),
            'other' => new qz_web_server($base, ['qzgettext.cacheDirectory' => "$base/other-cache"])];
$round = function (string $when) use ($servers, $live, $base): void {
    clearstatcache();
    // The version the file on disk has, as the module stamps it.
    $version = qz_run_php(['qzgettext.cacheDirectory' => "$base/probe-cache"], <<<'PHP'
qzsetlocale('de', 'live', $argv[1]);
echo qzcatalogstatus()['catalogs'][0]['version'];
PHP, __DIR__, [dirname($live, 3)]);
    echo "$when:\n";
    foreach ($servers as $name => $server) {
        echo "  $name: ", $server->fetch('page.php?version=' . urlencode($version));
    }
};
$round('first requests');
deploy($live, 'Hallo 2');
$round('replaced, no reload yet');
echo '  request to a: ', $servers['a']->fetch('reload.php');
$round('after qzreloadcatalogs() in a request of a');
deploy($live, 'Hallo 3');
echo '  CLI: ', qz_run_php($shared, 'echo "marked here: ", qzreloadcatalogs(), "\n";', $base);
$round('replaced again, after qzreloadcatalogs() in a CLI script');
foreach ($servers as $server) {
    echo $server->stop();
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/reload_across.scratch'); ?>
--EXPECT--
first requests:
  a: Hallo 1 (version on disk)
  b: Hallo 1 (version on disk)
  other: Hallo 1 (version on disk)
replaced, no reload yet:
  a: Hallo 1 (version older)
  b: Hallo 1 (version older)
  other: Hallo 1 (version older)
  request to a: marked here: 1
after qzreloadcatalogs() in a request of a:
  a: Hallo 2 (version on disk)
  b: Hallo 2 (version on disk)
  other: Hallo 1 (version older)
  CLI: marked here: 0
replaced again, after qzreloadcatalogs() in a CLI script:
  a: Hallo 3 (version on disk)
  b: Hallo 3 (version on disk)
  other: Hallo 1 (version older)
