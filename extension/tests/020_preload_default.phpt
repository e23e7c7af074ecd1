--TEST--
Start-up preload with the default settings: locale/ relative to the working folder, canonicalised, so that a request naming the folder finds the preloaded languages; domain ui, zh, ko and ja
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
$base = qz_scratch('preload_default');
foreach (['zh' => '你好', 'ko' => '안녕하세요', 'ja' => 'こんにちは'] as $language => $hello) {
    qz_msgfmt("$base/locale", $language, 'ui', [['Hello', $hello]]);
}
$script = <<<'PHP'
set_error_handler(function ($type, $message) { echo "  warning: ", strtok($message, "\n"), "\n"; return true; });
// The preloaded slot is keyed by the canonical path of "locale/", as a
// selection's is: the request loads nothing.
$index = qzsetlocale('ko', 'ui', 'locale/');
$hello = qzgettext('Hello');
echo "request: ko => $index, $hello\n";
PHP;

echo "== level 3\n";
echo qz_run_php(['qzgettext.logLevel' => '3'], $script, $base);
echo "== default level: silent when every catalog loads\n";
echo qz_run_php([], $script, $base);
echo "== level 2, ko missing\n";
unlink("$base/locale/ko/LC_MESSAGES/ui.mo");
echo qz_run_php(['qzgettext.logLevel' => '2'], 'echo "request\n";', $base);
echo "== level 3, ko missing\n";
echo qz_run_php(['qzgettext.logLevel' => '3'], 'echo "request\n";', $base);
echo "== level 1, ja big-endian\n";
qz_write_mo("$base/locale", 'ja', 'ui', ['Hello' => 'こんにちは'], ['big_endian' => true]);
echo qz_run_php([], 'echo "request\n";', $base);
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/preload_default.scratch'); ?>
--EXPECTF--
== level 3
  startup: Attempting to load: languages zh,ko,ja
  startup: Attempting to load: language zh 1
  startup: Attempting to load: language ko 2
  startup: Attempting to load: language ja 3
  warning: qzsetlocale(): Locale set to: ko (2) in (0) %spreload_default.scratch%clocale
  warning: qzgettext(): key is Hello, keylen is 5
  warning: qzgettext(): Using locale 2 in directoryDomain 0
request: ko => 2, 안녕하세요
== default level: silent when every catalog loads
request: ko => 2, 안녕하세요
== level 2, ko missing
  startup: Failed to open gettext file for: ko Filename: %spreload_default.scratch%clocale%cko%cLC_MESSAGES%cui.mo
request
== level 3, ko missing
  startup: Attempting to load: languages zh,ko,ja
  startup: Attempting to load: language zh 1
  startup: Attempting to load: language ko 2
  startup: Failed to open gettext file for: ko Filename: %spreload_default.scratch%clocale%cko%cLC_MESSAGES%cui.mo
  startup: Attempting to load: language ja 2
request
== level 1, ja big-endian
  startup: Bad magic for gettext file for: ja Magic Number: de120495
request
