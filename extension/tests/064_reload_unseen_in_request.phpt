--TEST--
A running request sees no reload until it selects again: a domain given up from the request's table (past 32 domains) and used again answers from the version it answered from before, though the file was redeployed and reloaded meanwhile; qzsetlocale then selects the new version. With a plain locale and with a locale chain
--EXTENSIONS--
qzgettext
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$base = qz_scratch('reload_unseen');

function deploy(string $root, string $version): void
{
    $path = qz_catalog_path($root, 'de', 'd0');
    file_put_contents("$path.new", qz_mo_bytes(['Version' => $version, 'Hello' => "Hallo $version"]));
    rename("$path.new", $path);
}

foreach (['de' => '0', 'de_AT:de' => '1'] as $locale => $fallback) {
    echo "$locale, localeFallback $fallback:\n";
    ini_set('qzgettext.localeFallback', $fallback);
    $root = "$base/$fallback";
    deploy($root, 'v1');
    for ($i = 1; $i <= 39; ++$i) {
        qz_write_mo($root, 'de', "d$i", ['Hello' => "Hallo d$i"]);
    }
    qzsetlocale($locale, 'd0', $root);
    $handed = [qzgettext('Version'), qzdgettext('d0', 'Hello')];
    echo '  before: ', implode(', ', $handed), "\n";

    deploy($root, 'v2');
    echo '  reloaded: ', qzreloadcatalogs() > 0 ? 'catalogs marked' : 'nothing marked', "\n";
    // 39 other domains, more than the request's table holds at once: d0's
    // entry is given up for one of them.
    $others = 0;
    for ($i = 1; $i <= 39; ++$i) {
        $others += qzdgettext("d$i", 'Hello') === "Hallo d$i";
    }
    echo "  other domains translated: $others\n";
    echo '  d0 again: ', qzdgettext('d0', 'Version'), ', ', qzgettext('Hello'), "\n";
    for ($i = 1; $i <= 39; ++$i) {
        qzdgettext("d$i", 'Hello');
    }
    echo '  the default domain again: ', qzgettext('Version'), "\n";

    qzsetlocale($locale, 'd0', $root);
    echo '  selected anew: ', qzgettext('Version'), ', ', qzdgettext('d0', 'Hello'), "\n";
    echo '  handed out before: ', implode(', ', $handed), "\n";
}
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/reload_unseen.scratch'); ?>
--EXPECT--
de, localeFallback 0:
  before: v1, Hallo v1
  reloaded: catalogs marked
  other domains translated: 39
  d0 again: v1, Hallo v1
  the default domain again: v1
  selected anew: v2, Hallo v2
  handed out before: v1, Hallo v1
de_AT:de, localeFallback 1:
  before: v1, Hallo v1
  reloaded: catalogs marked
  other domains translated: 39
  d0 again: v1, Hallo v1
  the default domain again: v1
  selected anew: v2, Hallo v2
  handed out before: v1, Hallo v1
