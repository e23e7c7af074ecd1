--TEST--
qzgettext.localeFallback, lists a script should not send: a list is cut after 16 names with one level-1 warning (10000 names included), names that would leave their folder or pass the path limit are refused each with its warning and the list goes on, empty names are skipped
--EXTENSIONS--
qzgettext
--INI--
qzgettext.localeFallback=1
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('locale_list_bounds');
qz_write_mo($root, 'de', 'app', ['Open' => 'Öffnen']);
qz_capture_warnings();
qz_set_level(1);

$names = fn (int $count) => implode(':', array_map(fn ($i) => "x$i", range(1, $count)));
$cases = [
    'sixteen names, de the sixteenth' => $names(15) . ':de',
    'seventeen names, de the seventeenth' => $names(16) . ':de',
    '10000 names, de the last' => $names(9999) . ':de',
    'names that leave their folder, then de' => '../de:a/b:a\\b:.:..:de',
    'empty names around de' => ':::de:::',
    'a name past the path limit, then de' => str_repeat('d', 5000) . ':de',
];
foreach ($cases as $label => $list) {
    echo "$label:\n";
    var_dump(qzsetlocale($list, 'app', $root), qzgettext('Open'));
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/locale_list_bounds.scratch'); ?>
--EXPECTF--
sixteen names, de the sixteenth:
int(1)
string(7) "Öffnen"
seventeen names, de the seventeenth:
  warning: qzsetlocale(): Locale list cut after 16 names: x1:x2:x3:x4:x5:x6:x7:x8:x9:x10:x11:x12:x13:x14:x15:x16:de
int(0)
string(4) "Open"
10000 names, de the last:
  warning: qzsetlocale(): Locale list cut after 16 names: x1:x2:%s:x9999:de
int(0)
string(4) "Open"
names that leave their folder, then de:
  warning: qzsetlocale(): Invalid locale name: ../de
  warning: qzsetlocale(): Invalid locale name: a/b
  warning: qzsetlocale(): Invalid locale name: a\b
  warning: qzsetlocale(): Invalid locale name: .
  warning: qzsetlocale(): Invalid locale name: ..
int(1)
string(7) "Öffnen"
empty names around de:
int(1)
string(7) "Öffnen"
a name past the path limit, then de:
  warning: qzsetlocale(): Invalid locale name: d%r(d{4999})%r
int(1)
string(7) "Öffnen"
