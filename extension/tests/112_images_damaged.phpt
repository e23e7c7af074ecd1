--TEST--
Compiled catalog images: an image cut short, written to since it was made, replaced by a copy, by something else, by a link or by another user's file is never used as it is: the next process answers from the catalog file (or from the copy, once checked whole), puts a sound image in its place, and the process after maps that one; no warning, one image in the folder
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (!qz_child_available()) die('skip QZ_TEST_PHP and QZ_TEST_MODULE not set');
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$base = qz_scratch('images_damaged');
qz_write_mo("$base/locale", 'de', 'shop', [
    '' => "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=n != 1;\n",
    'Cancel' => 'Abbrechen',
    'A message long enough to lie outside the index slots' => 'Eine Meldung, die lang genug ist',
    "%d file\0%d files" => "%d Datei\0%d Dateien",
]);
$page = <<<'PHP'
set_error_handler(function (int $type, string $message): bool {
    echo "  warning: $message\n";
    return true;
});
qzsetlocale('de', 'shop', $argv[1]);
echo '  ', qzgettext('Cancel'), ' / ', qzgettext('A message long enough to lie outside the index slots'),
    ' / ', qzngettext('%d file', '%d files', 3), ' (', qzcatalogstatus()['catalogs'][0]['shared'] ? 'shared' : 'private', ")\n";
PHP;
$folder = "$base/cache";
$run = function () use ($page, $base, $folder): void {
    echo qz_run_php(['qzgettext.cacheDirectory' => $folder], $page, $base, ["$base/locale"]);
};
$image = function () use ($folder): string {
    $images = glob("$folder/*.qzimg");
    return count($images) === 1 ? $images[0] : count($images) . ' images';
};
// Changes the first place where `$text` lies in the file, in place.
$change_in_place = function (string $path, string $text, string $into): void {
    $at = strpos(file_get_contents($path), $text);
    $file = fopen($path, 'r+');
    fseek($file, $at);
    fwrite($file, $into);
    fclose($file);
};

echo "first process:\n";
$run();
$made = $image();
$damages = [
    'cut short' => function (string $path): void {
        $file = fopen($path, 'r+');
        ftruncate($file, filesize($path) - 64);
        fclose($file);
    },
    'a translation written to' => fn(string $path) => $change_in_place($path, 'Abbrechen', 'Abbruch!!'),
    'a long msgid written to' => fn(string $path) => $change_in_place($path, 'long enough to lie outside',
                                                                       'LONG ENOUGH TO LIE OUTSIDE'),
    'a copy of the sound image' => function (string $path): void {
        copy($path, "$path.copy");
        rename("$path.copy", $path);
    },
    'something else' => fn(string $path) => file_put_contents($path, str_repeat("\0", 4096)),
    'a link to a sound image' => function (string $path): void {
        copy($path, dirname($path, 2) . '/elsewhere.qzimg');
        unlink($path);
        symlink(dirname($path, 2) . '/elsewhere.qzimg', $path);
    },
    'a file of another user' => function (string $path): void {
        touch("$path.probe");
        $root = fileowner("$path.probe") === 0;
        unlink("$path.probe");
        if ($root) {
            chown($path, 65534);  // nobody's uid: a static PHP may find no user by name
        } else {
            // Not root: a file others may write to is refused as well.
            chmod($path, 0666);
        }
    },
];
foreach ($damages as $what => $damage) {
    clearstatcache();
    $damage($image());
    echo "$what, then:\n";
    $run();
    clearstatcache();
    echo '  a sound image in its place: ', var_export($image() === $made, true), "\n";
    $run();
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/images_damaged.scratch'); ?>
--EXPECT--
first process:
  Abbrechen / Eine Meldung, die lang genug ist / %d Dateien (shared)
cut short, then:
  Abbrechen / Eine Meldung, die lang genug ist / %d Dateien (shared)
  a sound image in its place: true
  Abbrechen / Eine Meldung, die lang genug ist / %d Dateien (shared)
a translation written to, then:
  Abbrechen / Eine Meldung, die lang genug ist / %d Dateien (shared)
  a sound image in its place: true
  Abbrechen / Eine Meldung, die lang genug ist / %d Dateien (shared)
a long msgid written to, then:
  Abbrechen / Eine Meldung, die lang genug ist / %d Dateien (shared)
  a sound image in its place: true
  Abbrechen / Eine Meldung, die lang genug ist / %d Dateien (shared)
a copy of the sound image, then:
  Abbrechen / Eine Meldung, die lang genug ist / %d Dateien (shared)
  a sound image in its place: true
  Abbrechen / Eine Meldung, die lang genug ist / %d Dateien (shared)
something else, then:
  Abbrechen / Eine Meldung, die lang genug ist / %d Dateien (shared)
  a sound image in its place: true
  Abbrechen / Eine Meldung, die lang genug ist / %d Dateien (shared)
a link to a sound image, then:
  Abbrechen / Eine Meldung, die lang genug ist / %d Dateien (shared)
  a sound image in its place: true
  Abbrechen / Eine Meldung, die lang genug ist / %d Dateien (shared)
a file of another user, then:
  Abbrechen / Eine Meldung, die lang genug ist / %d Dateien (shared)
  a sound image in its place: true
  Abbrechen / Eine Meldung, die lang genug ist / %d Dateien (shared)
