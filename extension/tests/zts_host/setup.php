<?php
// Prepares a work folder for the threaded run: GNU msgfmt catalogs for
// every root, language and domain; linked names; a folder of non-ASCII
// names to list; the msgid lists and config.php, which tell each request
// what it may select and what to expect; grid.txt for the host.
//   php setup.php <work> --languages=de,fr --domains=ui,app --missing=xx
//       --preload=de --preload-domain=ui [--roots=2] [--messages=N]
//       [--aliases=de_DE:de,fr_CA=fr] [--versions=2] [--legacy=zh:GB18030]
//       [--locales=de_DE.UTF-8,fr_FR.UTF-8,C]
// Lists are comma-separated. The missing language has no catalog anywhere.
// --messages: that many realistic msgids per domain (bench/php/make_po.php)
// instead of a few hundred numbered ones. --aliases: name:language links
// the name's folder to the language's, name=language links each catalog
// file. --versions=2: every catalog in two versions, the first in place,
// the host replaces them in turns during the run. --legacy: a language's
// catalogs in that charset, msgids too (so only ASCII msgids are found
// there), which the module converts to UTF-8 at load. --locales: system
// locales each request also sets with setlocale() (qzgettext.gettextFunctions),
// with what PHP's own setlocale() and formatting give in each.
require __DIR__ . '/grid.inc';
require __DIR__ . '/../catalogs.inc';

function setup_options(array $argv): array
{
    $options = ['roots' => '2', 'messages' => '0', 'aliases' => '', 'versions' => '1', 'legacy' => '',
        'locales' => ''];
    foreach (array_slice($argv, 2) as $argument) {
        if (!preg_match('/^--([a-z-]+)=(.*)$/s', $argument, $m)) {
            throw new InvalidArgumentException("not an option: $argument");
        }
        $options[$m[1]] = $m[2];
    }
    foreach (['languages', 'domains', 'missing', 'preload', 'preload-domain'] as $required) {
        if (!isset($options[$required])) {
            throw new InvalidArgumentException("--$required is required");
        }
    }
    return $options;
}

// Numbered msgids, or realistic user-interface text; a few more that every
// domain has, which only the translation tells apart.
function make_msgids(string $domain, int $messages): array
{
    $ids = [];
    if ($messages === 0) {
        $count = 400 + 200 * strlen($domain);
        for ($i = 0; $i < $count; $i++) {
            $ids[] = sprintf('%s-%04d', $domain, $i);
        }
    } else {
        $maker = __DIR__ . '/../../../bench/php/make_po.php';
        exec(escapeshellarg(PHP_BINARY) . ' -n ' . escapeshellarg($maker) . " $messages " . crc32($domain),
            $lines, $status);
        if ($status !== 0) {
            throw new RuntimeException("make_po.php failed ($status)");
        }
        foreach ($lines as $line) {
            if (preg_match('/^msgid "(.+)"$/', $line, $m)) {
                $ids[] = stripcslashes($m[1]);
            }
        }
    }
    array_push($ids, 'Shared one', 'Shared two', 'Grüße', '日本語', "tab\there");
    return array_values(array_unique($ids));
}

// The entries of one catalog, for qz_msgfmt.
function catalog_entries(array $msgids, array $shape, string $label, string $language, string $domain): array
{
    $forms = (int) substr(grid_plural_rules()[$shape['rule']][0], strlen('nplurals='));
    $entries = [];
    foreach ($msgids as $position => $msgid) {
        if (!grid_holds($shape, $position)) {
            continue;
        }
        $entries[] = [$msgid, grid_translation($label, $language, $domain, $msgid)];
        $kind = grid_entry_kind($position);
        if ($kind === 'context') {
            $entries[] = [$msgid, grid_context_translation($label, $language, $domain, $msgid), GRID_CONTEXT];
        } elseif ($kind !== 'plain') {
            $context = $kind === 'context plural';
            $translations = [];
            for ($form = 0; $form < $forms; $form++) {
                $translations[] = grid_plural_translation($label, $language, $domain, $msgid, $form, $context);
            }
            $entries[] = [grid_plural_pair($msgid), $translations, ...($context ? [GRID_CONTEXT] : [])];
        }
    }
    return $entries;
}

