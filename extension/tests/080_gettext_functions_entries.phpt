--TEST--
qzgettext.gettextFunctions: off, PHP's gettext functions are left alone; on, PHP's gettext extension keeps its function entries with the module's handlers, or without it the module registers them with PHP 8.2's signatures; nothing else under gettext-like names, so a script's own pgettext() still works
--EXTENSIONS--
qzgettext
--SKIPIF--
<?php
require __DIR__ . '/catalogs.inc';
if (!qz_child_available()) die('skip no PHP to start');
?>
--FILE--
<?php
require __DIR__ . '/catalogs.inc';
$code = <<<'PHP'
$names = ['textdomain', 'gettext', '_', 'dgettext', 'dcgettext', 'bindtextdomain', 'ngettext', 'dngettext',
    'dcngettext', 'bind_textdomain_codeset', 'pgettext', 'npgettext', 'dpgettext', 'qzgettext_gettext'];
foreach ($names as $name) {
    if (!function_exists($name) || (new ReflectionFunction($name))->isUserDefined()) {
        continue;
    }
    $function = new ReflectionFunction($name);
    $parameters = array_map(fn ($p) => $p->getType() . ' $' . $p->getName(), $function->getParameters());
    printf("  %s(%s): %s, of %s\n", $name, implode(', ', $parameters), $function->getReturnType(),
        $function->getExtensionName());
}
// The module's handlers trace their selections at level 3; PHP's say nothing.
ini_set('qzgettext.logLevel', '3');
set_error_handler(function (int $type, string $message): bool {
    echo "  warning: ", strtok(preg_replace('/^\w+\(\): /', '', $message), ':'), "\n";
    return true;
});
putenv('LANGUAGE=de');
setlocale(LC_ALL, 'C.UTF-8');
$hello = gettext('Hello');
echo "  $hello\n";
restore_error_handler();
ini_set('qzgettext.logLevel', '1');
// An application's own pgettext(), as applications define it.
function pgettext(string $context, string $message): string
{
    $key = "$context\004$message";
    $translation = gettext($key);
    return $translation === $key ? $message : $translation;
}
echo '  ', pgettext('menu', 'Open'), "\n";
PHP;
// PHP's gettext is a shared extension here, or built into the engine
// (then there is no way without it).
$built_in = extension_loaded('gettext');
$gettext = $built_in ? [] : ['extension' => 'gettext'];
$ways = [
    'off, with PHP\'s gettext' => [['qzgettext.gettextFunctions' => '0'] + $gettext, <<<'EXPECTED'
  textdomain(?string $domain): string, of gettext
  gettext(string $message): string, of gettext
  _(string $message): string, of gettext
  dgettext(string $domain, string $message): string, of gettext
  dcgettext(string $domain, string $message, int $category): string, of gettext
  bindtextdomain(string $domain, ?string $directory): string|false, of gettext
  ngettext(string $singular, string $plural, int $count): string, of gettext
  dngettext(string $domain, string $singular, string $plural, int $count): string, of gettext
  dcngettext(string $domain, string $singular, string $plural, int $count, int $category): string, of gettext
  bind_textdomain_codeset(string $domain, ?string $codeset): string|false, of gettext
  Hello
  Open
EXPECTED],
    'off, without it' => [['qzgettext.gettextFunctions' => '0'], <<<'EXPECTED'

Fatal error: Uncaught Error: Call to undefined function gettext() in Command line code:%d
Stack trace:
#0 {main}
  thrown in Command line code on line %d
exit status 255
EXPECTED],
    'on, with PHP\'s gettext' => [['qzgettext.gettextFunctions' => '1'] + $gettext, <<<'EXPECTED'
  textdomain(?string $domain): string, of gettext
  gettext(string $message): string, of gettext
  _(string $message): string, of gettext
  dgettext(string $domain, string $message): string, of gettext
  dcgettext(string $domain, string $message, int $category): string, of gettext
  bindtextdomain(string $domain, ?string $directory): string|false, of gettext
  ngettext(string $singular, string $plural, int $count): string, of gettext
  dngettext(string $domain, string $singular, string $plural, int $count): string, of gettext
  dcngettext(string $domain, string $singular, string $plural, int $count, int $category): string, of gettext
  bind_textdomain_codeset(string $domain, ?string $codeset): string|false, of gettext
  warning: Attempting to load
  warning: Failed to open gettext file for
  warning: Locale set to
  Hello
  Open
EXPECTED],
    'on, without it' => [['qzgettext.gettextFunctions' => '1'], <<<'EXPECTED'
  textdomain(?string $domain): string, of qzgettext
  gettext(string $message): string, of qzgettext
  _(string $message): string, of qzgettext
  dgettext(string $domain, string $message): string, of qzgettext
  dcgettext(string $domain, string $message, int $category): string, of qzgettext
  bindtextdomain(string $domain, ?string $directory): string|false, of qzgettext
  ngettext(string $singular, string $plural, int $count): string, of qzgettext
  dngettext(string $domain, string $singular, string $plural, int $count): string, of qzgettext
  dcngettext(string $domain, string $singular, string $plural, int $count, int $category): string, of qzgettext
  bind_textdomain_codeset(string $domain, ?string $codeset): string|false, of qzgettext
  warning: Attempting to load
  warning: Failed to open gettext file for
  warning: Locale set to
  Hello
  Open
EXPECTED],
];
foreach ($ways as $way => [$settings, $expected]) {
    if ($built_in && str_ends_with($way, 'without it')) {
        echo "$way: not run, PHP's gettext is built in\n";
        continue;
    }
    $output = rtrim(qz_run_php($settings + ['qzgettext.preloadLanguages' => ''], $code, __DIR__), "\n");
    $pattern = '/^' . str_replace('%d', '\d+', preg_quote($expected, '/')) . '$/';
    echo "$way: ", preg_match($pattern, $output) ? 'as expected' : "\n$output", "\n";
}
?>
--EXPECTREGEX--
off, with PHP's gettext: as expected
off, without it: (as expected|not run, PHP's gettext is built in)
on, with PHP's gettext: as expected
on, without it: (as expected|not run, PHP's gettext is built in)
