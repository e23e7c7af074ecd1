--TEST--
Changed catalogs without a restart: qzgettext.checkModified 0 never looks at a loaded file again; at 1 a file replaced is read again once a second has passed; a broken or missing replacement keeps the old translations with the usual warning; qzreloadcatalogs() marks every loaded catalog
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('reload');
// Deployed as a deployment does it: written beside, renamed over.
function deploy(string $root, string $language, string $bytes): void
{
    $path = qz_catalog_path($root, $language, 'app');
    file_put_contents("$path.new", $bytes);
    rename("$path.new", $path);
}
deploy($root, 'de', qz_mo_bytes(['Hello' => 'Hallo']));
deploy($root, 'fr', qz_mo_bytes(['Hello' => 'Bonjour']));
qz_capture_warnings();

echo "checkModified 0:\n";
var_dump(ini_get('qzgettext.checkModified'));
qzsetlocale('de', 'app', $root);
deploy($root, 'de', qz_mo_bytes(['Hello' => 'Servus']));
sleep(2);
qzsetlocale('de', 'app', $root);
echo '  ', qzgettext('Hello'), "\n";

echo "qzreloadcatalogs:\n";
qzsetlocale('fr', 'app', $root);
var_dump(qzreloadcatalogs());
qzsetlocale('de', 'app', $root);
echo '  ', qzgettext('Hello'), "\n";
qzsetlocale('fr', 'app', $root);
echo '  ', qzgettext('Hello'), " (unchanged file, still the same catalog)\n";

echo "checkModified 3600, then 1:\n";
ini_set('qzgettext.checkModified', '3600');
deploy($root, 'de', qz_mo_bytes(['Hello' => 'Moin', 'Bye' => 'Tschüss']));
qzsetlocale('de', 'app', $root);
echo '  within the hour: ', qzgettext('Hello'), "\n";
ini_set('qzgettext.checkModified', '1');
sleep(1);
qzsetlocale('de', 'app', $root);
echo '  a second later: ', qzgettext('Hello'), ' ', qzgettext('Bye'), "\n";

echo "broken replacements:\n";
foreach (['truncated' => substr(qz_mo_bytes(['Hello' => 'Kaputt']), 0, 20),
          'big-endian' => qz_mo_bytes(['Hello' => 'Kaputt'], ['big_endian' => true])] as $what => $bytes) {
    deploy($root, 'de', $bytes);
    sleep(1);
    qzsetlocale('de', 'app', $root);
    echo "  $what: ", qzgettext('Hello'), "\n";
}
qz_set_level(2);
unlink(qz_catalog_path($root, 'de', 'app'));
sleep(1);
qzsetlocale('de', 'app', $root);
echo '  deleted: ', qzgettext('Hello'), "\n";
ini_set('qzgettext.checkModified', '3600');
qzsetlocale('de', 'app', $root);
echo "  not again within the interval\n";
ini_set('qzgettext.checkModified', '1');
deploy($root, 'de', qz_mo_bytes(['Hello' => 'Grüß Gott']));
sleep(1);
echo '  restored: ', qzsetlocale('de', 'app', $root), ' ', qzgettext('Hello'), "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/reload.scratch'); ?>
--EXPECTF--
checkModified 0:
string(1) "0"
  Hallo
qzreloadcatalogs:
int(2)
  Servus
  Bonjour (unchanged file, still the same catalog)
checkModified 3600, then 1:
  within the hour: Servus
  a second later: Moin Tschüss
broken replacements:
  warning: qzsetlocale(): Malformed gettext file for: de Header: 20 bytes
  truncated: Moin
  warning: qzsetlocale(): Bad magic for gettext file for: de Magic Number: de120495
  big-endian: Moin
  warning: qzsetlocale(): Failed to open gettext file for: de Filename: %sreload.scratch%cde%cLC_MESSAGES%capp.mo
  deleted: Moin
  not again within the interval
  restored: 1 Grüß Gott
