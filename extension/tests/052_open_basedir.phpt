--TEST--
open_basedir binds the UTF-8 path functions and qzsetlocale's directory: outside it they refuse with the warning PHP's own functions give and return false; inside it they work, relative paths from the script's working directory
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/wide_paths.inc';
$base = qz_scratch('open_basedir');
$inside = "$base/inside";
$outside = "$base/outside";
mkdir("$inside/sub", 0777, true);
mkdir($outside);
file_put_contents("$inside/notes.txt", 'inside notes');
file_put_contents("$inside/sub/inner.txt", 'inner');
file_put_contents("$outside/secret.txt", 'secret');
qz_write_mo($inside, 'de', 'app', ['Hello' => 'Hallo']);
qz_write_mo($outside, 'de', 'app', ['Hello' => 'Geheim']);
// Opened before the limit, these still show what happens outside it.
$outside_listing = opendir($outside);
$secret = fopen("$outside/secret.txt", 'r');

ini_set('open_basedir', $inside);
chdir($inside);

$cases = [
    'a file outside' => "$outside/secret.txt",
    'a folder outside' => $outside,
    'a new name outside' => "$outside/new",
    'up and out from the working directory' => '../outside/secret.txt',
    'up and out through a folder inside' => "$inside/sub/../../outside/new",
];
foreach ($cases as $what => $path) {
    echo "-- $what\n";
    qz_compare_path_refusals($path, $base);
}
// PHP's stat() and opendir() answer an empty path without a check; its
// mkdir() checks it and warns. The module checks it everywhere: an empty
// path would list the root.
echo "-- an empty path\n";
foreach (['qzwstat' => fn () => qzwstat(''), 'qzwfopen r' => fn () => qzwfopen('', 'r'),
          'qzwcreatedirectory' => fn () => qzwcreatedirectory(''), 'qzwopendir' => fn () => qzwopendir('')] as $what => $call) {
    qz_compare_refusal($what, $call, fn () => mkdir(''), $base);
}

echo "-- qzsetlocale\n";
foreach ([$outside, '../outside', "$inside/sub/../../outside"] as $directory) {
    qz_compare_refusal("directory " . str_replace($base, 'BASE', $directory),
        fn () => qzsetlocale('de', 'app', $directory), fn () => file_exists($directory), $base);
    echo '    then ', qzgettext('Hello'), "\n";
}
echo 'directory inside: ', qzsetlocale('de', 'app', $inside), ', ', qzgettext('Hello'), "\n";
echo 'relative directory inside: ', qzsetlocale('de', 'app', '.'), ', ', qzgettext('Hello'), "\n";

echo "-- inside, from the working directory\n";
$warnings = qz_warnings_during(function () {
    $in = qzwfopen('notes.txt', 'r');
    echo 'read: ', fread($in, 100), "\n";
    fclose($in);
    echo 'stat size: ', qzwstat('sub/inner.txt')['size'], ', with backslashes: ', qzwstat('sub\\inner.txt')['size'], "\n";
    echo 'created: ', var_export(qzwcreatedirectory('made'), true), ', ', var_export(is_dir('made'), true), "\n";
    $out = qzwfopen('made/new.txt', 'w');
    fwrite($out, 'written');
    fclose($out);
    echo 'written: ', file_get_contents('made/new.txt'), "\n";
    $id = qzwopendir('.');
    $names = qz_read_all($id);
    qzwclosedir($id);
    sort($names);
    $expected = array_map(fn ($name) => "$name\0", scandir('.'));
    echo 'listed as scandir(): ', var_export($names === $expected, true), "\n";
    foreach ($names as $name) {
        if (qzwstat("./$name") === false) {
            echo 'no status for listed ', qz_show_name($name), "\n";
        }
    }
});
// The working directory's ".." lies outside.
echo 'warnings: ', str_replace($base, 'BASE', implode("\n", $warnings)), "\n";

