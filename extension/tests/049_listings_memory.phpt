--TEST--
Open listings cost little memory whatever their folder holds: 300 listings of a 2000-entry folder, read part way, grow the resident set by less than 40 MB and then read on to their ends
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php
if (!is_readable('/proc/self/status')) die('skip needs /proc/self/status');
if (getenv('USE_ZEND_ALLOC') === '0') die('skip resident memory means little under a memory checker');
?>
--FILE--
<?php
require __DIR__ . '/wide_paths.inc';
$base = qz_scratch('listings_memory');
$entries = 2000;
for ($i = 0; $i < $entries; ++$i) {
    touch(sprintf('%s/an entry with a name of some length %04d.txt', $base, $i));
}

function resident_kb(): int
{
    preg_match('/^VmRSS:\s+(\d+) kB$/m', file_get_contents('/proc/self/status'), $match);
    return (int) $match[1];
}

$id = qzwopendir($base);
$names = qz_read_all($id);
qzwclosedir($id);
echo 'one listing: ', count($names), ' names, ', count(array_unique($names)), " distinct\n";

$before = resident_kb();
$listings = [];
for ($i = 0; $i < 300; ++$i) {
    $id = qzwopendir($base);
    $read = 0;
    while ($read < 3 + $i % 50 && qzwreaddir($id) !== false) {
        ++$read;
    }
    $listings[$id] = $read;
}
$growth = resident_kb() - $before;
echo '300 listings open: resident set ', $growth < 40 * 1024 ? 'grew by less than 40 MB' : "grew by $growth kB", "\n";

// Each goes on from where it stopped to the end of the folder.
$complete = 0;
foreach ($listings as $id => $read) {
    while (qzwreaddir($id) !== false) {
        ++$read;
    }
    $complete += $read === $entries + 2 ? 1 : 0;
    qzwclosedir($id);
}
echo "listings that gave every entry: $complete\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/listings_memory.scratch'); ?>
--EXPECT--
one listing: 2002 names, 2002 distinct
300 listings open: resident set grew by less than 40 MB
listings that gave every entry: 300
