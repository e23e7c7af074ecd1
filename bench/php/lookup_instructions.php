<?php
// Lookups for an instruction count under callgrind: selects a catalog, then
// calls one lookup function `count` times over a fixed set of keys. Run
// twice with two counts by lookup_instructions.sh; the difference of the two
// totals over the difference of the counts is what one call costs, free of
// the start-up and the selection.
//   php lookup_instructions.php <root> <domain> <case> <count>
require_once __DIR__ . '/bench_common.php';

[, $root, $domain, $case, $count] = $argv;
$count = (int)$count;
if (qzsetlocale('xx', $domain, $root) < 1) {
    fwrite(STDERR, "nothing selected in $root for $domain\n");
    exit(1);
}
$entries = qz_mo_entries(qz_catalog_path($root, 'xx', $domain));
$keys = [];
$plurals = [];
$contexts = [];
foreach ($entries as $id => $str) {
    $id = (string)$id;
    if ($id === '') continue;
    if (strpos($id, "\0") !== false) {
        $plurals[] = substr($id, 0, strpos($id, "\0"));
    } elseif (strpos($id, "\4") !== false) {
        $contexts[] = explode("\4", $id, 2);
    } else {
        $keys[] = $id;
    }
}
$keys = fresh_copies(array_slice($keys, 0, 64));
$misses = miss_keys($keys, $entries);
$plurals = fresh_copies(array_slice($plurals, 0, 64));
$contexts = array_slice($contexts, 0, 64);
$per_round = 64;
$rounds = intdiv($count, $per_round);
switch ($case) {
case 'hit':
    for ($i = 0; $i < $rounds; $i++) foreach ($keys as $key) qzgettext($key);
    break;
case 'miss':
    for ($i = 0; $i < $rounds; $i++) foreach ($misses as $key) qzgettext($key);
    break;
case 'plural':
    for ($i = 0; $i < $rounds; $i++) foreach ($plurals as $n => $key) qzngettext($key, $key, $n);
    break;
case 'context':
    for ($i = 0; $i < $rounds; $i++) foreach ($contexts as [$context, $key]) qzpgettext($context, $key);
    break;
default:
    fwrite(STDERR, "unknown case $case\n");
    exit(1);
}
