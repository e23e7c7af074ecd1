--TEST--
An error handler may call qzsetlocale and qzgettext again while their warnings are raised
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php require __DIR__ . '/catalogs.inc'; if (!qz_have_msgfmt()) die('skip msgfmt not available'); ?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('reentry');
qz_msgfmt($root, 'de', 'app', [['Hello', 'Hallo']]);
qz_msgfmt($root, 'fr', 'app', [['Hello', 'Bonjour']]);

// The engine does not call a handler from within itself: warnings raised
// by the nested calls get the engine's own display.
$select = null;
set_error_handler(function (int $type, string $message) use ($root, &$select): bool {
    echo "  warning: ", strtok($message, "\n"), "\n";
    if ($select !== null && (str_contains($message, 'Attempting') || str_contains($message, 'Failed'))) {
        $language = $select;
        $select = null;
        $result = qzsetlocale($language, 'app', $root);
        $hello = qzgettext('Hello');
        echo "  nested qzsetlocale($language) => $result, Hello => $hello\n";
    }
    return true;
});

echo "level 3, selecting from a warning of a selection:\n";
ini_set('qzgettext.logLevel', '3');
$select = 'fr';
$result = qzsetlocale('de', 'app', $root);
echo " => $result\n";
// The selection made last, by the handler, is the one in force.
ini_set('qzgettext.logLevel', '1');
echo 'Hello => ', qzgettext('Hello'), "\n";

echo "level 2, selecting from a warning of a lookup:\n";
ini_set('qzgettext.logLevel', '2');
qzsetlocale('de', 'app', $root);
$select = 'fr';
$result = qzgettext('Bye');
echo " => $result\n";
echo 'Hello => ', qzgettext('Hello'), "\n";

echo "level 2, selecting the same missing language from its own warning:\n";
$select = 'zz';
$result = qzsetlocale('zz', 'app', $root);
echo " => $result\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/reentry.scratch'); ?>
--EXPECTF--
level 3, selecting from a warning of a selection:
  warning: qzsetlocale(): Attempting to load: language de 0

Warning: qzsetlocale(): Attempting to load: language fr 2 in %s on line %d

Warning: qzsetlocale(): Locale set to: fr (2) in (1) %sreentry.scratch
app in %s on line %d

Warning: qzgettext(): key is Hello, keylen is 5 in %s on line %d

Warning: qzgettext(): Using locale 2 in directoryDomain 1 in %s on line %d
  nested qzsetlocale(fr) => 2, Hello => Bonjour
  warning: qzsetlocale(): Locale set to: de (1) in (1) %sreentry.scratch
 => 1
Hello => Bonjour
level 2, selecting from a warning of a lookup:
  warning: qzgettext(): Failed to find Bye in locale de
  nested qzsetlocale(fr) => 2, Hello => Bonjour
 => Bye
Hello => Bonjour
level 2, selecting the same missing language from its own warning:
  warning: qzsetlocale(): Failed to open gettext file for: zz Filename: %szz%cLC_MESSAGES%capp.mo

Warning: qzsetlocale(): Failed to open gettext file for: zz Filename: %szz%cLC_MESSAGES%capp.mo in %s on line %d
  nested qzsetlocale(zz) => 0, Hello => Hello
 => 0
