<?php
// Per-call cost of qzgettext() against what a PHP user would use instead,
// on the same catalogs: PHP's bundled gettext(), and a user function that
// returns `$table[$key] ?? $key` from a PHP array (what pure-PHP translation
// libraries do), with the array built at run time or included from a PHP
// file that opcache keeps (as WordPress stores its catalogs); strrev() on
// the same strings is the floor, what any internal function taking one
// string and returning one costs. Run it with opcache on.
// Every figure comes from one process, the loops of a round run back to
// back, and each ratio is taken within a round before the median is taken.
//
//   php -n -d extension=gettext.so -d zend_extension=opcache.so -d opcache.enable_cli=1 \
//       -d extension=<qzgettext.so> lookup_bench.php [--rounds=N] [--ms=M] [--keys=K] \
//       --work=<folder> <label>=<root>:<language>:<domain> ...

require __DIR__ . '/bench_common.php';

$options = getopt('', ['rounds:', 'ms:', 'keys:', 'work:', 'json'], $rest);
// --json: qzgettext and strrev only, each round's ns per call as one JSON
// line per catalog and case, for builds_bench.php to set builds side by side.
$json = isset($options['json']);
$rounds = (int)($options['rounds'] ?? 9);
$target_ns = (int)(($options['ms'] ?? 25) * 1e6);
$work = $options['work'] ?? sys_get_temp_dir();
$catalogs = array_slice($argv, $rest);
if (!$catalogs || !function_exists('qzgettext') || !function_exists('gettext')) {
    fwrite(STDERR, "usage: php -d extension=gettext.so -d extension=qzgettext.so lookup_bench.php" .
                   " [--rounds=N] [--ms=M] [--keys=K] [--work=D] <label>=<root>:<language>:<domain> ...\n");
    exit(1);
}

// glibc serves any language of LANGUAGE under a UTF-8 locale, generated or not.
if (setlocale(LC_ALL, 'C.UTF-8') === false) {
    fwrite(STDERR, "setlocale(C.UTF-8) failed\n");
    exit(1);
}

// The peers' tables.
final class runtime_table
{
    public static array $messages = [];
}

final class cached_table
{
    public static array $messages = [];
}

function translate_runtime(string $key): string
{
    return runtime_table::$messages[$key] ?? $key;
}

function translate_cached(string $key): string
{
    return cached_table::$messages[$key] ?? $key;
}

// One function per loop, as the ones bench_common.php holds.
function loop_array(array $keys, int $reps): int
{
    $start = now_ns();
    for ($i = 0; $i < $reps; $i++) {
        foreach ($keys as $key) {
            $result = translate_runtime($key);
        }
    }
    return now_ns() - $start;
}

function loop_cached_array(array $keys, int $reps): int
{
    $start = now_ns();
    for ($i = 0; $i < $reps; $i++) {
        foreach ($keys as $key) {
            $result = translate_cached($key);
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

// Everyone must give the same answers before their speed means anything.
function check_answers(array $messages, array $hits, array $misses): void
{
    foreach ($hits as $key) {
        foreach (['qzgettext', 'gettext', 'translate_runtime', 'translate_cached'] as $function) {
            if ($function($key) !== $messages[$key]) {
                throw new RuntimeException("$function answered a hit wrong: " . json_encode($key));
            }
        }
    }
    foreach ($misses as $key) {
        foreach (['qzgettext', 'gettext', 'translate_runtime', 'translate_cached'] as $function) {
            if ($function($key) !== $key) {
                throw new RuntimeException("$function answered a miss wrong: " . json_encode($key));
            }
        }
    }
}

// The catalog as a PHP file returning its array: opcache keeps the array
// in shared memory, and an include hands it out without copying it.
function cached_messages(array $messages, string $work, string $label): array
{
    $file = "$work/catalog-" . preg_replace('/[^a-z0-9]+/i', '-', $label) . '.php';
    file_put_contents($file, "<?php\nreturn " . var_export($messages, true) . ";\n");
    return include $file;
}

$loops = ['qzgettext' => 'loop_qzgettext', 'gettext' => 'loop_gettext',
          'array' => 'loop_array', 'cached array' => 'loop_cached_array',
          'strrev' => 'loop_strrev', 'loop' => 'loop_empty'];

if ($json) {
    $loops = ['qzgettext' => 'loop_qzgettext', 'strrev' => 'loop_strrev'];
} else {
    echo table_head(['catalog', 'messages', 'case', 'qzgettext ns', 'gettext ns', 'array ns',
                     'cached array ns', 'strrev ns', 'loop ns', 'qzgettext / strrev',
                     'qzgettext / cached array', 'qzgettext / array', 'gettext / qzgettext']);
}
foreach ($catalogs as $argument) {
    if (!preg_match('/^([^=]+)=(.+):([^:]+):([^:]+)$/', $argument, $m)) {
        fwrite(STDERR, "bad catalog '$argument': want <label>=<root>:<language>:<domain>\n");
        exit(1);
    }
    [, $label, $root, $language, $domain] = $m;
    $messages = qz_mo_entries("$root/$language/LC_MESSAGES/$domain.mo");
    runtime_table::$messages = [];
    foreach ($messages as $id => $translation) {
        runtime_table::$messages[fresh_copies([(string)$id])[0]] = $translation;
    }
    cached_table::$messages = cached_messages($messages, $work, $label);

    mt_srand(7);
    $hits = lookup_keys($messages);
    shuffle($hits);
    if (isset($options['keys'])) {
        $hits = array_slice($hits, 0, (int)$options['keys']);
    }
    $hits = fresh_copies($hits);
    $misses = miss_keys($hits, $messages);

    select_everywhere($root, $language, $domain);
    check_answers($messages, $hits, $misses);

    foreach (['hit' => $hits, 'miss' => $misses] as $case => $keys) {
        $results = timed_rounds($loops, $keys, $target_ns, $rounds);
        if ($json) {
            echo json_encode(['catalog' => $label, 'case' => $case, 'keys' => count($keys), 'rounds' => $results]), "\n";
            continue;
        }
        echo table_row([$label, count($keys), $case, ...timed_cells($results, [
            fn ($ns) => $ns['qzgettext'] / $ns['strrev'],
            fn ($ns) => $ns['qzgettext'] / $ns['cached array'],
            fn ($ns) => $ns['qzgettext'] / $ns['array'],
            fn ($ns) => $ns['gettext'] / $ns['qzgettext'],
        ])]);
    }
}
