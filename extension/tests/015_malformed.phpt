--TEST--
Broken catalogs: wrong magic, truncated files, counts and offsets beyond the file
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = qz_scratch('malformed');
$messages = ['Hello' => 'Hallo', 'World' => 'Welt', 'Yes' => 'Ja'];
$good = qz_mo_bytes($messages);
$cases = [
    'big' => qz_mo_bytes($messages, ['big_endian' => true]),
    'zero' => qz_mo_bytes($messages, ['magic' => 0]),
    'text' => "msgid \"Hello\"\nmsgstr \"Hallo\"\n",
    'empty' => '',
    'magic' => substr($good, 0, 4),
    'header' => substr($good, 0, 27),
    'table' => substr($good, 0, 28 + 8 * 3 + 4),
    'strings' => substr($good, 0, strlen($good) - 3),
    'count' => qz_mo_bytes($messages, ['count' => 0x7fffffff]),
    'wrap' => qz_mo_bytes($messages, ['count' => 0x20000001]),
    'offset' => qz_mo_bytes($messages, ['string_offset_shift' => 4096]),
];
qz_write_mo($root, 'de', 'app', $messages);
foreach ($cases as $language => $bytes) {
    file_put_contents(qz_catalog_path($root, $language, 'app'), $bytes);
}
qz_write_mo($root, 'fr', 'app', ['Hello' => 'Bonjour', 'World' => 'Monde', 'Yes' => 'Oui']);

qz_capture_warnings();
echo 'de: ', qzsetlocale('de', 'app', $root), ' ', qzgettext('World'), "\n";
foreach (array_keys($cases) as $language) {
    echo "$language:\n";
    $result = qzsetlocale($language, 'app', $root);
    echo '  => ', var_export($result, true), ', ', qzgettext('World'), "\n";
}
echo 'fr: ', qzsetlocale('fr', 'app', $root), ' ', qzgettext('World'), "\n";
echo 'de: ', qzsetlocale('de', 'app', $root), ' ', qzgettext('World'), "\n";
echo "nothing at level 0:\n";
ini_set('qzgettext.logLevel', '0');
var_dump(qzsetlocale('big', 'app', $root), qzsetlocale('header', 'app', $root));
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/malformed.scratch'); ?>
--EXPECTF--
de: 1 Welt
big:
  warning: qzsetlocale(): Bad magic for gettext file for: big Magic Number: de120495
  => 0, World
zero:
  warning: qzsetlocale(): Bad magic for gettext file for: zero Magic Number: 0
  => 0, World
text:
  warning: qzsetlocale(): Bad magic for gettext file for: text Magic Number: 6967736d
  => 0, World
empty:
  warning: qzsetlocale(): Malformed gettext file for: empty %s
  => 0, World
magic:
  warning: qzsetlocale(): Malformed gettext file for: magic %s
  => 0, World
header:
  warning: qzsetlocale(): Malformed gettext file for: header %s
  => 0, World
table:
  warning: qzsetlocale(): Malformed gettext file for: table %s
  => 0, World
strings:
  warning: qzsetlocale(): Malformed gettext file for: strings %s
  => 0, World
count:
  warning: qzsetlocale(): Malformed gettext file for: count %s
  => 0, World
wrap:
  warning: qzsetlocale(): Malformed gettext file for: wrap %s
  => 0, World
offset:
  warning: qzsetlocale(): Malformed gettext file for: offset %s
  => 0, World
fr: 2 Monde
de: 1 Welt
nothing at level 0:
int(0)
int(0)
