--TEST--
qzwfopen: host streams in the mode given, chunk size 65536 or the one given, "Failed opening" warnings at every log level
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/wide_paths.inc';
$base = qz_scratch('wide_fopen');
qz_capture_path_warnings($base);
$file = "$base/naïve.txt";
file_put_contents($file, "first line\n");

echo "-- streams\n";
$in = qzwfopen($file, 'rb');
$meta = stream_get_meta_data($in);
echo 'type ', get_resource_type($in), ', wrapper ', $meta['stream_type'], ', mode ', $meta['mode'],
    ', seekable ', var_export($meta['seekable'], true), "\n";
echo 'read: ', fgets($in);
echo 'eof: ', var_export(feof($in) || fgets($in) === false, true), "\n";
fclose($in);

$append = qzwfopen($file, 'a');
fwrite($append, "second line\n");
fclose($append);
$update = qzwfopen($file, 'r+');
fseek($update, 0, SEEK_END);
fwrite($update, "third line\n");
rewind($update);
echo 'after a and r+: ', json_encode(stream_get_contents($update)), "\n";
fclose($update);
$truncate = qzwfopen($file, 'w');
fclose($truncate);
echo 'after w: ', filesize($file), " bytes\n";

// A mode with a NUL byte is refused, not used up to it: the file is not
// truncated.
file_put_contents($file, 'some text');
$cut = qzwfopen($file, "w\0+junk");
clearstatcache();
echo 'mode with a NUL: ', var_export($cut, true), ', ', filesize($file), " bytes\n";

echo "-- chunk size (stream_set_chunk_size answers the previous one)\n";
foreach ([null, 1, 4096, 2147483647] as $chunk) {
    $stream = $chunk === null ? qzwfopen($file, 'r') : qzwfopen($file, 'r', $chunk);
    echo $chunk === null ? 'default' : $chunk, ': ', stream_set_chunk_size($stream, 100), "\n";
    fclose($stream);
}

echo "-- failures\n";
file_put_contents($file, 'kept');
foreach (['0', '3', '-1'] as $level) {
    // The file functions warn whatever the level says.
    qz_set_level($level);
    echo "logLevel $level\n";
    $cases = [
        'missing file' => ["$base/missing.txt", 'r'],
        'missing folder, slashes shown as backslashes' => ['no/such/folder/file.txt', 'r'],
        'backslashes and slashes' => ['no\\such/file.txt', 'r'],
        'empty path' => ['', 'r'],
        'path with a NUL, shown up to it' => ["$base/missing\0/../naïve.txt", 'r'],
        'empty mode' => [$file, ''],
        'refused mode' => [$file, 'z'],
        'mode with a NUL' => [$file, "\0r"],
        'a directory' => [$base, 'r'],
    ];
    foreach ($cases as $what => [$path, $mode]) {
        $result = qzwfopen($path, $mode);
        echo "  $what: ", var_export($result, true), "\n";
    }
}
echo 'file untouched: ', file_get_contents($file), "\n";

// A path with a NUL is refused even when the name before it exists.
$stream = qzwfopen("$file\0.other", 'r');
echo 'path with a NUL: ', var_export($stream, true), "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/wide_fopen.scratch'); ?>
--EXPECT--
-- streams
type stream, wrapper STDIO, mode rb, seekable true
read: first line
eof: true
after a and r+: "first line\nsecond line\nthird line\n"
after w: 0 bytes
  warning: qzwfopen(): Failed opening BASE\naïve.txt
mode with a NUL: false, 9 bytes
-- chunk size (stream_set_chunk_size answers the previous one)
default: 65536
1: 1
4096: 4096
2147483647: 2147483647
-- failures
logLevel 0
  warning: qzwfopen(): Failed opening BASE\missing.txt
  missing file: false
  warning: qzwfopen(): Failed opening no\such\folder\file.txt
  missing folder, slashes shown as backslashes: false
  warning: qzwfopen(): Failed opening no\such\file.txt
  backslashes and slashes: false
  warning: qzwfopen(): Failed opening 
  empty path: false
  warning: qzwfopen(): Failed opening BASE\missing
  path with a NUL, shown up to it: false
  warning: qzwfopen(): Failed opening BASE\naïve.txt
  empty mode: false
  warning: qzwfopen(): Failed opening BASE\naïve.txt
  refused mode: false
  warning: qzwfopen(): Failed opening BASE\naïve.txt
  mode with a NUL: false
  warning: qzwfopen(): Failed opening BASE
  a directory: false
logLevel 3
  warning: qzwfopen(): Failed opening BASE\missing.txt
  missing file: false
  warning: qzwfopen(): Failed opening no\such\folder\file.txt
  missing folder, slashes shown as backslashes: false
  warning: qzwfopen(): Failed opening no\such\file.txt
  backslashes and slashes: false
  warning: qzwfopen(): Failed opening 
  empty path: false
  warning: qzwfopen(): Failed opening BASE\missing
  path with a NUL, shown up to it: false
  warning: qzwfopen(): Failed opening BASE\naïve.txt
  empty mode: false
  warning: qzwfopen(): Failed opening BASE\naïve.txt
  refused mode: false
  warning: qzwfopen(): Failed opening BASE\naïve.txt
  mode with a NUL: false
  warning: qzwfopen(): Failed opening BASE
  a directory: false
logLevel -1
  warning: qzwfopen(): Failed opening BASE\missing.txt
  missing file: false
  warning: qzwfopen(): Failed opening no\such\folder\file.txt
  missing folder, slashes shown as backslashes: false
  warning: qzwfopen(): Failed opening no\such\file.txt
  backslashes and slashes: false
  warning: qzwfopen(): Failed opening 
  empty path: false
  warning: qzwfopen(): Failed opening BASE\missing
  path with a NUL, shown up to it: false
  warning: qzwfopen(): Failed opening BASE\naïve.txt
  empty mode: false
  warning: qzwfopen(): Failed opening BASE\naïve.txt
  refused mode: false
  warning: qzwfopen(): Failed opening BASE\naïve.txt
  mode with a NUL: false
  warning: qzwfopen(): Failed opening BASE
  a directory: false
file untouched: kept
  warning: qzwfopen(): Failed opening BASE\naïve.txt
path with a NUL: false
