--TEST--
Log levels: each message appears from its own level on, and not below
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php require __DIR__ . '/catalogs.inc'; if (!qz_have_msgfmt()) die('skip msgfmt not available'); ?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('levels');
$levels = ['0', '1', '2', '3', '-5'];
foreach ($levels as $level) {
    // A domain per level, so that every run loads its catalogs afresh.
    qz_msgfmt($root, 'de', "d$level", [['Hello', 'Hallo']]);
    qz_write_mo($root, 'be', "d$level", ['Hello' => 'Hallo'], ['big_endian' => true]);
}
qz_capture_warnings();
foreach ($levels as $level) {
    echo "== level $level\n";
    qz_set_level($level);
    $domain = "d$level";
    echo "qzsetlocale de\n";
    qzsetlocale('de', $domain, $root);
    echo "qzgettext found\n";
    qzgettext('Hello');
    echo "qzgettext missing\n";
    qzgettext('Bye');
    echo "qzsetlocale missing catalog\n";
    qzsetlocale('xx', $domain, $root);
    echo "qzsetlocale big-endian catalog\n";
    qzsetlocale('be', $domain, $root);
    echo "qzsetlocale en\n";
    qzsetlocale('en', $domain, $root);
    qzgettext('Hello');
    echo "qzsetlocale bad directory\n";
    qzsetlocale('de', $domain, "$root/nowhere");
    qzgettext('Hello');
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/levels.scratch'); ?>
--EXPECTF--
== level 0
qzsetlocale de
qzgettext found
qzgettext missing
qzsetlocale missing catalog
qzsetlocale big-endian catalog
qzsetlocale en
qzsetlocale bad directory
== level 1
qzsetlocale de
qzgettext found
qzgettext missing
qzsetlocale missing catalog
qzsetlocale big-endian catalog
  warning: qzsetlocale(): Bad magic for gettext file for: be Magic Number: de120495
qzsetlocale en
qzsetlocale bad directory
== level 2
qzsetlocale de
qzgettext found
qzgettext missing
  warning: qzgettext(): Failed to find Bye in locale de
qzsetlocale missing catalog
  warning: qzsetlocale(): Failed to open gettext file for: xx Filename: %sxx%cLC_MESSAGES%cd2.mo
qzsetlocale big-endian catalog
  warning: qzsetlocale(): Bad magic for gettext file for: be Magic Number: de120495
qzsetlocale en
qzsetlocale bad directory
  warning: qzgettext(): Invalid directoryDomain
== level 3
qzsetlocale de
  warning: qzsetlocale(): Attempting to load: language de 0
  warning: qzsetlocale(): Locale set to: de (1) in (4) %slevels.scratch
d3
qzgettext found
  warning: qzgettext(): key is Hello, keylen is 5
  warning: qzgettext(): Using locale 1 in directoryDomain 4
qzgettext missing
  warning: qzgettext(): key is Bye, keylen is 3
  warning: qzgettext(): Using locale 1 in directoryDomain 4
  warning: qzgettext(): Failed to find Bye in locale de
qzsetlocale missing catalog
  warning: qzsetlocale(): Attempting to load: language xx 2
  warning: qzsetlocale(): Failed to open gettext file for: xx Filename: %sxx%cLC_MESSAGES%cd3.mo
  warning: qzsetlocale(): Locale set to: xx (0) in (4) %slevels.scratch
d3
qzsetlocale big-endian catalog
  warning: qzsetlocale(): Attempting to load: language be 2
  warning: qzsetlocale(): Bad magic for gettext file for: be Magic Number: de120495
  warning: qzsetlocale(): Locale set to: be (0) in (4) %slevels.scratch
d3
qzsetlocale en
  warning: qzsetlocale(): Locale set to: en (0) in (4) %slevels.scratch
d3
  warning: qzgettext(): key is Hello, keylen is 5
qzsetlocale bad directory
  warning: qzgettext(): key is Hello, keylen is 5
  warning: qzgettext(): Invalid directoryDomain
== level -5
qzsetlocale de
qzgettext found
qzgettext missing
qzsetlocale missing catalog
qzsetlocale big-endian catalog
qzsetlocale en
qzsetlocale bad directory
