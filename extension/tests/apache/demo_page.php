<?php
// The demo of examples/demo.php as a page of a threaded server: every
// request picks its own language (?lang=de, fr, or any other name; those
// without a catalog stay English), whatever the requests beside it in the
// same process use. scripts/serve.sh serves it with the demo's catalogs in
// ../locale.

$language = (string) ($_GET['lang'] ?? 'de');
// A name that would leave the catalog folder selects nothing, with a warning.
$index = @qzsetlocale($language, 'demo', __DIR__ . '/../locale');
$messages = [
    'Welcome to the café', 'Good morning', 'The menu, please', 'A coffee with milk',
    'Apple pie', 'Cheese platter', 'Fresh orange juice', 'Is this seat free?',
    'Thank you very much', 'The bill, please', 'See you soon', 'Good evening',
    'Have a nice day',
];
$html = fn (string $text): string => htmlspecialchars($text, ENT_QUOTES | ENT_SUBSTITUTE, 'UTF-8');
header('Content-Type: text/html; charset=UTF-8');
?>
<!DOCTYPE html>
<html lang="<?= $html($language) ?>">
<head><meta charset="utf-8"><title><?= $html(qzgettext('Welcome to the café')) ?></title></head>
<body>
<p><a href="?lang=en">English</a> · <a href="?lang=de">Deutsch</a> · <a href="?lang=fr">Français</a></p>
<h1><?= $html(qzgettext('Welcome to the café')) ?></h1>
<table>
<?php foreach ($messages as $message): ?>
<tr><td><?= $html($message) ?></td><td><?= $html(qzgettext($message)) ?></td></tr>
<?php endforeach ?>
<?php foreach ([0, 1, 3] as $n): ?>
<tr><td><?= $n ?> coffee(s)</td><td><?= $html(sprintf(qzngettext('%d coffee', '%d coffees', $n), $n)) ?></td></tr>
<?php endforeach ?>
<tr><td>Tart (dessert)</td><td><?= $html(qzpgettext('dessert', 'Tart')) ?></td></tr>
<tr><td>Tart (character)</td><td><?= $html(qzpgettext('character', 'Tart')) ?></td></tr>
</table>
<p><small>Language <?= $html($language) ?> (index <?= (int) $index ?>), process <?= getmypid() ?>,
PHP <?= PHP_VERSION ?> <?= PHP_ZTS ? 'thread-safe' : 'not thread-safe' ?>, <?= $html(PHP_SAPI) ?></small></p>
</body>
</html>
