--TEST--
qzngettext, qzpgettext, qznpgettext: forms chosen by the catalog's own rule, contexts, untranslated results, arguments cut at a NUL as gettext's C interface sees them, rules that cannot be read fall back to n != 1 with one warning per request
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('plurals');
$russian = "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n";
qz_write_mo($root, 'ru', 'app', [
    '' => $russian,
    "file\0files" => "файл\0файла\0файлов",
    "dir\0dirs" => "папка\0папки",       // fewer forms than the language has
    "menu\x04Open" => 'Открыть',
    "menu\x04item\0items" => "пункт\0пункта\0пунктов",
    'Open' => 'Открыть файл',
]);
qz_write_mo($root, 'xx', 'app', ["file\0files" => "one\0other"]);  // no header at all

echo "no selection:\n";
foreach ([0, 1, 2] as $n) echo "  $n ", qzngettext('file', 'files', $n), ' / ', qznpgettext('menu', 'item', 'items', $n), "\n";
echo '  ', qzpgettext('menu', 'Open'), "\n";

var_dump(qzsetlocale('ru', 'app', $root));
foreach ([0, 1, 2, 4, 5, 11, 21, 22, 25, 101, 111, 1000000, -1] as $n) {
    printf("  %d: %s, %s, %s\n", $n, qzngettext('file', 'files', $n), qzngettext('dir', 'dirs', $n),
        qznpgettext('menu', 'item', 'items', $n));
}
echo '  ', qzpgettext('menu', 'Open'), ' | ', qzpgettext('toolbar', 'Open'), ' | ', qzgettext('Open'), "\n";
echo '  ', qzngettext('Open', 'Opens', 5), " (a plain entry: its one translation)\n";
echo '  ', qzngettext('ghost', 'ghosts', 1), ' ', qzngettext('ghost', 'ghosts', 2), ' ', qznpgettext('menu', 'ghost', 'ghosts', 0), "\n";
echo '  ', qzgettext('file'), ' | ', qzgettext("file\0files") === "файл\0файла\0файлов" ? 'whole entry by its whole msgid' : 'wrong', "\n";
var_dump(qzngettext("file\0junk", 'x', 5), qzngettext("nothing\0here", "plural\0cut", 5), qzpgettext("menu\0x", "Open\0y"));

echo "untranslated (en):\n";
qzsetlocale('en', 'app', $root);
echo '  ', qzngettext('file', 'files', 1), ' ', qzngettext('file', 'files', 3), ' ', qzpgettext('menu', 'Open'), "\n";

echo "a catalog without plural rule:\n";
qz_capture_warnings();
qzsetlocale('xx', 'app', $root);
foreach ([0, 1, 2] as $n) {
    $form = qzngettext('file', 'files', $n);
    echo "  $n $form\n";
}
qz_set_level(0);
qzsetlocale('ru', 'app', $root);
qzsetlocale('xx', 'app', $root);
echo '  ', qzngettext('file', 'files', 7), " (silent at level 0)\n";

echo "argument types:\n";
foreach ([fn () => qzngettext('a', 'b', 'many'), fn () => qzpgettext('a'), fn () => qznpgettext('a', 'b', 'c', [])] as $call) {
    try {
        $call();
    } catch (TypeError $e) {
        echo '  ', get_class($e), ': ', $e->getMessage(), "\n";
    }
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/plurals.scratch'); ?>
--EXPECT--
no selection:
  0 files / items
  1 file / item
  2 files / items
  Open
int(1)
  0: файлов, папка, пунктов
  1: файл, папка, пункт
  2: файла, папки, пункта
  4: файла, папки, пункта
  5: файлов, папка, пунктов
  11: файлов, папка, пунктов
  21: файл, папка, пункт
  22: файла, папки, пункта
  25: файлов, папка, пунктов
  101: файл, папка, пункт
  111: файлов, папка, пунктов
  1000000: файлов, папка, пунктов
  -1: файлов, папка, пунктов
  Открыть | Open | Открыть файл
  Открыть файл (a plain entry: its one translation)
  ghost ghosts ghosts
  файл | whole entry by its whole msgid
string(12) "файлов"
string(6) "plural"
string(14) "Открыть"
untranslated (en):
  file files Open
a catalog without plural rule:
  warning: qzngettext(): Plural-Forms unusable for: xx missing
  0 other
  1 one
  2 other
  other (silent at level 0)
argument types:
  TypeError: qzngettext(): Argument #3 ($n) must be of type int, string given
  ArgumentCountError: qzpgettext() expects exactly 2 arguments, 1 given
  TypeError: qznpgettext(): Argument #4 ($n) must be of type int, array given
