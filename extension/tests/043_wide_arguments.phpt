--TEST--
UTF-8 path functions: refused arguments throw before anything is opened, created or listed; chunk sizes outside 1 to 2147483647 are refused
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/wide_paths.inc';
$base = qz_scratch('wide_arguments');
qz_capture_path_warnings($base);
$file = "$base/new.txt";
$dir = "$base/new folder";
qz_set_level('3');

$calls = [
    'qzwfopen()' => fn () => qzwfopen(),
    'qzwfopen(file)' => fn () => qzwfopen($file),
    "qzwfopen(file, 'w', 1, 2)" => fn () => qzwfopen($file, 'w', 1, 2),
    "qzwfopen([], 'w')" => fn () => qzwfopen([], 'w'),
    'qzwfopen(file, [])' => fn () => qzwfopen($file, []),
    "qzwfopen(file, 'w', 'big')" => fn () => qzwfopen($file, 'w', 'big'),
    "qzwfopen(file, 'w', 0)" => fn () => qzwfopen($file, 'w', 0),
    "qzwfopen(file, 'w', -1)" => fn () => qzwfopen($file, 'w', -1),
    "qzwfopen(file, 'w', PHP_INT_MIN)" => fn () => qzwfopen($file, 'w', PHP_INT_MIN),
    "qzwfopen(file, 'w', 2147483648)" => fn () => qzwfopen($file, 'w', 2147483648),
    "qzwfopen(file, 'w', 2**32 + 4096)" => fn () => qzwfopen($file, 'w', 2 ** 32 + 4096),
    "qzwfopen(file, 'w', PHP_INT_MAX)" => fn () => qzwfopen($file, 'w', PHP_INT_MAX),
    'qzwstat()' => fn () => qzwstat(),
    'qzwstat(file, 1)' => fn () => qzwstat($file, 1),
    'qzwstat(new stdClass)' => fn () => qzwstat(new stdClass),
    'qzwcreatedirectory()' => fn () => qzwcreatedirectory(),
    'qzwcreatedirectory(dir, dir)' => fn () => qzwcreatedirectory($dir, $dir),
    'qzwcreatedirectory([])' => fn () => qzwcreatedirectory([]),
    'qzwopendir()' => fn () => qzwopendir(),
    'qzwopendir(base, 1)' => fn () => qzwopendir($base, 1),
    'qzwopendir([])' => fn () => qzwopendir([]),
    'qzwreaddir()' => fn () => qzwreaddir(),
    'qzwreaddir(1, 2)' => fn () => qzwreaddir(1, 2),
    "qzwreaddir('one')" => fn () => qzwreaddir('one'),
    'qzwreaddir([])' => fn () => qzwreaddir([]),
    'qzwclosedir()' => fn () => qzwclosedir(),
    'qzwclosedir(1, 2)' => fn () => qzwclosedir(1, 2),
    "qzwclosedir('one')" => fn () => qzwclosedir('one'),
];
foreach ($calls as $text => $call) {
    $result = 'untouched';
    try {
        $result = $call();
        echo "$text returned ", var_export($result, true), "\n";
    } catch (Throwable $e) {
        echo "$text: ", get_class($e), ': ', $e->getMessage(), "\n";
    }
}

// Nothing was created, and no listing was opened: the first id is still 1.
echo 'file exists: ', var_export(file_exists($file), true), "\n";
echo 'folder exists: ', var_export(file_exists($dir), true), "\n";
$id = qzwopendir($base);
echo "first listing: $id\n";
qzwclosedir($id);

// Scalars that convert are accepted: a numeric string is an id, an integer
// a path.
$id = qzwopendir($base);
echo "next listing: $id, read with '2': ", qz_show_name(qzwreaddir("$id")), "\n";
echo "closed with '2': ", var_export(qzwclosedir("$id"), true), "\n";
echo 'integer path: ', var_export(qzwstat(12345), true), "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/wide_arguments.scratch'); ?>
--EXPECT--
qzwfopen(): ArgumentCountError: qzwfopen() expects at least 2 arguments, 0 given
qzwfopen(file): ArgumentCountError: qzwfopen() expects at least 2 arguments, 1 given
qzwfopen(file, 'w', 1, 2): ArgumentCountError: qzwfopen() expects at most 3 arguments, 4 given
qzwfopen([], 'w'): TypeError: qzwfopen(): Argument #1 must be of type string, array given
qzwfopen(file, []): TypeError: qzwfopen(): Argument #2 must be of type string, array given
qzwfopen(file, 'w', 'big'): TypeError: qzwfopen(): Argument #3 must be of type int, string given
qzwfopen(file, 'w', 0): ValueError: qzwfopen(): Argument #3 must be between 1 and 2147483647
qzwfopen(file, 'w', -1): ValueError: qzwfopen(): Argument #3 must be between 1 and 2147483647
qzwfopen(file, 'w', PHP_INT_MIN): ValueError: qzwfopen(): Argument #3 must be between 1 and 2147483647
qzwfopen(file, 'w', 2147483648): ValueError: qzwfopen(): Argument #3 must be between 1 and 2147483647
qzwfopen(file, 'w', 2**32 + 4096): ValueError: qzwfopen(): Argument #3 must be between 1 and 2147483647
qzwfopen(file, 'w', PHP_INT_MAX): ValueError: qzwfopen(): Argument #3 must be between 1 and 2147483647
qzwstat(): ArgumentCountError: qzwstat() expects exactly 1 argument, 0 given
qzwstat(file, 1): ArgumentCountError: qzwstat() expects exactly 1 argument, 2 given
qzwstat(new stdClass): TypeError: qzwstat(): Argument #1 must be of type string, stdClass given
qzwcreatedirectory(): ArgumentCountError: qzwcreatedirectory() expects exactly 1 argument, 0 given
qzwcreatedirectory(dir, dir): ArgumentCountError: qzwcreatedirectory() expects exactly 1 argument, 2 given
qzwcreatedirectory([]): TypeError: qzwcreatedirectory(): Argument #1 must be of type string, array given
qzwopendir(): ArgumentCountError: qzwopendir() expects exactly 1 argument, 0 given
qzwopendir(base, 1): ArgumentCountError: qzwopendir() expects exactly 1 argument, 2 given
qzwopendir([]): TypeError: qzwopendir(): Argument #1 must be of type string, array given
qzwreaddir(): ArgumentCountError: qzwreaddir() expects exactly 1 argument, 0 given
qzwreaddir(1, 2): ArgumentCountError: qzwreaddir() expects exactly 1 argument, 2 given
qzwreaddir('one'): TypeError: qzwreaddir(): Argument #1 must be of type int, string given
qzwreaddir([]): TypeError: qzwreaddir(): Argument #1 must be of type int, array given
qzwclosedir(): ArgumentCountError: qzwclosedir() expects exactly 1 argument, 0 given
qzwclosedir(1, 2): ArgumentCountError: qzwclosedir() expects exactly 1 argument, 2 given
qzwclosedir('one'): TypeError: qzwclosedir(): Argument #1 must be of type int, string given
file exists: false
folder exists: false
first listing: 1
next listing: 2, read with '2': ".\0" (2)
closed with '2': NULL
integer path: false
