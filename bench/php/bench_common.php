<?php
// Helpers shared by the benchmark scripts: the clock, keys, medians and the
// result table. Catalogs are read and written with the test suite's helpers.
require_once __DIR__ . '/../../extension/tests/catalogs.inc';

// The process's processor time (user and system) in nanoseconds. On a
// shared machine this leaves out the time other processes hold the
// processor, which wall-clock time would count; its resolution is a
// microsecond, so every timed stretch lasts milliseconds.
function cpu_ns(): int
{
    $usage = getrusage();
    return ($usage['ru_utime.tv_sec'] + $usage['ru_stime.tv_sec']) * 1000000000 +
           ($usage['ru_utime.tv_usec'] + $usage['ru_stime.tv_usec']) * 1000;
}

// The clock of every timed stretch: processor time unless BENCH_CLOCK=wall.
function now_ns(): int
{
    static $wall = null;
    $wall ??= getenv('BENCH_CLOCK') === 'wall';
    return $wall ? hrtime(true) : cpu_ns();
}

// The keys both gettext() and qzgettext() can be asked for: not the header
// entry, and no plural pairs (their msgid holds a NUL byte, which
// gettext() would cut short).
function lookup_keys(array $messages): array
{
    $keys = [];
    foreach ($messages as $id => $str) {
        $id = (string)$id;
        if ($id !== '' && strpos($id, "\0") === false) {
            $keys[] = $id;
        }
    }
    return $keys;
}

// Fresh copies of `keys`, made one after another in their order: every key
// set of the benchmark lies in memory the same way, so that the floor and
// the functions read their keys from equally warm places.
function fresh_copies(array $keys): array
{
    $copies = [];
    foreach ($keys as $key) {
        $copies[] = substr('.' . $key, 1);
    }
    return $copies;
}

// Keys just like the hits but absent from the catalog: each hit key with a
// byte changed in its middle, so that a search compares long common prefixes
// as it would for an untranslated string of the same kind.
function miss_keys(array $keys, array $messages): array
{
    $misses = [];
    foreach ($keys as $key) {
        $miss = $key;
        $at = intdiv(strlen($miss), 2);
        $miss[$at] = $miss[$at] === '#' ? '%' : '#';
        if (!isset($messages[$miss])) {
            $misses[] = $miss;
        }
    }
    return $misses;
}

// Selects the language for the module and for PHP's gettext alike.
function select_everywhere(string $root, string $language, string $domain): void
{
    if (qzsetlocale($language, $domain, $root) < 1) {
        throw new RuntimeException("qzsetlocale($language, $domain, $root) loaded nothing");
    }
    qz_gettext_language($root, $domain, $language, 'UTF-8');
}

// Runs every loop of `loops` (name => function(items, repetitions): ns)
// over `items` in `rounds` rounds, each loop as long as `target_ns` takes
// the first loop, a different loop first in each round so that no one of
// them always runs on a cold cache or right after a slow one. Returns, per
// round, each loop's ns per call: a list of [name => ns].
function timed_rounds(array $loops, array $items, int $target_ns, int $rounds): array
{
    $first = reset($loops);
    $reps = 1;
    while (($spent = $first($items, $reps)) < $target_ns / 8) {
        $reps *= 2;
    }
    $reps = max(1, (int)round($reps * $target_ns / max(1, $spent)));
    $calls = $reps * count($items);
    $names = array_keys($loops);
    $results = [];
    for ($round = 0; $round < $rounds; $round++) {
        $shift = $round % count($names);
        $ns = [];
        foreach (array_merge(array_slice($names, $shift), array_slice($names, 0, $shift)) as $name) {
            $ns[$name] = $loops[$name]($items, $reps) / $calls;
        }
        $results[] = $ns;
    }
    return $results;
}

// The median ns per call of each loop, then "median (min-max)" of each ratio
// (name => function(ns of one round): float), as table cells.
function timed_cells(array $results, array $ratios): array
{
    $cells = [];
    foreach (array_keys($results[0]) as $name) {
        $cells[] = sprintf('%.1f', median(array_column($results, $name)));
    }
    foreach ($ratios as $ratio) {
        $cells[] = spread(array_map($ratio, $results), 2);
    }
    return $cells;
}

function median(array $values): float
{
    sort($values);
    $n = count($values);
    return $n % 2 === 1 ? $values[intdiv($n, 2)] : ($values[$n / 2 - 1] + $values[$n / 2]) / 2;
}

// "median (min-max)" of a list of numbers.
function spread(array $values, int $decimals): string
{
    return sprintf("%.{$decimals}f (%.{$decimals}f-%.{$decimals}f)", median($values),
                   min($values), max($values));
}

function table_row(array $cells): string
{
    return '| ' . implode(' | ', $cells) . " |\n";
}

function table_head(array $cells): string
{
    return table_row($cells) . table_row(array_fill(0, count($cells), '---'));
}

// The loops over one key at a time that several scripts time: one function
// per loop, each calling its function by name, so that every call compiles
// to the same direct call.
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
