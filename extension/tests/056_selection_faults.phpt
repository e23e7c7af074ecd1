--TEST--
Selections that name no catalog: an empty locale opens nothing, a folder whose name holds a backslash names no catalog where a backslash is no separator, refused names keep no memory however many; a handler that selects again during a lookup's traces gets the selection in force after it
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php if (PHP_OS_FAMILY !== 'Linux') die('skip backslashes in folder names and resident memory as Linux has them'); ?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('selection_faults');
qz_write_mo($root, 'de', 'ui', ['Hello' => 'Hallo']);
qz_write_mo($root, 'fr', 'ui', ['Hello' => 'Bonjour']);
qz_capture_warnings();
qz_set_level(2);

echo "an empty locale, with <dir>/LC_MESSAGES/ui.mo there:\n";
qz_write_mo($root, '', 'ui', ['Hello' => 'Nobody']);
var_dump(qzsetlocale('', 'ui', $root), qzgettext('Hello'));

echo "a folder named k\\..\\elsewhere beside k and elsewhere:\n";
mkdir("$root/x/k", 0777, true);
mkdir("$root/x/k\\..\\elsewhere");
qz_write_mo("$root/x/elsewhere", 'de', 'ui', ['Hello' => 'Stolen']);
var_dump(qzsetlocale('de', 'ui', "$root/x/k\\..\\elsewhere") === 0, qzgettext('Hello'));
var_dump(qzsetlocale('de', 'ui', "$root/x/elsewhere"), qzgettext('Hello'));

echo "100000 invalid domains and 100000 invalid locales:\n";
qz_set_level(0);
$before = qz_resident_bytes();
$count = qz_under_memory_checker() ? 5000 : 100000;
for ($i = 0; $i < $count; ++$i) {
    qzsetlocale('de', "../bad$i", $root);
    qzsetlocale("../bad$i", 'ui', $root);
}
$grown = qz_resident_bytes() - $before;
echo 'growth: ', qz_under_memory_checker() || $grown < 1 << 20 ? 'under 1 MB' : "$grown bytes", "\n";

echo "a handler that selects again at a lookup's traces:\n";
qz_set_level(3);
foreach (['key is', 'Using locale'] as $at) {
    foreach (['fr', 'en'] as $then) {
        qz_set_level(0);
        qzsetlocale('de', 'ui', $root);
        qz_set_level(3);
        $done = false;
        set_error_handler(function (int $type, string $message) use ($at, $then, $root, &$done): bool {
            if (!$done && str_contains($message, $at)) {
                $done = true;
                qz_set_level(0);
                qzsetlocale($then, 'ui', $root);
                qz_set_level(3);
            }
            return true;
        });
        echo "  $then at '$at': ", qzgettext('Hello'), "\n";
    }
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/selection_faults.scratch'); ?>
--EXPECTF--
an empty locale, with <dir>/LC_MESSAGES/ui.mo there:
int(0)
string(5) "Hello"
a folder named k\..\elsewhere beside k and elsewhere:
  warning: qzsetlocale(): Invalid directory name: %sselection_faults.scratch/x/k\..\elsewhere
bool(true)
string(5) "Hello"
int(1)
string(6) "Stolen"
100000 invalid domains and 100000 invalid locales:
growth: under 1 MB
a handler that selects again at a lookup's traces:
  fr at 'key is': Bonjour
  en at 'key is': Hello
  fr at 'Using locale': Bonjour
  en at 'Using locale': Hello
