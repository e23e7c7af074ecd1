<?php
// Resident memory that one loaded catalog adds, against its file size: the
// median of several child processes (memory_probe.php), each loading the
// catalog into a fresh slot.
//
//   php memory_bench.php <qzgettext.so> <children> <label>=<root>:<language>:<domain>[:<warm-up domain>] ...

require __DIR__ . '/bench_common.php';

if ($argc < 4) {
    fwrite(STDERR, "usage: php memory_bench.php <qzgettext.so> <children> <label>=<root>:<language>:<domain>[:<warm-up domain>] ...\n");
    exit(1);
}
$module = $argv[1];
$children = (int)$argv[2];

echo table_head(['catalog', 'file bytes', 'added RSS bytes', 'RSS / file']);
foreach (array_slice($argv, 3) as $argument) {
    if (!preg_match('/^([^=]+)=([^:]+):([^:]+):([^:]+)(?::([^:]+))?$/', $argument, $m)) {
        fwrite(STDERR, "bad catalog '$argument'\n");
        exit(1);
    }
    [$label, $root, $language, $domain] = array_slice($m, 1, 4);
    $warm_up = $m[5] ?? '';
    $size = filesize("$root/$language/LC_MESSAGES/$domain.mo");
    $added = [];
    for ($i = 0; $i < $children; $i++) {
        $command = implode(' ', array_map('escapeshellarg', array_filter(
            [PHP_BINARY, '-n', '-d', "extension=$module", __DIR__ . '/memory_probe.php',
             $root, $language, $domain, $warm_up], fn($arg) => $arg !== '')));
        $output = shell_exec($command);
        if (!is_string($output) || !preg_match('/^\d+$/', trim($output))) {
            fwrite(STDERR, "probe failed: $command\n");
            exit(1);
        }
        $added[] = (int)trim($output);
    }
    $ratios = array_map(fn($bytes) => $bytes / $size, $added);
    echo table_row([$label, $size, sprintf('%d (%d-%d)', median($added), min($added), max($added)),
                    spread($ratios, 2)]);
}
