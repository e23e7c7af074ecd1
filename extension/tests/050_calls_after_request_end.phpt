--TEST--
Calls made after the module's own request end (a session save handler, which the session module runs at its request end) still see the request's locale, and what they open is closed before the next request
--EXTENSIONS--
qzgettext
session
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (!qz_have_msgfmt()) die('skip msgfmt not available');
if (!qz_child_available()) die('skip QZ_TEST_PHP and QZ_TEST_MODULE not set');
if (!is_dir('/proc/self/fd')) die('skip needs /proc/self/fd');
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
// On this system an open search holds its folder open, so a search that
// outlives its request shows as a descriptor of that folder.
$base = qz_scratch('after_request_end');
mkdir("$base/listed");
touch("$base/listed/entry");
qz_msgfmt("$base/locale", 'de', 'app', [['Hello', 'Hallo']]);
file_put_contents("$base/late.php", <<<'PHP'
<?php
// Saving the session with the session module's request end, which comes
// after this module's: the handler's calls are the last of the request.
final class late_handler implements SessionHandlerInterface
{
    public function open(string $path, string $name): bool { return true; }
    public function close(): bool { return true; }
    public function read(string $id): string { return ''; }
    public function destroy(string $id): bool { return true; }
    public function gc(int $lifetime): int { return 0; }
    public function write(string $id, string $data): bool
    {
        ini_set('qzgettext.logLevel', '2');
        $listing = qzwopendir(__DIR__ . '/listed');
        $hello = qzgettext('Hello');
        @qzgettext('Missing');
        $warning = error_get_last()['message'];
        file_put_contents(__DIR__ . '/late.txt', "at the session's save: listing $listing, $hello; $warning\n");
        return true;
    }
}
session_set_save_handler(new late_handler(), false);
session_start();
$_SESSION['seen'] = true;
echo 'selected ', qzsetlocale('de', 'app', __DIR__ . '/locale'), ': ', qzgettext('Hello'), "\n";
PHP);
file_put_contents("$base/count.php", <<<'PHP'
<?php
$open = 0;
foreach (scandir('/proc/self/fd') as $fd) {
    if (@readlink("/proc/self/fd/$fd") === __DIR__ . '/listed') {
        ++$open;
    }
}
echo file_get_contents(__DIR__ . '/late.txt'), "searches open at the next request: $open\n";
PHP);

$server = new qz_web_server($base);
echo $server->fetch('late.php');
echo $server->fetch('count.php');
echo $server->stop();
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/after_request_end.scratch'); ?>
--EXPECT--
selected 1: Hallo
at the session's save: listing 1, Hallo; qzgettext(): Failed to find Missing in locale de
searches open at the next request: 0
