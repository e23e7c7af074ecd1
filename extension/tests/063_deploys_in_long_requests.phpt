--TEST--
Memory follows the deploys in one long request (a worker loop that selects after each deploy), with default settings: 60 deploys of a catalog, renamed over the old one and reloaded, or switched to a new release folder through a "current" link with five releases on disk. Every deploy is served, the strings handed out earlier stay as they were, and resident memory after 60 deploys is within 1.5 times what it is after 12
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
$base = qz_scratch('long_request_deploys');
[$deploys, $messages] = qz_deploy_counts();
putenv('QZ_TESTS=' . __DIR__);
// In a process of its own, with the module's default settings: deploy,
// select, keep what was handed out, $deploys times.
$worker = <<<'PHP'
require getenv('QZ_TESTS') . '/catalogs.inc';
require getenv('QZ_TESTS') . '/deploys.inc';
[, $base, $mode, $deploys, $count] = $argv;
$kept = [];
$resident = [];
$served = 0;
for ($deploy = 1; $deploy <= $deploys; ++$deploy) {
    qz_deploy($base, $mode, $deploy, (int) $count);
    // The realpath cache would hold the old link's target for two minutes.
    clearstatcache(true);
    $kept[$deploy] = qz_select_deploy($base, $mode, $deploy);
    $served += qz_served($kept[$deploy], $deploy);
    $resident[$deploy] = qz_resident_bytes();
}
$intact = 0;
foreach ($kept as $deploy => $answer) {
    $intact += qz_served($answer, $deploy);
}
echo json_encode([$served, $intact, $resident[12], $resident[$deploys]]);
PHP;

foreach (['in-place', 'releases'] as $mode) {
    echo "$mode:\n";
    qz_remove_tree("$base/current");
    qz_remove_tree("$base/releases");
    $output = qz_run_php([], $worker, $base, [$base, $mode, $deploys, $messages]);
    $result = json_decode($output);
    if (!is_array($result)) {
        echo $output, "\n";
        continue;
    }
    [$served, $intact, $after12, $after60] = $result;
    echo '  served: ', qz_count_verdict($served, $deploys), ', intact: ', qz_count_verdict($intact, $deploys), "\n";
    echo '  memory: ', qz_memory_verdict($after12, $after60), "\n";
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/long_request_deploys.scratch'); ?>
--EXPECT--
in-place:
  served: every one, intact: every one
  memory: within 1.5x
releases:
  served: every one, intact: every one
  memory: within 1.5x
