--TEST--
Locale and domain names that would leave their folder, or that Windows alters or takes for a device, name no catalog (index 0, level-1 warning, no file opened; a lookup in such a domain warns again); names that reach one file through links share one copy of it
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php if (PHP_OS_FAMILY !== 'Linux') die('skip resident memory and links as Linux has them'); ?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('names');
$outside = qz_scratch('names-outside');
qz_write_mo($root, 'de', 'app', ['Hello' => 'Hallo']);
qz_write_mo($outside, 'x', 'app', ['Hello' => 'Stolen']);
qz_capture_warnings();
$escape = '../' . basename($outside) . '/x';
foreach ([[$escape, 'app'], ['de/', 'app'], ['de//', 'app'], ['./de', 'app'], ['.', 'app'], ['..', 'app'],
          ['de.', 'app'], ['de ', 'app'], ['CON', 'app'], ['com1.de', 'app'], ['de', '../app'], ['de', '..'],
          ['de', 'sub\\app']] as [$locale, $domain]) {
    $index = qzsetlocale($locale, $domain, $root);
    $text = qzgettext('Hello');
    echo '  => ', var_export($index, true), ', ', $text, "\n";
}
echo 'de: ', qzsetlocale('de', 'app', $root), ', ', qzgettext('Hello'), "\n";

// Domains that Windows reads as devices ("CON.mo" is the console there),
// whatever follows the name, name no catalog even where a file of that
// name exists. The ".mo" after a domain keeps its trailing dots and blanks.
$devices = ['CON', 'nul', 'COM1', 'LPT9', 'aux.txt', 'Prn ', "com\u{B9}"];
foreach ([...$devices, 'app.', 'app ', 'console'] as $domain) {
    qz_write_mo($root, 'de', $domain, ['Hello' => "Hallo ($domain)"]);
}
foreach ([...$devices, 'app.', 'app ', 'console'] as $domain) {
    $index = qzsetlocale('de', $domain, $root);
    $text = qzgettext('Hello');
    echo "  domain '$domain' => ", var_export($index, true), ', ', $text, "\n";
}

// A thousand spellings of one folder that a visitor could send: refused,
// so they cost nothing.
qz_set_level(0);
$before = qz_resident_bytes();
for ($i = 0; $i < 1000; ++$i) {
    qzsetlocale(str_repeat('./', $i % 50 + 1) . 'de' . str_repeat('/', intdiv($i, 50)), 'app', $root);
}
$grown = qz_resident_bytes() - $before;
echo 'refused spellings: ', qz_under_memory_checker() || $grown < 1 << 20 ? 'no growth' : "grew by $grown bytes", "\n";

// A catalog of about 1 MB and a thousand links to its folder, as locale
// folders link de_DE to de: one copy of the catalog for every name.
$messages = [];
for ($i = 0; $i < 9000; ++$i) {
    $messages[sprintf('Message number %05d of the big catalog', $i)] = sprintf('Nachricht Nummer %05d des großen Katalogs, übersetzt', $i);
}
qz_write_mo($root, 'big', 'app', $messages);
echo 'catalog bytes: ', filesize(qz_catalog_path($root, 'big', 'app')) > 900000 ? 'about 1 MB' : 'too small', "\n";
for ($i = 0; $i < 1000; ++$i) {
    symlink("$root/big", "$root/big_$i");
}
echo 'first: ', qzsetlocale('big', 'app', $root), "\n";
$before = qz_resident_bytes();
$same = 0;
for ($i = 0; $i < 1000; ++$i) {
    $index = qzsetlocale("big_$i", 'app', $root);
    $same += $index === $i + 3 && qzgettext('Message number 04711 of the big catalog') === 'Nachricht Nummer 04711 des großen Katalogs, übersetzt';
}
$grown = qz_resident_bytes() - $before;
echo "names translating alike: $same\n";
echo 'growth for 1000 names: ', qz_under_memory_checker() || $grown < 2 << 20 ? 'under 2 MB' : "$grown bytes", "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/names.scratch'); qz_remove_tree(__DIR__ . '/names-outside.scratch'); ?>
--EXPECTF--
  warning: qzsetlocale(): Invalid locale name: ../names-outside.scratch/x
  => 0, Hello
  warning: qzsetlocale(): Invalid locale name: de/
  => 0, Hello
  warning: qzsetlocale(): Invalid locale name: de//
  => 0, Hello
  warning: qzsetlocale(): Invalid locale name: ./de
  => 0, Hello
  warning: qzsetlocale(): Invalid locale name: .
  => 0, Hello
  warning: qzsetlocale(): Invalid locale name: ..
  => 0, Hello
  warning: qzsetlocale(): Invalid locale name: de.
  => 0, Hello
  warning: qzsetlocale(): Invalid locale name: de 
  => 0, Hello
  warning: qzsetlocale(): Invalid locale name: CON
  => 0, Hello
  warning: qzsetlocale(): Invalid locale name: com1.de
  => 0, Hello
  warning: qzsetlocale(): Invalid domain name: ../app
  warning: qzgettext(): Invalid domain name: ../app
  => 0, Hello
  warning: qzsetlocale(): Invalid domain name: ..
  warning: qzgettext(): Invalid domain name: ..
  => 0, Hello
  warning: qzsetlocale(): Invalid domain name: sub\app
  warning: qzgettext(): Invalid domain name: sub\app
  => 0, Hello
de: 1, Hallo
  warning: qzsetlocale(): Invalid domain name: CON
  warning: qzgettext(): Invalid domain name: CON
  domain 'CON' => 0, Hello
  warning: qzsetlocale(): Invalid domain name: nul
  warning: qzgettext(): Invalid domain name: nul
  domain 'nul' => 0, Hello
  warning: qzsetlocale(): Invalid domain name: COM1
  warning: qzgettext(): Invalid domain name: COM1
  domain 'COM1' => 0, Hello
  warning: qzsetlocale(): Invalid domain name: LPT9
  warning: qzgettext(): Invalid domain name: LPT9
  domain 'LPT9' => 0, Hello
  warning: qzsetlocale(): Invalid domain name: aux.txt
  warning: qzgettext(): Invalid domain name: aux.txt
  domain 'aux.txt' => 0, Hello
  warning: qzsetlocale(): Invalid domain name: Prn 
  warning: qzgettext(): Invalid domain name: Prn 
  domain 'Prn ' => 0, Hello
  warning: qzsetlocale(): Invalid domain name: com¹
  warning: qzgettext(): Invalid domain name: com¹
  domain 'com¹' => 0, Hello
  domain 'app.' => 1, Hallo (app.)
  domain 'app ' => 1, Hallo (app )
  domain 'console' => 1, Hallo (console)
refused spellings: no growth
catalog bytes: about 1 MB
first: 2
names translating alike: 1000
growth for 1000 names: under 2 MB
