<?php
// Translates a café conversation into German and French with qzgettext.
// Usage: php -d extension=qzgettext.so demo.php <catalog folder>
// The folder holds <language>/LC_MESSAGES/demo.mo for de, fr and de_AT
// (only what differs from de), and menu.mo, a second text domain, for de
// and fr.

if (!extension_loaded('qzgettext')) {
    fwrite(STDERR, "the qzgettext module is not loaded\n");
    exit(1);
}
$catalogs = $argv[1] ?? __DIR__ . '/locale';

$messages = [
    'Welcome to the café',
    'Good morning',
    'The menu, please',
    'A coffee with milk',
    'Apple pie',
    'Cheese platter',
    'Fresh orange juice',
    'Is this seat free?',
    'Thank you very much',
    'The bill, please',
    'See you soon',
    'Good evening',
    // Not in the catalogs: comes back as written.
    'Have a nice day',
];

foreach (['de' => 'German', 'fr' => 'French'] as $language => $name) {
    $index = qzsetlocale($language, 'demo', $catalogs);
    if ($index === false) {
        fwrite(STDERR, "no such catalog folder: $catalogs\n");
        exit(1);
    }
    if ($index === 0) {
        fwrite(STDERR, "no $name catalog under $catalogs\n");
        exit(1);
    }
    echo "== $name\n";
    foreach ($messages as $message) {
        // Pad by characters, not bytes: the messages are UTF-8.
        $padding = max(0, 22 - preg_match_all('/./su', $message));
        echo $message, str_repeat(' ', $padding), ' => ', qzgettext($message), "\n";
    }
    // Plural forms follow the catalog's own rule: French says "1 café" and
    // "0 café", German "0 Kaffees".
    foreach ([0, 1, 3] as $n) {
        printf("%d coffee(s)           => %s\n", $n, sprintf(qzngettext('%d coffee', '%d coffees', $n), $n));
    }
    // One English word, two meanings: the context tells them apart.
    echo 'Tart (dessert)         => ', qzpgettext('dessert', 'Tart'), "\n";
    echo 'Tart (character)       => ', qzpgettext('character', 'Tart'), "\n";
}

// A second text domain beside the default one: the menu's dishes come from
// menu.mo, the conversation from demo.mo, in the same request.
echo "== Several domains (French)\n";
qzsetlocale('fr', 'demo', $catalogs);
echo 'Good morning           => ', qzgettext('Good morning'), "\n";
echo 'Soup of the day        => ', qzdgettext('menu', 'Soup of the day'), "\n";
printf("2 scoops of ice cream  => %s\n", sprintf(qzdngettext('menu', '%d scoop of ice cream', '%d scoops of ice cream', 2), 2));

// Locale names as the C library writes them, and lists that fall back from
// one language to the next, message by message, as GNU gettext reads
// LANGUAGE: de_AT holds only what Austrians say otherwise.
echo "== Locale names (qzgettext.localeFallback = On)\n";
ini_set('qzgettext.localeFallback', '1');
foreach (['de_DE.UTF-8', 'de_AT:de'] as $locale) {
    qzsetlocale($locale, 'demo', $catalogs);
    foreach (['Good morning', 'Apple pie', 'Thank you very much'] as $message) {
        printf("%-11s %-19s => %s\n", $locale, $message, qzgettext($message));
    }
}
