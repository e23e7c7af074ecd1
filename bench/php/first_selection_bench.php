<?php
// The first selection of a catalog in a fresh process, as a new worker of
// a server (or the next start of one) makes it: mapped from the compiled
// image another process wrote, against read from the file in a process of
// its own (its folder refused, as without images) and against the process
// that reads the file and writes the image; with file_get_contents() of
// the file in a fresh process as the floor of a read. Then the first 200
// lookups of the process, which touch the catalog's pages for the first
// time. Every figure is one fresh PHP process (wall clock, hrtime), the
// kinds in turn in each round; medians and ranges of the rounds.
//
//   php first_selection_bench.php <module> <rounds> <label>=<root>:<language>:<domain> ...

require __DIR__ . '/bench_common.php';

if ($argc < 4) {
    fwrite(STDERR, "usage: php first_selection_bench.php <module> <rounds> <label>=<root>:<language>:<domain> ...\n");
    exit(1);
}
[, $module, $rounds] = $argv;
$rounds = (int)$rounds;

// Runs $code in a fresh PHP with the module and the settings; it prints
// one line of numbers, which come back as a list.
function fresh(string $module, array $settings, string $code, array $args): array
{
    $command = [PHP_BINARY, '-n', '-d', "extension=$module", '-d', 'display_errors=0', '-d', 'log_errors=0'];
    foreach ($settings as $name => $value) {
        array_push($command, '-d', "$name=$value");
    }
    array_push($command, '-r', $code, '--', ...$args);
    $process = proc_open($command, [1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes);
    $out = stream_get_contents($pipes[1]);
    $err = stream_get_contents($pipes[2]);
    if (proc_close($process) !== 0 || $err !== '') {
        fwrite(STDERR, "a child failed: $err$out\n");
        exit(1);
    }
    return array_map('floatval', explode(' ', trim($out)));
}

$select = <<<'PHP'
[, $root, $language, $domain, $keys] = $argv;
$keys = explode("\n", file_get_contents($keys));
$faults = getrusage()['ru_minflt'];
$start = hrtime(true);
if (qzsetlocale($language, $domain, $root) !== 1) { fwrite(STDERR, "not selected\n"); exit(1); }
$selected = hrtime(true);
$selection_faults = getrusage()['ru_minflt'] - $faults;
foreach ($keys as $key) { qzgettext($key); }
$looked_up = hrtime(true);
$shared = qzcatalogstatus()['catalogs'][0]['shared'] ? 1 : 0;
echo ($selected - $start) / 1e6, ' ', ($looked_up - $selected) / 1e6, ' ', $selection_faults, ' ', $shared, "\n";
PHP;
$read = <<<'PHP'
$start = hrtime(true);
$bytes = file_get_contents($argv[1]);
echo (hrtime(true) - $start) / 1e6, "\n";
PHP;

$work = sys_get_temp_dir() . '/qz-first-selection-' . getmypid();
mkdir($work);
file_put_contents("$work/not-a-folder", '');
echo table_head(['catalog', 'file MB', 'file_get_contents ms', 'read into the process (no image) ms',
                 'read and image written ms', 'mapped from the image ms', 'mapped / read',
                 'first 200 lookups, read / mapped ms', 'faults of the selection, read / mapped']);
foreach (array_slice($argv, 3) as $argument) {
    if (!preg_match('/^([^=]+)=(.+):([^:]+):([^:]+)$/', $argument, $m)) {
        fwrite(STDERR, "bad catalog '$argument'\n");
        exit(1);
    }
    [, $label, $root, $language, $domain] = $m;
    $path = "$root/$language/LC_MESSAGES/$domain.mo";
    $entries = qz_mo_entries($path);
    $keys = lookup_keys($entries);
    mt_srand(7);
    $picked = [];
    for ($i = 0; $i < 200; ++$i) {
        $picked[] = $keys[mt_rand(0, count($keys) - 1)];
    }
    file_put_contents("$work/keys", implode("\n", $picked));
    $args = [$root, $language, $domain, "$work/keys"];
    $results = ['floor' => [], 'private' => [], 'writer' => [], 'mapped' => []];
    for ($round = 0; $round < $rounds; ++$round) {
        $folder = "$work/cache-$round";
        $results['floor'][] = fresh($module, [], $read, [$path])[0];
        $results['private'][] = fresh($module, ['qzgettext.cacheDirectory' => "$work/not-a-folder"],
                                      $select, $args);
        $writer = fresh($module, ['qzgettext.cacheDirectory' => $folder], $select, $args);
        $results['writer'][] = $writer;
        $mapped = fresh($module, ['qzgettext.cacheDirectory' => $folder], $select, $args);
        if ($mapped[3] !== 1.0 || $writer[3] !== 1.0) {
            fwrite(STDERR, "$label: the image was not mapped\n");
            exit(1);
        }
        $results['mapped'][] = $mapped;
        array_map('unlink', glob("$folder/*"));
        rmdir($folder);
    }
    $column = fn(string $kind, int $i) => array_column($results[$kind], $i);
    echo table_row([
        $label, sprintf('%.1f', filesize($path) / 1e6), spread($results['floor'], 2),
        spread($column('private', 0), 2), spread($column('writer', 0), 2), spread($column('mapped', 0), 3),
        sprintf('%.4f', median($column('mapped', 0)) / median($column('private', 0))),
        sprintf('%.2f / %.2f', median($column('private', 1)), median($column('mapped', 1))),
        sprintf('%d / %d', median($column('private', 2)), median($column('mapped', 2))),
    ]);
}
unlink("$work/keys");
unlink("$work/not-a-folder");
rmdir($work);
