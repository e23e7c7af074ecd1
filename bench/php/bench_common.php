<?php
// Helpers shared by the benchmark scripts: reading an MO file's strings,
// medians and the result table.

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

// msgid => translation of a little-endian MO file, in file order.
function mo_messages(string $path): array
{
    $bytes = file_get_contents($path);
    if ($bytes === false || strlen($bytes) < 28) {
        throw new RuntimeException("cannot read $path");
    }
    $header = unpack('Vmagic/Vrevision/Vcount/Vids/Vstrs', $bytes);
    if ($header['magic'] !== 0x950412de) {
        throw new RuntimeException("$path: not a little-endian MO file");
    }
    $messages = [];
    for ($i = 0; $i < $header['count']; $i++) {
        $id = unpack('Vlength/Voffset', $bytes, $header['ids'] + 8 * $i);
        $str = unpack('Vlength/Voffset', $bytes, $header['strs'] + 8 * $i);
        $messages[substr($bytes, $id['offset'], $id['length'])] =
            substr($bytes, $str['offset'], $str['length']);
    }
    return $messages;
}

// A little-endian MO file of msgid => translation, the msgids sorted as the
// format wants them.
function mo_bytes(array $messages): string
{
    $ids = array_map('strval', array_keys($messages));
    sort($ids, SORT_STRING);
    $n = count($ids);
    $strings = 28 + 16 * $n;
    $descriptors = ['', ''];
    $data = '';
    foreach ([0, 1] as $column) {
        foreach ($ids as $id) {
            $text = $column === 0 ? $id : (string)$messages[$id];
            $descriptors[$column] .= pack('V2', strlen($text), $strings + strlen($data));
            $data .= $text . "\0";
        }
    }
    return pack('V7', 0x950412de, 0, $n, 28, 28 + 8 * $n, 0, 0) . $descriptors[0] . $descriptors[1] . $data;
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
