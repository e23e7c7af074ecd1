<?php
// One request of the threaded run: selections and lookups checked against
// the grid (checks.inc), then directory listings (listings.inc). The host
// passes the thread and request numbers as QZ_THREAD and QZ_REQUEST.
require_once __DIR__ . '/checks.inc';
require_once __DIR__ . '/listings.inc';
require_once __DIR__ . '/request_locale.inc';
$config = require __DIR__ . '/config.php';

final class quiet_filter extends php_user_filter
{
}

$thread = (int) $_SERVER['QZ_THREAD'];
$request = (int) $_SERVER['QZ_REQUEST'];
$tally = new tally();
// The host starts the module at level 3 to see the preload's traces.
ini_set('qzgettext.logLevel', '0');
if ($config['replaced'] && $thread % 2 === 1) {
    ini_set('qzgettext.checkModified', '1');
}
mt_srand($thread * 100003 + $request);

// Nothing carries over from the thread's previous request.
$tally->where = '[start]';
check($tally, 'unselected', qzgettext('Shared one'), 'Shared one');

$directories = $config['directories'];
if ($request === 0) {
    // Each opening selection is made by all threads at the same moment (the
    // host's gate lets them through together); a list of names gives each
    // thread one of them.
    foreach ($config['opening'] as [$at, $domain, $locale]) {
        qz_host_gate();
        if (is_array($locale)) {
            $locale = $locale[$thread % count($locale)];
        }
        select_and_look_up($tally, $config, $directories[$at], $domain, $locale);
    }
} else {
    // Later requests walk every combination, each thread from its own
    // offset, so that all of them are covered within a few requests.
    $combinations = [];
    foreach ($directories as $directory) {
        foreach ($config['domains'] as $domain) {
            foreach (array_merge($config['names'], ['en', $config['missing']]) as $locale) {
                $combinations[] = [$directory, $domain, $locale];
            }
        }
    }
    $count = count($combinations);
    $domains = $config['domains'];
    for ($k = 0; $k < 5; $k++) {
        [$directory, $domain, $locale] = $combinations[($request * 5 + $k + $thread * 7) % $count];
        // Every third thread names its locales as lists that fall back
        // (names without a territory, whose only variant is themselves);
        // every request also looks up in the next domain of the directory.
        $chain = $thread % 3 === 2 && !str_contains($locale, '_');
        $other = count($domains) > 1 ? $domains[(array_search($domain, $domains, true) + 1 + $k) % count($domains)] : null;
        select_and_look_up($tally, $config, $directory, $domain, $locale, $chain, $other === $domain ? null : $other);
    }
}

// The engine keeps a stream filter's name until the very last steps of the
// request's end, after every module's own: a translation registered as one
// must outlive its catalog's replacement by another thread meanwhile.
$header = qzgettext('');
if ($header !== '') {
    $tally->where = '[filter name]';
    check($tally, 'registered', stream_filter_register($header, quiet_filter::class), true);
    check($tally, 'listed', in_array($header, stream_get_filters(), true), true);
}

// A directory that cannot be canonicalised ends the selection.
$tally->where = '[no directory]';
check($tally, 'index', select($config['languages'][0], $config['domains'][0], 'catalogs/none'), false);
check($tally, 'after failed selection', qzgettext('Shared one'), 'Shared one');

check_listings($tally, $config, $thread, $request);
check_request_locale($tally, $config, $thread, $request);
finish($tally);
