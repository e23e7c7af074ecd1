--TEST--
setlocale() served per request answers as PHP's own: one name, a list, an array, "0", "" from the environment and putenv(), POSIX, names the system lacks or PHP refuses, composites, categories apart, argument errors of setlocale() and putenv(); formatting and PCRE's character classes follow it
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (!qz_child_available()) die('skip QZ_TEST_PHP and QZ_TEST_MODULE not set');
foreach (['de_DE.UTF-8', 'fr_FR.UTF-8', 'pl_PL.UTF-8', 'de_DE.ISO-8859-1'] as $locale) {
    if (setlocale(LC_ALL, $locale) === false) die("skip no $locale locale");
}
?>
--INI--
qzgettext.gettextFunctions=1
--ENV--
LANG=pl_PL.UTF-8
LC_MESSAGES=fr_FR.UTF-8
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$calls = <<<'PHP'
set_error_handler(function ($type, $message) { echo "  warning: $message\n"; return true; });
function show(string $what, mixed $value): void { echo str_pad($what, 34), var_export($value, true), "\n"; }
function fails(string $what, callable $call): void {
    try { $call(); echo "$what: no error\n"; } catch (Throwable $e) { echo "$what: ", get_class($e), ': ', $e->getMessage(), "\n"; }
}
show('at start', setlocale(LC_ALL, '0'));
show('one name', setlocale(LC_ALL, 'de_DE.UTF-8'));
show('asked', setlocale(LC_ALL, 0));
show('  a float', sprintf('%.2f', 1234.5));
show('  decimal point', localeconv()['decimal_point']);
show('a list', setlocale(LC_NUMERIC, 'xx_YY', 'fr_FR.UTF-8', 'pl_PL.UTF-8'));
show('an array', setlocale(LC_MONETARY, ['xx', 'yy', 'pl_PL.UTF-8']));
show('a list and an array', setlocale(LC_TIME, 'xx', ['yy', 'de_DE.UTF-8']));
show('  all asked', setlocale(LC_ALL, 0));
show('  a float', sprintf('%.2f', 1234.5));
show('  monetary point', localeconv()['mon_decimal_point']);
$saved = setlocale(LC_ALL, 0);
show('a name the system lacks', setlocale(LC_ALL, 'xx_YY'));
show('  unchanged', setlocale(LC_ALL, 0) === $saved);
show('C', setlocale(LC_ALL, 'C'));
// PHP refuses names of 255 bytes or more, glibc's composites among them.
show('the composite back', setlocale(LC_ALL, $saved));
show('a partial composite', setlocale(LC_ALL, 'LC_CTYPE=de_DE.UTF-8;LC_NUMERIC=C'));
show('the environment', setlocale(LC_ALL, ''));
show('  messages', setlocale(LC_MESSAGES, 0));
putenv('LC_ALL=de_DE.UTF-8');
show('after putenv(LC_ALL)', setlocale(LC_MESSAGES, '0'));
show('  one category from it', setlocale(LC_MESSAGES, ''));
putenv('LC_ALL=');
putenv('LANG');
show('  all from it, LC_ALL empty', setlocale(LC_ALL, ''));
show('POSIX', setlocale(LC_ALL, 'POSIX'));
show('an alias', setlocale(LC_ALL, 'german'));
show('the first accepted', setlocale(LC_ALL, 'de_DE.UTF-8', 'fr_FR.UTF-8'));
show('"0" in a list', setlocale(LC_ALL, 'xx', '0'));
show('too long', setlocale(LC_ALL, str_repeat('a', 255)));
show('too long, then one', setlocale(LC_ALL, str_repeat('a', 300), 'fr_FR.UTF-8'));
show('an empty array', setlocale(LC_ALL, []));
show('another category number', setlocale(99, 'C'));
show('  asked', setlocale(99, '0'));
show('character classes, Latin-1', setlocale(LC_CTYPE, 'de_DE.ISO-8859-1'));
show('  \w matches e acute', preg_match('/^\w$/', "\xE9"));
show('character classes, C', setlocale(LC_ALL, 'C'));
show('  \w matches e acute', preg_match('/^\w$/', "\xE9"));
show('putenv', putenv('LANGUAGE=fr'));
fails('putenv of nothing', fn () => putenv(''));
fails('putenv of no name', fn () => putenv('=fr'));
fails('no locale', fn () => setlocale(LC_ALL));
fails('a category that is no number', fn () => setlocale('all', 'C'));
fails('an object', fn () => setlocale(LC_ALL, new stdClass()));
fails('an object in an array', fn () => setlocale(LC_ALL, ['xx', new stdClass(), 'C']));
PHP;

