--TEST--
Listing ids: counted from 1, a failed open takes none, never reused; listings closed in any order; ids by their low 32 bits; every warning at every log level
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/wide_paths.inc';
$base = qz_scratch('dir_handles');
qz_capture_path_warnings($base);
foreach (['one', 'two', 'three'] as $folder) {
    mkdir("$base/$folder");
    foreach (['x', 'y'] as $file) {
        touch("$base/$folder/$folder-$file");
    }
}
function next_name(int $id): string
{
    return qz_show_name(qzwreaddir($id));
}
// The rest of a listing, sorted: after "." and ".." the file system gives
// the names in an order of its own.
function rest_sorted(int $id): string
{
    $names = qz_read_all($id);
    sort($names);
    return implode(' ', array_map('qz_show_name', $names));
}

echo "-- ids\n";
$closed = qzwclosedir(1);
echo 'close with none open: ', var_export($closed, true), "\n";
$one = qzwopendir("$base/one");
$two = qzwopendir("$base/two");
$failed = qzwopendir("$base/missing");
$three = qzwopendir("$base/three");
echo "opened: $one, $two, ", var_export($failed, true), ", $three\n";
echo 'first of each: ', next_name($one), ' ', next_name($two), ' ', next_name($three), "\n";

// Close the middle one of the list: the others go on where they were.
echo 'close two: ', var_export(qzwclosedir($two), true), "\n";
$name = next_name($two);
echo "read two: $name\n";
echo 'one goes on: ', next_name($one), ' then ', rest_sorted($one), "\n";
echo 'three goes on: ', next_name($three), ' then ', rest_sorted($three), "\n";
$closed = qzwclosedir($two);
echo 'close two again: ', var_export($closed, true), "\n";
$four = qzwopendir("$base/two");
echo "next id: $four\n";

// Only the low 32 bits of an id count.
echo 'four + 2^32: ', next_name($four + 2 ** 32), "\n";
echo 'four - 2^32: ', next_name($four - 2 ** 32), "\n";
echo 'four + 2^40 to the end: ', rest_sorted($four + 2 ** 40), "\n";
foreach ([-1, 2 ** 32 - 1, 2 ** 31, 0, PHP_INT_MIN] as $id) {
    $result = qzwreaddir($id);
    echo "  read $id: ", var_export($result, true), "\n";
}
$closed = qzwclosedir(2 ** 32 + 99);
echo 'close an unknown id: ', var_export($closed, true), "\n";

// Close the newest, then the oldest: exhausted or not, each closes.
echo 'close four + 2^32: ', var_export(qzwclosedir($four + 2 ** 32), true), "\n";
echo 'close one (exhausted): ', var_export(qzwclosedir($one), true), "\n";
echo 'close three: ', var_export(qzwclosedir($three), true), "\n";
$closed = qzwclosedir($three);
echo 'close three again: ', var_export($closed, true), "\n";
echo 'and the next id: ', qzwopendir("$base/one"), "\n";

echo "-- opening fails, at every log level\n";
touch("$base/file.txt");
foreach (['0', '3'] as $level) {
    qz_set_level($level);
    echo "logLevel $level\n";
    $cases = [
        'missing folder' => "$base/missing",
        'slashes' => 'no/such/folder',
        'ending with a slash' => 'no/such/folder/',
        'a file' => "$base/file.txt",
        'a NUL inside, shown up to it' => "no/such\0/folder",
    ];
    foreach ($cases as $what => $path) {
        $result = qzwopendir($path);
        echo "  $what: ", var_export($result, true), "\n";
    }
    $result = qzwreaddir(1000);
    $closed = qzwclosedir(1000);
    echo '  ', var_export($result, true), ' ', var_export($closed, true), "\n";
}
// An empty path searches "\*": the root of the current drive.
$root = qzwopendir('');
$slash = qzwopendir('/');
echo "empty path ($root) lists what '/' ($slash) lists: ",
    var_export(qz_read_all($root) === qz_read_all($slash), true), "\n";
// An existing folder before a NUL: refused all the same, and no id taken.
$refused = qzwopendir("$base/two\0/junk");
echo 'an existing folder before a NUL: ', var_export($refused, true), ', next id: ', qzwopendir("$base/two"), "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/dir_handles.scratch'); ?>
--EXPECT--
-- ids
  warning: qzwclosedir(): Attempt to close a dirhandle when none are opened!
close with none open: false
  warning: qzwopendir(): Failed opening BASE\missing\*
opened: 1, 2, false, 3
first of each: ".\0" (2) ".\0" (2) ".\0" (2)
close two: NULL
  warning: qzwreaddir(): Bad handle passed to qzwreaddir: 2
read two: false
one goes on: "..\0" (3) then "one-x\0" (6) "one-y\0" (6)
three goes on: "..\0" (3) then "three-x\0" (8) "three-y\0" (8)
  warning: qzwclosedir(): Bad handle passed to qzwclosedir: 2
close two again: false
next id: 4
four + 2^32: ".\0" (2)
four - 2^32: "..\0" (3)
four + 2^40 to the end: "two-x\0" (6) "two-y\0" (6)
  warning: qzwreaddir(): Bad handle passed to qzwreaddir: -1
  read -1: false
  warning: qzwreaddir(): Bad handle passed to qzwreaddir: -1
  read 4294967295: false
  warning: qzwreaddir(): Bad handle passed to qzwreaddir: -2147483648
  read 2147483648: false
  warning: qzwreaddir(): Bad handle passed to qzwreaddir: 0
  read 0: false
  warning: qzwreaddir(): Bad handle passed to qzwreaddir: 0
  read -9223372036854775808: false
  warning: qzwclosedir(): Bad handle passed to qzwclosedir: 99
close an unknown id: false
close four + 2^32: NULL
close one (exhausted): NULL
close three: NULL
  warning: qzwclosedir(): Attempt to close a dirhandle when none are opened!
close three again: false
and the next id: 5
-- opening fails, at every log level
logLevel 0
  warning: qzwopendir(): Failed opening BASE\missing\*
  missing folder: false
  warning: qzwopendir(): Failed opening no\such\folder\*
  slashes: false
  warning: qzwopendir(): Failed opening no\such\folder\\*
  ending with a slash: false
  warning: qzwopendir(): Failed opening BASE\file.txt\*
  a file: false
  warning: qzwopendir(): Failed opening no\such
  a NUL inside, shown up to it: false
  warning: qzwreaddir(): Bad handle passed to qzwreaddir: 1000
  warning: qzwclosedir(): Bad handle passed to qzwclosedir: 1000
  false false
logLevel 3
  warning: qzwopendir(): Failed opening BASE\missing\*
  missing folder: false
  warning: qzwopendir(): Failed opening no\such\folder\*
  slashes: false
  warning: qzwopendir(): Failed opening no\such\folder\\*
  ending with a slash: false
  warning: qzwopendir(): Failed opening BASE\file.txt\*
  a file: false
  warning: qzwopendir(): Failed opening no\such
  a NUL inside, shown up to it: false
  warning: qzwreaddir(): Bad handle passed to qzwreaddir: 1000
  warning: qzwclosedir(): Bad handle passed to qzwclosedir: 1000
  false false
empty path (6) lists what '/' (7) lists: true
  warning: qzwopendir(): Failed opening BASE\two
an existing folder before a NUL: false, next id: 8
