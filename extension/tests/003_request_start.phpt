--TEST--
Request start: no selection, every key comes back unchanged; the level decides which warnings show
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
qz_capture_warnings();
foreach (['1', '2', '3', '0', '-1'] as $level) {
    echo "level $level\n";
    qz_set_level($level);
    foreach (['hello', '', "a\0b", 'é'] as $key) {
        $result = qzgettext($key);
        echo '  ', bin2hex($key), ' -> ', bin2hex($result), $result === $key ? '' : ' CHANGED', "\n";
    }
}
?>
--EXPECT--
level 1
  68656c6c6f -> 68656c6c6f
   -> 
  610062 -> 610062
  c3a9 -> c3a9
level 2
  warning: qzgettext(): Invalid directoryDomain
  68656c6c6f -> 68656c6c6f
  warning: qzgettext(): Invalid directoryDomain
   -> 
  warning: qzgettext(): Invalid directoryDomain
  610062 -> 610062
  warning: qzgettext(): Invalid directoryDomain
  c3a9 -> c3a9
level 3
  warning: qzgettext(): key is hello, keylen is 5
  warning: qzgettext(): Invalid directoryDomain
  68656c6c6f -> 68656c6c6f
  warning: qzgettext(): key is , keylen is 0
  warning: qzgettext(): Invalid directoryDomain
   -> 
  warning: qzgettext(): key is a, keylen is 3
  warning: qzgettext(): Invalid directoryDomain
  610062 -> 610062
  warning: qzgettext(): key is é, keylen is 2
  warning: qzgettext(): Invalid directoryDomain
  c3a9 -> c3a9
level 0
  68656c6c6f -> 68656c6c6f
   -> 
  610062 -> 610062
  c3a9 -> c3a9
level -1
  68656c6c6f -> 68656c6c6f
   -> 
  610062 -> 610062
  c3a9 -> c3a9
