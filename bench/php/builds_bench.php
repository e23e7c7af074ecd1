<?php
// Two builds of the module side by side: lookup_bench.php runs with each in
// turn, alternating, so that both meet the same machine. Each round's
// qzgettext / strrev ratio is taken within its process; a cell is the
// median over every round of every run of that build.
//
//   php builds_bench.php [--runs=N] [--php=<php>] <baseline.so> <this.so> -- <lookup_bench.php arguments>

require __DIR__ . '/bench_common.php';

$separator = array_search('--', $argv, true);
$options = getopt('', ['runs:', 'php:'], $rest);
if ($separator === false || $separator - $rest !== 2) {
    fwrite(STDERR, "usage: php builds_bench.php [--runs=N] [--php=P] <baseline.so> <this.so> -- <lookup_bench.php arguments>\n");
    exit(1);
}
[$baseline, $current] = array_slice($argv, $rest, 2);
$lookup_arguments = array_slice($argv, $separator + 1);
$runs = (int)($options['runs'] ?? 3);
$php = $options['php'] ?? PHP_BINARY;

$gettext = [];
exec(escapeshellarg($php) . ' -n -r ' . escapeshellarg('exit(function_exists("gettext") ? 0 : 1);'), $ignored, $status);
if ($status !== 0) {
    $gettext = ['-d', 'extension=gettext.so'];
}

// label => [catalog|case => [ratio per round]]
$ratios = ['previous' => [], 'this' => []];
$sizes = [];
for ($run = 0; $run < $runs; $run++) {
    // Each run starts with the other build, so neither always goes first.
    $order = $run % 2 === 0 ? ['previous' => $baseline, 'this' => $current] : ['this' => $current, 'previous' => $baseline];
    foreach ($order as $label => $module) {
        $command = array_merge([$php, '-n'], $gettext, ['-d', "extension=$module",
                               '-d', 'zend_extension=opcache.so', '-d', 'opcache.enable_cli=1',
                               __DIR__ . '/lookup_bench.php', '--json'], $lookup_arguments);
        exec(implode(' ', array_map('escapeshellarg', $command)), $lines, $status);
        if ($status !== 0) {
            fwrite(STDERR, "builds_bench.php: lookup_bench.php failed with $module\n");
            exit(1);
        }
        foreach ($lines as $line) {
            $row = json_decode($line, true);
            $key = "{$row['catalog']}|{$row['case']}";
            $sizes[$key] = $row['keys'];
            foreach ($row['rounds'] as $ns) {
                $ratios[$label][$key][] = $ns['qzgettext'] / $ns['strrev'];
            }
        }
        $lines = [];
    }
}

echo table_head(['catalog', 'case', 'keys', 'previous qzgettext / strrev', 'this qzgettext / strrev', 'this / previous']);
foreach ($sizes as $key => $size) {
    [$catalog, $case] = explode('|', $key);
    $before = median($ratios['previous'][$key]);
    $after = median($ratios['this'][$key]);
    echo table_row([$catalog, $case, $size, spread($ratios['previous'][$key], 2),
                    spread($ratios['this'][$key], 2), sprintf('%.2f', $after / $before)]);
}