function write_catalog(string $root, array $languages, string $label, string $language, string $domain,
                       array $msgids, string $charset): string
{
    $shape = grid_shape($languages, $label, $language);
    $header = 'Plural-Forms: ' . grid_plural_rules()[$shape['rule']][0] . "\n"
        . grid_header_field($label, $language, $domain) . "\n";
    return qz_msgfmt($root, $language, $domain, catalog_entries($msgids, $shape, $label, $language, $domain),
        $header, $charset);
}

// Other names for a language's catalogs: "name:language" links the name's
// folder, "name=language" each of its catalog files.
function link_aliases(string $root, array $aliases, array $domains): void
{
    foreach ($aliases as $name => [$language, $kind]) {
        if ($kind === ':') {
            symlink($language, "$root/$name");
            continue;
        }
        mkdir("$root/$name/LC_MESSAGES", 0777, true);
        foreach ($domains as $domain) {
            symlink("../../$language/LC_MESSAGES/$domain.mo", "$root/$name/LC_MESSAGES/$domain.mo");
        }
    }
}

$options = setup_options($argv);
$work = $argv[1];
$languages = explode(',', $options['languages']);
$domains = explode(',', $options['domains']);
$preloaded = explode(',', $options['preload']);
$preloadDomain = $options['preload-domain'];
$aliases = [];
foreach (array_filter(explode(',', $options['aliases'])) as $alias) {
    if (!preg_match('/^([^:=]+)([:=])(.+)$/', $alias, $m) || !in_array($m[3], $languages, true)) {
        throw new InvalidArgumentException("alias of no language: $alias");
    }
    $aliases[$m[1]] = [$m[3], $m[2]];
}
$versions = (int) $options['versions'];
$legacy = [];
foreach (array_filter(explode(',', $options['legacy'])) as $pair) {
    [$language, $charset] = explode(':', $pair, 2);
    $legacy[$language] = $charset;
}

