--TEST--
qzgettext.stub.php: the module's functions, their parameters and return types as the engine declares them or the functions parse them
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
// engine sees one untyped variadic parameter). What it accepts shows in
// what it refuses: the count it wants from a call with none and from one
// with too many, and each parameter's type from an array in its place. Its
// return type is not seen that way; the behaviour tests cover it.
function declares_nothing(ReflectionFunction $function): bool
{
    $parameters = $function->getParameters();
    return !$function->hasReturnType() && ($parameters === []
        || (count($parameters) === 1 && $parameters[0]->isVariadic() && !$parameters[0]->hasType()));
}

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
    $fewest = refusal($name, []);
    $most = refusal($name, array_fill(0, 9, 0));
    if (!preg_match('/expects (?:exactly|at least) (\d+) argument/', $fewest, $low)
        || !preg_match('/expects (?:exactly|at most) (\d+) argument/', $most, $high)) {
        return "counts not shown: $fewest / $most";
    }
    $placeholders = ['string' => 'x', 'int' => 1];
    $parts = [];
    $before = [];
    for ($i = 0; $i < (int) $high[1]; $i++) {
        // Enough arguments for the count, the first one refused is the i-th.
        $refused = refusal($name, array_pad([...$before, []], (int) $high[1], []));
        $type = preg_match('/must be of type (\w+), array given/', $refused, $m) ? $m[1] : "? ($refused)";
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
    [$how, $found] = declares_nothing($engine)
        ? ['parsed by the function', parsed_signature($name, $stubbed[$name])]
        : ['declared to the engine', signature($engine)];
    $expected = signature($stubbed[$name]);
    echo $name, ': ', $how, $found === $expected ? ', as in the stub' : ": $found, the stub has $expected", "\n";
}
?>
--EXPECT--
qzbindtextdomain: declared to the engine, as in the stub
qzdgettext: declared to the engine, as in the stub
qzdngettext: declared to the engine, as in the stub
qzdnpgettext: declared to the engine, as in the stub
qzdpgettext: declared to the engine, as in the stub
qzgettext: parsed by the function, as in the stub
qzngettext: declared to the engine, as in the stub
qznpgettext: declared to the engine, as in the stub
qzpgettext: declared to the engine, as in the stub
qzreloadcatalogs: declared to the engine, as in the stub
qzsetlocale: parsed by the function, as in the stub
qztextdomain: declared to the engine, as in the stub
qzwclosedir: parsed by the function, as in the stub
qzwcreatedirectory: parsed by the function, as in the stub
qzwfopen: parsed by the function, as in the stub
qzwopendir: parsed by the function, as in the stub
qzwreaddir: parsed by the function, as in the stub
qzwstat: parsed by the function, as in the stub
