<?php
// One measurement, in a process of its own: the resident memory that the
// first selection of a catalog adds (VmRSS before and after), in bytes.
// With a warm-up catalog given, that one is selected first, so that the
// figure shows a load into a process whose heap is already in use.
//
//   php -n -d extension=<qzgettext.so> memory_probe.php <root> <language> <domain> [<warm-up domain>]

function resident_bytes(): int
{
    $status = file_get_contents('/proc/self/status');
    if (!preg_match('/^VmRSS:\s+(\d+) kB/m', $status, $m)) {
        fwrite(STDERR, "no VmRSS in /proc/self/status\n");
        exit(1);
    }
    return (int)$m[1] * 1024;
}

[, $root, $language, $domain] = $argv;
if (isset($argv[4]) && qzsetlocale($language, $argv[4], $root) !== 1) {
    fwrite(STDERR, "warm-up selection failed\n");
    exit(1);
}
// Both calls once before measuring, so their own first-use costs stay out.
resident_bytes();
$before = resident_bytes();
$index = qzsetlocale($language, $domain, $root);
$after = resident_bytes();
if ($index !== 1) {
    fwrite(STDERR, "selection gave $index\n");
    exit(1);
}
echo $after - $before, "\n";
