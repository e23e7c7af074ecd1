--TEST--
Plural-Forms headers that cannot be read (missing parts, bad numbers, syntax errors, nesting or length beyond the bounds): each catalog counts with n != 1 and the request is told once; division by zero gives form 0
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('plural-forms');
$headers = [
    'none' => 'Content-Type: text/plain; charset=UTF-8',
    'count' => 'Plural-Forms: plural=n%3;',
    'rule' => 'Plural-Forms: nplurals=3;',
    'zero' => 'Plural-Forms: nplurals=0; plural=0;',
    'many' => 'Plural-Forms: nplurals=256; plural=n%256;',
    'word' => 'Plural-Forms: nplurals=two; plural=n!=1;',
    'syntax' => 'Plural-Forms: nplurals=3; plural=n % 3 +;',
    'open' => 'Plural-Forms: nplurals=3; plural=(n%3;',
    'ternary' => 'Plural-Forms: nplurals=3; plural=n ? 1;',
    'letter' => 'Plural-Forms: nplurals=3; plural=m%3;',
    'deep' => 'Plural-Forms: nplurals=3; plural=' . str_repeat('(', 10000) . 'n' . str_repeat(')', 10000) . ';',
    'long' => 'Plural-Forms: nplurals=3; plural=' . str_repeat('n+', 50000) . '0;',
    'unary' => 'Plural-Forms: nplurals=3; plural=-n;',
    'cut' => "Plural-Forms: nplurals=3;\0 plural=n%3;",
    // Not malformed: a division by zero is 0, and a rule that counts past
    // the forms the entry holds gives its first.
    'divide' => 'Plural-Forms: nplurals=3; plural=n/0 + n%0 + (n==2 ? 2 : 0);',
];
foreach ($headers as $language => $header) {
    qz_write_mo($root, $language, 'app', ['' => $header, "file\0files" => "one\0other\0third"]);
}
qz_capture_warnings();
foreach (array_keys($headers) as $language) {
    qzsetlocale($language, 'app', $root);
    $forms = [];
    foreach ([1, 2, 5] as $n) {
        $forms[] = qzngettext('file', 'files', $n);
    }
    echo "$language: ", implode(' ', $forms), "\n";
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/plural-forms.scratch'); ?>
--EXPECTF--
  warning: qzngettext(): Plural-Forms unusable for: none missing
none: one other other
  warning: qzngettext(): Plural-Forms unusable for: count no nplurals=
count: one other other
  warning: qzngettext(): Plural-Forms unusable for: rule no plural=
rule: one other other
  warning: qzngettext(): Plural-Forms unusable for: zero nplurals=0
zero: one other other
  warning: qzngettext(): Plural-Forms unusable for: many nplurals=256
many: one other other
  warning: qzngettext(): Plural-Forms unusable for: word nplurals= without a number
word: one other other
  warning: qzngettext(): Plural-Forms unusable for: syntax plural= syntax error %s
syntax: one other other
  warning: qzngettext(): Plural-Forms unusable for: open plural= syntax error %s
open: one other other
  warning: qzngettext(): Plural-Forms unusable for: ternary plural= syntax error %s
ternary: one other other
  warning: qzngettext(): Plural-Forms unusable for: letter plural= syntax error at byte 1
letter: one other other
  warning: qzngettext(): Plural-Forms unusable for: deep plural= %s
deep: one other other
  warning: qzngettext(): Plural-Forms unusable for: long plural= longer than 1024 bytes
long: one other other
  warning: qzngettext(): Plural-Forms unusable for: unary plural= syntax error at byte 1
unary: one other other
  warning: qzngettext(): Plural-Forms unusable for: cut no plural=
cut: one other other
divide: one third one
