--TEST--
Module information block: one header row, then the four settings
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
// The block runs from the module's name line to the next module's.
$start = strpos($info, "\nqzgettext\n");
$end = strpos($info, "\n\n\n", $start + 1);
$block = substr($info, $start + 1, $end === false ? null : $end - $start - 1);
echo trim($block), "\n";
?>
--EXPECT--
qzgettext

qzgettext support => enabled

Directive => Local Value => Master Value
qzgettext.logLevel => 2 => 1
qzgettext.preloadDirectory => locale/ => locale/
qzgettext.preloadDomain => ui => ui
qzgettext.preloadLanguages => no value => no value
