--TEST--
Memory follows the deploys in the built-in web server (a request per deploy), with default settings: 60 deploys of a catalog, renamed over the old one and reloaded, or switched to a new release folder through a "current" link with five releases on disk (folders gone are let go at the next load, whatever unusedAfter says). Every deploy is served, and resident memory after 60 deploys is within 1.5 times what it is after 12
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
require __DIR__ . '/deploys.inc';
$base = qz_scratch('server_deploys');
[$deploys, $messages] = qz_deploy_counts();
putenv('QZ_TESTS=' . __DIR__);
mkdir("$base/www");
file_put_contents("$base/www/page.php", <<<'PHP'
<?php
require getenv('QZ_TESTS') . '/catalogs.inc';
require getenv('QZ_TESTS') . '/deploys.inc';
echo json_encode([qz_select_deploy(dirname(__DIR__), $_GET['mode'], (int) $_GET['deploy']), qz_resident_bytes()]);
PHP);

foreach (['in-place', 'releases'] as $mode) {
    echo "$mode:\n";
    qz_remove_tree("$base/current");
    qz_remove_tree("$base/releases");
    $server = new qz_web_server("$base/www", ['realpath_cache_size' => 0]);
    $served = 0;
    $resident = [];
    for ($deploy = 1; $deploy <= $deploys; ++$deploy) {
        qz_deploy($base, $mode, $deploy, $messages);
        [$answer, $bytes] = json_decode($server->fetch("page.php?mode=$mode&deploy=$deploy")) ?? [[], 0];
        $served += qz_served($answer, $deploy);
        $resident[$deploy] = $bytes;
    }
    echo $server->stop();
    echo '  served: ', qz_count_verdict($served, $deploys), "\n";
    echo '  memory: ', qz_memory_verdict($resident[12], $resident[$deploys]), "\n";
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/server_deploys.scratch'); ?>
--EXPECT--
in-place:
  served: every one
  memory: within 1.5x
releases:
  served: every one
  memory: within 1.5x
