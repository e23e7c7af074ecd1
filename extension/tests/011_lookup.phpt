--TEST--
qzgettext: exact byte lookup, a plural entry by its singular, fallback to the key, empty translations, NUL and high bytes, prefixes, tiny and large catalogs
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php require __DIR__ . '/catalogs.inc'; if (!qz_have_msgfmt()) die('skip msgfmt not available'); ?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('lookup');
qz_msgfmt($root, 'de', 'real', [
    ['Hello', 'Hallo'],
    ['Hello world', 'Hallo Welt'],
    [['apple', 'apples'], ['Apfel', 'Äpfel']],
    ['Grüße', 'Greetings'],
    ['Zoë', 'Zoe'],
]);
qz_write_mo($root, 'de', 'odd', ['' => 'header text', 'a' => 'A', 'b' => '', 'c' => 'C']);
qz_write_mo($root, 'de', 'high', ['z' => 'last ascii', "\x80" => 'x80', 'é' => 'e acute', "\xff" => 'xff', "a\0b" => 'a nul b']);
qz_write_mo($root, 'de', 'one', ['only' => 'einzig']);
qz_write_mo($root, 'de', 'none', []);
$many = [];
for ($i = 0; $i < 300; $i += 2) {
    $many[sprintf('key%03d', $i)] = sprintf('value%03d', $i);
}
qz_write_mo($root, 'de', 'many', $many);

function show(string $text): string
{
    // Valid UTF-8 stays readable; other high bytes show as octal escapes.
    $escape = preg_match('//u', $text) ? "\0..\37\"\\" : "\0..\37\177..\377\"\\";
    return '"' . addcslashes($text, $escape) . '"';
}

function lookup(string $domain, array $keys, string $root): void
{
    echo "$domain: ", qzsetlocale('de', $domain, $root), "\n";
    foreach ($keys as $key) {
        echo '  ', show($key), ' => ', show(qzgettext($key)), "\n";
    }
}

lookup('real', ['Hello', 'Hello world', 'Hell', 'Hello!', 'hello', "apple\0apples", 'apple', 'apples',
    "apple\0", 'Grüße', 'Zoë', 'Zo'], $root);
echo '  header: ', str_starts_with(qzgettext(''), 'Content-Type: text/plain; charset=UTF-8') ? 'yes' : 'no', "\n";
lookup('odd', ['', 'a', 'b', 'c', 'bb', 'A', 'd', ' '], $root);
lookup('high', ['z', "\x80", 'é', "\xff", "a\0b", 'a', "\xc3", "\xff\xff", '{'], $root);
lookup('one', ['only', 'onl', 'only!', '', 'a', 'z'], $root);
lookup('none', ['', 'anything'], $root);

echo 'many: ', qzsetlocale('de', 'many', $root), "\n";
$wrong = 0;
for ($i = -1; $i <= 300; ++$i) {
    $key = sprintf('key%03d', $i);
    $expected = isset($many[$key]) ? $many[$key] : $key;
    if (qzgettext($key) !== $expected) {
        echo "  wrong: $key\n";
        ++$wrong;
    }
}
echo "  $wrong wrong of 302\n";

// Misses warn at level 2 with the key and the selected locale's name.
qz_capture_warnings();
qz_set_level(2);
qzsetlocale('de', 'one', $root);
echo show(qzgettext("miss\0ing")), "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/lookup.scratch'); ?>
--EXPECT--
real: 1
  "Hello" => "Hallo"
  "Hello world" => "Hallo Welt"
  "Hell" => "Hell"
  "Hello!" => "Hello!"
  "hello" => "hello"
  "apple\000apples" => "Apfel\000Äpfel"
  "apple" => "Apfel"
  "apples" => "apples"
  "apple\000" => "apple\000"
  "Grüße" => "Greetings"
  "Zoë" => "Zoe"
  "Zo" => "Zo"
  header: yes
odd: 1
  "" => "header text"
  "a" => "A"
  "b" => ""
  "c" => "C"
  "bb" => "bb"
  "A" => "A"
  "d" => "d"
  " " => " "
high: 1
  "z" => "last ascii"
  "\200" => "x80"
  "é" => "e acute"
  "\377" => "xff"
  "a\000b" => "a nul b"
  "a" => "a nul b"
  "\303" => "\303"
  "\377\377" => "\377\377"
  "{" => "{"
one: 1
  "only" => "einzig"
  "onl" => "onl"
  "only!" => "only!"
  "" => ""
  "a" => "a"
  "z" => "z"
none: 1
  "" => ""
  "anything" => "anything"
many: 1
  0 wrong of 302
  warning: qzgettext(): Failed to find miss in locale de
"miss\000ing"
