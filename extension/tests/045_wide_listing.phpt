--TEST--
qzwopendir/qzwreaddir: every entry once, in UTF-8 with one trailing NUL; false at the end, without a warning; a returned name appended to its folder reaches the entry
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/wide_paths.inc';
$base = qz_scratch('wide_listing');
qz_capture_path_warnings($base);
$files = ['a.txt' => 'A', 'Zebra.txt' => 'stripes', 'été.txt' => 'summer', '中文.txt' => 'Chinese',
    '😀.txt' => 'smile'];
foreach ($files as $name => $text) {
    file_put_contents("$base/$name", $text);
}
mkdir("$base/sous-dossier 🎉");
file_put_contents("$base/sous-dossier 🎉/inner.txt", 'inside');

echo "-- listing\n";
$id = qzwopendir($base);
$names = qz_read_all($id);
sort($names);
foreach ($names as $name) {
    echo '  ', qz_show_name($name), "\n";
}
// The end of a listing is no error, and it stays at its end.
echo 'after the end: ', qz_show_name(qzwreaddir($id)), ', again: ', qz_show_name(qzwreaddir($id)), "\n";

echo "-- names appended to the folder\n";
foreach ($names as $name) {
    $path = "$base/$name";
    $status = qzwstat($path);
    $kind = ($status['mode'] & 0170000) === 0040000 ? 'directory' : 'file';
    if ($kind === 'file') {
        $in = qzwfopen($path, 'r');
        $content = fread($in, 100);
        fclose($in);
        $check = $content === $files[substr($name, 0, -1)] ? 'content matches' : "content '$content'";
        echo '  ', qz_show_name($name), ": $kind of ", $status['size'], " bytes, $check\n";
    } else {
        echo '  ', qz_show_name($name), ": $kind\n";
    }
}
// For a listing too the name's NUL ends the path: the folder is listed.
$entry = qzwopendir("$base/" . $names[array_search("sous-dossier 🎉\0", $names)]);
echo 'listing of a returned name: ', implode(', ', array_map('qz_show_name', qz_read_all($entry))), "\n";
qzwclosedir($entry);

echo "-- a subfolder by its own path\n";
$sub = qzwopendir("$base/sous-dossier 🎉/");
echo '  ', implode(', ', array_map('qz_show_name', qz_read_all($sub))), "\n";
qzwclosedir($sub);
qzwclosedir($id);

echo "-- qzwcreatedirectory\n";
$cases = [
    'new' => "$base/nouveau",
    'exists already' => "$base/nouveau",
    'a file of that name' => "$base/a.txt",
    'parent missing' => "$base/missing/child",
    'empty' => '',
    'NUL inside' => "$base/court\0long",
    'NUL at the end' => "$base/fin\0",
];
foreach ($cases as $what => $path) {
    $result = qzwcreatedirectory($path);
    echo "  $what: ", var_export($result, true), "\n";
}
echo '  no parent made: ', var_export(!file_exists("$base/missing"), true), "\n";
echo '  name before the NUL made: ', var_export(is_dir("$base/court"), true), "\n";
echo '  name ended by the NUL made: ', var_export(is_dir("$base/fin"), true), "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/wide_listing.scratch'); ?>
--EXPECT--
-- listing
  ".\0" (2)
  "..\0" (3)
  "Zebra.txt\0" (10)
  "a.txt\0" (6)
  "sous-dossier 🎉\0" (18)
  "été.txt\0" (10)
  "中文.txt\0" (11)
  "😀.txt\0" (9)
after the end: false, again: false
-- names appended to the folder
  ".\0" (2): directory
  "..\0" (3): directory
  "Zebra.txt\0" (10): file of 7 bytes, content matches
  "a.txt\0" (6): file of 1 bytes, content matches
  "sous-dossier 🎉\0" (18): directory
  "été.txt\0" (10): file of 6 bytes, content matches
  "中文.txt\0" (11): file of 7 bytes, content matches
  "😀.txt\0" (9): file of 5 bytes, content matches
listing of a returned name: ".\0" (2), "..\0" (3), "inner.txt\0" (10)
-- a subfolder by its own path
  ".\0" (2), "..\0" (3), "inner.txt\0" (10)
-- qzwcreatedirectory
  new: true
  exists already: false
  a file of that name: false
  parent missing: false
  empty: false
  NUL inside: false
  NUL at the end: true
  no parent made: true
  name before the NUL made: false
  name ended by the NUL made: true
