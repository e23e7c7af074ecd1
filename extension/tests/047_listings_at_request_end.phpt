--TEST--
Listings a request leaves open are closed at its end: the next request in the same process finds no search still open and counts ids from 1
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (!qz_child_available()) die('skip QZ_TEST_PHP and QZ_TEST_MODULE not set');
if (!is_dir('/proc/self/fd')) die('skip needs /proc/self/fd');
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
// The built-in web server runs its requests one after another in one
// process. On this system an open search holds its folder open, so a
// search that outlives its request shows as a descriptor of that folder.
$base = qz_scratch('request_end');
mkdir("$base/listed");
touch("$base/listed/entry");
$count = <<<'PHP'
function open_searches(): int
{
    $count = 0;
    foreach (scandir('/proc/self/fd') as $fd) {
        if (@readlink("/proc/self/fd/$fd") === __DIR__ . '/listed') {
            ++$count;
        }
    }
    return $count;
}
PHP;
file_put_contents("$base/count.php", "<?php $count" . <<<'PHP'
echo 'searches open at the start: ', open_searches(), "\n";
$id = qzwopendir(__DIR__ . '/listed');
echo "first id $id, searches open: ", open_searches(), "\n";
qzwclosedir($id);
echo 'after closing it: ', open_searches(), "\n";
PHP);
file_put_contents("$base/leave.php", "<?php $count" . <<<'PHP'
$read = qzwopendir(__DIR__ . '/listed');
qzwreaddir($read);
$exhausted = qzwopendir(__DIR__ . '/listed');
while (qzwreaddir($exhausted) !== false);
$untouched = qzwopendir(__DIR__ . '/listed');
$closed = qzwopendir(__DIR__ . '/listed');
qzwclosedir($closed);
echo "left open: $read, $exhausted, $untouched; searches open: ", open_searches(), "\n";
PHP);

$server = new qz_web_server($base);
foreach (['count.php', 'leave.php', 'count.php', 'leave.php', 'count.php'] as $page) {
    echo $server->fetch($page);
}
echo $server->stop();
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/request_end.scratch'); ?>
--EXPECT--
searches open at the start: 0
first id 1, searches open: 1
after closing it: 0
left open: 1, 2, 3; searches open: 3
searches open at the start: 0
first id 1, searches open: 1
after closing it: 0
left open: 1, 2, 3; searches open: 3
searches open at the start: 0
first id 1, searches open: 1
after closing it: 0
