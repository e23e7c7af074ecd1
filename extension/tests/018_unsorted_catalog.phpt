--TEST--
qzgettext: a catalog whose msgids are out of order is searched as it is stored, the same messages in order are all found
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('unsorted');
$messages = ['' => 'header', 'b' => 'B', 'a' => 'A', 'c' => 'C'];
qz_write_mo($root, 'de', 'unsorted', $messages, ['unsorted' => true]);
qz_write_mo($root, 'de', 'sorted', $messages);

foreach (['unsorted', 'sorted'] as $domain) {
    echo "$domain: ", qzsetlocale('de', $domain, $root), "\n";
    foreach (['', 'a', 'b', 'c', 'd'] as $key) {
        echo "  '$key' => '", qzgettext($key), "'\n";
    }
}
?>
--CLEAN--
<?php
require __DIR__ . '/catalogs.inc';
qz_remove_tree(__DIR__ . '/unsorted.scratch');
?>
--EXPECT--
unsorted: 1
  '' => 'header'
  'a' => 'a'
  'b' => 'B'
  'c' => 'C'
  'd' => 'd'
sorted: 1
  '' => 'header'
  'a' => 'A'
  'b' => 'B'
  'c' => 'C'
  'd' => 'd'
