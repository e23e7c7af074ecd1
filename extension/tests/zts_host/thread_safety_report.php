<?php
// What the thread-safe CLI says about itself and the loaded module.
echo 'thread-safe engine: ', PHP_ZTS === 1 && ZEND_THREAD_SAFE === true ? 'yes' : 'no', "\n";
echo 'module loaded: ', extension_loaded('qzgettext') ? 'yes' : 'no', "\n";
$module = new ReflectionExtension('qzgettext');
echo 'module version: ', $module->getVersion(), "\n";
echo 'qzgettext functions: ', count($module->getFunctions()), "\n";
