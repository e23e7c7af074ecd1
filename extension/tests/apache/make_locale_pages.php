<?php
// Writes the server test's locale pages into <site>: each page puts LC_ALL,
// LANG and LANGUAGE with putenv() and sets a system locale with
// setlocale(LC_ALL, ...), as applications do per request, then prints
// floats with printf('%.2f') and the locale's conventions from
// localeconv(). With a locale kept per process, a page answers in another
// request's locale; with putenv() and setlocale() in several threads at
// once, glibc's setlocale() may read the environment while it is being
// rewritten and crash the child. Each page's answer is the one PHP's own
// setlocale() gives in a fresh process.
//   php make_locale_pages.php <site>
// Pages go to <site>/www/locales/<id>.php; the answers and their index, as
// check.lua reads them, to <site>/locale-pages/expected/.

[, $site] = $argv + [1 => null];
if ($site === null) {
    fwrite(STDERR, "usage: php make_locale_pages.php <site>\n");
    exit(2);
}
$site = realpath($site);
$locales = ['de_DE.UTF-8' => 'de', 'fr_FR.UTF-8' => 'fr', 'pl_PL.UTF-8' => 'pl', 'en_US.UTF-8' => 'en',
    'ru_RU.UTF-8' => 'ru', 'ja_JP.UTF-8' => 'ja', 'pt_BR.UTF-8' => 'pt_BR', 'C' => 'C'];

$pages = "$site/www/locales";
$expected = "$site/locale-pages/expected";
foreach ([$pages, $expected] as $folder) {
    is_dir($folder) || mkdir($folder, 0755, true);
}
$index = '';
$id = 0;
foreach ($locales as $locale => $language) {
    $code = "<?php\n";
    foreach (["LC_ALL=$locale", "LANG=$locale", "LANGUAGE=$language"] as $assignment) {
        $code .= 'putenv(' . var_export($assignment, true) . ");\n";
    }
    $code .= 'echo ' . var_export("case $id ", true) . ', var_export(setlocale(LC_ALL, '
        . var_export($locale, true) . "), true), \"\\n\";\n";
    $code .= <<<'PHP'
        printf("%.2f\n", 1234.5);
        $conventions = localeconv();
        foreach (['decimal_point', 'thousands_sep', 'int_curr_symbol', 'currency_symbol', 'mon_decimal_point'] as $field) {
            echo $field, ' ', var_export($conventions[$field], true), "\n";
        }
        for ($i = 0; $i < 200; $i++) {
            printf('%.2f ', $i + 0.25);
        }
        echo "\n", setlocale(LC_ALL, '0'), "\n";

        PHP;
    file_put_contents("$pages/$id.php", $code);
    $process = proc_open([PHP_BINARY, '-n', "$pages/$id.php"], [1 => ['file', "$expected/$id.0.txt", 'w']], $pipes);
    if (proc_close($process) !== 0 || !str_contains(file_get_contents("$expected/$id.0.txt"), "case $id '")) {
        fwrite(STDERR, "make_locale_pages.php: the page of $locale failed, or the system lacks that locale\n");
        exit(1);
    }
    $index .= "$id $id.0.txt\n";
    $id++;
}
file_put_contents("$expected/index.txt", $index);
printf("locale pages: %d in %s\n", $id, $pages);
