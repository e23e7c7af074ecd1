--TEST--
Several text domains: qztextdomain sets and reports the default domain, qzbindtextdomain binds a domain's folder for the request; a domain is selected at its first use and again after the locale or a binding changed; domains that name no catalog are refused at every lookup; 10000 domains in one request keep memory bounded
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php if (PHP_OS_FAMILY !== 'Linux') die('skip resident memory as Linux counts it'); ?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$base = qz_scratch('several_domains');
$app = "$base/app/locale";
$library = "$base/library/locale";
$plurals = ['' => "Plural-Forms: nplurals=2; plural=(n != 1);\n"];
qz_write_mo($app, 'de', 'app', $plurals + ['Hello' => 'Hallo', "file\0files" => "Datei\0Dateien"]);
qz_write_mo($app, 'de', 'plugin', $plurals + ['Hello' => 'Servus', "ctx\4Hello" => 'Grüezi']);
qz_write_mo($app, 'fr', 'app', ['Hello' => 'Bonjour']);
qz_write_mo($library, 'de', 'library', ['Hello' => 'Grüß Gott']);
qz_capture_warnings();
qz_set_level(2);

echo "request start:\n";
var_dump(qztextdomain(), qzdgettext('app', 'Hello'), qzbindtextdomain('app'));

echo "qzsetlocale('de', 'app', ...):\n";
var_dump(qzsetlocale('de', 'app', $app), qztextdomain(), qzgettext('Hello'));
var_dump(qzdgettext('plugin', 'Hello'), qzdpgettext('plugin', 'ctx', 'Hello'));
var_dump(qzdngettext('app', 'file', 'files', 2), qzdnpgettext('plugin', 'ctx', 'Hello', 'Hellos', 1));
echo "an unbound domain reads qzsetlocale's folder:\n";
var_dump(qzdgettext('library', 'Hello'));
var_dump(qzbindtextdomain('library', "$base/library/./locale/") === realpath($library));
var_dump(qzdgettext('library', 'Hello'), qzbindtextdomain('library') === realpath($library),
    qzbindtextdomain('plugin') === realpath($app));
echo "bindings that cannot be made keep the one in force:\n";
var_dump(qzbindtextdomain('library', "$base/missing"), qzbindtextdomain('library', ''),
    qzbindtextdomain('library', "$library\0x"), qzdgettext('library', 'Hello'));

echo "qztextdomain('plugin'):\n";
var_dump(qztextdomain('plugin'), qzgettext('Hello'), qzpgettext('ctx', 'Hello'));
echo "a selection once per domain, then none:\n";
qzdgettext('app', 'Hello');
qz_set_level(3);
qzdgettext('app', 'Hello');
qz_set_level(2);

echo "another locale selects every domain again at its next use:\n";
var_dump(qzsetlocale('fr', 'app', $app), qztextdomain(), qzgettext('Hello'), qzdgettext('plugin', 'Hello'),
    qzdgettext('library', 'Hello'));

echo "domains that name no catalog, at every lookup:\n";
qzsetlocale('de', 'app', $app);
foreach (['', '../plugin', 'a/b', 'a\\b', '.', '..', 'CON', "plugin\0x"] as $domain) {
    $singular = qzdgettext($domain, 'Hello');
    $plural = qzdngettext($domain, 'file', 'files', 1);
    echo '  ', json_encode($domain), ": $singular, $plural\n";
}
var_dump(qzbindtextdomain('../plugin', $app));

echo "reload applies to every domain, at its next selection:\n";
var_dump(qzdgettext('plugin', 'Hello'));
$plugin = qz_catalog_path($app, 'de', 'plugin');
file_put_contents("$plugin.new", qz_mo_bytes(['Hello' => 'Grias di']));
rename("$plugin.new", $plugin);
var_dump(qzreloadcatalogs() >= 1, qzdgettext('plugin', 'Hello'));
qzsetlocale('de', 'app', $app);
var_dump(qzdgettext('plugin', 'Hello'));

echo "a name built at run time and a literal reach the same selection:\n";
$built = implode('', ['plu', 'gin']);
var_dump(qzsetlocale('de', $built, $app), qzdgettext('plugin', 'Hello'), qzdgettext($built, 'Hello'));
var_dump(qzbindtextdomain($built, $library) === realpath($library), qzdgettext('plugin', 'Hello'));
var_dump(qzbindtextdomain('plugin', $app) === realpath($app), qzdgettext($built, 'Hello'), qzgettext('Hello'));

