<?php
// Writes the server test's site into <site>: catalogs made with msgfmt
// (languages with plural rules of 1 to 6 forms, each translating its own
// share of the msgids, and a catalog in two versions for replacement under
// load), the cases (a language and domain each, with real catalogs Debian
// packages install among them), for every translator a page per case that
// selects the case's catalog and prints about 200 lookups of every kind,
// the array translator's data, and each page's answer as PHP's bundled
// gettext gives it, one fresh process per case and catalog version.
//   php make_site.php <site> [real catalogs, default /usr/share/locale]
// Writes <site>/expected/index.txt: a line per case, "<id> <file>...", one
// file per version whose answer is right.

require __DIR__ . '/../catalogs.inc';
require __DIR__ . '/mo_entries.inc';

[, $site] = $argv + [1 => null];
$realRoot = $argv[2] ?? '/usr/share/locale';
if ($site === null) {
    fwrite(STDERR, "usage: php make_site.php <site> [real catalogs]\n");
    exit(2);
}
qz_remove_tree($site);
mkdir($site, 0755, true);
$site = realpath($site);
$locale = "$site/locale";

$pluralRules = [
    'de' => 'nplurals=2; plural=(n != 1);',
    'fr' => 'nplurals=2; plural=(n > 1);',
    'ja' => 'nplurals=1; plural=0;',
    'ru' => 'nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);',
    'pl' => 'nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);',
    'cs' => 'nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;',
    'sl' => 'nplurals=4; plural=(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3);',
    'ga' => 'nplurals=5; plural=n==1 ? 0 : n==2 ? 1 : (n>2 && n<7) ? 2 :(n>6 && n<11) ? 3 : 4;',
    'ar' => 'nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;',
    'pt_BR' => 'nplurals=2; plural=(n > 1);',
];

// A synthetic catalog: plain messages, plural entries, and both with
// contexts. Language number $k leaves out every ($k + 3)th message, as
// msgfmt leaves out the untranslated ones, so no two hold the same msgids.
function qz_synthetic_catalog(string $root, string $language, int $k, string $domain, string $rule, string $tag): void
{
    $forms = (int) preg_replace('/^nplurals=(\d+).*/', '$1', $rule);
    $entries = [];
    for ($i = 0; $i < 240; $i++) {
        if ($i % ($k + 3) === 0) {
            continue;
        }
        $id = sprintf('%s message %03d: the %s', $domain, $i, ['café', 'bill', 'menu', 'table'][$i % 4]);
        $text = "$tag$language «{$id}» ✓";
        $entries[] = match ($i % 8) {
            0, 1, 2, 3, 4 => [$id, $text],
            5 => [["%d $id", "%d {$id}s"], array_map(fn ($f) => "%d $text [$f]", range(0, $forms - 1))],
            6 => [$id, "$text (in context)", 'ctx ' . $i % 3],
            7 => [["%d $id", "%d {$id}s"], array_map(fn ($f) => "%d $text [ctx $f]", range(0, $forms - 1)), 'ctx ' . $i % 3],
        };
    }
    qz_msgfmt($root, $language, $domain, $entries, "Plural-Forms: $rule\n");
}

$cases = [];
$addCase = function (string $language, string $domain, string $dir, array $versions = []) use (&$cases): void {
    $cases[] = ['id' => count($cases), 'locale' => $language, 'domain' => $domain, 'dir' => $dir, 'versions' => $versions];
};
$k = 0;
foreach ($pluralRules as $language => $rule) {
    qz_synthetic_catalog($locale, $language, $k, 'shop', $rule, '');
    $addCase($language, 'shop', $locale);
    if ($k % 3 === 0) {
        qz_synthetic_catalog($locale, $language, $k + 1, 'news', $rule, 'news ');
        $addCase($language, 'news', $locale);
    }
    $k++;
}