// Two catalog roots at most; the second has a non-ASCII name, which travels
// through the module's UTF-8 to UTF-16 path conversion.
$roots = array_slice(['A' => "$work/catalogs/a", 'B' => "$work/catalogs/b-été"], 0, (int) $options['roots']);
$labels = [];
$replace = [];
foreach ($domains as $domain) {
    $msgids = make_msgids($domain, (int) $options['messages']);
    grid_write_msgids($work, $domain, $msgids);
    foreach ($roots as $tag => $root) {
        foreach ($languages as $language) {
            $charset = $legacy[$language] ?? 'UTF-8';
            if ($versions === 1) {
                write_catalog($root, $languages, $tag, $language, $domain, $msgids, $charset);
                continue;
            }
            $made = [];
            for ($version = 1; $version <= $versions; $version++) {
                $made[] = write_catalog("$work/versions/$version/" . basename($root), $languages,
                    "$tag.$version", $language, $domain, $msgids, $charset);
            }
            $target = qz_catalog_path($root, $language, $domain);
            copy($made[0], $target);
            $replace[] = 'replace=' . implode("\t", [$target, ...$made]);
        }
    }
}
foreach ($roots as $tag => $root) {
    link_aliases($root, $aliases, $domains);
    $labels[$tag] = $versions === 1 ? [$tag] : array_map(fn($v) => "$tag.$v", range(1, $versions));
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

// Ways a request names a root: each absolute, and the first in two
// relative spellings (relative to the host's working folder, which is
// $work), all of which canonicalise to one registry slot.
$canonical = array_map('realpath', $roots);
$directories = [['path' => $canonical['A'], 'tag' => 'A'], ['path' => 'catalogs/a', 'tag' => 'A'],
    ['path' => isset($roots['B']) ? './catalogs/b-été/../a/' : './catalogs/../catalogs/a/', 'tag' => 'A']];
if (isset($roots['B'])) {
    $directories[] = ['path' => $canonical['B'], 'tag' => 'B'];
}
$last = count($directories) - 1;
$otherDomain = $domains[count($domains) - 1];
$names = array_merge($languages, array_keys($aliases));

// Every thread opens with the same selections, each made by all threads at
// once: a new slot with a new language, a new language in the preloaded
// slot through a relative spelling, a preloaded language, a new language
// through a spelling with "..", "en", the missing language; and, with
// aliases, each thread one name of a file not yet read in that slot.
$opening = [
    [$last, $otherDomain, $languages[2 % count($languages)]],
    [1, $preloadDomain, $languages[2 % count($languages)]],
    [0, $preloadDomain, $preloaded[0]],
    [2, $otherDomain, $languages[3 % count($languages)]],
    [$last, $domains[0], 'en'],
    [0, $otherDomain, $options['missing']],
];
if ($aliases !== []) {
    $target = reset($aliases)[0];
    $sharing = [$target];
    foreach ($aliases as $name => [$language]) {
        if ($language === $target) {
            $sharing[] = $name;
        }
    }
    $opening[] = [$last, $preloadDomain, $sharing];
}

// The process's locale, as every request must find it, and each system
// locale's answers, from PHP's own setlocale() here, one request at a time.
$processLocale = setlocale(LC_ALL, '0');
$processPoint = localeconv()['decimal_point'];
// setlocale(LC_ALL, "") under the environment the host starts with.
$environmentLocale = setlocale(LC_ALL, '');
setlocale(LC_ALL, $processLocale);
$systemLocales = [];
foreach (array_filter(explode(',', $options['locales'])) as $name) {
    $answer = setlocale(LC_ALL, $name);
    if ($answer === false) {
        throw new RuntimeException("no $name locale on this system");
    }
    $systemLocales[] = ['name' => $name, 'answer' => $answer, 'float' => sprintf('%.2f', 1234.5),
        'point' => localeconv()['decimal_point'], 'thousands' => localeconv()['thousands_sep']];
    setlocale(LC_ALL, $processLocale);
}

$config = [
    'languages' => $languages,
    'aliases' => array_map(fn($alias) => $alias[0], $aliases),
    'legacy' => $legacy,
    'names' => $names,
    'domains' => $domains,
    'missing' => $options['missing'],
    'preloaded' => $preloaded,
    'preload_domain' => $preloadDomain,
    'preload_tag' => 'A',
    'roots' => $canonical,
    'labels' => $labels,
    'directories' => $directories,
    'opening' => $opening,
    // Catalog files, and the names that reach them, over every slot.
    'files' => count($roots) * count($domains) * count($languages),
    'slot_names' => count($roots) * count($domains) * count($names),
    // With replaced catalogs, half the threads have changed files examined
    // every second as well.
    'replaced' => $versions > 1,
    // Each request makes its own folder below listing_root.
    'listing_root' => realpath("$work/listing"),
    'shared_listing' => realpath($shared),
    'shared_names' => $sharedNames,
    'process_locale' => $processLocale,
    'process_point' => $processPoint,
    'environment_locale' => $environmentLocale,
    'system_locales' => $systemLocales,
];
file_put_contents("$work/config.php", "<?php\nreturn " . var_export($config, true) . ";\n");

// The same facts for the host, which preloads the first root, checks how
// often each catalog was read and replaces the files.
file_put_contents("$work/grid.txt", implode("\n", [
    ...array_map(fn($root) => "root=$root", array_values($canonical)),
    'languages=' . implode(',', $languages),
    'aliases=' . implode(',', array_keys($aliases)),
    'domains=' . implode(',', $domains),
    'missing=' . $options['missing'],
    'preloaded=' . implode(',', $preloaded),
    "preload_domain=$preloadDomain",
    ...$replace,
]) . "\n");
printf("catalogs: %d in %s/catalogs (%d versions), %d linked names per root\n",
    $config['files'], $work, $versions, count($aliases));
