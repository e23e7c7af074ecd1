<?php
// gettext() as the module serves it (qzgettext.gettextFunctions = On)
// against qzgettext() in the same process, the ratio to hold within 1.15,
// and against PHP's own gettext() in a process of its own (the module
// loaded with the setting Off), on the same keys, hits and misses; strrev()
// is the floor in both. Run without --child, it starts both processes and
// prints one table.
//
//   php -n served_bench.php --php=<php> --module=<qzgettext.so> [--gettext=<-d flags>]
//       [--rounds=N] [--ms=M] [--keys=K] <label>=<root>:<language>:<domain> ...

require __DIR__ . '/bench_common.php';

$options = getopt('', ['rounds:', 'ms:', 'keys:', 'child', 'php:', 'module:', 'gettext:'], $rest);
$catalogs = array_slice($argv, $rest);
$rounds = (int)($options['rounds'] ?? 9);
$target_ns = (int)(($options['ms'] ?? 25) * 1e6);

if (isset($options['child'])) {
    // One line of JSON per catalog and case: each round's ns per call.
    $loops = ['qzgettext' => 'loop_qzgettext', 'gettext' => 'loop_gettext', 'strrev' => 'loop_strrev'];
    setlocale(LC_ALL, 'C.UTF-8');
    foreach ($catalogs as $argument) {
        preg_match('/^([^=]+)=(.+):([^:]+):([^:]+)$/', $argument, $m);
        [, $label, $root, $language, $domain] = $m;
        $messages = qz_mo_entries("$root/$language/LC_MESSAGES/$domain.mo");
        mt_srand(7);
        $hits = lookup_keys($messages);
        shuffle($hits);
        $hits = fresh_copies(array_slice($hits, 0, (int)($options['keys'] ?? 256)));
        $misses = miss_keys($hits, $messages);
        select_everywhere($root, $language, $domain);
        foreach ([[$hits, true], [$misses, false]] as [$keys, $hit]) {
            foreach ($keys as $key) {
                foreach (['qzgettext', 'gettext'] as $function) {
                    if ($function($key) !== ($hit ? $messages[$key] : $key)) {
                        throw new RuntimeException("$function answered wrong: " . json_encode($key));
                    }
                }
            }
        }
        foreach (['hit' => $hits, 'miss' => $misses] as $case => $keys) {
            echo json_encode(['catalog' => $label, 'case' => $case, 'keys' => count($keys),
                              'rounds' => timed_rounds($loops, $keys, $target_ns, $rounds)]), "\n";
        }
    }
    exit(0);
}

// Both processes, one catalog after the other.
$php = $options['php'] ?? 'php';
$gettext = $options['gettext'] ?? '';
$base = escapeshellarg($php) . " -n $gettext -d zend_extension=opcache.so -d opcache.enable_cli=1 -d "
    . escapeshellarg('extension=' . $options['module']) . ' -d qzgettext.preloadLanguages=';
$child = ' ' . escapeshellarg(__FILE__) . " --child --rounds=$rounds --ms=" . ($target_ns / 1e6)
    . (isset($options['keys']) ? ' --keys=' . (int)$options['keys'] : '');
echo table_head(['catalog', 'keys', 'case', 'qzgettext ns', 'gettext served ns', 'PHP gettext ns',
                 'strrev ns', 'served / qzgettext', 'PHP gettext / served']);
foreach ($catalogs as $catalog) {
    $runs = [];
    foreach (['served' => 1, 'php' => 0] as $way => $on) {
        exec("$base -d qzgettext.gettextFunctions=$on$child " . escapeshellarg($catalog), $lines, $status);
        if ($status !== 0) {
            fwrite(STDERR, implode("\n", $lines) . "\n");
            exit(1);
        }
        foreach ($lines as $line) {
            $row = json_decode($line, true);
            $runs[$row['case']][$way] = $row;
        }
        $lines = [];
    }
    foreach ($runs as $case => $ways) {
        $served = $ways['served']['rounds'];
        $php_rounds = $ways['php']['rounds'];
        $ratios_served = array_map(fn ($r) => $r['gettext'] / $r['qzgettext'], $served);
        $ratios_php = array_map(fn ($s, $p) => $p['gettext'] / $s['gettext'], $served, $php_rounds);
        echo table_row([$ways['served']['catalog'], $ways['served']['keys'], $case,
            sprintf('%.1f', median(array_column($served, 'qzgettext'))),
            sprintf('%.1f', median(array_column($served, 'gettext'))),
            sprintf('%.1f', median(array_column($php_rounds, 'gettext'))),
            sprintf('%.1f', median(array_column($served, 'strrev'))),
            spread($ratios_served, 2), spread($ratios_php, 2)]);
    }
}
