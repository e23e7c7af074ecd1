--TEST--
qzgettext.localeFallback: a locale read as GNU gettext reads LANGUAGE (names with territory, codeset and modifier, empty parts, lists where the first language lacks messages, "C" in a list, "en" a language like others) translates every message as glibc's gettext() does under the same LANGUAGE, on made catalogs and on real ones
--EXTENSIONS--
qzgettext
gettext
--INI--
qzgettext.localeFallback=1
qzgettext.codeset=UTF-8
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (count(qz_languages_with('/usr/share/locale', 'coreutils')) < 10) die('skip no catalogs of coreutils installed');
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';

// glibc's answer under LANGUAGE=$list, for a domain it has not looked in
// before: once glibc has found a folder for a domain it may skip folders
// of a codeset spelled otherwise, so each made case gets domains of its own.
function gnu_gettext(string $root, string $domain, string $list, string $msgid): string
{
    setlocale(LC_ALL, 'C.UTF-8');
    putenv("LANGUAGE=$list");
    bindtextdomain($domain, $root);
    bind_textdomain_codeset($domain, 'UTF-8');
    return dgettext($domain, $msgid);
}

echo "made catalogs:\n";
$root = qz_scratch('locale_chains');
$folders = [
    'de' => ['Open' => 'Öffnen (de)', 'Close' => 'Schließen (de)', 'Save' => 'Speichern (de)', 'Quit' => 'Beenden (de)'],
    'de_DE' => ['Open' => 'Öffnen (de_DE)', 'Close' => 'Schließen (de_DE)'],
    'de_DE.utf8' => ['Open' => 'Öffnen (de_DE.utf8)'],
    'de@euro' => ['Save' => 'Speichern (de@euro)'],
    'de_AT' => ['Close' => 'Zumachen (de_AT)'],
    'sr@latin' => ['Open' => 'Otvori (sr@latin)'],
    'sr' => ['Open' => 'Отвори (sr)', 'Quit' => 'Изађи (sr)'],
    'pt' => ['Open' => 'Abrir (pt)', 'Save' => 'Guardar (pt)'],
    'pt_BR' => ['Save' => 'Salvar (pt_BR)'],
    'en' => ['Close' => 'Close (en)', 'Quit' => 'Quit (en)'],
];
$lists = ['de_DE.UTF-8@euro', 'de_DE.UTF-8', 'de_AT:de', 'de_AT.ISO-8859-1', 'de_CH:de_AT:de', 'sr_RS@latin',
    'sr_RS.UTF-8@latin:de', 'pt_BR:pt', 'pt_PT:pt_BR', 'C:de', 'de_AT:C:de', 'POSIX', 'xx_YY:de_AT', '::de_AT::de::',
    'xx:yy', 'de.UTF-8', 'pt:en:de', 'en:de', 'de_AT:en', 'de_AT.', 'de_AT.@euro', 'de.', 'de_AT..:pt'];
$case = 0;
$wrong = [];
foreach ($lists as $list) {
    foreach (['Open', 'Close', 'Save', 'Quit', 'Help'] as $msgid) {
        $domain = 'case' . $case++;
        foreach ($folders as $folder => $messages) {
            qz_write_mo($root, $folder, $domain, $messages);
        }
        qzsetlocale($list, $domain, $root);
        $ours = qzgettext($msgid);
        $theirs = gnu_gettext($root, $domain, $list, $msgid);
        if ($ours !== $theirs) {
            $wrong[] = "$list $msgid: $ours instead of $theirs";
        }
    }
}
echo $wrong ? implode("\n", $wrong) : "  every answer as glibc's", "\n";

echo "real catalogs:\n";
$real = '/usr/share/locale';
$have = array_flip(qz_languages_with($real, 'coreutils'));
$lists = ['de_DE.UTF-8', 'fr_FR.UTF-8@euro', 'pt_BR.UTF-8:pt', 'zh_TW.UTF-8:zh_CN', 'sv_FI:fi', 'nb_NO:da:sv',
    'xx_YY.UTF-8:de', 'C:fr', 'ja_JP.eucJP', 'sr_RS@latin'];
$msgids = array_keys(qz_mo_entries("$real/de/LC_MESSAGES/coreutils.mo"));
$msgids = array_map(fn ($m) => explode("\0", (string) $m)[0], $msgids);
$msgids = array_slice($msgids, 0, qz_under_memory_checker() ? 50 : count($msgids));
foreach ($lists as $list) {
    qzsetlocale($list, 'coreutils', $real);
    setlocale(LC_ALL, 'C.UTF-8');
    putenv("LANGUAGE=$list");
    bindtextdomain('coreutils', $real);
    bind_textdomain_codeset('coreutils', 'UTF-8');
    textdomain('coreutils');
    $differ = 0;
    $translated = 0;
    foreach ($msgids as $msgid) {
        if (strlen($msgid) > 4000) {
            continue;
        }
        $ours = qzgettext($msgid);
        $differ += $ours !== gettext($msgid);
        $translated += $ours !== $msgid;
    }
    printf("  %s: %s\n", $list, $differ === 0 ? ($translated > 0 ? 'as gettext()' : 'untranslated, as gettext()') : "$differ differ");
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/locale_chains.scratch'); ?>
--EXPECT--
made catalogs:
  every answer as glibc's
real catalogs:
  de_DE.UTF-8: as gettext()
  fr_FR.UTF-8@euro: as gettext()
  pt_BR.UTF-8:pt: as gettext()
  zh_TW.UTF-8:zh_CN: as gettext()
  sv_FI:fi: as gettext()
  nb_NO:da:sv: as gettext()
  xx_YY.UTF-8:de: as gettext()
  C:fr: untranslated, as gettext()
  ja_JP.eucJP: as gettext()
  sr_RS@latin: as gettext()
