<?php
// Writes a PO file of N distinct messages that look like user-interface
// text (a few words, some longer sentences, UTF-8 in the translations) to
// standard output. Deterministic for a given N and seed, so two runs measure
// the same catalog.
//   php make_po.php <count> [seed] > big.po

$count = (int)($argv[1] ?? 20000);
$seed = (int)($argv[2] ?? 20240611);
if ($count < 1) {
    fwrite(STDERR, "usage: php make_po.php <count> [seed]\n");
    exit(1);
}
mt_srand($seed);

$words = explode(' ',
    'file folder open close save print export import settings account user password ' .
    'network server connection error warning message cannot could not be found ' .
    'the a an of to in for with on at by from and or is are was were has have ' .
    'select delete remove add create update download upload install package ' .
    'version language window view edit help about search replace next previous ' .
    'page document image video audio volume device disk memory cache buffer ' .
    'invalid unknown missing empty full read write permission denied access ' .
    'please try again later check your input value name address date time ' .
    'size type format encoding character line column option argument command');
$accented = ['ä' => 'a', 'ö' => 'o', 'ü' => 'u', 'é' => 'e', 'ß' => 's'];
$translated = [];
foreach ($words as $word) {
    $t = strrev($word);
    foreach ($accented as $with => $plain) {
        $pos = strpos($t, $plain);
        if ($pos !== false && mt_rand(0, 2) === 0) {
            $t = substr($t, 0, $pos) . $with . substr($t, $pos + 1);
        }
    }
    $translated[$word] = $t;
}

function po_quote(string $text): string
{
    return '"' . addcslashes($text, "\"\\\n\t") . '"';
}

echo "msgid \"\"\nmsgstr \"\"\n";
echo "\"Content-Type: text/plain; charset=UTF-8\\n\"\n";
echo "\"Content-Transfer-Encoding: 8bit\\n\"\n\n";

$seen = [];
$last = count($words) - 1;
while (count($seen) < $count) {
    // Mostly short labels and phrases, a tail of long sentences.
    $roll = mt_rand(0, 99);
    $length = $roll < 50 ? mt_rand(1, 4) : ($roll < 90 ? mt_rand(5, 10) : mt_rand(11, 30));
    $id = [];
    for ($i = 0; $i < $length; $i++) {
        $id[] = $words[mt_rand(0, $last)];
    }
    $msgid = ucfirst(implode(' ', $id));
    if ($length > 6) {
        $msgid .= '.';
    }
    if (isset($seen[$msgid])) {
        continue;
    }
    $seen[$msgid] = true;
    $msgstr = ucfirst(implode(' ', array_map(fn($w) => $translated[$w], $id)));
    echo 'msgid ', po_quote($msgid), "\nmsgstr ", po_quote($msgstr), "\n\n";
}
