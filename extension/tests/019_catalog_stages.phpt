--TEST--
Languages of one domain translated to different stages (different msgids, same count, untranslated and fuzzy messages) each translate from their own catalog, in any order, as PHP's gettext() does
--EXTENSIONS--
qzgettext
gettext
--SKIPIF--
<?php require __DIR__ . '/catalogs.inc'; if (!qz_have_msgfmt()) die('skip msgfmt is not installed'); ?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('stages');

// Same number of messages, other msgids: once answered from de's table.
qz_write_mo($root, 'de', 'app', ['Bye' => 'Tschüss', 'Hello' => 'Hallo']);
qz_write_mo($root, 'fr', 'app', ['Cancel' => 'Annuler', 'Hello' => 'Bonjour']);
foreach (['de', 'fr', 'de'] as $language) {
    echo $language, ' ', qzsetlocale($language, 'app', $root), ': ',
        implode(', ', array_map('qzgettext', ['Bye', 'Cancel', 'Hello'])), "\n";
}

// msgfmt leaves out untranslated and fuzzy messages: every language of the
// domain holds another set.
$messages = ['Open', 'Save', 'Close', 'Quit', 'Print', 'Help'];
$po = fn (array $translated, array $fuzzy) => implode("\n", array_map(
    fn ($id) => (in_array($id, $fuzzy) ? "#, fuzzy\n" : '') . 'msgid "' . $id . '"' . "\n"
        . 'msgstr "' . ($translated[$id] ?? '') . '"' . "\n", $messages));
$stages = [
    'it' => [['Open' => 'Apri', 'Save' => 'Salva', 'Close' => 'Chiudi', 'Quit' => 'Esci', 'Print' => 'Stampa', 'Help' => 'Aiuto'], []],
    'nl' => [['Open' => 'Openen', 'Save' => 'Opslaan', 'Quit' => 'Afsluiten'], ['Save']],
    'pl' => [['Close' => 'Zamknij', 'Help' => 'Pomoc'], []],
    'sv' => [['Open' => 'Öppna', 'Print' => 'Skriv ut'], ['Open', 'Print']],
];
foreach ($stages as $language => [$translated, $fuzzy]) {
    $path = qz_catalog_path($root, $language, 'stages');
    file_put_contents("$path.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" . $po($translated, $fuzzy));
    exec('msgfmt -o ' . escapeshellarg($path) . ' ' . escapeshellarg("$path.po"), $out, $status);
    if ($status !== 0) die("msgfmt failed\n");
}
foreach ([['it', 'nl', 'pl', 'sv'], ['sv', 'pl', 'nl', 'it'], ['pl', 'it', 'sv', 'nl']] as $order) {
    foreach ($order as $language) {
        qzsetlocale($language, 'stages', $root);
        qz_gettext_language($root, 'stages', $language, 'UTF-8');
        foreach ([...$messages, 'Missing', ''] as $id) {
            if (qzgettext($id) !== gettext($id)) {
                echo "$language: qzgettext('$id') = '", qzgettext($id), "', gettext = '", gettext($id), "'\n";
            }
        }
    }
}
qzsetlocale('nl', 'stages', $root);
echo 'nl: ', implode(', ', array_map('qzgettext', $messages)), "\n";
qzsetlocale('sv', 'stages', $root);
echo 'sv: ', implode(', ', array_map('qzgettext', $messages)), "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/stages.scratch'); ?>
--EXPECT--
de 1: Tschüss, Cancel, Hallo
fr 2: Bye, Annuler, Bonjour
de 1: Tschüss, Cancel, Hallo
nl: Openen, Save, Close, Afsluiten, Print, Help
sv: Open, Save, Close, Quit, Print, Help
