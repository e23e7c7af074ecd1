--TEST--
Memory follows the deploys, with default settings: 60 deploys of a catalog, renamed over the old one and reloaded, or switched to a new release folder through a "current" link with five releases on disk; in one long request (a worker loop that selects after each deploy) and in the built-in web server (a request per deploy). Every deploy is served, the strings a long request was handed earlier stay as they were, and resident memory after 60 deploys is within 1.5 times what it is after 12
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
$base = qz_scratch('long_deploys');
// About 1.3 MB a catalog; every message names its deploy, so that a string
// from another version shows. A memory checker makes every step costly:
// there fewer and smaller catalogs, and memory is not compared.
$checked = qz_under_memory_checker();
$deploys = $checked ? 16 : 60;
$messages = $checked ? 200 : 20000;

file_put_contents("$base/deploy.inc", <<<'PHP'
<?php
// Deploys catalog number $deploy under $base/current: written beside the
// old one and renamed over it ("in-place"), or written into a new release
// folder that a new "current" link is renamed over, the release five
// before deleted ("releases").
function qz_deploy(string $base, string $mode, int $deploy, int $count): void
{
    $messages = ['Version' => "v$deploy"];
    for ($i = 0; $i < $count; ++$i) {
        $messages[sprintf('Message %05d of the release', $i)] = sprintf('Nachricht %05d, Version %d', $i, $deploy);
    }
    if ($mode === 'in-place') {
        $path = qz_catalog_path("$base/current/locale", 'de', 'app');
        file_put_contents("$path.new", qz_mo_bytes($messages));
        rename("$path.new", $path);
        return;
    }
    file_put_contents(qz_catalog_path("$base/releases/$deploy/locale", 'de', 'app'), qz_mo_bytes($messages));
    symlink("$base/releases/$deploy", "$base/current.new");
    rename("$base/current.new", "$base/current");
    if ($deploy > 5) {
        qz_remove_tree("$base/releases/" . ($deploy - 5));
    }
}

// What a selection after a deploy serves: the index, the version and a
// message, as the module handed them out.
function qz_select_deploy(string $base, string $mode, int $deploy): array
{
    if ($mode === 'in-place') {
        qzreloadcatalogs();
    }
    $index = qzsetlocale('de', 'app', "$base/current/locale");
    return [$index, qzgettext('Version'), qzgettext(sprintf('Message %05d of the release', $deploy))];
}

function qz_served(array $answer, int $deploy): bool
{
    return $answer === [1, "v$deploy", sprintf('Nachricht %05d, Version %d', $deploy, $deploy)];
}
PHP);
putenv('QZ_CATALOGS=' . __DIR__ . '/catalogs.inc');
putenv("QZ_DEPLOY=$base/deploy.inc");
require "$base/deploy.inc";

// The worker loop: one request that deploys, selects and keeps what it
// was handed, $deploys times.
$worker = <<<'PHP'
require getenv('QZ_CATALOGS');
require getenv('QZ_DEPLOY');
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
echo "$served|$intact|$resident[12]|$resident[$deploys]";
PHP;

$page = <<<'PHP'
<?php
require getenv('QZ_CATALOGS');
require getenv('QZ_DEPLOY');
echo json_encode([qz_select_deploy(dirname(__DIR__), $_GET['mode'], (int) $_GET['deploy']), qz_resident_bytes()]);
PHP;

function count_verdict(string $count, int $deploys): string
{
    return $count === (string) $deploys ? 'every one' : "$count of $deploys";
}

function memory_verdict(int $after12, int $after60, bool $checked): string
{
    if ($checked) {
        return 'within 1.5x';
    }
    return $after60 <= 1.5 * $after12 ? 'within 1.5x'
        : sprintf('%.1f MB after 12, %.1f MB after 60', $after12 / 1e6, $after60 / 1e6);
}

foreach (['in-place', 'releases'] as $mode) {
    echo "$mode, one long request:\n";
    qz_remove_tree("$base/current");
    qz_remove_tree("$base/releases");
    $output = qz_run_php([], $worker, $base, [$base, $mode, $deploys, $messages]);
    [$served, $intact, $after12, $after60] = explode('|', $output) + ['', '', '0', '0'];
    if (!is_numeric($after60)) {
        echo $output, "\n";
    }
    echo '  served: ', count_verdict($served, $deploys), ', intact: ', count_verdict($intact, $deploys), "\n";
    echo '  memory: ', memory_verdict((int) $after12, (int) $after60, $checked), "\n";

    echo "$mode, a request per deploy in the web server:\n";
    qz_remove_tree("$base/current");
    qz_remove_tree("$base/releases");
    qz_remove_tree("$base/www");
    mkdir("$base/www");
    file_put_contents("$base/www/page.php", $page);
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
    echo '  served: ', count_verdict((string) $served, $deploys), "\n";
    echo '  memory: ', memory_verdict($resident[12], $resident[$deploys], $checked), "\n";
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/long_deploys.scratch'); ?>
--EXPECTF--
in-place, one long request:
  served: every one, intact: every one
  memory: within 1.5x
in-place, a request per deploy in the web server:
  served: every one
  memory: within 1.5x
releases, one long request:
  served: every one, intact: every one
  memory: within 1.5x
releases, a request per deploy in the web server:
  served: every one
  memory: within 1.5x
