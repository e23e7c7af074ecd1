--TEST--
UTF-8 names of every kind: directories and files made by the wide functions are the same names for PHP, read back, stat and list
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/wide_paths.inc';
$base = qz_scratch('wide_names');
qz_capture_path_warnings($base);

$names = [
    'ascii' => 'plain name',
    'accented' => 'Café crème à l\'œuvre',
    'cjk' => '中文目录',
    'emoji (outside the BMP)' => 'smile 😀',
    'mixed scripts' => 'Ωmega-日本-🎉-ü',
];
foreach ($names as $kind => $name) {
    $dir = "$base/$name";
    $file = "$dir/$name.txt";
    $text = "content of $kind: $name";
    $created = qzwcreatedirectory($dir);
    $out = qzwfopen($file, 'w');
    fwrite($out, $text);
    fclose($out);
    $in = qzwfopen($file, 'r');
    $back = fread($in, 1000);
    fclose($in);
    $status = qzwstat($file);
    echo "$kind:",
        ' created ', var_export($created, true),
        // PHP's own functions see the same name: no other spelling on disk.
        ', is_dir ', var_export(is_dir($dir), true),
        ', file_get_contents ', var_export(@file_get_contents("$base/$name/$name.txt") === $text, true),
        ', read back ', var_export($back === $text, true),
        ', stat size ', $status['size'], ' of ', strlen($text), "\n";
}

// Listing the folder gives every name back in UTF-8 with its terminator.
$id = qzwopendir($base);
$listed = array_map(fn ($n) => substr($n, 0, -1), qz_read_all($id));
qzwclosedir($id);
sort($listed);
$expected = array_merge(['.', '..'], array_values($names));
sort($expected);
echo 'listed = created: ', var_export($listed === $expected, true), "\n";

// Separators: slashes, backslashes and a mix reach the same file.
$name = $names['cjk'];
foreach (['slashes' => "$base/$name/$name.txt",
          'backslashes' => str_replace('/', '\\', "$base/$name/$name.txt"),
          'mixed' => "$base\\$name/$name.txt"] as $how => $path) {
    $in = qzwfopen($path, 'r');
    $status = qzwstat($path);
    echo "$how: ", fread($in, 100), ', size ', $status['size'], "\n";
    fclose($in);
}

// Ill-formed UTF-8 is converted, not refused: each bad byte becomes U+FFFD.
var_dump(qzwcreatedirectory("$base/bad\xff\xfename"));
var_dump(is_dir("$base/bad\u{FFFD}\u{FFFD}name"));
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/wide_names.scratch'); ?>
--EXPECT--
ascii: created true, is_dir true, file_get_contents true, read back true, stat size 28 of 28
accented: created true, is_dir true, file_get_contents true, read back true, stat size 45 of 45
cjk: created true, is_dir true, file_get_contents true, read back true, stat size 28 of 28
emoji (outside the BMP): created true, is_dir true, file_get_contents true, read back true, stat size 46 of 46
mixed scripts: created true, is_dir true, file_get_contents true, read back true, stat size 47 of 47
listed = created: true
slashes: content of cjk: 中文目录, size 28
backslashes: content of cjk: 中文目录, size 28
mixed: content of cjk: 中文目录, size 28
bool(true)
bool(true)
