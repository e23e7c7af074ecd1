<?php
// Resident memory of languages of one domain: the first language, each
// further language whose msgids are the same as the first's (they share its
// msgid table and index), and a language with msgids of its own. The
// median of several child processes (language_memory_probe.php).
//
//   php language_memory_bench.php <qzgettext.so> <children> <label>=<catalog.mo> ...

require __DIR__ . '/bench_common.php';

if ($argc < 4) {
    fwrite(STDERR, "usage: php language_memory_bench.php <qzgettext.so> <children> <label>=<catalog.mo> ...\n");
    exit(1);
}
[, $module, $children] = $argv;
$work = sys_get_temp_dir() . '/qz-language-memory-' . getmypid();

echo table_head(['catalog', 'file bytes', 'first language', 'each further language, same msgids',
                 'a language with its own msgids']);
foreach (array_slice($argv, 3) as $argument) {
    [$label, $file] = explode('=', $argument, 2);
    $messages = qz_mo_entries($file);
    // Ten copies, and one catalog whose msgids all differ (and one more).
    foreach (range(0, 9) as $i) {
        @mkdir("$work/l$i/LC_MESSAGES", 0777, true);
        copy($file, "$work/l$i/LC_MESSAGES/bench.mo");
    }
    @mkdir("$work/own/LC_MESSAGES", 0777, true);
    $own = ['one more' => 'noch eine'];
    foreach ($messages as $id => $translation) {
        $own[$id === '' ? '' : "own: $id"] = $translation;
    }
    file_put_contents("$work/own/LC_MESSAGES/bench.mo", qz_mo_bytes($own));

    $figures = ['first' => [], 'same' => [], 'own' => []];
    for ($c = 0; $c < (int)$children; $c++) {
        $command = implode(' ', array_map('escapeshellarg', [PHP_BINARY, '-n', '-d', "extension=$module",
            __DIR__ . '/language_memory_probe.php', $work, 'bench']));
        foreach (explode("\n", trim((string)shell_exec($command))) as $line) {
            [$what, $value] = explode(' ', $line);
            $figures[$what][] = $value;
        }
    }
    $first = median(array_map('intval', $figures['first']));
    $ratio = fn (array $values) => !$values || in_array('refused', $values, true) ? 'refused'
        : sprintf('%d (%.2f x the first)', median(array_map('intval', $values)),
                  median(array_map('intval', $values)) / max(1, $first));
    echo table_row([$label, filesize($file), $first, $ratio($figures['same']), $ratio($figures['own'])]);
    exec('rm -rf ' . escapeshellarg($work));
}
