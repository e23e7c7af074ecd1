--TEST--
open_basedir and the UTF-8 path functions: a link inside that leads outside, a link followed by "..", and '\' (a separator for the platform, a plain character for PHP's own functions here) reach nothing outside
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php if (PHP_OS_FAMILY !== 'Linux') die('skip links and separators as Linux has them'); ?>
--FILE--
<?php
require __DIR__ . '/wide_paths.inc';
$base = qz_scratch('open_basedir_links');
$inside = "$base/inside";
$outside = "$base/outside";
mkdir("$inside/a/b/c", 0777, true);
mkdir("$outside/deep/er", 0777, true);
file_put_contents("$outside/secret.txt", 'secret');
qz_write_mo($outside, 'de', 'app', ['Hello' => 'Geheim']);
symlink($outside, "$inside/link");
// "a/b/up/../../secret.txt" stays inside when ".." is taken before the
// link, and leads outside when the link is followed first, as the system
// follows it.
symlink("$outside/deep/er", "$inside/a/b/up");
ini_set('open_basedir', $inside);

foreach (['a link to a folder outside' => "$inside/link/secret.txt",
          'a link followed by ".."' => "$inside/a/b/up/../../secret.txt"] as $what => $path) {
    echo "-- $what\n";
    qz_compare_path_refusals($path, $base);
}

// PHP's own functions here take "c\..\..\..\..\outside" for one name inside
// the folder; the platform reads the '\' as separators, and so does the
// check: the module's functions refuse it as PHP's refuse the path with '/'.
echo "-- backslashes\n";
$path = "$inside/a/b/c\\..\\..\\..\\..\\outside\\secret.txt";
$as_slashes = str_replace('\\', '/', $path);
qz_compare_refusal('qzwstat', fn () => qzwstat($path), fn () => stat($as_slashes), $base);
qz_compare_refusal('qzwfopen r', fn () => qzwfopen($path, 'r'), fn () => fopen($as_slashes, 'r'), $base);
qz_compare_refusal('qzwopendir', fn () => qzwopendir("$inside/a/b/c\\..\\..\\..\\..\\outside"),
    fn () => opendir("$inside/a/b/c/../../../../outside"), $base);

echo "-- qzsetlocale\n";
qz_compare_refusal('a link to the folder outside', fn () => qzsetlocale('de', 'app', "$inside/link"),
    fn () => file_exists("$inside/link"), $base);
echo '  then ', qzgettext('Hello'), "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/open_basedir_links.scratch'); ?>
--EXPECT--
-- a link to a folder outside
  qzwstat: false, the open_basedir warning of stat()
  qzwfopen r: false, the open_basedir warning of fopen(), then qzwfopen(): Failed opening BASE\inside\link\secret.txt
  qzwfopen w: false, the open_basedir warning of fopen(), then qzwfopen(): Failed opening BASE\inside\link\secret.txt
  qzwcreatedirectory: false, the open_basedir warning of mkdir()
  qzwopendir: false, the open_basedir warning of opendir(), then qzwopendir(): Failed opening BASE\inside\link\secret.txt\*
-- a link followed by ".."
  qzwstat: false, the open_basedir warning of stat()
  qzwfopen r: false, the open_basedir warning of fopen(), then qzwfopen(): Failed opening BASE\inside\a\b\up\..\..\secret.txt
  qzwfopen w: false, the open_basedir warning of fopen(), then qzwfopen(): Failed opening BASE\inside\a\b\up\..\..\secret.txt
  qzwcreatedirectory: false, the open_basedir warning of mkdir()
  qzwopendir: false, the open_basedir warning of opendir(), then qzwopendir(): Failed opening BASE\inside\a\b\up\..\..\secret.txt\*
-- backslashes
  qzwstat: false, the open_basedir warning of stat()
  qzwfopen r: false, the open_basedir warning of fopen(), then qzwfopen(): Failed opening BASE\inside\a\b\c\..\..\..\..\outside\secret.txt
  qzwopendir: false, the open_basedir warning of opendir(), then qzwopendir(): Failed opening BASE\inside\a\b\c\..\..\..\..\outside\*
-- qzsetlocale
  a link to the folder outside: false, the open_basedir warning of file_exists()
  then Hello