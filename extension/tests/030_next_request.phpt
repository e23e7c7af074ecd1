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

$server = new qz_web_server($base, ['qzgettext.logLevel' => 2, 'qzgettext.preloadLanguages' => 'de',
    'qzgettext.preloadDirectory' => realpath("$base/locale"), 'qzgettext.preloadDomain' => 'app']);
echo $server->fetch('first.php');
echo $server->fetch('second.php');
echo $server->stop();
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
