--TEST--
qzgettext.stub.php: the module's functions, their parameters and return types as the engine declares them (argument information generated from the stub) and as the functions parse them
--EXTENSIONS--
qzgettext
--FILE--
<?php
// The stub beside the tests' folder, or where the test runner says it is.
$path = getenv('QZ_TEST_STUB') ?: __DIR__ . '/../qzgettext.stub.php';
$stub = file_get_contents($path);
if ($stub === false) {
    exit("no stub at $path\n");
}
// Its functions, in a namespace of their own beside the module's.
eval('namespace qzstub;' . preg_replace('/^<\?php/', '', $stub));
$stubbed = [];
foreach (get_defined_functions()['user'] as $name) {
    if (str_starts_with($name, 'qzstub\\')) {
        $stubbed[substr($name, strlen('qzstub\\'))] = new ReflectionFunction($name);
    }
}

$module = get_extension_funcs('qzgettext');
foreach (['not in the stub' => array_diff($module, array_keys($stubbed)),
          'not in the module' => array_diff(array_keys($stubbed), $module)] as $what => $names) {
    if ($names) {
        echo "$what: ", implode(', ', $names), "\n";
    }
}

function signature(ReflectionFunction $function): string
{
    $parameters = array_map(fn (ReflectionParameter $p) => ($p->hasType() ? $p->getType() . ' ' : '')
        . ($p->isVariadic() ? '...' : '') . '$' . $p->getName() . ($p->isOptional() ? ' (optional)' : ''),
        $function->getParameters());
    return '(' . implode(', ', $parameters) . ')' . ($function->hasReturnType() ? ': ' . $function->getReturnType() : '');
}

// A function that declares nothing parses its arguments itself (a debugging
// engine sees one untyped variadic parameter).
function declares_nothing(ReflectionFunction $function): bool
{
    $parameters = $function->getParameters();
    return !$function->hasReturnType() && ($parameters === []
        || (count($parameters) === 1 && $parameters[0]->isVariadic() && !$parameters[0]->hasType()));
}

// Every function parses its own arguments, whatever it declares: what it
// accepts shows in what it refuses, the count it wants from a call with none
// and from one with too many, and each parameter's type from an array in its
// place. Its return type is not seen that way; the behaviour tests cover it.
function refusal(string $name, array $arguments): string
{
    try {
        $name(...$arguments);
        return 'accepted';
    } catch (TypeError $refused) {
        return $refused->getMessage();
    }
}

function parsed_signature(string $name, ReflectionFunction $stubbed): string
{
    // A call with none that is accepted wants none (it is a harmless call:
    // qzreloadcatalogs(), qztextdomain()).
    $fewest = refusal($name, []);
    $most = refusal($name, array_fill(0, 9, 0));
    if ($fewest === 'accepted') {
        $low = [1 => '0'];
    } elseif (!preg_match('/expects (?:exactly|at least) (\d+) argument/', $fewest, $low)) {
        return "counts not shown: $fewest / $most";
    }
    if (!preg_match('/expects (?:exactly|at most) (\d+) argument/', $most, $high)) {
        return "counts not shown: $fewest / $most";
    }
    $placeholders = ['string' => 'x', '?string' => 'x', 'int' => 1];
    $parts = [];
    $before = [];
    for ($i = 0; $i < (int) $high[1]; $i++) {
        // Enough arguments for the count, the first one refused is the i-th.
        $refused = refusal($name, array_pad([...$before, []], (int) $high[1], []));
        $type = preg_match('/must be of type (\??\w+), array given/', $refused, $m) ? $m[1] : "? ($refused)";
        $parameter = $stubbed->getParameters()[$i] ?? null;
        $parts[] = "$type \$" . ($parameter ? $parameter->getName() : "#$i") . ($i >= (int) $low[1] ? ' (optional)' : '');
        $before[] = $placeholders[$type] ?? null;
    }
    return '(' . implode(', ', $parts) . ')' . ($stubbed->hasReturnType() ? ': ' . $stubbed->getReturnType() : '');
}

$names = array_intersect($module, array_keys($stubbed));
sort($names);
foreach ($names as $name) {
    $engine = new ReflectionFunction($name);
    $expected = signature($stubbed[$name]);
    $declared = declares_nothing($engine) ? 'declares nothing'
        : (signature($engine) === $expected ? 'declared as in the stub' : 'declared as ' . signature($engine));
    $parsed = parsed_signature($name, $stubbed[$name]);
    echo $name, ': ', $declared, ', ', $parsed === $expected ? 'parses as in the stub' : "parses $parsed, the stub has $expected", "\n";
}
?>
--EXPECT--
qzbindtextdomain: declared as in the stub, parses as in the stub
qzcatalogstatus: declared as in the stub, parses as in the stub
qzdgettext: declared as in the stub, parses as in the stub
qzdngettext: declared as in the stub, parses as in the stub
qzdnpgettext: declared as in the stub, parses as in the stub
qzdpgettext: declared as in the stub, parses as in the stub
qzgettext: declares nothing, parses as in the stub
qzngettext: declared as in the stub, parses as in the stub
qznpgettext: declared as in the stub, parses as in the stub
qzpgettext: declared as in the stub, parses as in the stub
qzreloadcatalogs: declared as in the stub, parses as in the stub
qzsetlocale: declares nothing, parses as in the stub
qztextdomain: declared as in the stub, parses as in the stub
qzwclosedir: declares nothing, parses as in the stub
qzwcreatedirectory: declares nothing, parses as in the stub
qzwfopen: declares nothing, parses as in the stub
qzwopendir: declares nothing, parses as in the stub
qzwreaddir: declares nothing, parses as in the stub
qzwstat: declares nothing, parses as in the stub
