--TEST--
UTF-8 path functions: a path that a NUL byte would cut short is refused as a path they cannot open (false, with the function's usual warning showing the path up to the NUL), never used up to the NUL; a mode with a NUL is refused
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/wide_paths.inc';
$base = qz_scratch('nul_paths');
qz_capture_path_warnings($base);
mkdir("$base/dir");
$file = "$base/dir/file.txt";
file_put_contents($file, 'kept');

echo "-- a NUL before the end\n";
$calls = [
    'qzwstat(file NUL .png)' => fn () => qzwstat("$file\0.png"),
    'qzwfopen(file NUL .png, r)' => fn () => qzwfopen("$file\0.png", 'r'),
    'qzwfopen(file NUL .png, w)' => fn () => qzwfopen("$file\0.png", 'w'),
    'qzwopendir(dir NUL zzz)' => fn () => qzwopendir("$base/dir\0zzz"),
    'qzwcreatedirectory(made NUL zzz)' => fn () => qzwcreatedirectory("$base/made\0zzz"),
    'qzwstat(NUL at the start)' => fn () => qzwstat("\0$file"),
    'qzwfopen(NUL at the start, r)' => fn () => qzwfopen("\0$file", 'r'),
    'qzwopendir(NUL at the start)' => fn () => qzwopendir("\0$base"),
    'qzwcreatedirectory(NUL at the start)' => fn () => qzwcreatedirectory("\0$base/made"),
    'qzwstat(file NUL NUL)' => fn () => qzwstat("$file\0\0"),
    'qzwopendir(dir NUL NUL)' => fn () => qzwopendir("$base/dir\0\0"),
];
foreach ($calls as $text => $call) {
    qz_show_call($text, $call);
}
echo 'file kept: ', file_get_contents($file), ', folders made: ', count(glob("$base/made*")), "\n";

echo "-- a NUL in the mode\n";
foreach (["w\0x" => 'w, then x: would truncate what "wx" keeps', "r\0+" => 'r, then +', "r\0" => 'r, then a NUL'] as $mode => $what) {
    qz_show_call("qzwfopen(file, $what)", fn () => qzwfopen($file, $mode));
}
echo 'file kept: ', file_get_contents($file), "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/nul_paths.scratch'); ?>
--EXPECT--
-- a NUL before the end
qzwstat(file NUL .png): false
  warning: qzwfopen(): Failed opening BASE\dir\file.txt
qzwfopen(file NUL .png, r): false
  warning: qzwfopen(): Failed opening BASE\dir\file.txt
qzwfopen(file NUL .png, w): false
  warning: qzwopendir(): Failed opening BASE\dir
qzwopendir(dir NUL zzz): false
qzwcreatedirectory(made NUL zzz): false
qzwstat(NUL at the start): false
  warning: qzwfopen(): Failed opening 
qzwfopen(NUL at the start, r): false
  warning: qzwopendir(): Failed opening 
qzwopendir(NUL at the start): false
qzwcreatedirectory(NUL at the start): false
qzwstat(file NUL NUL): false
  warning: qzwopendir(): Failed opening BASE\dir
qzwopendir(dir NUL NUL): false
file kept: kept, folders made: 0
-- a NUL in the mode
  warning: qzwfopen(): Failed opening BASE\dir\file.txt
qzwfopen(file, w, then x: would truncate what "wx" keeps): false
  warning: qzwfopen(): Failed opening BASE\dir\file.txt
qzwfopen(file, r, then +): false
  warning: qzwfopen(): Failed opening BASE\dir\file.txt
qzwfopen(file, r, then a NUL): false
file kept: kept