--TEST--
PHP's gettext functions served by the module on real catalogs of Debian packages (several domains, plural entries, ISO-8859-1 and -2 catalogs given in UTF-8): every msgid through gettext, ngettext at several counts, dgettext and dcgettext answers as PHP's gettext answers in a process of its own, for each way of choosing the locale (setlocale with one name, with a list, a LANGUAGE chain, LANG only, "C")
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (!qz_child_available()) die('skip no PHP to start');
foreach (['de', 'fr', 'pl', 'ca'] as $language) {
    if (!is_file("/usr/share/locale/$language/LC_MESSAGES/sed.mo")) die("skip no $language catalog of sed");
}
if (!setlocale(LC_ALL, 'de_DE.UTF-8') || !setlocale(LC_ALL, 'ca_ES.UTF-8')) die('skip de_DE.UTF-8 or ca_ES.UTF-8 not installed (locales-all)');
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$scratch = qz_scratch('gettext_real');

function answers(array $settings, string $file): string
{
    $command = [getenv('QZ_TEST_PHP'), '-n', '-d', 'display_errors=1', '-d', 'error_reporting=' . E_ALL,
        '-d', 'memory_limit=512M'];
    foreach ($settings as $setting) {
        array_push($command, '-d', $setting);
    }
    array_push($command, __DIR__ . '/gettext_real_probe.inc', $file, qz_under_memory_checker() ? 'few' : 'all');
    $process = proc_open($command, [1 => ['pipe', 'w'], 2 => ['redirect', 1]], $pipes);
    $output = stream_get_contents($pipes[1]);
    fclose($pipes[1]);
    proc_close($process);
    return $output;
}

$module = ['extension=' . getenv('QZ_TEST_MODULE'), 'qzgettext.gettextFunctions=1', 'qzgettext.preloadLanguages='];
// PHP's gettext as a shared extension, or built into the engine (where
// "without it" runs with it too).
$gettext = extension_loaded('gettext') ? [] : ['extension=gettext'];
echo "PHP's gettext: ", answers($gettext, "$scratch/reference.txt");
$reference = file("$scratch/reference.txt");
echo "answers: ", count($reference) > 1000 ? 'many' : count($reference), "\n";
foreach (['with PHP\'s gettext loaded' => [...$gettext, ...$module], 'without it' => $module] as $way => $settings) {
    echo "the module $way: ", answers($settings, "$scratch/module.txt");
    $lines = file("$scratch/module.txt");
    $differences = [];
    $section = '';
    foreach ($reference as $i => $line) {
        if (str_starts_with($line, '==')) {
            $section = trim($line);
        }
        if (($lines[$i] ?? '') !== $line) {
            $differences[] = "  $section, line $i: PHP's gettext " . trim($line) . ', module ' . trim($lines[$i] ?? '(none)');
        }
    }
    echo $differences ? count($differences) . " answers differ\n" . implode("\n", array_slice($differences, 0, 10)) . "\n" : "every answer the same\n";
}
foreach ($reference as $line) {
    if (str_starts_with($line, '==')) {
        echo $line;
    }
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/gettext_real.scratch'); ?>
--EXPECTF--
PHP's gettext: done
answers: %s
the module with PHP's gettext loaded: done
every answer the same
the module without it: done
every answer the same
== setlocale one name: 'de_DE.UTF-8'
== setlocale one name: translated
== setlocale a list: 'fr_FR.UTF-8'
== setlocale a list: translated
== LANGUAGE chain: 'C.UTF-8'
== LANGUAGE chain: translated
== LANG only: 'ca_ES.UTF-8'
== LANG only: translated
== C: 'C'
== C: untranslated
