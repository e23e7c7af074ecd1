--TEST--
qzsetlocale: language indices per slot, "en" untranslated without loading, reselection without loading, failed loads retried
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php require __DIR__ . '/catalogs.inc'; if (!qz_have_msgfmt()) die('skip msgfmt not available'); ?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('selection');
foreach (['de' => 'Hallo', 'fr' => 'Bonjour', 'it' => 'Ciao'] as $language => $hello) {
    qz_msgfmt($root, $language, 'app', [['Hello', $hello]]);
}
qz_msgfmt($root, 'fr', 'other', [['Hello', 'Salut']]);
qz_msgfmt($root, 'de', 'late', [['Hello', 'Servus']]);

function select(string $locale, string $domain, string $root): void
{
    echo "qzsetlocale($locale, $domain):\n";
    $result = qzsetlocale($locale, $domain, $root);
    $hello = qzgettext('Hello');
    echo '  => ', var_export($result, true), ", Hello => $hello\n";
}

qz_capture_warnings();
qz_set_level(3);
select('de', 'app', $root);
select('de', 'app', $root);
select('en', 'app', $root);
qz_set_level(2);
select('fr', 'app', $root);
select('it', 'app', $root);
select('EN', 'app', $root);
select('nl', 'app', $root);
select('nl', 'app', $root);
select('fr', 'other', $root);
select('it', 'app', $root);
// A slot whose first selection is "en" has no language list yet.
qz_set_level(3);
select('en', 'late', $root);
select('de', 'late', $root);
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/selection.scratch'); ?>
--EXPECTF--
qzsetlocale(de, app):
  warning: qzsetlocale(): Attempting to load: language de 0
  warning: qzsetlocale(): Locale set to: de (1) in (1) %sselection.scratch
app
  warning: qzgettext(): key is Hello, keylen is 5
  warning: qzgettext(): Using locale 1 in directoryDomain 1
  => 1, Hello => Hallo
qzsetlocale(de, app):
  warning: qzsetlocale(): Locale set to: de (1) in (1) %sselection.scratch
app
  warning: qzgettext(): key is Hello, keylen is 5
  warning: qzgettext(): Using locale 1 in directoryDomain 1
  => 1, Hello => Hallo
qzsetlocale(en, app):
  warning: qzsetlocale(): Locale set to: en (0) in (1) %sselection.scratch
app
  warning: qzgettext(): key is Hello, keylen is 5
  => 0, Hello => Hello
qzsetlocale(fr, app):
  => 2, Hello => Bonjour
qzsetlocale(it, app):
  => 3, Hello => Ciao
qzsetlocale(EN, app):
  warning: qzsetlocale(): Failed to open gettext file for: EN Filename: %sEN%cLC_MESSAGES%capp.mo
  => 0, Hello => Hello
qzsetlocale(nl, app):
  warning: qzsetlocale(): Failed to open gettext file for: nl Filename: %snl%cLC_MESSAGES%capp.mo
  => 0, Hello => Hello
qzsetlocale(nl, app):
  warning: qzsetlocale(): Failed to open gettext file for: nl Filename: %snl%cLC_MESSAGES%capp.mo
  => 0, Hello => Hello
qzsetlocale(fr, other):
  => 1, Hello => Salut
qzsetlocale(it, app):
  => 3, Hello => Ciao
qzsetlocale(en, late):
  warning: qzsetlocale(): Locale set to: en (0) in (3) %sselection.scratch
late
  warning: qzgettext(): key is Hello, keylen is 5
  => 0, Hello => Hello
qzsetlocale(de, late):
  warning: qzsetlocale(): Attempting to load: language de 0
  warning: qzsetlocale(): Locale set to: de (1) in (3) %sselection.scratch
late
  warning: qzgettext(): key is Hello, keylen is 5
  warning: qzgettext(): Using locale 1 in directoryDomain 3
  => 1, Hello => Servus
