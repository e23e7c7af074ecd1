--TEST--
qzgettext.codeset=UTF-8: catalogs in other charsets (real ISO-8859 ones, made KOI8-R, EUC-JP, Shift_JIS and GB18030 ones) are converted once at load and translate as gettext() does after bind_textdomain_codeset(UTF-8); a translation that cannot be converted gives its msgid with one level-2 warning for the catalog; an unknown charset is used as stored with a level-1 warning
--EXTENSIONS--
qzgettext
gettext
--INI--
qzgettext.codeset=UTF-8
--SKIPIF--
<?php if (!is_executable('/usr/bin/iconv')) die('skip the iconv program makes the catalogs'); ?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';

function in_charset(string $utf8, string $charset): string
{
    $process = proc_open(['/usr/bin/iconv', '-f', 'UTF-8', '-t', $charset], [0 => ['pipe', 'r'], 1 => ['pipe', 'w']], $pipes);
    fwrite($pipes[0], $utf8);
    fclose($pipes[0]);
    $converted = stream_get_contents($pipes[1]);
    fclose($pipes[1]);
    proc_close($process);
    return $converted;
}

function same_as_gettext(string $root, string $language, string $domain, array $msgids): string
{
    qzsetlocale($language, $domain, $root);
    qz_gettext_language($root, $domain, $language, 'UTF-8');
    $differ = [];
    $translated = 0;
    foreach ($msgids as $msgid) {
        $msgid = explode("\0", (string) $msgid)[0];
        if (strlen($msgid) > 4000) {
            continue;
        }
        $ours = qzgettext($msgid);
        $translated += $ours !== $msgid;
        if ($ours !== gettext($msgid)) {
            $differ[] = json_encode($msgid) . ': ' . json_encode($ours) . ' instead of ' . json_encode(gettext($msgid));
        }
    }
    return $differ ? implode('; ', array_slice($differ, 0, 3)) : ($translated > 0 ? 'as gettext()' : 'nothing translated');
}

echo "made catalogs:\n";
$root = qz_scratch('codesets');
$texts = [
    'KOI8-R' => ['ru', ['Open' => 'Открыть', 'Close' => 'Закрыть', "file\0files" => "файл\0файла\0файлов"]],
    'EUC-JP' => ['ja', ['Open' => '開く', 'Close' => '閉じる', 'Kana' => 'ｶﾀｶﾅ']],
    'Shift_JIS' => ['ja_JP', ['Open' => '開く', 'Close' => 'ソフト表示', 'Table' => '表']],
    'GB18030' => ['zh_CN', ['Open' => '打开', 'Close' => '关闭', 'Rare' => '𠀀']],
    'ISO-8859-2' => ['pl', ['Open' => 'Otwórz', 'Close' => 'Zamknij źródło']],
];
foreach ($texts as $charset => [$language, $messages]) {
    $stored = ['' => "Content-Type: text/plain; charset=$charset\nPlural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n"];
    foreach ($messages as $msgid => $translation) {
        $stored[$msgid] = in_charset($translation, $charset);
    }
    qz_write_mo($root, $language, 'made', $stored);
    echo "  $charset: ", same_as_gettext($root, $language, 'made', array_keys($messages)), "\n";
    foreach ($messages as $msgid => $translation) {
        $msgid = explode("\0", (string) $msgid)[0];
        if (qzgettext($msgid) !== explode("\0", $translation)[0]) {
            echo "    $msgid: ", qzgettext($msgid), "\n";
        }
    }
}
qzsetlocale('ru', 'made', $root);
echo '  plural: ', qzngettext('file', 'files', 5), ' ', qzngettext('file', 'files', 2), "\n";

echo "a translation that is no EUC-JP (a lead byte alone):\n";
qz_write_mo($root, 'ja', 'broken', ['' => "Content-Type: text/plain; charset=EUC-JP\n",
    'Open' => in_charset('開く', 'EUC-JP'), 'Bad' => "\xa4", 'Close' => in_charset('閉じる', 'EUC-JP')]);
qz_capture_warnings();
qz_set_level(2);
qzsetlocale('ja', 'broken', $root);
qz_set_level(1);
$result = same_as_gettext($root, 'ja', 'broken', ['Open', 'Bad', 'Close']);
echo "  $result\n";
var_dump(qzgettext('Bad'));

echo "an unknown charset:\n";
qz_write_mo($root, 'de', 'unknown', ['' => "Content-Type: text/plain; charset=X-NOTHING-9\n", 'Open' => "\xd6ffnen"]);
var_dump(bin2hex(qzsetlocale('de', 'unknown', $root) === 1 ? qzgettext('Open') : ''));
restore_error_handler();

echo "real catalogs in other charsets:\n";
$real = '/usr/share/locale';
$found = 0;
foreach (['tar', 'gettext-tools', 'gettext-runtime', 'sed', 'grep', 'bash', 'diffutils'] as $domain) {
    foreach (qz_languages_with($real, $domain) as $language) {
        $path = "$real/$language/LC_MESSAGES/$domain.mo";
        $entries = qz_mo_entries($path);
        if (!preg_match('/^ISO-8859-\d+$/i', qz_mo_charset($entries)) || $found >= (qz_under_memory_checker() ? 2 : 12)) {
            continue;
        }
        ++$found;
        $result = same_as_gettext($real, $language, $domain, array_keys($entries));
        if ($result !== 'as gettext()') {
            echo "  $language $domain: $result\n";
        }
    }
}
echo $found > 0 ? "  every one as gettext()\n" : "  none installed\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/codesets.scratch'); ?>
--EXPECTF--
made catalogs:
  KOI8-R: as gettext()
  EUC-JP: as gettext()
  Shift_JIS: as gettext()
  GB18030: as gettext()
  ISO-8859-2: as gettext()
  plural: файлов файла
a translation that is no EUC-JP (a lead byte alone):
  warning: qzsetlocale(): Unconvertible translations in gettext file for: ja 1 not in UTF-8
  as gettext()
string(3) "Bad"
an unknown charset:
  warning: qzsetlocale(): Unknown charset in gettext file for: de Charset: X-NOTHING-9
string(12) "d666666e656e"
real catalogs in other charsets:
  every one as gettext()