// Real catalogs of packages a minimal Debian system has (scripts/setup.sh
// installs them), in UTF-8, with plural rules of 1 to 3 forms.
$real = [
    'coreutils' => ['de', 'fr', 'ja', 'pl', 'ru'],
    'libc' => ['de', 'cs'],
    'dpkg' => ['de', 'fr', 'ja'],
    'tar' => ['pl'],
    'glib20' => ['ru'],
];
foreach ($real as $domain => $languages) {
    foreach ($languages as $language) {
        $file = "$realRoot/$language/LC_MESSAGES/$domain.mo";
        if (is_file($file) && preg_match('/charset=UTF-8/i', qz_mo_split_entries($file)[0])) {
            $addCase($language, $domain, $realRoot);
        }
    }
}

// A catalog the test replaces under load, in two versions with the same
// msgids: a request must print all of one version.
foreach (['old', 'new'] as $version) {
    qz_synthetic_catalog("$site/versions/$version", 'de', 4, 'live', $pluralRules['de'], "$version ");
}
$live = qz_catalog_path($locale, 'de', 'live');
copy("$site/versions/old/de/LC_MESSAGES/live.mo", $live);
$addCase('de', 'live', $locale, ["$site/versions/old/de/LC_MESSAGES/live.mo", "$site/versions/new/de/LC_MESSAGES/live.mo"]);

// About 200 lookups of the case's catalog, spread over it: plural entries at
// several counts, messages with contexts, plain messages for the rest, and
// keys it lacks.
function qz_pick_lookups(string $file): array
{
    $groups = ['gettext' => [], 'ngettext' => [], 'pgettext' => [], 'npgettext' => []];
    foreach (qz_mo_split_entries($file)[1] as [$context, $msgid, $plural]) {
        // PHP's gettext() refuses keys of 4096 bytes or more.
        if (strlen((string) $context) + strlen($msgid) + strlen((string) $plural) > 4000) {
            continue;
        }
        $groups[($plural === null ? '' : 'n') . ($context === null ? 'gettext' : 'pgettext')][] = [$context, $msgid, $plural];
    }
    $spread = function (array $entries, int $count): array {
        $step = max(1, count($entries) / $count);
        $picked = [];
        for ($at = 0.0; (int) $at < count($entries) && count($picked) < $count; $at += $step) {
            $picked[] = $entries[(int) $at];
        }
        return $picked;
    };
    $counts = [0, 1, 2, 3, 5, 11, 12, 21, 22, 101, 111, 1000];
    $lookups = [];
    foreach ($spread($groups['ngettext'], 8) as $i => [, $singular, $plural]) {
        foreach (array_slice([...$counts, ...$counts], $i, 5) as $n) {
            $lookups[] = ['ngettext', [$singular, $plural, $n]];
        }
    }
    foreach ($spread($groups['pgettext'], 15) as [$context, $msgid]) {
        $lookups[] = ['pgettext', [$context, $msgid]];
    }
    foreach ($spread($groups['npgettext'], 5) as $i => [$context, $singular, $plural]) {
        foreach (array_slice($counts, $i * 2, 3) as $n) {
            $lookups[] = ['npgettext', [$context, $singular, $plural, $n]];
        }
    }
    foreach ($spread($groups['gettext'], 190 - count($lookups)) as [, $msgid]) {
        $lookups[] = ['gettext', [$msgid]];
    }
    for ($i = 0; $i < 3; $i++) {
        $lookups[] = ['gettext', ["No such message $i"]];
        $lookups[] = ['ngettext', ["%d missing file $i", "%d missing files $i", $counts[$i * 4]]];
        $lookups[] = ['pgettext', ['nowhere', "Open $i"]];
    }
    $lookups[] = ['npgettext', ['nowhere', '%d door', '%d doors', 1]];
    return $lookups;
}

