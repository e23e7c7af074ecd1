--TEST--
Translations the engine keeps to the very end of the request (stream wrapper and filter names, destroyed after every module's request end) stay valid when their catalog is replaced, and when the module was loaded by dl() and stops with the request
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
$root = qz_scratch('outlive');
// A megabyte of translations: the C library maps a block that large on
// its own and unmaps it when it is freed, so a read of a freed catalog
// faults at once instead of reading stale bytes.
$padding = ['padding' => str_repeat('x', 1 << 20)];
$catalog = qz_write_mo($root, 'de', 'app', ['proto' => 'protokoll', 'filter' => 'filterung'] + $padding);

final class quiet_wrapper
{
    public $context;
}

final class quiet_filter extends php_user_filter
{
}

// The request registers names built at run time, then names that are
// translations: the engine keeps them as the keys of the request's own
// wrapper and filter tables.
function register_translations(): void
{
    $built = 'built' . mt_rand(1000, 9999);
    var_dump(stream_wrapper_register($built, 'quiet_wrapper'));
    var_dump(stream_wrapper_register(qzgettext('proto'), 'quiet_wrapper'));
    var_dump(stream_filter_register("$built.filter", 'quiet_filter'));
    var_dump(stream_filter_register(qzgettext('filter'), 'quiet_filter'));
    var_dump(in_array('protokoll', stream_get_wrappers(), true));
}

echo "loaded as a module, the catalog replaced after the names were registered:\n";
var_dump(qzsetlocale('de', 'app', $root));
register_translations();
file_put_contents("$catalog.new", qz_mo_bytes(['proto' => 'neu', 'filter' => 'neuer'] + $padding));
rename("$catalog.new", $catalog);
var_dump(qzreloadcatalogs() >= 1);
var_dump(qzsetlocale('de', 'app', $root));
var_dump(qzgettext('proto'));

echo "loaded by dl(), which stops the module at the request's end:\n";
$code = <<<'PHP'
var_dump(dl(basename(getenv('QZ_TEST_MODULE'))));
var_dump(qzsetlocale('de', 'app', $argv[1]));
class quiet_wrapper { public $context; }
class quiet_filter extends php_user_filter {}
var_dump(stream_wrapper_register('built' . mt_rand(1000, 9999), 'quiet_wrapper'));
var_dump(stream_wrapper_register(qzgettext('proto'), 'quiet_wrapper'));
var_dump(stream_filter_register(qzgettext('filter'), 'quiet_filter'));
echo "end of the script\n";
PHP;
$command = [getenv('QZ_TEST_PHP'), '-n', '-d', 'enable_dl=1', '-d', 'extension_dir=' . dirname(getenv('QZ_TEST_MODULE')),
    '-d', 'pcre.jit=' . (int) ini_get('pcre.jit'), '-r', $code, $root];
$process = proc_open($command, [1 => ['pipe', 'w'], 2 => ['redirect', 1]], $pipes);
echo stream_get_contents($pipes[1]);
fclose($pipes[1]);
echo 'exit status ', proc_close($process), "\n";
echo "end of the script\n";
?>
--CLEAN--
<?php
require __DIR__ . '/catalogs.inc';
qz_remove_tree(qz_scratch('outlive'));
?>
--EXPECT--
loaded as a module, the catalog replaced after the names were registered:
int(1)
bool(true)
bool(true)
bool(true)
bool(true)
bool(true)
bool(true)
int(1)
string(3) "neu"
loaded by dl(), which stops the module at the request's end:
bool(true)
int(1)
bool(true)
bool(true)
bool(true)
end of the script
exit status 0
end of the script
