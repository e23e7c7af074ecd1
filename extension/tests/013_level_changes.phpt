--TEST--
Log level read anew for every message: changes between calls and inside one call apply at once
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php require __DIR__ . '/catalogs.inc'; if (!qz_have_msgfmt()) die('skip msgfmt not available'); ?>
--INI--
qzgettext.logLevel=2
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('level_changes');
qz_msgfmt($root, 'de', 'app', [['Hello', 'Hallo']]);
qz_msgfmt($root, 'fr', 'app', [['Hello', 'Bonjour']]);

// Every warning is printed; one that names $trigger sets the level to $then.
$trigger = null;
$then = null;
set_error_handler(function (int $type, string $message) use (&$trigger, &$then): bool {
    echo "  warning: $message\n";
    if ($trigger !== null && str_contains($message, $trigger)) {
        ini_set('qzgettext.logLevel', $then);
        $trigger = null;
    }
    return true;
});

echo "set at start-up: ", ini_get('qzgettext.logLevel'), "\n";
qzgettext('before any selection');
qzsetlocale('de', 'app', $root);
echo "raised to 3 between calls\n";
ini_set('qzgettext.logLevel', '3');
qzgettext('Bye');
echo "dropped to 0 by the first warning of a lookup\n";
[$trigger, $then] = ['key is', '0'];
qzgettext('Bye');
echo "dropped to 2 by the first warning of a lookup\n";
ini_set('qzgettext.logLevel', '3');
[$trigger, $then] = ['key is', '2'];
qzgettext('Bye');
echo "dropped to 1 by the first warning of a selection\n";
ini_set('qzgettext.logLevel', '3');
[$trigger, $then] = ['Attempting', '1'];
qzsetlocale('xx', 'app', $root);
echo "raised to 3 by a warning of a selection\n";
ini_set('qzgettext.logLevel', '2');
[$trigger, $then] = ['Failed to open', '3'];
qzsetlocale('yy', 'app', $root);
echo "values read the way the engine reads integers\n";
foreach (['0x3', '3 apples', ' 2', 'two', '', '03'] as $value) {
    ini_set('qzgettext.logLevel', $value);
    echo var_export($value, true), ":\n";
    qzgettext('Bye');
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/level_changes.scratch'); ?>
--EXPECTF--

Warning: PHP Startup: Failed to open gettext file for: zh Filename: locale%czh%cLC_MESSAGES%cui.mo in Unknown on line 0

Warning: PHP Startup: Failed to open gettext file for: ko Filename: locale%cko%cLC_MESSAGES%cui.mo in Unknown on line 0

Warning: PHP Startup: Failed to open gettext file for: ja Filename: locale%cja%cLC_MESSAGES%cui.mo in Unknown on line 0
set at start-up: 2
  warning: qzgettext(): Invalid directoryDomain
raised to 3 between calls
  warning: qzgettext(): key is Bye, keylen is 3
  warning: qzgettext(): Using locale 1 in directoryDomain 1
  warning: qzgettext(): Failed to find Bye in locale de
dropped to 0 by the first warning of a lookup
  warning: qzgettext(): key is Bye, keylen is 3
dropped to 2 by the first warning of a lookup
  warning: qzgettext(): key is Bye, keylen is 3
  warning: qzgettext(): Failed to find Bye in locale de
dropped to 1 by the first warning of a selection
  warning: qzsetlocale(): Attempting to load: language xx 2
raised to 3 by a warning of a selection
  warning: qzsetlocale(): Failed to open gettext file for: yy Filename: %syy%cLC_MESSAGES%capp.mo
  warning: qzsetlocale(): Locale set to: yy (0) in (1) %slevel_changes.scratch
app
values read the way the engine reads integers
'0x3':
  warning: qzgettext(): key is Bye, keylen is 3
'3 apples':
  warning: qzgettext(): key is Bye, keylen is 3
' 2':
'two':
'':
'03':
  warning: qzgettext(): key is Bye, keylen is 3
