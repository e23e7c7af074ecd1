--TEST--
Start-up preload with a canonical directory: requests share the preloaded languages, duplicates and "en" included
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (!qz_have_msgfmt()) die('skip msgfmt not available');
if (!qz_child_available()) die('skip QZ_TEST_PHP and QZ_TEST_MODULE not set');
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = realpath(qz_scratch('preload_custom'));
foreach (['de' => 'Hallo', 'fr' => 'Bonjour', 'en' => 'Hi', 'it' => 'Ciao'] as $language => $hello) {
    qz_msgfmt($root, $language, 'app', [['Hello', $hello]]);
}
$settings = [
    'qzgettext.preloadDirectory' => $root,
    'qzgettext.preloadDomain' => 'app',
    'qzgettext.preloadLanguages' => 'de,xx,fr,de,en,',
    'qzgettext.logLevel' => '3',
];
$script = <<<'PHP'
set_error_handler(function ($type, $message) { echo "  warning: ", strtok($message, "\n"), "\n"; return true; });
$root = $argv[1];
foreach (['de', 'fr', 'en', 'it', 'xx', 'it'] as $language) {
    $index = qzsetlocale($language, 'app', $root);
    $hello = qzgettext('Hello');
    echo "request: $language => $index, $hello\n";
    ini_set('qzgettext.logLevel', '2');
}
PHP;
echo qz_run_php($settings, $script, $root, [$root]);
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/preload_custom.scratch'); ?>
--EXPECTF--
  startup: Attempting to load: languages de,xx,fr,de,en,
  startup: Attempting to load: language de 1
  startup: Attempting to load: language xx 2
  startup: Failed to open gettext file for: xx Filename: %sxx%cLC_MESSAGES%capp.mo
  startup: Attempting to load: language fr 2
  startup: Attempting to load: language de 3
  startup: Attempting to load: language en 4
  warning: qzsetlocale(): Locale set to: de (1) in (0) %spreload_custom.scratch
  warning: qzgettext(): key is Hello, keylen is 5
  warning: qzgettext(): Using locale 1 in directoryDomain 0
request: de => 1, Hallo
request: fr => 2, Bonjour
request: en => 0, Hello
request: it => 5, Ciao
  warning: qzsetlocale(): Failed to open gettext file for: xx Filename: %sxx%cLC_MESSAGES%capp.mo
request: xx => 0, Hello
request: it => 5, Ciao
