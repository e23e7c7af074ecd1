--TEST--
UTF-8 path functions when the platform runs out of memory converting a path: false, with the usual warning where the function has one, and PHP goes on
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (!qz_child_available()) die('skip QZ_TEST_PHP and QZ_TEST_MODULE not set');
if (getenv('USE_ZEND_ALLOC') === '0') die('skip a memory checker does not run under an address-space limit');
if (!is_readable('/proc/self/status')) die('skip needs /proc/self/status');
exec("sh -c 'ulimit -v 1000000' 2>&1", $out, $status);
if ($status !== 0) die('skip needs a shell with ulimit -v');
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
// A child PHP under an address-space limit calls each function with a
// 32 MB path. The limit leaves room for what the engine holds at the call
// (the argument, its copy and the 64 MB UTF-16 buffer: four times the path)
// and a little more, but not for the platform's own copy of the name: the
// platform call runs out of memory. It is set from the child's size at its
// start, so that it means the same for every PHP build.
$size_kb = <<<'PHP'
preg_match('/^VmSize:\s+(\d+) kB$/m', file_get_contents('/proc/self/status'), $match);
echo $match[1];
PHP;
$path_mb = 32;
$start = qz_run_php([], $size_kb, __DIR__);
$limit_kb = (int) $start + (int) (4.5 * $path_mb * 1024);

$code = <<<'PHP'
set_error_handler(function (int $type, string $message): bool {
    echo '  warning: ', substr($message, 0, 36), '... (', strlen($message), " bytes)\n";
    return true;
});
$path = str_repeat('a', (int) $argv[1] << 20);
echo 'qzwstat: ', var_export(qzwstat($path), true), "\n";
echo 'qzwfopen: ', var_export(qzwfopen($path, 'r'), true), "\n";
echo 'qzwcreatedirectory: ', var_export(qzwcreatedirectory($path), true), "\n";
echo 'qzwopendir: ', var_export(qzwopendir($path), true), "\n";
$path = null;
// Nothing is left over: a small path works as ever.
echo 'qzwstat(__DIR__) afterwards: ', is_array(qzwstat(__DIR__)) ? 'an array' : 'false', "\n";
echo "first listing id afterwards: ", qzwopendir(__DIR__), "\n";
PHP;
$command = ['sh', '-c', 'ulimit -v "$0" && exec "$@"', (string) $limit_kb, ...qz_php_command(),
    '-d', 'memory_limit=-1', '-d', 'display_errors=1', '-r', $code, (string) $path_mb];
$child = proc_open($command, [1 => ['pipe', 'w'], 2 => ['redirect', 1]], $pipes, __DIR__);
echo stream_get_contents($pipes[1]);
fclose($pipes[1]);
echo 'exit status ', proc_close($child), "\n";
?>
--EXPECT--
qzwstat: false
qzwfopen:   warning: qzwfopen(): Failed opening aaaaaaaaa... (33554459 bytes)
false
qzwcreatedirectory: false
qzwopendir:   warning: qzwopendir(): Failed opening aaaaaaa... (33554463 bytes)
false
qzwstat(__DIR__) afterwards: an array
first listing id afterwards: 1
exit status 0
