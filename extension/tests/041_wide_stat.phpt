--TEST--
qzwstat: 26 entries, indexes first, values as PHP's stat() gives them; false without a warning when there is no status
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/wide_paths.inc';
$base = qz_scratch('wide_stat');
qz_capture_path_warnings($base);
$file = "$base/été 😀.txt";
file_put_contents($file, str_repeat('x', 1234));
touch($file, 1000000000, 1100000000);
mkdir("$base/dossier");
touch("$base/dossier", 1200000000, 1300000000);
$keys = ['dev', 'ino', 'mode', 'nlink', 'uid', 'gid', 'rdev', 'size', 'atime', 'mtime', 'ctime',
    'blksize', 'blocks'];
clearstatcache();

foreach (['file' => $file, 'directory' => "$base/dossier"] as $what => $path) {
    $ours = qzwstat($path);
    $php = stat($path);
    echo "$what: ", count($ours), ' entries, order ', implode(' ', array_keys($ours)), "\n";
    foreach ($keys as $index => $key) {
        $value = $ours[$key];
        $check = match ($key) {
            // Not in the platform's record.
            'ino', 'uid', 'gid' => $value === 0 ? '0' : "$value, not 0",
            'blksize', 'blocks' => $value === -1 ? '-1' : "$value, not -1",
            default => $value === $php[$key] ? 'as stat()' : "$value, stat() has $php[$key]",
        };
        $same = $ours[$index] === $value ? '' : " but [$index] is " . var_export($ours[$index], true);
        echo "  $key: $check$same\n";
    }
    printf("  size %d, mtime %d, atime %d, %s\n", $ours['size'], $ours['mtime'], $ours['atime'],
        ($ours['mode'] & 0170000) === 0040000 ? 'directory' : 'regular file');
}

// A NUL before the end would cut the path short: no status. A last NUL, as
// listed names carry, ends it. Separators of either kind.
echo 'NUL inside: ', var_export(qzwstat("$file\0/more"), true), "\n";
echo 'NUL at the end: ', qzwstat("$file\0") === qzwstat($file) ? 'same status' : 'different', "\n";
echo 'backslashes: ', qzwstat(str_replace('/', '\\', $file)) === qzwstat($file) ? 'same status' : 'different', "\n";

// No status: false and no warning.
foreach (['missing' => "$base/missing.txt", 'missing parent' => "$base/no/such/file",
          'empty' => '', 'only a NUL' => "\0$file"] as $what => $path) {
    echo "$what: ", var_export(qzwstat($path), true), "\n";
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/wide_stat.scratch'); ?>
--EXPECTF--
file: 26 entries, order 0 1 2 3 4 5 6 7 8 9 10 11 12 dev ino mode nlink uid gid rdev size atime mtime ctime blksize blocks
  dev: as stat()
  ino: 0
  mode: as stat()
  nlink: as stat()
  uid: 0
  gid: 0
  rdev: as stat()
  size: as stat()
  atime: as stat()
  mtime: as stat()
  ctime: as stat()
  blksize: -1
  blocks: -1
  size 1234, mtime 1000000000, atime 1100000000, regular file
directory: 26 entries, order 0 1 2 3 4 5 6 7 8 9 10 11 12 dev ino mode nlink uid gid rdev size atime mtime ctime blksize blocks
  dev: as stat()
  ino: 0
  mode: as stat()
  nlink: as stat()
  uid: 0
  gid: 0
  rdev: as stat()
  size: as stat()
  atime: as stat()
  mtime: as stat()
  ctime: as stat()
  blksize: -1
  blocks: -1
  size %d, mtime 1200000000, atime 1300000000, directory
NUL inside: false
NUL at the end: same status
backslashes: same status
missing: false
missing parent: false
empty: false
only a NUL: false
