--TEST--
qzgettext.codeset: Plural-Forms is read from the header as stored, before the conversion, as glibc reads it: a header that cannot be converted (bytes no EUC-JP holds in Last-Translator) still gives its rule, compared with glibc's ngettext after bind_textdomain_codeset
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

function in_euc_jp(string $utf8): string
{
    $process = proc_open(['/usr/bin/iconv', '-f', 'UTF-8', '-t', 'EUC-JP'], [0 => ['pipe', 'r'], 1 => ['pipe', 'w']], $pipes);
    fwrite($pipes[0], $utf8);
    fclose($pipes[0]);
    $converted = stream_get_contents($pipes[1]);
    fclose($pipes[1]);
    proc_close($process);
    return $converted;
}

$root = qz_scratch('plural_as_stored');
$rule = "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n==2 ? 1 : 2);\n";
foreach (['clean' => "Last-Translator: Tanaka\n", 'broken' => "Last-Translator: \xff\xfe\n"] as $domain => $translator) {
    qz_write_mo($root, 'ja', $domain, [
        '' => "Content-Type: text/plain; charset=EUC-JP\n$translator$rule",
        "file\0files" => in_euc_jp("一つ\0二つ\0たくさん"),
    ]);
}
qz_capture_warnings();
foreach (['clean', 'broken'] as $domain) {
    echo "$domain header:\n";
    qz_set_level(2);
    qzsetlocale('ja', $domain, $root);
    qz_set_level(1);
    qz_gettext_language($root, $domain, 'ja', 'UTF-8');
    foreach ([1, 2, 5] as $n) {
        $ours = qzngettext('file', 'files', $n);
        $theirs = ngettext('file', 'files', $n);
        echo "  $n: $ours", $ours === $theirs ? ', as glibc' : ", glibc $theirs", "\n";
    }
    $ours = qzgettext('');
    echo '  the header: ', $ours === gettext('') ? 'as glibc' : 'not as glibc', ', ', $ours === '' ? 'none' : 'given', "\n";
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/plural_as_stored.scratch'); ?>
--EXPECT--
clean header:
  1: 一つ, as glibc
  2: 二つ, as glibc
  5: たくさん, as glibc
  the header: as glibc, given
broken header:
  warning: qzsetlocale(): Unconvertible translations in gettext file for: ja 1 not in UTF-8
  1: 一つ, as glibc
  2: 二つ, as glibc
  5: たくさん, as glibc
  the header: as glibc, none
