--TEST--
Refused arguments throw and leave the request's selection as it was; scalars convert to strings
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php require __DIR__ . '/catalogs.inc'; if (!qz_have_msgfmt()) die('skip msgfmt not available'); ?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('arguments');
qz_msgfmt($root, 'de', 'app', [['Hello', 'Hallo'], ['42', 'zweiundvierzig'], ['1.5', 'anderthalb']]);
echo qzsetlocale('de', 'app', $root) === 1 ? "selected\n" : "not selected\n";
// Nothing is reported before the arguments are accepted.
qz_capture_warnings();
ini_set('qzgettext.logLevel', '3');

$calls = [
    'qzgettext()' => fn () => qzgettext(),
    "qzgettext('a', 'b')" => fn () => qzgettext('a', 'b'),
    'qzgettext([])' => fn () => qzgettext([]),
    'qzgettext(new stdClass)' => fn () => qzgettext(new stdClass),
    "qzsetlocale('fr', 'app')" => fn () => qzsetlocale('fr', 'app'),
    "qzsetlocale('fr', 'app', root, 1)" => fn () => qzsetlocale('fr', 'app', $root, 1),
    "qzsetlocale([], 'app', root)" => fn () => qzsetlocale([], 'app', $root),
    "qzsetlocale('fr', 'app', [])" => fn () => qzsetlocale('fr', 'app', []),
];
foreach ($calls as $text => $call) {
    $result = 'untouched';
    try {
        $result = $call();
        echo "$text returned ", var_export($result, true), "\n";
    } catch (Throwable $e) {
        echo "$text: ", get_class($e), ': ', $e->getMessage(), ', result ', $result, "\n";
    }
}
ini_set('qzgettext.logLevel', '1');
echo 'still selected: ', qzgettext('Hello'), "\n";
echo 'an integer key: ', qzgettext(42), "\n";
echo 'a float key: ', qzgettext(1.5), "\n";
echo 'a boolean key: ', var_export(qzgettext(true), true), "\n";
echo 'a Stringable key: ', qzgettext(new class { function __toString(): string { return 'Hello'; } }), "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/arguments.scratch'); ?>
--EXPECT--
selected
qzgettext(): ArgumentCountError: qzgettext() expects exactly 1 argument, 0 given, result untouched
qzgettext('a', 'b'): ArgumentCountError: qzgettext() expects exactly 1 argument, 2 given, result untouched
qzgettext([]): TypeError: qzgettext(): Argument #1 must be of type string, array given, result untouched
qzgettext(new stdClass): TypeError: qzgettext(): Argument #1 must be of type string, stdClass given, result untouched
qzsetlocale('fr', 'app'): ArgumentCountError: qzsetlocale() expects exactly 3 arguments, 2 given, result untouched
qzsetlocale('fr', 'app', root, 1): ArgumentCountError: qzsetlocale() expects exactly 3 arguments, 4 given, result untouched
qzsetlocale([], 'app', root): TypeError: qzsetlocale(): Argument #1 must be of type string, array given, result untouched
qzsetlocale('fr', 'app', []): TypeError: qzsetlocale(): Argument #3 must be of type string, array given, result untouched
still selected: Hallo
an integer key: zweiundvierzig
a float key: anderthalb
a boolean key: '1'
a Stringable key: Hallo
