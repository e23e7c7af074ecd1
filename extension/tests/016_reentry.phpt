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

$depth = 0;
set_error_handler(function (int $type, string $message) use ($root, &$depth): bool {
    echo str_repeat('  ', $depth + 1), "warning: ", strtok($message, "\n"), "\n";
    if ($depth === 0 && (str_contains($message, 'Attempting') || str_contains($message, 'Failed'))) {
        ++$depth;
        $result = qzsetlocale('fr', 'app', $root);
        echo str_repeat('  ', $depth + 1), "inner qzsetlocale(fr) => $result, Hello => ", qzgettext('Hello'), "\n";
        --$depth;
    }
    return true;
});

echo "level 3, a handler selecting during the warnings of a selection:\n";
ini_set('qzgettext.logLevel', '3');
echo ' => ', qzsetlocale('de', 'app', $root), "\n";
// The selection made last, by the handler, is the one in force.
ini_set('qzgettext.logLevel', '1');
echo 'Hello => ', qzgettext('Hello'), "\n";

echo "level 2, a handler selecting during the warnings of a lookup:\n";
ini_set('qzgettext.logLevel', '2');
qzsetlocale('de', 'app', $root);
echo ' => ', qzgettext('Bye'), "\n";
echo 'Hello => ', qzgettext('Hello'), "\n";

echo "the same language again and again from nested handlers:\n";
$nested = 0;
set_error_handler(function (int $type, string $message) use ($root, &$nested): bool {
    $mine = ++$nested;
    if ($mine <= 3) {
        $result = qzsetlocale('zz', 'app', $root);
        echo "  nested $mine: $result\n";
    }
    return true;
});
echo ' => ', qzsetlocale('zz', 'app', $root), "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/reentry.scratch'); ?>
--EXPECTF--
level 3, a handler selecting during the warnings of a selection:
  warning: qzsetlocale(): Attempting to load: language de 0
    warning: qzsetlocale(): Attempting to load: language fr 2
    warning: qzsetlocale(): Locale set to: fr (2) in (1) %sreentry.scratch
    warning: qzgettext(): key is Hello, keylen is 5
    warning: qzgettext(): Using locale 2 in directoryDomain 1
    inner qzsetlocale(fr) => 2, Hello => Bonjour
  warning: qzsetlocale(): Locale set to: de (1) in (1) %sreentry.scratch
 => 1
Hello => Bonjour
level 2, a handler selecting during the warnings of a lookup:
  warning: qzgettext(): Failed to find Bye in locale de
    inner qzsetlocale(fr) => 2, Hello => Bonjour
 => Bye
Hello => Bonjour
the same language again and again from nested handlers:
  nested 3: 0
  nested 2: 0
  nested 1: 0
 => 0
