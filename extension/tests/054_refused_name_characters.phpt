--TEST--
Names with characters Windows refuses (* ? < > | ") are refused by every UTF-8 path function and by catalog opens, as on Windows: nothing created, nothing found, even where the file system here holds such a name
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/wide_paths.inc';
$base = qz_scratch('refused_names');
qz_capture_path_warnings($base);
qz_set_level(2);
// Made by PHP's own functions where the file system allows such names.
$made_here = PHP_OS_FAMILY !== 'Windows';
$characters = ['*', '?', '<', '>', '|', '"'];
foreach ($characters as $c) {
    $name = "a{$c}b";
    if ($made_here) {
        file_put_contents("$base/$name", 'made by PHP');
        mkdir("$base/folder $name");
        qz_write_mo("$base/locale", 'de', "app $name", ['Hello' => "Hallo ($name)"]);
        qz_write_mo("$base/locale", "de $name", 'app', ['Hello' => "Hallo ($name)"]);
    }
    echo "-- $name\n";
    qz_show_call('qzwcreatedirectory(new)', fn () => qzwcreatedirectory("$base/new $name"));
    qz_show_call('qzwfopen(new, w)', fn () => qzwfopen("$base/new $name", 'w'));
    qz_show_call('qzwfopen(existing, r)', fn () => qzwfopen("$base/$name", 'r'));
    qz_show_call('qzwstat(existing)', fn () => is_array(qzwstat("$base/$name")));
    qz_show_call('qzwopendir(existing folder)', fn () => qzwopendir("$base/folder $name"));
    qz_show_call('qzsetlocale(domain)', fn () => qzsetlocale('de', "app $name", "$base/locale"));
    qz_show_call('qzsetlocale(locale)', fn () => qzsetlocale("de $name", 'app', "$base/locale"));
}
$made = array_filter(scandir($base), fn ($entry) => str_starts_with($entry, 'new '));
echo 'made by the module: ', count($made), "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/refused_names.scratch'); ?>
--EXPECTF--
-- a*b
qzwcreatedirectory(new): false
  warning: qzwfopen(): Failed opening BASE\new a*b
qzwfopen(new, w): false
  warning: qzwfopen(): Failed opening BASE\a*b
qzwfopen(existing, r): false
qzwstat(existing): false
  warning: qzwopendir(): Failed opening BASE\folder a*b\*
qzwopendir(existing folder): false
  warning: qzsetlocale(): Failed to open gettext file for: de Filename: BASE%clocale%cde%cLC_MESSAGES%capp a*b.mo
qzsetlocale(domain): 0
  warning: qzsetlocale(): Failed to open gettext file for: de a*b Filename: BASE%clocale%cde a*b%cLC_MESSAGES%capp.mo
qzsetlocale(locale): 0
-- a?b
qzwcreatedirectory(new): false
  warning: qzwfopen(): Failed opening BASE\new a?b
qzwfopen(new, w): false
  warning: qzwfopen(): Failed opening BASE\a?b
qzwfopen(existing, r): false
qzwstat(existing): false
  warning: qzwopendir(): Failed opening BASE\folder a?b\*
qzwopendir(existing folder): false
  warning: qzsetlocale(): Failed to open gettext file for: de Filename: BASE%clocale%cde%cLC_MESSAGES%capp a?b.mo
qzsetlocale(domain): 0
  warning: qzsetlocale(): Failed to open gettext file for: de a?b Filename: BASE%clocale%cde a?b%cLC_MESSAGES%capp.mo
qzsetlocale(locale): 0
-- a<b
qzwcreatedirectory(new): false
  warning: qzwfopen(): Failed opening BASE\new a<b
qzwfopen(new, w): false
  warning: qzwfopen(): Failed opening BASE\a<b
qzwfopen(existing, r): false
qzwstat(existing): false
  warning: qzwopendir(): Failed opening BASE\folder a<b\*
qzwopendir(existing folder): false
  warning: qzsetlocale(): Failed to open gettext file for: de Filename: BASE%clocale%cde%cLC_MESSAGES%capp a<b.mo
qzsetlocale(domain): 0
  warning: qzsetlocale(): Failed to open gettext file for: de a<b Filename: BASE%clocale%cde a<b%cLC_MESSAGES%capp.mo
qzsetlocale(locale): 0
-- a>b
qzwcreatedirectory(new): false
  warning: qzwfopen(): Failed opening BASE\new a>b
qzwfopen(new, w): false
  warning: qzwfopen(): Failed opening BASE\a>b
qzwfopen(existing, r): false
qzwstat(existing): false
  warning: qzwopendir(): Failed opening BASE\folder a>b\*
qzwopendir(existing folder): false
  warning: qzsetlocale(): Failed to open gettext file for: de Filename: BASE%clocale%cde%cLC_MESSAGES%capp a>b.mo
qzsetlocale(domain): 0
  warning: qzsetlocale(): Failed to open gettext file for: de a>b Filename: BASE%clocale%cde a>b%cLC_MESSAGES%capp.mo
qzsetlocale(locale): 0
-- a|b
qzwcreatedirectory(new): false
  warning: qzwfopen(): Failed opening BASE\new a|b
qzwfopen(new, w): false
  warning: qzwfopen(): Failed opening BASE\a|b
qzwfopen(existing, r): false
qzwstat(existing): false
  warning: qzwopendir(): Failed opening BASE\folder a|b\*
qzwopendir(existing folder): false
  warning: qzsetlocale(): Failed to open gettext file for: de Filename: BASE%clocale%cde%cLC_MESSAGES%capp a|b.mo
qzsetlocale(domain): 0
  warning: qzsetlocale(): Failed to open gettext file for: de a|b Filename: BASE%clocale%cde a|b%cLC_MESSAGES%capp.mo
qzsetlocale(locale): 0
-- a"b
qzwcreatedirectory(new): false
  warning: qzwfopen(): Failed opening BASE\new a"b
qzwfopen(new, w): false
  warning: qzwfopen(): Failed opening BASE\a"b
qzwfopen(existing, r): false
qzwstat(existing): false
  warning: qzwopendir(): Failed opening BASE\folder a"b\*
qzwopendir(existing folder): false
  warning: qzsetlocale(): Failed to open gettext file for: de Filename: BASE%clocale%cde%cLC_MESSAGES%capp a"b.mo
qzsetlocale(domain): 0
  warning: qzsetlocale(): Failed to open gettext file for: de a"b Filename: BASE%clocale%cde a"b%cLC_MESSAGES%capp.mo
qzsetlocale(locale): 0
made by the module: 0
