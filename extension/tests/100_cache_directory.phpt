--TEST--
qzgettext.cacheDirectory: by default a folder of the user's own under the temporary folder, made private; a link, a folder others may write to, a file, another user's folder, a missing parent or a reload file that is a link refused with one level-1 warning, after which the process translates and reloads on its own
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (PHP_OS_FAMILY === 'Windows') die('skip links and mode bits of POSIX systems');
if (!qz_child_available()) die('skip QZ_TEST_PHP and QZ_TEST_MODULE not set');
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$base = qz_scratch('cache_directory');
file_put_contents(qz_catalog_path("$base/locale", 'de', 'app'), qz_mo_bytes(['Hello' => 'Hallo']));
mkdir("$base/own", 0700);
symlink("$base/own", "$base/link");
mkdir("$base/group", 0700);
chmod("$base/group", 0770);
mkdir("$base/world", 0700);
chmod("$base/world", 01777);
file_put_contents("$base/file", '');
mkdir("$base/theirs", 0700);
$root = function_exists('posix_geteuid') ? posix_geteuid() === 0 : fileowner("$base/file") === 0;
// As root the test can hand a folder to another user; otherwise the system's are another user's.
$theirs = $root && chown("$base/theirs", 65534) ? "$base/theirs" : '/';
mkdir("$base/linked-file", 0700);
file_put_contents("$base/elsewhere", 'not a generation');
symlink("$base/elsewhere", "$base/linked-file/reload-generation");

// The child selects, translates, shows what the module made of the folder,
// and reloads.
$code = <<<'PHP'
$index = qzsetlocale('de', 'app', $argv[1]);
echo '  ', qzgettext('Hello'), " ($index)\n";
$status = qzcatalogstatus();
echo '  folder: ', $status['cache_directory_problem'] ?? 'open', ', generation ',
    $status['reload_generation'] > 0 ? 'shared' : 'none', ', reload marked ', qzreloadcatalogs(), "\n";
PHP;
$show = function (string $output) use ($base): void {
    $output = preg_replace('/^\nWarning: PHP Request Startup: (.*) in Unknown on line 0$/m', '  request start: $1', $output);
    echo str_replace($base, '<base>', $output);
};
$cases = [
    'a folder to make' => "$base/made",
    'the same folder, with a trailing slash' => "$base/made/",
    'a link to the user\'s own folder' => "$base/link",
    'a folder its group may write to' => "$base/group",
    'a folder everyone may write to' => "$base/world",
    'a file' => "$base/file",
    'a folder whose parent is missing' => "$base/missing/cache",
    'another user\'s folder' => $theirs,
    'a folder whose reload file is a link' => "$base/linked-file",
];
foreach ($cases as $what => $folder) {
    echo "$what:\n";
    $output = qz_run_php(['qzgettext.cacheDirectory' => $folder], $code, $base, ["$base/locale"]);
    $show($folder === $theirs ? str_replace("unusable: $theirs ", 'unusable: <theirs> ', $output) : $output);
}
printf("made: mode %o\n", fileperms("$base/made") & 07777);
echo 'left alone: ', file_get_contents("$base/elsewhere"), "\n";

echo "a link, logLevel 0:\n";
$show(qz_run_php(['qzgettext.cacheDirectory' => "$base/link", 'qzgettext.logLevel' => 0], $code, $base, ["$base/locale"]));

echo "the default:\n";
$show(qz_run_php([], <<<'PHP'
$made = tempnam(sys_get_temp_dir(), 'qz');
$user = fileowner($made);
unlink($made);
$folder = qzcatalogstatus()['cache_directory'];
$expected = rtrim(sys_get_temp_dir(), '/') . "/qzgettext-$user";
echo '  ', $folder === $expected ? '<temporary folder>/qzgettext-<user id>' : "$folder, not $expected", "\n";
printf("  mode %o, the user's: %s\n", fileperms($folder) & 07777, var_export(fileowner($folder) === $user, true));
PHP, $base));
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/cache_directory.scratch'); ?>
--EXPECT--
a folder to make:
  Hallo (1)
  folder: open, generation shared, reload marked 1
the same folder, with a trailing slash:
  Hallo (1)
  folder: open, generation shared, reload marked 1
a link to the user's own folder:
  request start: Cache directory unusable: <base>/link is a link
  Hallo (1)
  folder: is a link, generation none, reload marked 1
a folder its group may write to:
  request start: Cache directory unusable: <base>/group is writable by others
  Hallo (1)
  folder: is writable by others, generation none, reload marked 1
a folder everyone may write to:
  request start: Cache directory unusable: <base>/world is writable by others
  Hallo (1)
  folder: is writable by others, generation none, reload marked 1
a file:
  request start: Cache directory unusable: <base>/file is not a directory
  Hallo (1)
  folder: is not a directory, generation none, reload marked 1
a folder whose parent is missing:
  request start: Cache directory unusable: <base>/missing/cache cannot be created
  Hallo (1)
  folder: cannot be created, generation none, reload marked 1
another user's folder:
  request start: Cache directory unusable: <theirs> belongs to another user
  Hallo (1)
  folder: belongs to another user, generation none, reload marked 1
a folder whose reload file is a link:
  request start: Cache directory unusable: <base>/linked-file/reload-generation is a link
  Hallo (1)
  folder: is a link, generation none, reload marked 1
made: mode 700
left alone: not a generation
a link, logLevel 0:
  Hallo (1)
  folder: is a link, generation none, reload marked 1
the default:
  <temporary folder>/qzgettext-<user id>
  mode 700, the user's: true
