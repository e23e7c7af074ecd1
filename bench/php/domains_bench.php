<?php
// A page of lookups spread over three text domains, against the same page
// in one domain, and against what a script without the d-forms would do:
// qzsetlocale() at every change of domain. PHP's dgettext() over the same
// domains and strrev() on the same strings are the peers. The page takes
// its messages from real catalogs of one language, one domain after the
// other message by message (the worst case for switching); the one-domain
// page is a catalog written here with those same messages and translations.
// Every figure comes from one process, the loops of a round run back to
// back, and each ratio is taken within a round before the median is taken.
//
//   php -n -d extension=gettext.so -d extension=<qzgettext.so> domains_bench.php \
//       [--rounds=N] [--ms=M] [--messages=K] --work=<folder> <root>:<language>:<domain>,<domain>,...

require __DIR__ . '/bench_common.php';

$options = getopt('', ['rounds:', 'ms:', 'messages:', 'work:'], $rest);
$rounds = (int)($options['rounds'] ?? 9);
$target_ns = (int)(($options['ms'] ?? 25) * 1e6);
$page_size = (int)($options['messages'] ?? 200);
$work = $options['work'] ?? sys_get_temp_dir();
$argument = $argv[$rest] ?? '';
if (!preg_match('/^(.+):([^:]+):([^:]+)$/', $argument, $m) || !function_exists('qzdgettext') ||
    !function_exists('dgettext')) {
    fwrite(STDERR, "usage: php -d extension=gettext.so -d extension=qzgettext.so domains_bench.php" .
                   " [--rounds=N] [--ms=M] [--messages=K] --work=D <root>:<language>:<domain>,<domain>,...\n");
    exit(1);
}
[, $root, $language, $domain_list] = $m;
$domains = explode(',', $domain_list);

// The page: the same number of messages from each domain, interleaved.
mt_srand(7);
$per_domain = intdiv($page_size + count($domains) - 1, count($domains));
$columns = [];
$expected = [];
foreach ($domains as $domain) {
    $messages = qz_mo_entries("$root/$language/LC_MESSAGES/$domain.mo");
    $keys = lookup_keys($messages);
    shuffle($keys);
    $columns[$domain] = [];
    foreach (array_slice($keys, 0, $per_domain) as $key) {
        $columns[$domain][] = $key;
        $expected[$domain][$key] = $messages[$key];
    }
}
$page = [];
for ($i = 0; count($page) < $page_size; $i++) {
    foreach ($domains as $domain) {
        if (isset($columns[$domain][$i]) && count($page) < $page_size) {
            $page[] = [$domain, fresh_copies([$columns[$domain][$i]])[0]];
        }
    }
}

// The one-domain page: the same messages in a catalog of their own. A msgid
// two domains share keeps the first domain's translation, which is also
// what the checks below expect of it.
$one_domain = 'page';
$one_root = "$work/one-domain";
$one_messages = ['' => "Content-Type: text/plain; charset=UTF-8\n"];
foreach ($page as [$domain, $key]) {
    $one_messages[$key] ??= $expected[$domain][$key];
}
@mkdir("$one_root/$language/LC_MESSAGES", 0777, true);
qz_write_mo($one_root, $language, $one_domain, $one_messages);

function select_page_domain(): void
{
    global $language, $one_domain, $one_root;
    if (qzsetlocale($language, $one_domain, $one_root) < 1) {
        throw new RuntimeException("qzsetlocale($language, $one_domain, $one_root) loaded nothing");
    }
}

function loop_one_domain(array $page, int $reps): int
{
    $start = now_ns();
    for ($i = 0; $i < $reps; $i++) {
        foreach ($page as [$domain, $key]) {
            $result = qzgettext($key);
        }
    }
    return now_ns() - $start;
}

function loop_one_domain_d(array $page, int $reps): int
{
    $start = now_ns();
    for ($i = 0; $i < $reps; $i++) {
        foreach ($page as [$domain, $key]) {
            $result = qzdgettext('page', $key);
        }
    }
    return now_ns() - $start;
}

function loop_domains_d(array $page, int $reps): int
{
    $start = now_ns();
    for ($i = 0; $i < $reps; $i++) {
        foreach ($page as [$domain, $key]) {
            $result = qzdgettext($domain, $key);
        }
    }
    return now_ns() - $start;
}

