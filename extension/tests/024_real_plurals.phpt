--TEST--
Real catalogs with their own plural rules (one to six forms) and contexts: qzngettext, qzpgettext and qznpgettext give what ngettext() and gettext("context\x04msgid") give, for n from 0 to 1000 and beyond
--EXTENSIONS--
qzgettext
gettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
foreach (['ja', 'de', 'fr', 'ru', 'pl', 'cs', 'sl', 'ga'] as $language) {
    if (!is_file("/usr/share/locale/$language/LC_MESSAGES/coreutils.mo")) die("skip no $language catalog of coreutils");
}
if (!is_file('/usr/share/locale/de/LC_MESSAGES/dpkg.mo')) die('skip no dpkg catalogs');
if (!is_file('/usr/share/locale/ar/LC_MESSAGES/glib20.mo')) die('skip no glib catalogs (libglib2.0-data)');
?>
--INI--
qzgettext.logLevel=0
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = '/usr/share/locale';
$counts = [...range(0, 1000), 1001, 1011, 1021, 100000, 1000001, 2147483647, 2147483648, 4294967295,
    4294967296, 4294967297, PHP_INT_MAX, -1, -2, -21, PHP_INT_MIN];
if (qz_under_memory_checker()) {
    $counts = [...range(0, 120), 1001, 4294967297, PHP_INT_MAX, -1];
}
$cases = [
    'coreutils' => ['ja', 'de', 'fr', 'ru', 'pl', 'cs', 'sl', 'ga'],
    'tar' => ['ja', 'ru', 'ga'],
    'dpkg' => ['de', 'fr', 'pl', 'cs', 'ja'],
    'glib20' => ['ar', 'ru', 'pl', 'de'],
];
foreach ($cases as $domain => $languages) {
    foreach ($languages as $language) {
        $entries = qz_mo_entries("$root/$language/LC_MESSAGES/$domain.mo");
        qzsetlocale($language, $domain, $root);
        qz_gettext_language($root, $domain, $language, qz_mo_charset($entries));
        $plurals = 0;
        $contexts = 0;
        $wrong = [];
        foreach (array_keys($entries) as $msgid) {
            $msgid = (string) $msgid;
            $nul = strpos($msgid, "\0");
            $singular = $nul === false ? $msgid : substr($msgid, 0, $nul);
            $plural = $nul === false ? $singular . 's' : substr($msgid, $nul + 1);
            $bar = strpos($singular, "\x04");
            if ($bar !== false) {
                ++$contexts;
                [$context, $id] = [substr($singular, 0, $bar), substr($singular, $bar + 1)];
                if (qzpgettext($context, $id) !== gettext($singular)) {
                    $wrong[] = 'qzpgettext ' . json_encode($singular);
                }
                if (qzpgettext($context . '?', $id) !== $id) {
                    $wrong[] = 'qzpgettext of another context ' . json_encode($singular);
                }
            }
            if ($nul === false) {
                continue;
            }
            ++$plurals;
            foreach ($counts as $n) {
                $expected = ngettext($singular, $plural, $n);
                $got = $bar === false ? qzngettext($singular, $plural, $n)
                    : qznpgettext(substr($singular, 0, $bar), substr($singular, $bar + 1), $plural, $n);
                if ($got !== $expected) {
                    $wrong[] = json_encode($singular) . " n=$n: " . json_encode($got) . ' instead of ' . json_encode($expected);
                    break;
                }
            }
        }
        // Keys the catalog lacks: the singular for n == 1, the plural otherwise.
        foreach ([0, 1, 2, 5, -1, 4294967297] as $n) {
            if (qzngettext('no such file', 'no such files', $n) !== ngettext('no such file', 'no such files', $n)) {
                $wrong[] = "missing key, n=$n";
            }
        }
        printf("%s %s: %s\n", $domain, $language, $wrong ? implode('; ', array_slice($wrong, 0, 3))
            : ($plurals > 0 ? 'plurals' : 'no plurals') . ($contexts > 0 ? ' and contexts' : '') . ' as gettext');
    }
}
?>
--EXPECT--
coreutils ja: plurals as gettext
coreutils de: plurals as gettext
coreutils fr: plurals as gettext
coreutils ru: plurals as gettext
coreutils pl: plurals as gettext
coreutils cs: plurals as gettext
coreutils sl: plurals as gettext
coreutils ga: plurals as gettext
tar ja: plurals as gettext
tar ru: plurals as gettext
tar ga: plurals as gettext
dpkg de: plurals and contexts as gettext
dpkg fr: plurals and contexts as gettext
dpkg pl: plurals and contexts as gettext
dpkg cs: plurals and contexts as gettext
dpkg ja: plurals and contexts as gettext
glib20 ar: plurals and contexts as gettext
glib20 ru: plurals and contexts as gettext
glib20 pl: plurals and contexts as gettext
glib20 de: plurals and contexts as gettext
