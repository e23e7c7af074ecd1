--TEST--
open_basedir and catalog directories with '\' in a name: a link named "x\.." that leads outside is refused by qzsetlocale and qzbindtextdomain as is_dir() refuses it (the path checked is the one canonicalised, '\' a plain character here); one that leads inside serves its catalogs
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php if (PHP_OS_FAMILY !== 'Linux') die('skip names with \ as Linux has them'); ?>
--FILE--
<?php
require __DIR__ . '/wide_paths.inc';
$base = qz_scratch('open_basedir_backslash');
$allowed = "$base/allowed";
$outside = "$base/outside";
mkdir("$allowed/sub", 0777, true);
qz_write_mo($outside, 'de', 'dom', ['Hello' => 'Draußen']);
qz_write_mo("$allowed/sub", 'de', 'dom', ['Hello' => 'Drinnen']);
// Read with '\' as a separator, "x\.." would be the allowed folder itself.
symlink($outside, "$allowed/x\\..");
symlink("$allowed/sub", "$allowed/y\\..");
ini_set('open_basedir', $allowed);

echo "-- a link named x\\.. to a folder outside\n";
$escape = "$allowed/x\\..";
qz_compare_refusal('qzsetlocale', fn () => qzsetlocale('de', 'dom', $escape), fn () => is_dir($escape), $base);
echo '  then ', qzgettext('Hello'), "\n";
qz_compare_refusal('qzbindtextdomain', fn () => qzbindtextdomain('dom', $escape), fn () => is_dir($escape), $base);
echo '  then ', qzdgettext('dom', 'Hello'), "\n";

echo "-- a link named y\\.. to a folder inside\n";
var_dump(is_dir("$allowed/y\\.."), qzsetlocale('de', 'dom', "$allowed/y\\.."), qzgettext('Hello'));
var_dump(qzbindtextdomain('dom', "$allowed/y\\..") === realpath("$allowed/sub"));
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/open_basedir_backslash.scratch'); ?>
--EXPECT--
-- a link named x\.. to a folder outside
  qzsetlocale: false, the open_basedir warning of is_dir()
  then Hello
  qzbindtextdomain: false, the open_basedir warning of is_dir()
  then Hello
-- a link named y\.. to a folder inside
bool(true)
int(1)
string(7) "Drinnen"
bool(true)