// PHP's own setlocale() first, in a process without the module.
$process = proc_open([getenv('QZ_TEST_PHP'), '-n', '-d', 'pcre.jit=' . (int) ini_get('pcre.jit'), '-r', $calls],
    [1 => ['pipe', 'w'], 2 => ['redirect', 1]], $pipes);
$php = stream_get_contents($pipes[1]);
fclose($pipes[1]);
proc_close($process);

ob_start();
eval($calls);
$ours = ob_get_clean();
echo $ours;
echo $ours === $php ? "PHP's own setlocale(): the same\n" : "PHP's own setlocale() differs:\n$php";
?>
--EXPECTF--
at start                          'LC_CTYPE=C.UTF-8;LC_NUMERIC=C;LC_TIME=C;LC_COLLATE=C;LC_MONETARY=C;LC_MESSAGES=C;LC_PAPER=C;LC_NAME=C;LC_ADDRESS=C;LC_TELEPHONE=C;LC_MEASUREMENT=C;LC_IDENTIFICATION=C'
one name                          'de_DE.UTF-8'
asked                             'de_DE.UTF-8'
  a float                         '1234,50'
  decimal point                   ','
a list                            'fr_FR.UTF-8'
an array                          'pl_PL.UTF-8'
a list and an array               'de_DE.UTF-8'
  all asked                       'LC_CTYPE=de_DE.UTF-8;LC_NUMERIC=fr_FR.UTF-8;LC_TIME=de_DE.UTF-8;LC_COLLATE=de_DE.UTF-8;LC_MONETARY=pl_PL.UTF-8;LC_MESSAGES=de_DE.UTF-8;LC_PAPER=de_DE.UTF-8;LC_NAME=de_DE.UTF-8;LC_ADDRESS=de_DE.UTF-8;LC_TELEPHONE=de_DE.UTF-8;LC_MEASUREMENT=de_DE.UTF-8;LC_IDENTIFICATION=de_DE.UTF-8'
  a float                         '1234,50'
  monetary point                  ','
a name the system lacks           false
  unchanged                       true
C                                 'C'
  warning: setlocale(): Specified locale name is too long
the composite back                false
a partial composite               false
the environment                   'LC_CTYPE=pl_PL.UTF-8;LC_NUMERIC=pl_PL.UTF-8;LC_TIME=pl_PL.UTF-8;LC_COLLATE=pl_PL.UTF-8;LC_MONETARY=pl_PL.UTF-8;LC_MESSAGES=fr_FR.UTF-8;LC_PAPER=pl_PL.UTF-8;LC_NAME=pl_PL.UTF-8;LC_ADDRESS=pl_PL.UTF-8;LC_TELEPHONE=pl_PL.UTF-8;LC_MEASUREMENT=pl_PL.UTF-8;LC_IDENTIFICATION=pl_PL.UTF-8'
  messages                        'fr_FR.UTF-8'
after putenv(LC_ALL)              'fr_FR.UTF-8'
  one category from it            'de_DE.UTF-8'
  all from it, LC_ALL empty       'LC_CTYPE=C;LC_NUMERIC=C;LC_TIME=C;LC_COLLATE=C;LC_MONETARY=C;LC_MESSAGES=fr_FR.UTF-8;LC_PAPER=C;LC_NAME=C;LC_ADDRESS=C;LC_TELEPHONE=C;LC_MEASUREMENT=C;LC_IDENTIFICATION=C'
POSIX                             'C'
an alias                          'german'
the first accepted                'de_DE.UTF-8'
"0" in a list                     'de_DE.UTF-8'
  warning: setlocale(): Specified locale name is too long
too long                          false
  warning: setlocale(): Specified locale name is too long
too long, then one                'fr_FR.UTF-8'
an empty array                    false
another category number           false
  asked                           false
character classes, Latin-1        'de_DE.ISO-8859-1'
  \w matches e acute              1
character classes, C              'C'
  \w matches e acute              0
putenv                            true
putenv of nothing: ValueError: putenv(): Argument #1 ($assignment) must have a valid syntax
putenv of no name: ValueError: putenv(): Argument #1 ($assignment) must have a valid syntax
no locale: ArgumentCountError: setlocale() expects at least 2 arguments, 1 given
a category that is no number: TypeError: setlocale(): Argument #1 ($category) must be of type int, string given
an object: Error: Object of class stdClass could not be converted to string
an object in an array: Error: Object of class stdClass could not be converted to string
PHP's own setlocale(): the same
