<?php
// Per-call cost of qzngettext() against PHP's bundled ngettext() on the
// plural entries of the same catalogs, with strrev() on the singulars as the
// floor. Counts run over 0..99, so every form of the language is used.
// Every figure comes from one process; each ratio is taken within a round.
//
//   php -n -d extension=gettext.so -d extension=<qzgettext.so> plural_bench.php \
//       [--rounds=N] [--ms=M] <label>=<root>:<language>:<domain> ...

require __DIR__ . '/bench_common.php';

$options = getopt('', ['rounds:', 'ms:'], $rest);
$rounds = (int)($options['rounds'] ?? 9);
$target_ns = (int)(($options['ms'] ?? 25) * 1e6);
$catalogs = array_slice($argv, $rest);
if (!$catalogs || !function_exists('ngettext')) {
    fwrite(STDERR, "usage: php -d extension=gettext.so -d extension=qzgettext.so plural_bench.php" .
                   " [--rounds=N] [--ms=M] <label>=<root>:<language>:<domain> ...\n");
    exit(1);
}
if (!function_exists('qzngettext')) {
    echo "not run: this module has no qzngettext()\n";
    exit(0);
}

function loop_qzngettext(array $entries, int $reps): int
{
    $start = now_ns();
    for ($i = 0; $i < $reps; $i++) {
        foreach ($entries as [$singular, $plural, $n]) {
            $result = qzngettext($singular, $plural, $n);
        }
    }
    return now_ns() - $start;
}

function loop_ngettext(array $entries, int $reps): int
{
    $start = now_ns();
    for ($i = 0; $i < $reps; $i++) {
        foreach ($entries as [$singular, $plural, $n]) {
            $result = ngettext($singular, $plural, $n);
        }
    }
    return now_ns() - $start;
}

// The floor over the entries' singulars, as the loops above walk them.
function loop_entry_strrev(array $entries, int $reps): int
{
    $start = now_ns();
    for ($i = 0; $i < $reps; $i++) {
        foreach ($entries as [$singular, $plural, $n]) {
            $result = strrev($singular);
        }
    }
    return now_ns() - $start;
}

function loop_empty(array $entries, int $reps): int
{
    $start = now_ns();
    for ($i = 0; $i < $reps; $i++) {
        foreach ($entries as [$singular, $plural, $n]) {
            $result = $singular;
        }
    }
    return now_ns() - $start;
}

$loops = ['qzngettext' => 'loop_qzngettext', 'ngettext' => 'loop_ngettext',
          'strrev' => 'loop_entry_strrev', 'loop' => 'loop_empty'];

echo table_head(['catalog', 'plural entries', 'qzngettext ns', 'ngettext ns', 'strrev ns', 'loop ns',
                 'qzngettext / strrev', 'ngettext / qzngettext']);
foreach ($catalogs as $argument) {
    if (!preg_match('/^([^=]+)=(.+):([^:]+):([^:]+)$/', $argument, $m)) {
        fwrite(STDERR, "bad catalog '$argument': want <label>=<root>:<language>:<domain>\n");
        exit(1);
    }
    [, $label, $root, $language, $domain] = $m;
    $entries = [];
    $plurals = 0;
    mt_srand(11);
    foreach (qz_mo_entries("$root/$language/LC_MESSAGES/$domain.mo") as $id => $translation) {
        $id = (string)$id;
        $nul = strpos($id, "\0");
        if ($nul === false || strpos($id, "\x04") !== false) {
            continue;
        }
        ++$plurals;
        [$singular, $plural] = fresh_copies([substr($id, 0, $nul), substr($id, $nul + 1)]);
        for ($k = 0; $k < 8; $k++) {
            $entries[] = [$singular, $plural, mt_rand(0, 99)];
        }
    }
    if (!$entries) {
        continue;
    }
    shuffle($entries);
    select_everywhere($root, $language, $domain);
    foreach ($entries as [$singular, $plural, $n]) {
        if (qzngettext($singular, $plural, $n) !== ngettext($singular, $plural, $n)) {
            throw new RuntimeException("answers differ for " . json_encode([$singular, $n]));
        }
    }

    $results = timed_rounds($loops, $entries, $target_ns, $rounds);
    echo table_row([$label, $plurals, ...timed_cells($results, [
        fn ($ns) => $ns['qzngettext'] / $ns['strrev'],
        fn ($ns) => $ns['ngettext'] / $ns['qzngettext'],
    ])]);
}
