<?php
// Lists a folder of files with non-ASCII names through the module's UTF-8
// path functions, which reach the file system through the wide-character
// (UTF-16) Windows calls.
// Usage: php -d extension=qzgettext.so wide-files.php

if (!extension_loaded('qzgettext')) {
    fwrite(STDERR, "the qzgettext module is not loaded\n");
    exit(1);
}

$folder = sys_get_temp_dir() . '/qzgettext-demo-' . getmypid();
if (!qzwcreatedirectory($folder)) {
    fwrite(STDERR, "cannot create $folder\n");
    exit(1);
}
$files = [
    'café crème.txt' => "Un café crème, s'il vous plaît.\n",
    '日本語のメモ.txt' => "お茶をください。\n",
    '😀 smile.txt' => "Characters outside the BMP travel as surrogate pairs.\n",
    'Ελληνικά.txt' => "Καλημέρα!\n",
];
foreach ($files as $name => $text) {
    $stream = qzwfopen("$folder/$name", 'w');
    fwrite($stream, $text);
    fclose($stream);
}
qzwcreatedirectory("$folder/Ünïcödé folder");

echo "== Listed through qzwopendir/qzwreaddir\n";
$listing = qzwopendir($folder);
$names = [];
while (($entry = qzwreaddir($listing)) !== false) {
    // Every name comes with a trailing NUL character.
    $name = substr($entry, 0, -1);
    if ($name !== '.' && $name !== '..') {
        $names[] = $name;
    }
}
qzwclosedir($listing);
// The names come in the file system's order; sorted for the eye.
sort($names);
foreach ($names as $name) {
    $status = qzwstat("$folder/$name");
    $kind = ($status['mode'] & 0170000) === 0040000 ? 'folder' : sprintf('%3d bytes', $status['size']);
    echo str_pad($kind, 10), ' ', $name, "\n";
}

$first = 'café crème.txt';
$stream = qzwfopen("$folder/$first", 'r');
echo "== Read through qzwfopen: $first\n", fread($stream, 1000);
fclose($stream);

foreach ($names as $name) {
    is_dir("$folder/$name") ? rmdir("$folder/$name") : unlink("$folder/$name");
}
rmdir($folder);