echo "-- outside, untouched\n";
$names = [];
while (($name = readdir($outside_listing)) !== false) {
    $names[] = $name;
}
sort($names);
echo implode(' ', $names), "\n";
echo 'secret: ', fstat($secret)['size'], " bytes\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/open_basedir.scratch'); ?>
--EXPECT--
-- a file outside
  qzwstat: false, the open_basedir warning of stat()
  qzwfopen r: false, the open_basedir warning of fopen(), then qzwfopen(): Failed opening BASE\outside\secret.txt
  qzwfopen w: false, the open_basedir warning of fopen(), then qzwfopen(): Failed opening BASE\outside\secret.txt
  qzwcreatedirectory: false, the open_basedir warning of mkdir()
  qzwopendir: false, the open_basedir warning of opendir(), then qzwopendir(): Failed opening BASE\outside\secret.txt\*
-- a folder outside
  qzwstat: false, the open_basedir warning of stat()
  qzwfopen r: false, the open_basedir warning of fopen(), then qzwfopen(): Failed opening BASE\outside
  qzwfopen w: false, the open_basedir warning of fopen(), then qzwfopen(): Failed opening BASE\outside
  qzwcreatedirectory: false, the open_basedir warning of mkdir()
  qzwopendir: false, the open_basedir warning of opendir(), then qzwopendir(): Failed opening BASE\outside\*
-- a new name outside
  qzwstat: false, the open_basedir warning of stat()
  qzwfopen r: false, the open_basedir warning of fopen(), then qzwfopen(): Failed opening BASE\outside\new
  qzwfopen w: false, the open_basedir warning of fopen(), then qzwfopen(): Failed opening BASE\outside\new
  qzwcreatedirectory: false, the open_basedir warning of mkdir()
  qzwopendir: false, the open_basedir warning of opendir(), then qzwopendir(): Failed opening BASE\outside\new\*
-- up and out from the working directory
  qzwstat: false, the open_basedir warning of stat()
  qzwfopen r: false, the open_basedir warning of fopen(), then qzwfopen(): Failed opening ..\outside\secret.txt
  qzwfopen w: false, the open_basedir warning of fopen(), then qzwfopen(): Failed opening ..\outside\secret.txt
  qzwcreatedirectory: false, the open_basedir warning of mkdir()
  qzwopendir: false, the open_basedir warning of opendir(), then qzwopendir(): Failed opening ..\outside\secret.txt\*
-- up and out through a folder inside
  qzwstat: false, the open_basedir warning of stat()
  qzwfopen r: false, the open_basedir warning of fopen(), then qzwfopen(): Failed opening BASE\inside\sub\..\..\outside\new
  qzwfopen w: false, the open_basedir warning of fopen(), then qzwfopen(): Failed opening BASE\inside\sub\..\..\outside\new
  qzwcreatedirectory: false, the open_basedir warning of mkdir()
  qzwopendir: false, the open_basedir warning of opendir(), then qzwopendir(): Failed opening BASE\inside\sub\..\..\outside\new\*
-- an empty path
  qzwstat: false, the open_basedir warning of mkdir()
  qzwfopen r: false, the open_basedir warning of mkdir(), then qzwfopen(): Failed opening 
  qzwcreatedirectory: false, the open_basedir warning of mkdir()
  qzwopendir: false, the open_basedir warning of mkdir(), then qzwopendir(): Failed opening \*
-- qzsetlocale
  directory BASE/outside: false, the open_basedir warning of file_exists()
    then Hello
  directory ../outside: false, the open_basedir warning of file_exists()
    then Hello
  directory BASE/inside/sub/../../outside: false, the open_basedir warning of file_exists()
    then Hello
directory inside: 1, Hallo
relative directory inside: 1, Hallo
-- inside, from the working directory
read: inside notes
stat size: 5, with backslashes: 5
created: true, true
written: written
listed as scandir(): true
no status for listed "..\0" (3)
warnings: qzwstat(): open_basedir restriction in effect. File(./..) is not within the allowed path(s): (BASE/inside)
-- outside, untouched
. .. de secret.txt
secret: 6 bytes