--TEST--
A later request in the same process starts clean: no selection, level from the configuration, catalogs still loaded
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (!qz_have_msgfmt()) die('skip msgfmt not available');
if (!qz_child_available()) die('skip QZ_TEST_PHP and QZ_TEST_MODULE not set');
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
// The engine's built-in web server runs its requests one after another in
// one process (and on one thread): what a request leaves behind is what
// the next one would see.
$base = qz_scratch('next_request');
qz_msgfmt("$base/locale", 'de', 'app', [['Hello', 'Hallo']]);
$handler = 'set_error_handler(function ($t, $m) { echo "  warning: ", strtok($m, "\n"), "\n"; return true; });';
file_put_contents("$base/first.php", "<?php $handler" . <<<'PHP'
$index = qzsetlocale('de', 'app', __DIR__ . '/locale');
$hello = qzgettext('Hello');
echo "first: $index $hello\n";
ini_set('qzgettext.logLevel', '3');
PHP);
file_put_contents("$base/second.php", "<?php $handler" . <<<'PHP'
echo 'level ', ini_get('qzgettext.logLevel'), "\n";
$hello = qzgettext('Hello');
echo "second: $hello\n";
ini_set('qzgettext.logLevel', '3');
$index = qzsetlocale('de', 'app', __DIR__ . '/locale');
$hello = qzgettext('Hello');
echo "again: $index $hello\n";
PHP);

$probe = stream_socket_server('tcp://127.0.0.1:0');
$address = stream_socket_get_name($probe, false);
fclose($probe);
$server = proc_open([...qz_php_command(), '-d', 'qzgettext.logLevel=2', '-d', 'qzgettext.preloadLanguages=de',
    '-d', 'qzgettext.preloadDirectory=' . realpath("$base/locale"), '-d', 'qzgettext.preloadDomain=app',
    '-S', $address, '-t', $base], [0 => ['file', '/dev/null', 'r'], 1 => ['file', '/dev/null', 'w'],
    2 => ['file', "$base/server.log", 'w']], $pipes);

function fetch(string $url): string
{
    for ($try = 0; $try < 600; ++$try) {
        $body = @file_get_contents($url);
        if ($body !== false) {
            return $body;
        }
        usleep(50000);
    }
    return "no answer from $url\n";
}

echo fetch("http://$address/first.php");
echo fetch("http://$address/second.php");
// SIGINT: the server stops the way it does on Ctrl-C, shutting the engine down.
proc_terminate($server, 2);
proc_close($server);
// A debugging engine reports request memory left over on its error output.
foreach (file("$base/server.log") as $line) {
    if (stripos($line, 'leak') !== false) {
        echo "server: $line";
    }
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/next_request.scratch'); ?>
--EXPECTF--
first: 1 Hallo
level 2
  warning: qzgettext(): Invalid directoryDomain
second: Hello
  warning: qzsetlocale(): Locale set to: de (1) in (0) %snext_request.scratch%clocale
  warning: qzgettext(): key is Hello, keylen is 5
  warning: qzgettext(): Using locale 1 in directoryDomain 0
again: 1 Hallo
