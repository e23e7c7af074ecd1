--TEST--
Module: name, version, functions in table order without declared parameters, settings and their defaults
--EXTENSIONS--
qzgettext
--FILE--
<?php
var_dump(extension_loaded('qzgettext'), phpversion('qzgettext'));
foreach (get_extension_funcs('qzgettext') as $name) {
    $function = new ReflectionFunction($name);
    $parameters = array_map(fn ($p) => ($p->isVariadic() ? '...' : '') . '$' . $p->getName()
        . ($p->hasType() ? ' typed' : ''), $function->getParameters());
    // A debugging engine checks calls against the declared parameters, so
    // there the shared record declares one untyped variadic.
    $declared = PHP_DEBUG ? ['...$arguments'] : [];
    printf("%s(%s): %d required, return type %s\n", $name,
        $parameters === $declared ? '' : 'unexpected: ' . implode(', ', $parameters),
        $function->getNumberOfRequiredParameters(), var_export($function->getReturnType(), true));
}
$settings = ini_get_all('qzgettext');
ksort($settings);
foreach ($settings as $name => $setting) {
    printf("%s = %s (access %d)\n", $name, var_export($setting['global_value'], true), $setting['access']);
}
// Every setting can be changed by a script.
foreach (array_keys($settings) as $name) {
    var_dump(ini_set($name, 'x') !== false && ini_get($name) === 'x');
}
?>
--EXPECT--
bool(true)
string(3) "1.1"
qzgettext(): 0 required, return type NULL
qzsetlocale(): 0 required, return type NULL
qzwfopen(): 0 required, return type NULL
qzwstat(): 0 required, return type NULL
qzwopendir(): 0 required, return type NULL
qzwcreatedirectory(): 0 required, return type NULL
qzwreaddir(): 0 required, return type NULL
qzwclosedir(): 0 required, return type NULL
qzgettext.logLevel = '1' (access 7)
qzgettext.preloadDirectory = 'locale/' (access 7)
qzgettext.preloadDomain = 'ui' (access 7)
qzgettext.preloadLanguages = 'zh,ko,ja' (access 7)
bool(true)
bool(true)
bool(true)
bool(true)
