--TEST--
Module: name, version, functions in table order (the first eight without declared parameters, the others typed), settings and their defaults
--EXTENSIONS--
qzgettext
--FILE--
<?php
var_dump(extension_loaded('qzgettext'), phpversion('qzgettext'));
foreach (get_extension_funcs('qzgettext') as $name) {
    $function = new ReflectionFunction($name);
    $parameters = array_map(fn ($p) => ($p->isVariadic() ? '...' : '')
        . ($p->hasType() ? $p->getType() . ' ' : '') . '$' . $p->getName(), $function->getParameters());
    // A debugging engine checks calls against the declared parameters, so
    // there the record shared by the first eight declares one untyped variadic.
    if (PHP_DEBUG && $parameters === ['...$arguments']) {
        $parameters = [];
    }
    printf("%s(%s): %d required, returns %s\n", $name, implode(', ', $parameters),
        $function->getNumberOfRequiredParameters(), $function->getReturnType() ?? 'undeclared');
}
$settings = ini_get_all('qzgettext');
ksort($settings);
foreach ($settings as $name => $setting) {
    printf("%s = %s (access %d)\n", $name, var_export($setting['global_value'], true), $setting['access']);
}
// Every setting but the codeset and the cache directory (one for the
// process, as its catalogs are) and the functions served (taken over at
// module start) can be changed by a script; a size must be one. The tests'
// runner gives the cache directory a folder of its own.
foreach (array_keys($settings) as $name) {
    $value = $name === 'qzgettext.catalogLimit' ? '64M' : 'x';
    echo $name, ': ', var_export(ini_set($name, $value) !== false && ini_get($name) === $value, true), "\n";
}
var_dump(ini_set('qzgettext.catalogLimit', '12 apples'), ini_get('qzgettext.catalogLimit'));
?>
--EXPECTF--
bool(true)
string(3) "1.1"
qzgettext(): 0 required, returns undeclared
qzsetlocale(): 0 required, returns undeclared
qzwfopen(): 0 required, returns undeclared
qzwstat(): 0 required, returns undeclared
qzwopendir(): 0 required, returns undeclared
qzwcreatedirectory(): 0 required, returns undeclared
qzwreaddir(): 0 required, returns undeclared
qzwclosedir(): 0 required, returns undeclared
qzngettext(string $singular, string $plural, int $n): 3 required, returns string
qzpgettext(string $context, string $msgid): 2 required, returns string
qznpgettext(string $context, string $singular, string $plural, int $n): 4 required, returns string
qzreloadcatalogs(): 0 required, returns int
qztextdomain(?string $domain): 0 required, returns string
qzbindtextdomain(string $domain, ?string $directory): 1 required, returns string|false
qzdgettext(string $domain, string $msgid): 2 required, returns string
qzdngettext(string $domain, string $singular, string $plural, int $n): 4 required, returns string
qzdpgettext(string $domain, string $context, string $msgid): 3 required, returns string
qzdnpgettext(string $domain, string $context, string $singular, string $plural, int $n): 5 required, returns string
qzcatalogstatus(): 0 required, returns array
qzgettext.cacheDirectory = '%S' (access 4)
qzgettext.catalogLimit = '256M' (access 7)
qzgettext.checkModified = '0' (access 7)
qzgettext.codeset = '' (access 4)
qzgettext.gettextFunctions = '0' (access 4)
qzgettext.localeFallback = '0' (access 7)
qzgettext.logLevel = '1' (access 7)
qzgettext.preloadDirectory = 'locale/' (access 7)
qzgettext.preloadDomain = 'ui' (access 7)
qzgettext.preloadLanguages = 'zh,ko,ja' (access 7)
qzgettext.unusedAfter = '600' (access 7)
qzgettext.cacheDirectory: false
qzgettext.catalogLimit: true
qzgettext.checkModified: true
qzgettext.codeset: false
qzgettext.gettextFunctions: false
qzgettext.localeFallback: true
qzgettext.logLevel: true
qzgettext.preloadDirectory: true
qzgettext.preloadDomain: true
qzgettext.preloadLanguages: true
qzgettext.unusedAfter: true

Warning: ini_set(): Invalid "qzgettext.catalogLimit" setting. Invalid quantity "12 apples"%s in %s on line %d
bool(false)
string(3) "64M"
