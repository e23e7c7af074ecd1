--TEST--
Real catalogs installed by Debian packages: every language of a domain selected in one process, in any order, translates every msgid, plural entries by their singular, and every missing key as PHP's gettext() does
--EXTENSIONS--
qzgettext
gettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
foreach (['coreutils', 'dpkg', 'tar', 'libc'] as $domain) {
    if (count(qz_languages_with('/usr/share/locale', $domain)) < 10) die("skip no catalogs of $domain installed");
}
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = '/usr/share/locale';
mt_srand(20261216);
foreach (['coreutils', 'dpkg', 'tar', 'libc'] as $domain) {
    $languages = qz_languages_with($root, $domain);
    shuffle($languages);
    if (qz_under_memory_checker()) {
        $languages = array_slice($languages, 0, 3);
    }
    // First selections in one random order, every one its own catalog.
    $indices = [];
    foreach ($languages as $language) {
        $indices[$language] = qzsetlocale($language, $domain, $root);
    }
    $loaded = array_filter($indices, fn ($index) => $index >= 1);
    printf("%s: %s\n", $domain, count($loaded) === count($languages) && count(array_unique($loaded)) === count($loaded)
        ? 'every language loaded, each with its own index' : 'not loaded: ' . json_encode($indices));

    // Then in another order, against PHP's gettext.
    shuffle($languages);
    $checked = 0;
    $wrong = [];
    foreach ($languages as $language) {
        $entries = qz_mo_entries("$root/$language/LC_MESSAGES/$domain.mo");
        if (qzsetlocale($language, $domain, $root) !== $indices[$language]) {
            $wrong[] = "$language: index changed";
        }
        qz_gettext_language($root, $domain, $language, qz_mo_charset($entries));
        foreach (array_keys($entries) as $msgid) {
            $msgid = (string) $msgid;
            // A plural entry by its singular, as gettext() finds it; gettext()
            // refuses keys longer than 4096 bytes.
            $nul = strpos($msgid, "\0");
            if ($nul !== false) {
                $msgid = substr($msgid, 0, $nul);
            }
            if (strlen($msgid) > 4000) {
                continue;
            }
            foreach ([$msgid, $msgid . ' (not in the catalog)'] as $key) {
                ++$checked;
                if (qzgettext($key) !== gettext($key)) {
                    $wrong[] = "$language: " . json_encode($key);
                }
            }
        }
    }
    printf("  %s\n", $wrong ? 'differences: ' . implode('; ', array_slice($wrong, 0, 5)) : 'same as gettext()');
    if ($checked < 1000) {
        echo "  only $checked keys checked\n";
    }
}
?>
--EXPECT--
coreutils: every language loaded, each with its own index
  same as gettext()
dpkg: every language loaded, each with its own index
  same as gettext()
tar: every language loaded, each with its own index
  same as gettext()
libc: every language loaded, each with its own index
  same as gettext()
