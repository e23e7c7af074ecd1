--TEST--
Module information block: one header row, the totals of what is loaded, then the settings
--EXTENSIONS--
qzgettext
--INI--
qzgettext.preloadLanguages=
--FILE--
<?php
ini_set('qzgettext.logLevel', '2');
ob_start();
phpinfo(INFO_MODULES);
$info = ob_get_clean();
// The block runs from the module's name line to the end of its settings.
$start = strpos($info, "\nqzgettext\n");
$settings = strpos($info, "Directive => Local Value => Master Value\n", $start);
$end = strpos($info, "\n\n", $settings);
echo trim(substr($info, $start, $end - $start)), "\n";
?>
--EXPECTF--
qzgettext

qzgettext support => enabled
Catalogs loaded => 0 (0 names, 1 domains)
Catalog memory bytes => 0 (0 shared)
Catalog file bytes => 0
Cache directory => %s
Reload generation => %d

Directive => Local Value => Master Value
qzgettext.cacheDirectory => %s => %s
qzgettext.catalogLimit => 256M => 256M
qzgettext.checkModified => 0 => 0
qzgettext.codeset => no value => no value
qzgettext.gettextFunctions => 0 => 0
qzgettext.localeFallback => 0 => 0
qzgettext.logLevel => 2 => 1
qzgettext.preloadDirectory => locale/ => locale/
qzgettext.preloadDomain => ui => ui
qzgettext.preloadLanguages => no value => no value
qzgettext.unusedAfter => 600 => 600
