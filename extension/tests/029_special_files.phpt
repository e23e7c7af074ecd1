--TEST--
Only a regular file is a catalog: a FIFO, a folder or a device at a catalog's path is refused at once as a file that cannot be opened, and nothing waits on it
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php if (PHP_OS_FAMILY === 'Windows') die('skip FIFOs and /dev/null as POSIX systems have them'); ?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('special');
exec('mkfifo ' . escapeshellarg(qz_catalog_path($root, 'fifo', 'app')), $out, $status);
mkdir(qz_catalog_path($root, 'folder', 'app'));
symlink('/dev/null', qz_catalog_path($root, 'device', 'app'));
qz_write_mo($root, 'de', 'app', ['Hello' => 'Hallo']);
qz_capture_warnings();
qz_set_level(2);
foreach (['fifo', 'folder', 'device', 'de', 'fifo'] as $language) {
    $index = qzsetlocale($language, 'app', $root);
    echo "$language: $index ", qzgettext('Hello'), "\n";
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/special.scratch'); ?>
--EXPECTF--
  warning: qzsetlocale(): Failed to open gettext file for: fifo Filename: %sspecial.scratch%cfifo%cLC_MESSAGES%capp.mo
fifo: 0 Hello
  warning: qzsetlocale(): Failed to open gettext file for: folder Filename: %sspecial.scratch%cfolder%cLC_MESSAGES%capp.mo
folder: 0 Hello
  warning: qzsetlocale(): Failed to open gettext file for: device Filename: %sspecial.scratch%cdevice%cLC_MESSAGES%capp.mo
device: 0 Hello
de: 1 Hallo
  warning: qzsetlocale(): Failed to open gettext file for: fifo Filename: %sspecial.scratch%cfifo%cLC_MESSAGES%capp.mo
fifo: 0 Hello
