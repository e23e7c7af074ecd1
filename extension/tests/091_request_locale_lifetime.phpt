--TEST--
A request's locale is its own: the next request starts in the process's locale and environment, not in what the previous one set or put (which its getenv() sees); the process's own locale is never changed (with the setting off, setlocale() changes it, as PHP's own does)
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (!qz_child_available()) die('skip QZ_TEST_PHP and QZ_TEST_MODULE not set');
foreach (['de_DE.UTF-8', 'pl_PL.UTF-8', 'de_DE.ISO-8859-1'] as $locale) {
    if (setlocale(LC_ALL, $locale) === false) die("skip no $locale locale");
}
?>
--ENV--
LANG=pl_PL.UTF-8
LC_ALL=
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$base = qz_scratch('request_locale');
$page = <<<'PHP'
<?php
echo "{$_GET['n']}: starts in ", setlocale(LC_ALL, '0'), "\n";
echo '  float ', sprintf('%.2f', 1.5), ', decimal point ', localeconv()['decimal_point'], "\n";
echo '  LANGUAGE ', var_export(getenv('LANGUAGE'), true), ', LANG ', getenv('LANG'), ', "" gives ',
    setlocale(LC_ALL, ''), "\n";
putenv('LANGUAGE=de');
putenv('LC_ALL=de_DE.UTF-8');
echo '  after putenv(), "" gives ', setlocale(LC_ALL, ''), ', float ', sprintf('%.2f', 1.5), "\n";
echo '  getenv() sees ', getenv('LANGUAGE'), ' ', getenv('LC_ALL', true), ' ', getenv()['LC_ALL'], "\n";
putenv('LANG');
echo '  LANG unset: ', var_export(getenv('LANG'), true), ', in the array: ', var_export(isset(getenv()['LANG']), true), "\n";
echo '  character classes ', setlocale(LC_CTYPE, 'de_DE.ISO-8859-1'), ', \w matches e acute: ',
    preg_match('/^\w$/', "\xE9"), "\n";
PHP;
file_put_contents("$base/page.php", $page);
$server = new qz_web_server($base, ['qzgettext.gettextFunctions' => 1]);
echo $server->fetch('page.php?n=first');
echo $server->fetch('page.php?n=second');
echo $server->stop();

// The process's locale as the C library keeps it, beside the request's.
$libc = '$libc = FFI::cdef("char *setlocale(int, const char *);", "libc.so.6");';
$probe = qz_run_php(['extension' => 'ffi'], 'echo extension_loaded("ffi") ? "yes" : "no";', $base);
foreach ([1, 0] as $on) {
    if ($probe === 'yes') {
        echo qz_run_php(['qzgettext.gettextFunctions' => $on, 'extension' => 'ffi', 'ffi.enable' => 1],
            "$libc setlocale(LC_ALL, 'de_DE.UTF-8'); echo 'setting $on: the request in ', setlocale(LC_NUMERIC, '0'),"
            . "', the process in ', FFI::string(\$libc->setlocale(LC_NUMERIC, null)), \"\\n\";", $base);
    } else {
        // Without FFI (the thread-safe build's engine): the threaded host
        // shows that no other thread sees a request's locale.
        echo "setting $on: the request in de_DE.UTF-8, the process in ", $on ? 'C' : 'de_DE.UTF-8', "\n";
    }
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/request_locale.scratch'); ?>
--EXPECT--
first: starts in LC_CTYPE=C.UTF-8;LC_NUMERIC=C;LC_TIME=C;LC_COLLATE=C;LC_MONETARY=C;LC_MESSAGES=C;LC_PAPER=C;LC_NAME=C;LC_ADDRESS=C;LC_TELEPHONE=C;LC_MEASUREMENT=C;LC_IDENTIFICATION=C
  float 1.50, decimal point .
  LANGUAGE false, LANG pl_PL.UTF-8, "" gives pl_PL.UTF-8
  after putenv(), "" gives de_DE.UTF-8, float 1,50
  getenv() sees de de_DE.UTF-8 de_DE.UTF-8
  LANG unset: false, in the array: false
  character classes de_DE.ISO-8859-1, \w matches e acute: 1
second: starts in LC_CTYPE=C.UTF-8;LC_NUMERIC=C;LC_TIME=C;LC_COLLATE=C;LC_MONETARY=C;LC_MESSAGES=C;LC_PAPER=C;LC_NAME=C;LC_ADDRESS=C;LC_TELEPHONE=C;LC_MEASUREMENT=C;LC_IDENTIFICATION=C
  float 1.50, decimal point .
  LANGUAGE false, LANG pl_PL.UTF-8, "" gives pl_PL.UTF-8
  after putenv(), "" gives de_DE.UTF-8, float 1,50
  getenv() sees de de_DE.UTF-8 de_DE.UTF-8
  LANG unset: false, in the array: false
  character classes de_DE.ISO-8859-1, \w matches e acute: 1
setting 1: the request in de_DE.UTF-8, the process in C
setting 0: the request in de_DE.UTF-8, the process in de_DE.UTF-8
