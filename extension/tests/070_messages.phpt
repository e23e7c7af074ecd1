--TEST--
Messages: a default domain that names no catalog warns "Invalid domain name" at every lookup in it, plain or d-form, as any such domain does; "Failed to open gettext file" names the catalog's path as the platform writes it, the path PHP's own functions open
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = realpath(qz_scratch('messages'));
qz_write_mo($root, 'de', 'app', ['x' => 'ix']);
qz_capture_warnings();

echo "a device name given to qzsetlocale, then looked up in:\n";
var_dump(qzsetlocale('de', 'NUL', $root));
var_dump(qzdgettext('NUL', 'x'), qzdgettext('NUL', 'x'), qzdngettext('NUL', 'x', 'xs', 2), qzgettext('x'));
echo "the same after another domain's selection:\n";
qzsetlocale('de', 'app', $root);
var_dump(qzgettext('x'), qzdgettext('NUL', 'x'));

echo "a catalog that is missing:\n";
qz_set_level(2);
$warnings = [];
set_error_handler(function (int $type, string $message) use (&$warnings): bool {
    $warnings[] = $message;
    return true;
});
qzsetlocale('it', 'app', $root);
restore_error_handler();
$path = $root . DIRECTORY_SEPARATOR . implode(DIRECTORY_SEPARATOR, ['it', 'LC_MESSAGES', 'app.mo']);
foreach ($warnings as $warning) {
    echo '  ', str_replace($path, 'PATH', $warning), "\n";
}
// The path shown is one the platform opens as it is written.
copy(qz_catalog_path($root, 'de', 'app'), qz_catalog_path($root, 'it', 'app'));
echo '  PATH ', is_file($path) ? 'names the file' : 'names nothing', ', then ', qzsetlocale('it', 'app', $root), ' ', qzgettext('x'), "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/messages.scratch'); ?>
--EXPECT--
a device name given to qzsetlocale, then looked up in:
  warning: qzsetlocale(): Invalid domain name: NUL
int(0)
  warning: qzdgettext(): Invalid domain name: NUL
  warning: qzdgettext(): Invalid domain name: NUL
  warning: qzdngettext(): Invalid domain name: NUL
  warning: qzgettext(): Invalid domain name: NUL
string(1) "x"
string(1) "x"
string(2) "xs"
string(1) "x"
the same after another domain's selection:
  warning: qzdgettext(): Invalid domain name: NUL
string(2) "ix"
string(1) "x"
a catalog that is missing:
  qzsetlocale(): Failed to open gettext file for: it Filename: PATH
  PATH names the file, then 2 ix
