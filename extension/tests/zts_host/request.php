<?php
// One request of the threaded run. Every selection and lookup result is
// known in advance from config.php and the grid; each mismatch prints one
// "WRONG" line, and the request ends with "DONE checks=<n> wrong=<n>".
// The host passes the thread and request numbers as QZ_THREAD and
// QZ_REQUEST.
require_once __DIR__ . '/grid.inc';
require_once __DIR__ . '/listings.inc';
$config = require __DIR__ . '/config.php';

final class tally
{
    public int $checks = 0;
    public int $wrong = 0;
    public string $where = '';
}

// Every report stays on one line, so that the host can tell them apart.
function one_line(mixed $value): string
{
    return str_replace(["\r", "\n"], ['\\r', ' '], var_export($value, true));
}

function check(tally $tally, string $what, mixed $got, mixed $want): void
{
    $tally->checks++;
    if ($got !== $want) {
        $tally->wrong++;
        echo "WRONG {$tally->where} $what: got ", one_line($got), ', want ', one_line($want), "\n";
    }
}

// Selections raise the module's load traces (level 3), which the host
// counts; lookups run silent.
function select(string $locale, string $domain, string $directory): mixed
{
    ini_set('qzgettext.logLevel', '3');
    $index = qzsetlocale($locale, $domain, $directory);
    ini_set('qzgettext.logLevel', '0');
    return $index;
}

// The index a selection must return; null for a language loaded on demand,
// whose index depends on which request of the process loaded it first.
function expected_index(array $config, string $tag, string $domain, string $locale): ?int
{
    if ($locale === 'en' || $locale === $config['missing']) {
        return 0;
    }
    if ($tag === $config['preload_tag'] && $domain === $config['preload_domain']) {
        $at = array_search($locale, $config['preloaded'], true);
        if ($at !== false) {
            return $at + 1;
        }
    }
    return null;
}

// Keys for one selection: a random dozen of the domain's own msgids, some
// of every other domain's, and the misses.
function lookup_keys(array $config, string $domain): array
{
    $own = grid_msgids($domain);
    $keys = [];
    for ($i = 0; $i < 12; $i++) {
        $keys[] = $own[mt_rand(0, count($own) - 1)];
    }
    foreach ($config['domains'] as $other) {
        if ($other !== $domain) {
            $theirs = grid_msgids($other);
            $keys[] = $theirs[mt_rand(0, 9)];
            $keys[] = $theirs[mt_rand(10, 19)];
        }
    }
    return array_merge($keys, grid_misses($domain));
}

function select_and_look_up(tally $tally, array $config, array $directory, string $domain,
                            string $locale): void
{
    $tally->where = "[$locale $domain {$directory['path']}]";
    $index = select($locale, $domain, $directory['path']);
    $want = expected_index($config, $directory['tag'], $domain, $locale);
    if ($want === null) {
        check($tally, 'index', is_int($index) && $index >= 1 ? 'loaded' : $index, 'loaded');
    } else {
        check($tally, 'index', $index, $want);
    }

    $translated = $want !== 0;
    $own = grid_msgid_set($domain);
    foreach (lookup_keys($config, $domain) as $key) {
        $expected = $translated && isset($own[$key])
            ? grid_translation($directory['tag'], $locale, $domain, $key) : $key;
        check($tally, "qzgettext('$key')", qzgettext($key), $expected);
    }
    $header = qzgettext('');
    if ($translated) {
        $field = grid_header_field($directory['tag'], $locale, $domain);
        check($tally, 'header', str_contains($header, $field) ? $field : $header, $field);
    } else {
        check($tally, 'header', $header, '');
    }
}

$thread = (int) $_SERVER['QZ_THREAD'];
$request = (int) $_SERVER['QZ_REQUEST'];
$tally = new tally();
// The host starts the module at level 3 to see the preload's traces.
ini_set('qzgettext.logLevel', '0');
mt_srand($thread * 100003 + $request);

// Nothing carries over from the thread's previous request.
$tally->where = '[start]';
check($tally, 'unselected', qzgettext('ui-000'), 'ui-000');

$directories = $config['directories'];
$domains = $config['domains'];
$languages = $config['languages'];
if ($request === 0) {
    // Every thread opens with the same selections, each made by all threads
    // at once (the host's gate lets them through together): a new slot with
    // a new language, a new language in the preloaded slot through a
    // relative spelling, a preloaded language, a new language through a
    // spelling with "..", "en", the missing language.
    $opening = [
        [$directories[3], $domains[1], $languages[2]],
        [$directories[1], $config['preload_domain'], $languages[2]],
        [$directories[0], $config['preload_domain'], $config['preloaded'][0]],
        [$directories[2], $domains[1], $languages[3]],
        [$directories[3], $domains[0], 'en'],
        [$directories[0], $domains[1], $config['missing']],
    ];
    foreach ($opening as [$directory, $domain, $locale]) {
        qz_host_gate();
        select_and_look_up($tally, $config, $directory, $domain, $locale);
    }
} else {
    // Later requests walk every combination, each thread from its own
    // offset, so that all of them are covered within a few requests.
    $combinations = [];
    foreach ($directories as $directory) {
        foreach ($domains as $domain) {
            foreach (array_merge($languages, ['en', $config['missing']]) as $locale) {
                $combinations[] = [$directory, $domain, $locale];
            }
        }
    }
    $count = count($combinations);
    for ($k = 0; $k < 5; $k++) {
        [$directory, $domain, $locale] = $combinations[($request * 5 + $k + $thread * 7) % $count];
        select_and_look_up($tally, $config, $directory, $domain, $locale);
    }
}

// A directory that cannot be canonicalised ends the selection.
$tally->where = '[no directory]';
check($tally, 'index', select($languages[0], $domains[0], 'catalogs/none'), false);
check($tally, 'after failed selection', qzgettext('Shared one'), 'Shared one');

check_listings($tally, $config, $thread, $request);

echo "DONE checks={$tally->checks} wrong={$tally->wrong}\n";
