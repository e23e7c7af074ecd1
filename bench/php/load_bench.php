<?php
// Time of a catalog's first selection against reading the same file whole
// with file_get_contents(), in one process. Each selection names a domain
// no earlier one used, so every qzsetlocale() makes a new slot and reads
// its file; the files are hard links of one catalog, so every read comes
// from the same, warm page cache. The second language's files are copies.
//
// Both mostly pay for touching memory the process never used before (page
// faults), so the faults are counted too: a read whose string is freed at
// once hands its memory to the next read, while a loaded catalog stays and
// always needs new memory.
//
//   php -n -d extension=<qzgettext.so> load_bench.php <rounds> <label>=<root>:<language>:<domain> ...
// <root>/<language>/LC_MESSAGES/<domain>_<r>.mo must exist for r = 1..rounds+1,
// and the same names under <root>/second/ for the second-language figure.

require __DIR__ . '/bench_common.php';

if ($argc < 3 || !function_exists('qzsetlocale')) {
    fwrite(STDERR, "usage: php -d extension=qzgettext.so load_bench.php <rounds> <label>=<root>:<language>:<domain> ...\n");
    exit(1);
}
$rounds = (int)$argv[1];

function page_faults(): int
{
    return getrusage()['ru_minflt'];
}

// Runs `step` for r = 2..rounds+1: its times in ms and its page faults.
function timed(int $rounds, callable $step): array
{
    $ms = $faults = [];
    for ($r = 2; $r <= $rounds + 1; $r++) {
        $faults_before = page_faults();
        $start = now_ns();
        $step($r);
        // The clock counts microseconds: keep a zero out of the ratios.
        $ms[] = max(now_ns() - $start, 1000) / 1e6;
        $faults[] = page_faults() - $faults_before;
    }
    return [$ms, $faults];
}

function cell(array $timed): string
{
    return sprintf('%s, %d faults', spread($timed[0], 3), median($timed[1]));
}

echo table_head(['catalog', 'file bytes', 'file_get_contents ms', 'first selection ms',
                 'first / read', 'second language ms', 'second / read']);
foreach (array_slice($argv, 2) as $argument) {
    if (!preg_match('/^([^=]+)=(.+):([^:]+):([^:]+)$/', $argument, $m)) {
        fwrite(STDERR, "bad catalog '$argument': want <label>=<root>:<language>:<domain>\n");
        exit(1);
    }
    [, $label, $root, $language, $domain] = $m;
    $path = fn(string $lang, int $r) => "$root/$lang/LC_MESSAGES/{$domain}_$r.mo";
    for ($r = 1; $r <= $rounds + 1; $r++) {
        foreach ([$language, 'second'] as $lang) {
            if (!is_file($path($lang, $r))) {
                fwrite(STDERR, "missing {$path($lang, $r)}\n");
                exit(1);
            }
        }
    }
    $size = filesize($path($language, 1));
    // Warm the page cache and both code paths once, outside the figures.
    file_get_contents($path($language, 1));
    qzsetlocale($language, "{$domain}_1", $root);

    $read = timed($rounds, function (int $r) use ($path, $language) {
        file_get_contents($path($language, $r));
    });
    $first = timed($rounds, function (int $r) use ($root, $language, $domain, $label) {
        if (qzsetlocale($language, "{$domain}_$r", $root) !== 1) {
            fwrite(STDERR, "$label, round $r: first selection failed\n");
            exit(1);
        }
    });
    // A second language of the same slot, with the same msgids in another
    // file: read whole, its msgids then shared with the first language's.
    $second = timed($rounds, function (int $r) use ($root, $domain, $label) {
        if (qzsetlocale('second', "{$domain}_$r", $root) !== 2) {
            fwrite(STDERR, "$label, round $r: second selection failed\n");
            exit(1);
        }
    });
    echo table_row([$label, $size, cell($read), cell($first),
                    sprintf('%.2f', median($first[0]) / median($read[0])), cell($second),
                    sprintf('%.2f', median($second[0]) / median($read[0]))]);
}
