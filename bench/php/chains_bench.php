<?php
// What qzgettext.localeFallback costs a lookup. With one language, the
// chain holds one catalog, and a lookup must cost what it costs with the
// setting Off. With a chain of three (two dialects falling back to their
// language, each dialect's catalog holding a third of the messages, as a
// regional catalog holds only its differences), a message found in the
// first catalog costs what a one-language hit costs, and one found further
// on or nowhere costs a probe per catalog; PHP's gettext() under the same
// LANGUAGE is the peer, strrev() on the same strings the floor.
// Every figure comes from one process, the loops of a round run back to
// back, and each ratio is taken within a round before the median is taken.
//
//   php -n -d extension=gettext.so -d extension=<qzgettext.so> chains_bench.php \
//       [--rounds=N] [--ms=M] [--keys=K] --work=<folder> <root>:<language>:<domain>

require __DIR__ . '/bench_common.php';

$options = getopt('', ['rounds:', 'ms:', 'keys:', 'work:'], $rest);
$rounds = (int)($options['rounds'] ?? 9);
$target_ns = (int)(($options['ms'] ?? 25) * 1e6);
$key_count = (int)($options['keys'] ?? 256);
$work = $options['work'] ?? sys_get_temp_dir();
$argument = $argv[$rest] ?? '';
if (!preg_match('/^(.+):([^:]+):([^:]+)$/', $argument, $m) || !function_exists('qzgettext') ||
    !function_exists('gettext')) {
    fwrite(STDERR, "usage: php -d extension=gettext.so -d extension=qzgettext.so chains_bench.php" .
                   " [--rounds=N] [--ms=M] [--keys=K] --work=D <root>:<language>:<domain>\n");
    exit(1);
}
[, $real_root, $language, $domain] = $m;
$messages = qz_mo_entries("$real_root/$language/LC_MESSAGES/$domain.mo");

// The chain's catalogs: two dialects (Swiss German and Bavarian, in the
// language's own folder names) each holding every third message, and the
// language holding all of them.
$root = "$work/chains";
$dialects = ['gsw', 'bar'];
$chain = implode(':', [...$dialects, $language]);
$header = ['' => $messages[''] ?? "Content-Type: text/plain; charset=UTF-8\n"];
$keys = lookup_keys($messages);
foreach ([...$dialects, $language] as $i => $folder) {
    $held = $header;
    foreach ($keys as $k => $key) {
        if ($folder === $language || $k % 3 === $i) {
            $held[$key] = $messages[$key];
        }
    }
    @mkdir("$root/$folder/LC_MESSAGES", 0777, true);
    qz_write_mo($root, $folder, $domain, $held);
}

// The keys of each case, as many of each, shuffled: the k-th key of the
// catalog lies in the (k mod 3)-th catalog of the chain, and in the last.
$position = array_flip($keys);
mt_srand(7);
shuffle($keys);
$names = ['found in the first catalog', 'found in the second', 'found in the third'];
$cases = array_fill_keys($names, []);
foreach ($keys as $key) {
    $case = $names[$position[$key] % 3];
    if (count($cases[$case]) < $key_count) {
        $cases[$case][] = $key;
    }
}
$cases = array_map('fresh_copies', $cases);
$cases['missing everywhere'] = miss_keys($cases['found in the first catalog'], $messages);

function select(bool $fallback, string $locale): void
{
    global $root, $domain;
    ini_set('qzgettext.localeFallback', $fallback ? '1' : '0');
    if (qzsetlocale($locale, $domain, $root) < 1) {
        throw new RuntimeException("qzsetlocale($locale, $domain, $root) loaded nothing");
    }
}

function loop_off(array $keys, int $reps): int
{
    global $language;
    select(false, $language);
    return loop_qzgettext($keys, $reps);
}

function loop_on(array $keys, int $reps): int
{
    global $language;
    select(true, $language);
    return loop_qzgettext($keys, $reps);
}

function loop_chain(array $keys, int $reps): int
{
    global $chain;
    select(true, $chain);
    return loop_qzgettext($keys, $reps);
}

// PHP's gettext reads the chain from LANGUAGE.
qz_gettext_language($root, $domain, $chain, 'UTF-8');

// Everyone must give the same answers before their speed means anything.
foreach ($cases as $case => $case_keys) {
    foreach ($case_keys as $key) {
        $want = $messages[$key] ?? $key;
        $answers = [];
        foreach (['Off' => [false, $language], 'On' => [true, $language], 'chain' => [true, $chain]] as $how => [$fallback, $locale]) {
            select($fallback, $locale);
            $answers[$how] = qzgettext($key);
        }
        $answers['gettext'] = gettext($key);
        foreach ($answers as $how => $answer) {
            if ($answer !== $want) {
                throw new RuntimeException("$how answered wrong ($case): " . json_encode($key));
            }
        }
    }
}

$loops = ["$language, Off" => 'loop_off', "$language, On" => 'loop_on', "$chain, On" => 'loop_chain',
          "gettext $chain" => 'loop_gettext', 'strrev' => 'loop_strrev'];
echo table_head(['case', 'keys', "$language Off ns", "$language On ns", "$chain On ns", "gettext() $chain ns",
                 'strrev ns', "$language On / Off", "$chain / $language Off", "gettext() / $chain"]);
foreach ($cases as $case => $case_keys) {
    $results = timed_rounds($loops, $case_keys, $target_ns, $rounds);
    echo table_row([$case, count($case_keys), ...timed_cells($results, [
        fn ($ns) => $ns["$language, On"] / $ns["$language, Off"],
        fn ($ns) => $ns["$chain, On"] / $ns["$language, Off"],
        fn ($ns) => $ns["gettext $chain"] / $ns["$chain, On"],
    ])]);
}
