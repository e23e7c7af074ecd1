--TEST--
qzcatalogstatus(): every name that reaches a catalog with its folder, domain, file, version, bytes and the holds of requests on it; totals that count a catalog reached by two names once and msgids two languages share once; a reload shows the new version; the same totals in phpinfo()
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php if (PHP_OS_FAMILY === 'Windows') die('skip a symbolic link'); ?>
--INI--
qzgettext.preloadLanguages=
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$base = qz_scratch('catalog_status');
$locale = realpath($base) . '/locale';
function deploy(string $path, array $messages): void
{
    file_put_contents("$path.new", qz_mo_bytes($messages));
    rename("$path.new", $path);
}
deploy(qz_catalog_path($locale, 'de', 'app'), ['Hello' => 'Hallo', 'Bye' => 'Tschüss']);
deploy(qz_catalog_path($locale, 'fr', 'app'), ['Hello' => 'Bonjour', 'Bye' => 'Au revoir']);
deploy(qz_catalog_path($locale, 'ja', 'app'), ['Hello' => 'こんにちは']);
deploy(qz_catalog_path($locale, 'de', 'other'), ['Card' => 'Karte']);
symlink("$locale/de", "$locale/de_DE");

$show = function (string $when) use ($locale): void {
    $status = qzcatalogstatus();
    $totals = $status['totals'];
    echo "$when:\n";
    printf("  totals: %d domains, %d names, %d catalogs, shared bytes: %s\n",
        $totals['domains'], $totals['names'], $totals['catalogs'],
        $totals['shared_bytes'] === $totals['memory_bytes'] ? 'all' : $totals['shared_bytes']);
    $files = $rowBytes = [];
    foreach ($status['catalogs'] as $row) {
        $file = "$locale/{$row['language']}/LC_MESSAGES/{$row['domain']}.mo";
        clearstatcache();
        [$writeTime, $size] = explode('-', $row['version']);
        $onDisk = $row['file_bytes'] === filesize($file) && hexdec($size) === filesize($file)
            && $row['modified'] === filemtime($file);
        printf("  %s %s (%d): %s, %s, %s, %d hold(s), %s\n",
            $row['domain'], $row['language'], $row['index'],
            $row['directory'] === $locale && $row['file'] === $file ? 'its file' : "{$row['directory']} {$row['file']}",
            $onDisk ? 'the version on disk' : 'an older version',
            $row['shared'] ? 'shared' : 'private', $row['holds'], $row['memory_bytes'] > 0 ? 'bytes' : 'no bytes');
        // A catalog is a file in one version.
        $files[realpath($file) . " {$row['version']}"] = $row['file_bytes'];
        $rowBytes[] = $row['memory_bytes'];
    }
    printf("  file bytes: %s; memory bytes: %s\n",
        $totals['file_bytes'] === array_sum($files) ? 'each file once' : 'other',
        $totals['memory_bytes'] > 0 && $totals['memory_bytes'] < array_sum($rowBytes) ? 'below the rows\' sum'
            : ($totals['memory_bytes'] === array_sum($rowBytes) ? 'the rows\' sum' : 'other'));
};

$status = qzcatalogstatus();
echo 'before any selection: ', count($status['catalogs']), ' rows, ', $status['totals']['catalogs'], " catalogs\n";
echo 'cache directory: ', $status['cache_directory_problem'] ?? 'open', ', reload generation ',
    $status['reload_generation'] > 0 ? 'shared' : 'none', "\n";
foreach (['de', 'fr', 'ja', 'de_DE'] as $language) {
    qzsetlocale($language, 'app', $locale);
}
qzsetlocale('de', 'app', $locale);
echo qzdgettext('other', 'Card'), "\n";
$show('selected');
$rows = qzcatalogstatus()['catalogs'];
echo 'de and de_DE one catalog: ', var_export($rows[0]['memory_bytes'] === $rows[3]['memory_bytes'] && $rows[0]['version'] === $rows[3]['version'], true), "\n";

$before = $rows[0]['version'];
deploy(qz_catalog_path($locale, 'de', 'app'), ['Hello' => 'Servus', 'Bye' => 'Pfiat di', 'Thanks' => 'Dankschön']);
qzreloadcatalogs();
qzsetlocale('de', 'app', $locale);
echo qzgettext('Thanks'), "\n";
$rows = qzcatalogstatus()['catalogs'];
echo 'de after the reload: ', $rows[0]['version'] !== $before ? 'a new version' : 'the same version',
    '; de_DE, not selected since: ', $rows[3]['version'] === $before ? 'the old version' : 'a new version', "\n";
$show('reloaded');

ob_start();
phpinfo(INFO_MODULES);
$info = ob_get_clean();
preg_match_all('/^(Catalogs loaded|Catalog memory bytes|Catalog file bytes) => (.*)$/m', $info, $lines, PREG_SET_ORDER);
$totals = qzcatalogstatus()['totals'];
foreach ($lines as [, $name, $value]) {
    echo "phpinfo: $name => ", str_replace([(string) $totals['memory_bytes'], (string) $totals['file_bytes']],
        ['<memory bytes>', '<file bytes>'], $value), "\n";
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/catalog_status.scratch'); ?>
--EXPECT--
before any selection: 0 rows, 0 catalogs
cache directory: open, reload generation shared
Karte
selected:
  totals: 3 domains, 5 names, 4 catalogs, shared bytes: all
  app de (1): its file, the version on disk, shared, 2 hold(s), bytes
  app fr (2): its file, the version on disk, shared, 1 hold(s), bytes
  app ja (3): its file, the version on disk, shared, 1 hold(s), bytes
  app de_DE (4): its file, the version on disk, shared, 2 hold(s), bytes
  other de (1): its file, the version on disk, shared, 1 hold(s), bytes
  file bytes: each file once; memory bytes: below the rows' sum
de and de_DE one catalog: true
Dankschön
de after the reload: a new version; de_DE, not selected since: the old version
reloaded:
  totals: 3 domains, 5 names, 5 catalogs, shared bytes: all
  app de (1): its file, the version on disk, shared, 1 hold(s), bytes
  app fr (2): its file, the version on disk, shared, 1 hold(s), bytes
  app ja (3): its file, the version on disk, shared, 1 hold(s), bytes
  app de_DE (4): its file, an older version, shared, 2 hold(s), bytes
  other de (1): its file, the version on disk, shared, 1 hold(s), bytes
  file bytes: each file once; memory bytes: the rows' sum
phpinfo: Catalogs loaded => 5 (5 names, 3 domains)
phpinfo: Catalog memory bytes => <memory bytes> (<memory bytes> shared)
phpinfo: Catalog file bytes => <file bytes>
