--TEST--
Several text domains in one request, alternating message by message: qzdgettext, qzdngettext, qzdpgettext and qzdnpgettext give what PHP's dgettext and dngettext give on the real catalogs of coreutils, tar, dpkg and libc, in several languages
--EXTENSIONS--
qzgettext
gettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
$domains = ['coreutils', 'tar', 'dpkg', 'libc'];
$languages = array_intersect(...array_map(fn ($d) => qz_languages_with('/usr/share/locale', $d), $domains));
if (count($languages) < 5) die('skip too few languages with catalogs of coreutils, tar, dpkg and libc');
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$root = '/usr/share/locale';
$domains = ['coreutils', 'tar', 'dpkg', 'libc'];
$languages = array_values(array_intersect(...array_map(fn ($d) => qz_languages_with($root, $d), $domains)));
mt_srand(20261217);
shuffle($languages);
$languages = array_slice($languages, 0, qz_under_memory_checker() ? 2 : 8);

$checked = 0;
$wrong = [];
foreach ($languages as $language) {
    // PHP's gettext, every domain bound, the language from LANGUAGE.
    setlocale(LC_ALL, 'C.UTF-8');
    putenv("LANGUAGE=$language");
    $entries = [];
    foreach ($domains as $domain) {
        $entries[$domain] = array_keys(qz_mo_entries("$root/$language/LC_MESSAGES/$domain.mo"));
        bindtextdomain($domain, $root);
        bind_textdomain_codeset($domain, qz_mo_charset(qz_mo_entries("$root/$language/LC_MESSAGES/$domain.mo")));
    }
    textdomain('coreutils');
    qzsetlocale($language, 'coreutils', $root);

    // One message of each domain in turn, every msgid of every domain.
    $longest = max(array_map('count', $entries));
    for ($i = 0; $i < $longest; ++$i) {
        foreach ($domains as $domain) {
            if (!isset($entries[$domain][$i])) {
                continue;
            }
            $msgid = (string) $entries[$domain][$i];
            if (strlen($msgid) > 4000) {
                continue;
            }
            $nul = strpos($msgid, "\0");
            $context = strpos($msgid, "\4");
            $cases = [];
            if ($nul !== false) {
                [$singular, $plural] = explode("\0", $msgid, 2);
                foreach ([0, 1, 2, 5, 21, 101] as $n) {
                    if ($context === false) {
                        $cases[] = ["dngettext $n", qzdngettext($domain, $singular, $plural, $n),
                            dngettext($domain, $singular, $plural, $n)];
                    } else {
                        [$ctx, $id] = explode("\4", $singular, 2);
                        $cases[] = ["dnpgettext $n", qzdnpgettext($domain, $ctx, $id, $plural, $n),
                            dngettext($domain, $singular, $plural, $n)];
                    }
                }
                $msgid = $singular;
            }
            if ($context !== false) {
                [$ctx, $id] = explode("\4", $msgid, 2);
                $cases[] = ['dpgettext', qzdpgettext($domain, $ctx, $id), dgettext($domain, $msgid)];
            }
            $cases[] = ['dgettext', qzdgettext($domain, $msgid), dgettext($domain, $msgid)];
            $cases[] = ['dgettext, missing', qzdgettext($domain, "$msgid (missing)"), dgettext($domain, "$msgid (missing)")];
            // The default domain stays coreutils throughout.
            $cases[] = ['gettext', qzgettext($msgid), gettext($msgid)];
            foreach ($cases as [$what, $got, $want]) {
                ++$checked;
                if ($got !== $want) {
                    $wrong[] = "$language $domain $what " . json_encode($msgid) . ': ' . json_encode($got) . ' instead of ' . json_encode($want);
                }
            }
        }
    }
}
echo $wrong ? 'differences: ' . implode("\n", array_slice($wrong, 0, 10)) : 'same as gettext()', "\n";
echo $checked > (qz_under_memory_checker() ? 1000 : 20000) ? 'many checked' : "only $checked checked", "\n";
?>
--EXPECT--
same as gettext()
many checked
