<?php
// Prepares a work folder for the threaded run: GNU msgfmt catalogs for
// every directory, language and domain; a folder of non-ASCII names to
// list; config.php, which tells each request what it may select and what
// to expect; grid.txt for the host.
//   php setup.php <work> <languages> <domains> <missing language>
//                 <preloaded languages> <preload domain>
// Lists are comma-separated. The missing language has no catalog anywhere.
require __DIR__ . '/grid.inc';

if ($argc !== 7) {
    fwrite(STDERR, "usage: php setup.php work languages domains missing preloaded preload-domain\n");
    exit(2);
}
[, $work, $languages, $domains, $missing, $preloaded, $preloadDomain] = $argv;
$languages = explode(',', $languages);
$domains = explode(',', $domains);
$preloaded = explode(',', $preloaded);

function compile_catalog(string $root, string $tag, string $language, string $domain): void
{
    $dir = "$root/$language/LC_MESSAGES";
    if (!is_dir($dir) && !mkdir($dir, 0777, true)) {
        throw new RuntimeException("cannot create $dir");
    }
    $po = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n"
        . '"' . grid_header_field($tag, $language, $domain) . "\\n\"\n\n";
    foreach (grid_msgids($domain) as $msgid) {
        $po .= 'msgid ' . grid_po_string($msgid) . "\n"
            . 'msgstr ' . grid_po_string(grid_translation($tag, $language, $domain, $msgid)) . "\n\n";
    }
    $source = "$dir/$domain.po";
    file_put_contents($source, $po);
    exec('msgfmt -o ' . escapeshellarg("$dir/$domain.mo") . ' ' . escapeshellarg($source) . ' 2>&1',
        $out, $status);
    unlink($source);
    if ($status !== 0) {
        throw new RuntimeException("msgfmt failed for $source: " . implode("\n", $out));
    }
}

// Two catalog roots; the second has a non-ASCII name, which travels
// through the module's UTF-8 to UTF-16 path conversion.
$roots = ['A' => "$work/catalogs/a", 'B' => "$work/catalogs/b-été"];
foreach ($roots as $tag => $root) {
    foreach ($languages as $language) {
        foreach ($domains as $domain) {
            compile_catalog($root, $tag, $language, $domain);
        }
    }
}
// A folder that every request lists at the same time, with names far from
// ASCII: accents, CJK, Greek, a character outside the Basic Multilingual
// Plane, blanks, and a subfolder.
$shared = "$work/listing/shared-共有";
$sharedNames = ['Grüße.txt', '日本語.txt', '😀 smile.txt', 'Ελληνικά.md', 'naïve café', 'Ordner-ä', 'readme'];
mkdir($shared, 0777, true);
foreach ($sharedNames as $name) {
    if ($name === 'Ordner-ä') {
        mkdir("$shared/$name");
    } else {
        file_put_contents("$shared/$name", $name);
    }
}

$a = realpath($roots['A']);
$b = realpath($roots['B']);

// Ways a request names a root: the first root absolute and in two relative
// spellings (relative to the host's working folder, which is $work), all
// of which canonicalise to one registry slot.
$config = [
    'languages' => $languages,
    'domains' => $domains,
    'missing' => $missing,
    'preloaded' => $preloaded,
    'preload_domain' => $preloadDomain,
    'preload_tag' => 'A',
    'directories' => [
        ['path' => $a, 'tag' => 'A'],
        ['path' => 'catalogs/a', 'tag' => 'A'],
        ['path' => './catalogs/b-été/../a/', 'tag' => 'A'],
        ['path' => $b, 'tag' => 'B'],
    ],
    // Each request makes its own folder below listing_root.
    'listing_root' => realpath("$work/listing"),
    'shared_listing' => realpath($shared),
    'shared_names' => $sharedNames,
];
file_put_contents("$work/config.php", "<?php\nreturn " . var_export($config, true) . ";\n");

// The same facts for the host, which preloads the first root and checks
// how often each catalog was read.
file_put_contents("$work/grid.txt", implode("\n", [
    "root=$a",
    "root=$b",
    'languages=' . implode(',', $languages),
    'domains=' . implode(',', $domains),
    "missing=$missing",
    'preloaded=' . implode(',', $preloaded),
    "preload_domain=$preloadDomain",
]) . "\n");
echo "catalogs: ", count($roots) * count($languages) * count($domains), " in $work/catalogs\n";
