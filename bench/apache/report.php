<?php
// The Markdown table of bench/apache/run.sh from its results file: one line
// per measurement, "<model> <opcache> <translator> <round> name=value...".
// Medians over the rounds; wrong answers, other statuses and errors summed;
// ratios to qzgettext in the same server model and opcache setting.

$groups = [];
foreach (file($argv[1], FILE_IGNORE_NEW_LINES | FILE_SKIP_EMPTY_LINES) as $line) {
    $words = explode(' ', $line);
    [$model, $opcache, $translator] = $words;
    $fields = [];
    foreach (array_slice($words, 4) as $word) {
        if (str_contains($word, '=')) {
            [$name, $value] = explode('=', $word, 2);
            $fields[$name] = $value;
        }
    }
    $groups[$opcache][$model][$translator][] = $fields;
}

function median(array $values): float
{
    sort($values);
    $n = count($values);
    return $n % 2 ? $values[intdiv($n, 2)] : ($values[$n / 2 - 1] + $values[$n / 2]) / 2;
}

$names = ['qz' => 'qzgettext', 'arrays' => 'PHP arrays', 'gettext' => "PHP's gettext"];
echo "| opcache | server | translator | requests/s | × qz | p50 ms | p99 ms | p99 × qz | wrong / responses | other errors | PSS MiB | PSS × qz |\n";
echo "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
foreach ($groups as $opcache => $models) {
    foreach ($models as $model => $translators) {
        $row = [];
        foreach ($translators as $translator => $runs) {
            $column = fn (string $name): array => array_map(fn ($r) => (float) $r[$name], $runs);
            $row[$translator] = [
                'rps' => median($column('rps')),
                'p50' => median($column('p50_us')) / 1000,
                'p99' => median($column('p99_us')) / 1000,
                'pss' => median($column('pss_kib')) / 1024,
                'wrong' => array_sum($column('wrong')),
                'responses' => array_sum($column('responses')),
                'errors' => array_sum($column('status')) + array_sum($column('errors')),
            ];
        }
        $qz = $row['qz'] ?? null;
        foreach ($row as $translator => $r) {
            $ratio = fn (string $name): string => $qz && $qz[$name] > 0 ? sprintf('%.2f', $r[$name] / $qz[$name]) : '-';
            printf("| %s | %s | %s | %.0f | %s | %.1f | %.1f | %s | %d / %d | %d | %.0f | %s |\n",
                $opcache, $model, $names[$translator] ?? $translator, $r['rps'], $ratio('rps'), $r['p50'], $r['p99'],
                $ratio('p99'), $r['wrong'], $r['responses'], $r['errors'], $r['pss'], $ratio('pss'));
        }
    }
}

// Round by round: how much of a median is the machine's noise.
$rounds = 0;
foreach ($groups as $models) {
    foreach ($models as $translators) {
        foreach ($translators as $runs) {
            $rounds = max($rounds, count($runs));
        }
    }
}
echo "\nRequests/s and PSS MiB round by round:\n\n";
echo '| opcache | server | translator | ' . implode(' | ', array_map(fn ($r) => "round $r", range(1, $rounds))) . " |\n";
echo '|---|---|---|' . str_repeat('---|', $rounds) . "\n";
foreach ($groups as $opcache => $models) {
    foreach ($models as $model => $translators) {
        foreach ($translators as $translator => $runs) {
            printf("| %s | %s | %s | %s |\n", $opcache, $model, $names[$translator] ?? $translator,
                implode(' | ', array_map(fn ($r) => sprintf('%.0f, %.0f', $r['rps'], $r['pss_kib'] / 1024), $runs)));
        }
    }
}
