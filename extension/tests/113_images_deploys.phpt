--TEST--
Compiled catalog images across deploys: each new version of a catalog file (replaced by rename, or rewritten in place) gets an image of its own, written by the first process that reads it and mapped by the others after qzreloadcatalogs(); the images of versions no longer on disk leave the folder as the next one is written, so that after many deploys it holds the current version's image and no temporary file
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
$base = qz_scratch('images_deploys');
$live = qz_catalog_path("$base/locale", 'de', 'live');
$other = qz_catalog_path("$base/locale", 'fr', 'live');
function catalog_bytes(string $hello): string
{
    return qz_mo_bytes(['' => "Content-Type: text/plain; charset=UTF-8\n", 'Hello' => $hello]);
}
function deploy(string $path, string $hello): void
{
    file_put_contents("$path.new", catalog_bytes($hello));
    rename("$path.new", $path);
}
deploy($live, 'Hallo 1');
deploy($other, 'Bonjour');
file_put_contents("$base/page.php", <<<'PHP'
<?php
qzsetlocale($_GET['lang'], 'live', __DIR__ . '/locale');
$rows = array_filter(qzcatalogstatus()['catalogs'], fn($row) => $row['language'] === $_GET['lang']);
echo qzgettext('Hello'), ' (', array_values($rows)[0]['shared'] ? 'shared' : 'private', ")\n";
PHP);
file_put_contents("$base/reload.php", "<?php qzreloadcatalogs();");
$shared = ['qzgettext.cacheDirectory' => "$base/cache"];
$servers = ['a' => new qz_web_server($base, $shared), 'b' => new qz_web_server($base, $shared)];
$folder = function () use ($base): string {
    $names = array_map('basename', glob("$base/cache/*"));
    $images = count(array_filter($names, fn($name) => str_ends_with($name, '.qzimg')));
    $others = array_values(array_filter($names, fn($name) => !str_ends_with($name, '.qzimg')));
    return "$images images, besides: " . implode(' ', $others);
};
$serve = function (string $when) use ($servers, $folder): void {
    echo "$when:\n";
    foreach ($servers as $name => $server) {
        echo "  $name: ", $server->fetch('page.php?lang=de'), "  $name fr: ", $server->fetch('page.php?lang=fr');
    }
    echo '  folder: ', $folder(), "\n";
};
$serve('first requests');
for ($version = 2; $version <= 6; ++$version) {
    deploy($live, "Hallo $version");
    $servers['a']->fetch('reload.php');
    $serve("deploy $version by rename, reloaded");
}
// Rewritten in place: the same file, another size and write time.
file_put_contents($live, catalog_bytes('Hallo sieben'));
touch($live, time() + 10);
$servers['b']->fetch('reload.php');
$serve('rewritten in place, reloaded');
foreach ($servers as $server) {
    echo $server->stop();
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/images_deploys.scratch'); ?>
--EXPECT--
first requests:
  a: Hallo 1 (shared)
  a fr: Bonjour (shared)
  b: Hallo 1 (shared)
  b fr: Bonjour (shared)
  folder: 2 images, besides: reload-generation
deploy 2 by rename, reloaded:
  a: Hallo 2 (shared)
  a fr: Bonjour (shared)
  b: Hallo 2 (shared)
  b fr: Bonjour (shared)
  folder: 2 images, besides: reload-generation
deploy 3 by rename, reloaded:
  a: Hallo 3 (shared)
  a fr: Bonjour (shared)
  b: Hallo 3 (shared)
  b fr: Bonjour (shared)
  folder: 2 images, besides: reload-generation
deploy 4 by rename, reloaded:
  a: Hallo 4 (shared)
  a fr: Bonjour (shared)
  b: Hallo 4 (shared)
  b fr: Bonjour (shared)
  folder: 2 images, besides: reload-generation
deploy 5 by rename, reloaded:
  a: Hallo 5 (shared)
  a fr: Bonjour (shared)
  b: Hallo 5 (shared)
  b fr: Bonjour (shared)
  folder: 2 images, besides: reload-generation
deploy 6 by rename, reloaded:
  a: Hallo 6 (shared)
  a fr: Bonjour (shared)
  b: Hallo 6 (shared)
  b fr: Bonjour (shared)
  folder: 2 images, besides: reload-generation
rewritten in place, reloaded:
  a: Hallo sieben (shared)
  a fr: Bonjour (shared)
  b: Hallo sieben (shared)
  b fr: Bonjour (shared)
  folder: 2 images, besides: reload-generation
