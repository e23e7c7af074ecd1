<?php
// Per-call cost of qzgettext() against PHP's bundled gettext() on the same
// MO catalogs, with strrev() on the same strings as the floor: what any
// internal function taking one string and returning a new one costs.
// Every figure comes from one process, the loops of a round run back to
// back, and each ratio is taken within a round before the median is taken.
//
//   php -n -d extension=gettext.so -d extension=<qzgettext.so> lookup_bench.php \
//       [--rounds=N] [--ms=M] <label>=<root>:<language>:<domain> ...

require __DIR__ . '/bench_common.php';

$options = getopt('', ['rounds:', 'ms:', 'keys:'], $rest);
$rounds = (int)($options['rounds'] ?? 9);
$target_ns = (int)(($options['ms'] ?? 25) * 1e6);
$catalogs = array_slice($argv, $rest);
if (!$catalogs || !function_exists('qzgettext') || !function_exists('gettext')) {
    fwrite(STDERR, "usage: php -d extension=gettext.so -d extension=qzgettext.so lookup_bench.php" .
                   " [--rounds=N] [--ms=M] <label>=<root>:<language>:<domain> ...\n");
    exit(1);
}

// glibc serves any language of LANGUAGE under a UTF-8 locale, generated or not.
if (setlocale(LC_ALL, 'C.UTF-8') === false) {
    fwrite(STDERR, "setlocale(C.UTF-8) failed\n");
    exit(1);
}

// One function per loop, each calling its function by name, so that every
// call compiles to the same direct internal call.
function loop_qzgettext(array $keys, int $reps): int
{
    $start = now_ns();
    for ($i = 0; $i < $reps; $i++) {
        foreach ($keys as $key) {
            $result = qzgettext($key);
        }
    }
    return now_ns() - $start;
}

function loop_gettext(array $keys, int $reps): int
{
    $start = now_ns();
    for ($i = 0; $i < $reps; $i++) {
        foreach ($keys as $key) {
            $result = gettext($key);
        }
    }
    return now_ns() - $start;
}

function loop_strrev(array $keys, int $reps): int
{
    $start = now_ns();
    for ($i = 0; $i < $reps; $i++) {
        foreach ($keys as $key) {
            $result = strrev($key);
        }
    }
    return now_ns() - $start;
}

// The loop alone: what every figure above includes besides the call.
function loop_empty(array $keys, int $reps): int
{
    $start = now_ns();
    for ($i = 0; $i < $reps; $i++) {
        foreach ($keys as $key) {
            $result = $key;
        }
    }
    return now_ns() - $start;
}

// Both extensions must give the same answers before their speed means anything.
function check_answers(array $messages, array $hits, array $misses): void
{
    foreach ($hits as $key) {
        $ours = qzgettext($key);
        $theirs = gettext($key);
        if ($ours !== $messages[$key] || $theirs !== $messages[$key]) {
            throw new RuntimeException('hit answered differently for ' . json_encode($key));
        }
    }
    foreach ($misses as $key) {
        if (qzgettext($key) !== $key || gettext($key) !== $key) {
            throw new RuntimeException('miss answered differently for ' . json_encode($key));
        }
    }
}

// Repetitions that make one loop over `keys` last about `target_ns`.
function repetitions(array $keys, int $target_ns): int
{
    $reps = 1;
    while (($spent = loop_qzgettext($keys, $reps)) < $target_ns / 8) {
        $reps *= 2;
    }
    return max(1, (int)round($reps * $target_ns / max(1, $spent)));
}

$loops = ['qzgettext' => 'loop_qzgettext', 'gettext' => 'loop_gettext',
          'strrev' => 'loop_strrev', 'loop' => 'loop_empty'];

echo table_head(['catalog', 'messages', 'case', 'qzgettext ns', 'gettext ns', 'strrev ns',
                 'loop ns', 'gettext / qzgettext', 'qzgettext / strrev',
                 'net qzgettext / strrev']);
foreach ($catalogs as $argument) {
    if (!preg_match('/^([^=]+)=(.+):([^:]+):([^:]+)$/', $argument, $m)) {
        fwrite(STDERR, "bad catalog '$argument': want <label>=<root>:<language>:<domain>\n");
        exit(1);
    }
    [, $label, $root, $language, $domain] = $m;
    $messages = mo_messages("$root/$language/LC_MESSAGES/$domain.mo");

    mt_srand(7);
    $hits = lookup_keys($messages);
    shuffle($hits);
    if (isset($options['keys'])) {
        $hits = array_slice($hits, 0, (int)$options['keys']);
    }
    $hits = fresh_copies($hits);
    $misses = miss_keys($hits, $messages);

    if (qzsetlocale($language, $domain, $root) < 1) {
        throw new RuntimeException("qzsetlocale($language, $domain, $root) loaded nothing");
    }
    putenv("LANGUAGE=$language");
    bindtextdomain($domain, $root);
    bind_textdomain_codeset($domain, 'UTF-8');
    textdomain($domain);
    check_answers($messages, $hits, $misses);

    foreach (['hit' => $hits, 'miss' => $misses] as $case => $keys) {
        $reps = repetitions($keys, $target_ns);
        $calls = $reps * count($keys);
        $per_call = array_fill_keys(array_keys($loops), []);
        $ratios = ['gettext' => [], 'floor' => [], 'net' => []];
        $names = array_keys($loops);
        for ($round = 0; $round < $rounds; $round++) {
            // A different loop goes first in each round, so that no one of
            // them always runs on a cold cache or right after a slow one.
            $order = array_merge(array_slice($names, $round % 4), array_slice($names, 0, $round % 4));
            $ns = [];
            foreach ($order as $name) {
                $ns[$name] = $loops[$name]($keys, $reps) / $calls;
                $per_call[$name][] = $ns[$name];
            }
            $ratios['gettext'][] = $ns['gettext'] / $ns['qzgettext'];
            $ratios['floor'][] = $ns['qzgettext'] / $ns['strrev'];
            $ratios['net'][] = ($ns['qzgettext'] - $ns['loop']) / ($ns['strrev'] - $ns['loop']);
        }
        echo table_row([$label, count($keys), $case,
                        sprintf('%.1f', median($per_call['qzgettext'])),
                        sprintf('%.1f', median($per_call['gettext'])),
                        sprintf('%.1f', median($per_call['strrev'])),
                        sprintf('%.1f', median($per_call['loop'])),
                        spread($ratios['gettext'], 2), spread($ratios['floor'], 2),
                        spread($ratios['net'], 2)]);
    }
}
