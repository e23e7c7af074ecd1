<?php
// What setlocale() and putenv() cost when the module serves them per
// request (qzgettext.gettextFunctions = On: the request's thread gets a
// locale of its own, changed on a copy, under PHP's environment lock)
// against PHP's own, which change the process's locale: the calls a
// request makes to choose its locale, each timed in a loop, and number
// formatting in the locale they set. Two processes, one with the setting
// On and one Off, each timing every loop in rounds; each ratio is taken
// between the same round of the two.
//
//   php -n locale_bench.php --php=<php> --module=<qzgettext.so> [--rounds=N] [--ms=M]
// A process of its own runs with --child=<0|1> and prints its rounds as JSON.

require __DIR__ . '/bench_common.php';

$options = getopt('', ['php:', 'module:', 'rounds:', 'ms:', 'child:']);
$rounds = (int)($options['rounds'] ?? 9);
$ms = (int)($options['ms'] ?? 25);
$locales = ['de_DE.UTF-8', 'fr_FR.UTF-8'];

if (isset($options['child'])) {
    $loops = [
        'setlocale(LC_ALL, name)' => function (array $names, int $reps): int {
            $start = now_ns();
            for ($i = 0; $i < $reps; $i++) {
                foreach ($names as $name) {
                    setlocale(LC_ALL, $name);
                }
            }
            return now_ns() - $start;
        },
        'setlocale(LC_NUMERIC, name)' => function (array $names, int $reps): int {
            $start = now_ns();
            for ($i = 0; $i < $reps; $i++) {
                foreach ($names as $name) {
                    setlocale(LC_NUMERIC, $name);
                }
            }
            return now_ns() - $start;
        },
        'setlocale(LC_ALL, "0"), categories apart' => function (array $names, int $reps): int {
            setlocale(LC_ALL, $names[0]);
            setlocale(LC_NUMERIC, $names[1]);
            $start = now_ns();
            for ($i = 0; $i < $reps; $i++) {
                foreach ($names as $name) {
                    setlocale(LC_ALL, '0');
                }
            }
            return now_ns() - $start;
        },
        "putenv('LANGUAGE=...')" => function (array $names, int $reps): int {
            $start = now_ns();
            for ($i = 0; $i < $reps; $i++) {
                foreach ($names as $name) {
                    putenv("LANGUAGE=$name");
                }
            }
            return now_ns() - $start;
        },
        "sprintf('%.2f') in the locale set" => function (array $names, int $reps): int {
            setlocale(LC_ALL, $names[0]);
            $start = now_ns();
            for ($i = 0; $i < $reps; $i++) {
                foreach ($names as $k => $name) {
                    $text = sprintf('%.2f', $k + 0.5);
                }
            }
            return now_ns() - $start;
        },
    ];
    echo json_encode(timed_rounds($loops, $locales, $ms * 1000000, $rounds));
    exit(0);
}

if (!isset($options['php'], $options['module'])) {
    fwrite(STDERR, "usage: php -n locale_bench.php --php=<php> --module=<qzgettext.so> [--rounds=N] [--ms=M]\n");
    exit(1);
}
$results = [];
foreach ([0, 1] as $on) {
    $command = [$options['php'], '-n', '-d', "extension={$options['module']}", '-d',
        "qzgettext.gettextFunctions=$on", __FILE__, "--child=$on", "--rounds=$rounds", "--ms=$ms"];
    $process = proc_open($command, [1 => ['pipe', 'w']], $pipes);
    $results[$on] = json_decode(stream_get_contents($pipes[1]), true);
    fclose($pipes[1]);
    if (proc_close($process) !== 0 || !is_array($results[$on])) {
        fwrite(STDERR, "locale_bench.php: the process with the setting $on failed\n");
        exit(1);
    }
}
echo table_head(['call (de_DE.UTF-8 and fr_FR.UTF-8 in turn)', "PHP's own, ns", 'per request, ns',
    'per request / own']);
foreach (array_keys($results[0][0]) as $name) {
    $ratios = [];
    foreach ($results[0] as $round => $own) {
        $ratios[] = $results[1][$round][$name] / $own[$name];
    }
    echo table_row([$name, sprintf('%.0f', median(array_column($results[0], $name))),
        sprintf('%.0f', median(array_column($results[1], $name))), spread($ratios, 2)]);
}
