--TEST--
PHP's gettext functions served by the module (qzgettext.gettextFunctions), with PHP's gettext extension loaded and without it, answer every call as PHP's gettext answers it in a process of its own: argument errors, return values, default domain, relative bindings, codesets, plural rules, LANGUAGE chains, another category's folder, NUL bytes, the C locale
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (!qz_have_msgfmt()) die('skip msgfmt not available');
if (!qz_child_available()) die('skip no PHP to start');
$probe = [getenv('QZ_TEST_PHP'), '-n', ...(extension_loaded('gettext') ? [] : ['-d', 'extension=gettext']), '-r', 'echo function_exists("bindtextdomain") ? "yes" : "no";'];
$process = proc_open($probe, [1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes);
if (stream_get_contents($pipes[1]) !== 'yes') die("skip PHP's gettext extension cannot be loaded");
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = realpath(qz_scratch('gettext_like_php'));
$locale = "$root/locale";
mkdir($locale);
$plural3 = "Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n";
qz_msgfmt($locale, 'fr', 'app', [['Hello', 'Bonjour'], ['Only in fr', 'Seulement en français'],
    [['%d file', '%d files'], ['%d fichier', '%d fichiers']]], "Plural-Forms: nplurals=2; plural=(n > 1);\n");
qz_msgfmt($locale, 'de', 'app', [['Hello', 'Hallo'], ['Bye', 'Tschüss'], ['Only in de', 'Nur auf Deutsch'],
    [['%d file', '%d files'], ['%d Datei', '%d Dateien']]]);
qz_msgfmt($locale, 'de_AT', 'app', [['Hello', 'Servus']]);
qz_msgfmt($locale, 'pl', 'app', [['Hello', 'Cześć'], [['%d file', '%d files'], ['%d plik', '%d pliki', '%d plików']]], $plural3);
qz_msgfmt($locale, 'de', 'extra', [['Hello', 'Hallo aus extra'], [['%d file', '%d files'], ['eine Datei', '%d Dateien (extra)']]]);
foreach (['legacy', 'latin'] as $domain) {
    qz_msgfmt($locale, 'fr', $domain, [['Price', 'Prix réduit']], "Plural-Forms: nplurals=2; plural=(n > 1);\n", 'ISO-8859-1');
}
// dcgettext(..., LC_TIME) reads <dir>/<language>/LC_TIME/<domain>.mo.
foreach (['fr', 'de'] as $language) {
    $timed = qz_msgfmt($locale, $language, 'timed', [['Hello', "Hello at $language time"],
        [['%d file', '%d files'], ["$language: one", "$language: %d"]]]);
    mkdir("$locale/$language/LC_TIME");
    rename($timed, "$locale/$language/LC_TIME/app.mo");
}

function run_probe(array $settings, string $root): string
{
    $command = [getenv('QZ_TEST_PHP'), '-n', '-d', 'display_errors=1', '-d', 'error_reporting=' . E_ALL];
    foreach ($settings as $setting) {
        array_push($command, '-d', $setting);
    }
    array_push($command, __DIR__ . '/gettext_probe.inc', $root);
    $process = proc_open($command, [1 => ['pipe', 'w'], 2 => ['redirect', 1]], $pipes);
    $output = stream_get_contents($pipes[1]);
    fclose($pipes[1]);
    return $output . 'exit status ' . proc_close($process) . "\n";
}

$module = ['extension=' . getenv('QZ_TEST_MODULE'), 'qzgettext.gettextFunctions=1', 'qzgettext.preloadLanguages='];
// PHP's gettext as a shared extension, or built into the engine (where
// "without it" runs with it too).
$gettext = extension_loaded('gettext') ? [] : ['extension=gettext'];
$reference = run_probe($gettext, $root);
echo "PHP's gettext: ", substr_count($reference, "\n"), " lines\n";
foreach (['with PHP\'s gettext loaded' => [...$gettext, ...$module], 'without it' => $module] as $way => $settings) {
    $lines = explode("\n", run_probe($settings, $root));
    $expected = explode("\n", $reference);
    $differences = [];
    foreach ($expected as $i => $line) {
        if (($lines[$i] ?? '(none)') !== $line) {
            $differences[] = "  line $i: PHP's gettext $line\n           module        " . ($lines[$i] ?? '(none)');
        }
    }
    echo "the module $way: ", $differences ? count($differences) . " lines differ\n" . implode("\n", array_slice($differences, 0, 12)) . "\n" : "same\n";
}
echo $reference;
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/gettext_like_php.scratch'); ?>
--EXPECTF--
PHP's gettext: %d lines
the module with PHP's gettext loaded: same
the module without it: same
-- arguments
gettext 4097 bytes: ValueError gettext(): Argument #1 ($message) is too long
%ALANGUAGE=fr
gettext "Hello": "Bonjour"
%ALANGUAGE=de_AT:fr
gettext "Hello": "Servus"
gettext "Bye": "Tsch\u00fcss"
gettext "Only in fr": "Seulement en fran\u00e7ais"
%ALANGUAGE=pl
%Angettext 5: "%r\x25%rd plik\u00f3w"
%Aexit status 0