// Without the d-forms a script selects the domain again whenever it changes.
function loop_domains_setlocale(array $page, int $reps): int
{
    global $root, $language;
    $current = '';
    $start = now_ns();
    for ($i = 0; $i < $reps; $i++) {
        foreach ($page as [$domain, $key]) {
            if ($domain !== $current) {
                qzsetlocale($language, $domain, $root);
                $current = $domain;
            }
            $result = qzgettext($key);
        }
    }
    $spent = now_ns() - $start;
    select_page_domain();
    return $spent;
}

function loop_dgettext(array $page, int $reps): int
{
    $start = now_ns();
    for ($i = 0; $i < $reps; $i++) {
        foreach ($page as [$domain, $key]) {
            $result = dgettext($domain, $key);
        }
    }
    return now_ns() - $start;
}

// The floor over the page's pairs, as the loops above walk them.
function loop_page_strrev(array $page, int $reps): int
{
    $start = now_ns();
    for ($i = 0; $i < $reps; $i++) {
        foreach ($page as [$domain, $key]) {
            $result = strrev($key);
        }
    }
    return now_ns() - $start;
}

// glibc serves any language of LANGUAGE under a UTF-8 locale, generated or not.
if (setlocale(LC_ALL, 'C.UTF-8') === false) {
    fwrite(STDERR, "setlocale(C.UTF-8) failed\n");
    exit(1);
}
putenv("LANGUAGE=$language");
foreach ($domains as $domain) {
    bindtextdomain($domain, $root);
    bind_textdomain_codeset($domain, 'UTF-8');
}

// The page's domains read their own folder whatever qzsetlocale names last.
foreach ($domains as $domain) {
    if (qzbindtextdomain($domain, $root) === false) {
        throw new RuntimeException("qzbindtextdomain($domain, $root) failed");
    }
}
select_page_domain();

// Everyone must give the same answers, in the state they are timed in,
// before their speed means anything.
function check(string $function, string $answer, string $want, string $key): void
{
    if ($answer !== $want) {
        throw new RuntimeException("$function answered wrong: " . json_encode($key));
    }
}
foreach ($page as [$domain, $key]) {
    check('qzgettext in the page domain', qzgettext($key), $one_messages[$key], $key);
    check('qzdgettext in the page domain', qzdgettext('page', $key), $one_messages[$key], $key);
    check("qzdgettext in $domain", qzdgettext($domain, $key), $expected[$domain][$key], $key);
    check("dgettext in $domain", dgettext($domain, $key), $expected[$domain][$key], $key);
}
foreach ($page as [$domain, $key]) {
    qzsetlocale($language, $domain, $root);
    check("qzgettext after qzsetlocale of $domain", qzgettext($key), $expected[$domain][$key], $key);
}
select_page_domain();

$loops = ['one domain qzgettext' => 'loop_one_domain', 'one domain qzdgettext' => 'loop_one_domain_d',
          'three domains qzdgettext' => 'loop_domains_d', 'qzsetlocale at each switch' => 'loop_domains_setlocale',
          'dgettext' => 'loop_dgettext', 'strrev' => 'loop_page_strrev'];
$results = timed_rounds($loops, $page, $target_ns, $rounds);
echo table_head(['page', 'lookups', 'one domain qzgettext ns', 'one domain qzdgettext ns',
                 count($domains) . ' domains qzdgettext ns', 'qzsetlocale at each switch ns', 'dgettext ns',
                 'strrev ns', 'domains / one domain (qzdgettext)', 'domains qzdgettext / one domain qzgettext',
                 'qzsetlocale switching / domains qzdgettext', 'dgettext / domains qzdgettext']);
echo table_row([implode(', ', $domains) . " ($language), interleaved", count($page), ...timed_cells($results, [
    fn ($ns) => $ns['three domains qzdgettext'] / $ns['one domain qzdgettext'],
    fn ($ns) => $ns['three domains qzdgettext'] / $ns['one domain qzgettext'],
    fn ($ns) => $ns['qzsetlocale at each switch'] / $ns['three domains qzdgettext'],
    fn ($ns) => $ns['dgettext'] / $ns['three domains qzdgettext'],
])]);