// Pages: www/<translator>/<case>.php, beside the translators' functions.
$translators = require __DIR__ . '/translators.inc';
mkdir("$site/www", 0755);
foreach (['gettext_translator.inc', 'array_translator.inc'] as $file) {
    copy(__DIR__ . "/$file", "$site/www/$file");
}
mkdir("$site/arrays", 0755, true);
foreach ($cases as &$case) {
    $file = "{$case['dir']}/{$case['locale']}/LC_MESSAGES/{$case['domain']}.mo";
    $case['lookups'] = qz_pick_lookups($file);
    foreach ($translators as $name => $translator) {
        $code = "<?php\n" . ($translator['prelude'] === '' ? '' : "{$translator['prelude']}\n")
            . $translator['select']($case, $site) . "\n"
            . 'echo ' . var_export("case {$case['id']} {$case['locale']} {$case['domain']}\n", true) . ";\n";
        foreach ($case['lookups'] as [$kind, $args]) {
            $code .= "echo {$translator['kinds'][$kind]}(" . implode(', ', array_map(fn ($a) => var_export($a, true), $args)) . "), \"\\n\";\n";
        }
        is_dir("$site/www/$name") || mkdir("$site/www/$name", 0755);
        file_put_contents("$site/www/$name/{$case['id']}.php", $code);
    }
    [$header, $entries] = qz_mo_split_entries($file);
    $messages = [];
    foreach ($entries as [$context, $msgid, $plural, $forms]) {
        $key = $context === null ? $msgid : "$context\x04$msgid";
        $messages[$key] = $plural === null ? $forms[0] : $forms;
    }
    file_put_contents("$site/arrays/{$case['id']}.php", '<?php return [static fn (int $n): int => '
        . qz_plural_php($header) . ', ' . var_export($messages, true) . "];\n");
}
unset($case);
// The reload check's pages: one that reloads, and one that tells which
// process answered and which version of the live catalog it serves.
file_put_contents("$site/www/qz/reload.php", "<?php\necho qzreloadcatalogs(), \"\\n\";\n");
file_put_contents("$site/www/qz/worker.php", "<?php\n" . sprintf('qzsetlocale(%s, %s, %s);', var_export('de', true),
    var_export('live', true), var_export($locale, true)) . "\n"
    . "echo getmypid(), ' ', strtok(qzgettext('live message 001: the bill'), ' '), \"\\n\";\n");
file_put_contents("$site/cases.json", json_encode($cases, JSON_PRETTY_PRINT | JSON_UNESCAPED_SLASHES | JSON_INVALID_UTF8_SUBSTITUTE));

// Expected answers: the gettext page in a fresh PHP per case and version
// (GNU gettext keeps a catalog it has read for the life of the process).
if (!function_exists('gettext')) {
    fwrite(STDERR, "make_site.php: run with PHP's gettext loaded (php -d extension=gettext)\n");
    exit(1);
}
$php = [PHP_BINARY, '-n'];
exec(escapeshellarg(PHP_BINARY) . ' -n -r "exit(function_exists(\'gettext\') ? 0 : 1);"', $unused, $builtIn);
if ($builtIn !== 0) {
    array_push($php, '-d', 'extension=gettext');
}
mkdir("$site/expected", 0755);
$index = '';
foreach ($cases as $case) {
    $versions = $case['versions'] === [] ? [null] : $case['versions'];
    $files = [];
    foreach ($versions as $v => $version) {
        $target = "{$case['dir']}/{$case['locale']}/LC_MESSAGES/{$case['domain']}.mo";
        if ($version !== null) {
            copy($version, "$target.new");
            rename("$target.new", $target);
        }
        $out = "{$case['id']}.$v.txt";
        $process = proc_open([...$php, "$site/www/gettext/{$case['id']}.php"], [1 => ['file', "$site/expected/$out", 'w']], $pipes);
        if (proc_close($process) !== 0) {
            fwrite(STDERR, "make_site.php: the gettext page of case {$case['id']} failed\n");
            exit(1);
        }
        $files[] = $out;
    }
    if ($case['versions'] !== []) {
        copy($case['versions'][0], "$target.new");
        rename("$target.new", $target);
    }
    $index .= "{$case['id']} " . implode(' ', $files) . "\n";
}
file_put_contents("$site/expected/index.txt", $index);
printf("site: %d cases, %d lookups, in %s\n", count($cases), array_sum(array_map(fn ($c) => count($c['lookups']), $cases)), $site);
