--TEST--
Start-up preload lists: empty names, trailing and doubled commas, five languages growing the list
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
$root = realpath(qz_scratch('preload_lists'));
foreach (['zh', 'ja', 'de', 'fr', 'it', 'es', 'pt'] as $language) {
    qz_msgfmt($root, $language, 'ui', [['Hello', "Hello in $language"]]);
}
// The start-up load attempts with their indices, then the languages that
// requests find already loaded, with their indices.
$script = <<<'PHP'
set_error_handler(function ($type, $message) use (&$loads) {
    $loads = $loads || str_contains($message, 'Attempting');
    return true;
});
foreach (['zh', 'ja', 'pt', 'es'] as $language) {
    $loads = false;
    $index = qzsetlocale($language, 'ui', $argv[1]);
    if (!$loads) {
        echo "  preloaded: $language at $index\n";
    }
}
PHP;
foreach (['', ',', ',,', 'zh,', ',zh', 'zh,,ja', 'zh,zh', ' zh', 'de,fr,it,es,pt'] as $list) {
    echo var_export($list, true), ":\n";
    $output = qz_run_php([
        'qzgettext.preloadDirectory' => $root,
        'qzgettext.preloadLanguages' => $list,
        'qzgettext.logLevel' => '3',
    ], $script, $root, [$root]);
    foreach (explode("\n", trim($output, "\n")) as $line) {
        if (preg_match('/language (.*) (\d+)$/', $line, $m)) {
            echo "  attempt '$m[1]' at $m[2]\n";
        } elseif (!str_contains($line, 'languages') && !str_contains($line, 'Failed to open')) {
            echo "$line\n";
        }
    }
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/preload_lists.scratch'); ?>
--EXPECT--
'':
  attempt '' at 1
',':
  attempt '' at 1
',,':
  attempt '' at 1
  attempt '' at 1
'zh,':
  attempt 'zh' at 1
  preloaded: zh at 1
',zh':
  attempt '' at 1
  attempt 'zh' at 1
  preloaded: zh at 1
'zh,,ja':
  attempt 'zh' at 1
  attempt '' at 2
  attempt 'ja' at 2
  preloaded: zh at 1
  preloaded: ja at 2
'zh,zh':
  attempt 'zh' at 1
  attempt 'zh' at 2
  preloaded: zh at 1
' zh':
  attempt ' zh' at 1
'de,fr,it,es,pt':
  attempt 'de' at 1
  attempt 'fr' at 2
  attempt 'it' at 3
  attempt 'es' at 4
  attempt 'pt' at 5
  preloaded: pt at 5
  preloaded: es at 4