echo "10000 domains in one request:\n";
qz_set_level(0);
$before = qz_resident_bytes();
$count = qz_under_memory_checker() ? 500 : 10000;
$untranslated = 0;
for ($i = 0; $i < $count; ++$i) {
    $untranslated += qzdgettext("domain$i", 'Hello') === 'Hello';
}
$grown = qz_resident_bytes() - $before;
var_dump($untranslated === $count, qzdgettext('plugin', 'Hello'), qzdgettext('library', 'Hello'), qzgettext('Hello'),
    qzdgettext($built, 'Hello'));
echo 'growth: ', qz_under_memory_checker() || $grown < 4 << 20 ? 'under 4 MB' : "$grown bytes", "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/several_domains.scratch'); ?>
--EXPECTF--
request start:
  warning: qzdgettext(): Invalid directoryDomain
string(0) ""
string(5) "Hello"
bool(false)
qzsetlocale('de', 'app', ...):
int(1)
string(3) "app"
string(5) "Hallo"
string(6) "Servus"
string(7) "Grüezi"
string(7) "Dateien"
string(7) "Grüezi"
an unbound domain reads qzsetlocale's folder:
  warning: qzdgettext(): Failed to open gettext file for: de Filename: %sseveral_domains.scratch%capp%clocale%cde%cLC_MESSAGES%clibrary.mo
string(5) "Hello"
bool(true)
string(11) "Grüß Gott"
bool(true)
bool(true)
bindings that cannot be made keep the one in force:
bool(false)
bool(false)
bool(false)
string(11) "Grüß Gott"
qztextdomain('plugin'):
string(6) "plugin"
string(6) "Servus"
string(7) "Grüezi"
a selection once per domain, then none:
  warning: qzdgettext(): key is Hello, keylen is 5
  warning: qzdgettext(): Using locale 1 in directoryDomain %d
another locale selects every domain again at its next use:
  warning: qzdgettext(): Failed to open gettext file for: fr Filename: %sseveral_domains.scratch%capp%clocale%cfr%cLC_MESSAGES%cplugin.mo
  warning: qzdgettext(): Failed to open gettext file for: fr Filename: %sseveral_domains.scratch%clibrary%clocale%cfr%cLC_MESSAGES%clibrary.mo
int(2)
string(3) "app"
string(7) "Bonjour"
string(5) "Hello"
string(5) "Hello"
domains that name no catalog, at every lookup:
  warning: qzdgettext(): Invalid domain name: 
  warning: qzdngettext(): Invalid domain name: 
  "": Hello, file
  warning: qzdgettext(): Invalid domain name: ../plugin
  warning: qzdngettext(): Invalid domain name: ../plugin
  "..\/plugin": Hello, file
  warning: qzdgettext(): Invalid domain name: a/b
  warning: qzdngettext(): Invalid domain name: a/b
  "a\/b": Hello, file
  warning: qzdgettext(): Invalid domain name: a\b
  warning: qzdngettext(): Invalid domain name: a\b
  "a\\b": Hello, file
  warning: qzdgettext(): Invalid domain name: .
  warning: qzdngettext(): Invalid domain name: .
  ".": Hello, file
  warning: qzdgettext(): Invalid domain name: ..
  warning: qzdngettext(): Invalid domain name: ..
  "..": Hello, file
  warning: qzdgettext(): Invalid domain name: CON
  warning: qzdngettext(): Invalid domain name: CON
  "CON": Hello, file
  warning: qzdgettext(): Invalid domain name: plugin
  warning: qzdngettext(): Invalid domain name: plugin
  "plugin\u0000x": Hello, file
  warning: qzbindtextdomain(): Invalid domain name: ../plugin
bool(false)
reload applies to every domain, at its next selection:
string(6) "Servus"
bool(true)
string(6) "Servus"
string(8) "Grias di"
a name built at run time and a literal reach the same selection:
int(1)
string(8) "Grias di"
string(8) "Grias di"
  warning: qzdgettext(): Failed to open gettext file for: de Filename: %sseveral_domains.scratch%clibrary%clocale%cde%cLC_MESSAGES%cplugin.mo
bool(true)
string(5) "Hello"
bool(true)
string(8) "Grias di"
string(8) "Grias di"
10000 domains in one request:
bool(true)
string(8) "Grias di"
string(11) "Grüß Gott"
string(8) "Grias di"
string(8) "Grias di"
growth: under 4 MB
