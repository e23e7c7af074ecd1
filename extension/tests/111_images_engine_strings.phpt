--TEST--
Compiled catalog images: translations mapped read-only are strings the engine never writes to, with opcache, its JIT and opcache.protect_memory on: used as array keys, property, variable and constant names, class names, PCRE patterns and UTF-8 subjects, in concatenation, interpolation, string offsets written, serialization, comparisons and calls, in hot loops the JIT compiles, a process answers as one that holds its catalog in its own heap (any write to a mapped string would end it with a segmentation fault)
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
$base = qz_scratch('images_engine_strings');
qz_write_mo("$base/locale", 'pl', 'shop', [
    '' => "Content-Type: text/plain; charset=UTF-8\n",
    'Cancel' => 'Anuluj',
    'Item' => 'Pozycja',
    'Pattern' => '/^(An)u(l)uj$/u',
    'Word' => 'Żółć',
    'Long' => str_repeat('długi tekst ', 20),
]);
file_put_contents("$base/page.php", <<<'PHP'
<?php
class Anuluj { public $Pozycja = 'declared'; }
qzsetlocale('pl', 'shop', $argv[2]);
function uses(): array
{
    $t = qzgettext('Cancel');
    $item = qzgettext('Item');
    $word = qzgettext('Word');
    $ops = [];
    $ops[] = strtolower($t) . strtoupper($word) . ucfirst($t) . lcfirst($t);
    $ops[] = preg_match('/^\p{L}+$/u', $word) . preg_match('/^\p{L}+$/u', $word);
    $ops[] = preg_replace('/u/u', 'U', $t) . preg_match(qzgettext('Pattern'), $t, $m) . json_encode($m);
    $ops[] = preg_split('//u', $word, -1, PREG_SPLIT_NO_EMPTY);
    $keys = [$t => 1, $item => 2];
    $keys[$t]++;
    $keys[qzgettext('Cancel')] += 10;
    $ops[] = $keys;
    $ops[] = isset($keys[$item]) && array_key_exists($word, $keys) === false;
    $ops[] = array_flip([$t, $item]);
    $copy = $t;
    $copy[0] = 'X';
    $ops[] = $copy . $t;
    $grown = $t;
    $grown .= '!';
    $grown .= $item;
    $ops[] = $grown . "$t and {$item}" . sprintf('%s/%5s', $t, $item) . str_repeat($t, 2);
    $ops[] = serialize([$t => $item]) . var_export($t, true) . json_encode([$word => $t]);
    $ops[] = unserialize(serialize([$t => $word]));
    $object = new stdClass();
    $object->$t = $item;
    $object->{$item} = $t;
    $ops[] = (array) $object;
    $declared = new ($t)();
    $ops[] = get_class($declared) . $declared->$item . (class_exists($t) ? ' exists' : '');
    $$t = 'variable';
    $ops[] = $$t . compact($t)[$t];
    extract([$item => 'extracted']);
    $ops[] = $Pozycja;
    if (!defined($t)) define($t, $word);
    $ops[] = constant($t);
    $ops[] = match ($t) { 'Anuluj' => 'matched', default => 'no' };
    $ops[] = [in_array($t, ['x', $t], true), strcmp($t, 'Anuluj'), $t === qzgettext('Cancel'),
              strlen(qzgettext('Long')), md5($word), htmlspecialchars($t), substr($word, 2),
              strpos($t, 'l'), str_contains($item, 'cja'), trim(" $t "), implode(',', [$t, $item])];
    $ops[] = (static fn(string $x): string => $x . $x)($t);
    $ops[] = array_map('strrev', [$t, $item]);
    $sorted = [$word, $item, $t];
    sort($sorted);
    $ops[] = $sorted;
    $ops[] = str_replace($t, $item, "$t $t");
    return $ops;
}
// Hot enough for the tracing JIT to compile the function and its loop.
$all = '';
for ($i = 0; $i < 300; ++$i) {
    $all = md5($all . json_encode(uses()));
}
echo json_encode(uses(), JSON_UNESCAPED_UNICODE), "\n", $all, "\n";
echo qzcatalogstatus()['catalogs'][0]['shared'] ? "mapped\n" : "in the heap\n";
PHP);
// The thread-safe test engine is built without opcache: there the engine
// alone uses the strings, which is checked all the same.
$opcache = ['zend_extension' => 'opcache.so', 'opcache.enable_cli' => 1, 'opcache.jit' => 'tracing',
            'opcache.jit_buffer_size' => '16M', 'opcache.jit_hot_loop' => 1, 'opcache.jit_hot_func' => 1,
            'opcache.protect_memory' => 1];
$loaded = qz_run_php(['zend_extension' => 'opcache.so', 'opcache.enable_cli' => 1],
                     'echo function_exists("opcache_get_status") && opcache_get_status() ? "on" : "off";', __DIR__);
if ($loaded !== 'on') {
    $opcache = [];
}
$run = fn(array $settings) => qz_run_php($settings + $opcache, 'require $argv[1];', $base,
                                        ["$base/page.php", "$base/locale"]);
$first = $run(['qzgettext.cacheDirectory' => "$base/cache"]);
$mapped = $run(['qzgettext.cacheDirectory' => "$base/cache"]);
file_put_contents("$base/no-folder", '');
$heap = @$run(['qzgettext.cacheDirectory' => "$base/no-folder"]);
$heap = preg_replace('/^\s*Warning: PHP Request Startup: Cache directory unusable.*\n/m', '', $heap);
$lines = fn(string $output) => explode("\n", trim($output));
$last = fn(string $output) => array_slice($lines($output), -1)[0];
echo "the first process: ", $last($first), "\n";
echo "the next one: ", $last($mapped), "\n";
echo "a process with its own copy: ", $last($heap), "\n";
echo 'the same answers: ', var_export(array_slice($lines($mapped), 0, 2) === array_slice($lines($heap), 0, 2)
                                      && array_slice($lines($first), 0, 2) === array_slice($lines($heap), 0, 2), true), "\n";
echo $lines($mapped)[0], "\n";
?>
--CLEAN--
<?php require __DIR__ . '/catalogs.inc'; qz_remove_tree(__DIR__ . '/images_engine_strings.scratch'); ?>
--EXPECT--
the first process: mapped
the next one: mapped
a process with its own copy: in the heap
the same answers: true
["anulujŻółćAnulujanuluj","11","AnUlUj1[\"Anuluj\",\"An\",\"l\"]",["Ż","ó","ł","ć"],{"Anuluj":12,"Pozycja":2},true,{"Anuluj":0,"Pozycja":1},"XnulujAnuluj","Anuluj!PozycjaAnuluj and PozycjaAnuluj\/PozycjaAnulujAnuluj","a:1:{s:6:\"Anuluj\";s:7:\"Pozycja\";}'Anuluj'{\"\\u017b\\u00f3\\u0142\\u0107\":\"Anuluj\"}",{"Anuluj":"Żółć"},{"Anuluj":"Pozycja","Pozycja":"Anuluj"},"Anulujdeclared exists","variablevariable","extracted","Żółć","matched",[true,0,true,260,"66d65f97fa820874f5def1e072e77db4","Anuluj","ółć",3,true,"Anuluj","Anuluj,Pozycja"],"AnulujAnuluj",["julunA","ajcyzoP"],["Anuluj","Pozycja","Żółć"],"Pozycja Pozycja"]
