<?php
// One measurement, in a process of its own: the resident memory the first
// language of a domain adds, then each of nine more languages whose msgids
// are the same (copies of the catalog: other files, same msgids), then one
// language with msgids of its own. VmRSS in bytes, one line each:
//   first <bytes>
//   same <bytes per language>
//   own <bytes, or "refused">
//
//   php -n -d extension=<qzgettext.so> language_memory_probe.php <root> <domain>
// <root>/l0 ... l9 and <root>/own hold <domain>.mo under LC_MESSAGES.

function resident_bytes(): int
{
    preg_match('/^VmRSS:\s+(\d+) kB/m', file_get_contents('/proc/self/status'), $m);
    return (int)$m[1] * 1024;
}

[, $root, $domain] = $argv;
resident_bytes();
$before = resident_bytes();
if (qzsetlocale('l0', $domain, $root) !== 1) {
    fwrite(STDERR, "first selection failed\n");
    exit(1);
}
$first = resident_bytes();
for ($i = 1; $i < 10; $i++) {
    if (qzsetlocale("l$i", $domain, $root) !== $i + 1) {
        fwrite(STDERR, "selection of l$i failed\n");
        exit(1);
    }
}
$same = resident_bytes();
ini_set('qzgettext.logLevel', '0');
$own = qzsetlocale('own', $domain, $root);
$after = resident_bytes();
echo 'first ', $first - $before, "\n";
echo 'same ', intdiv($same - $first, 9), "\n";
echo 'own ', $own === 11 ? $after - $same : 'refused', "\n";
