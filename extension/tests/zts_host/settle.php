<?php
// Run by the host while no other request runs: each catalog must be shared
// by all the names that reach its file, and must be the version the file
// holds now. qzreloadcatalogs() counts the distinct catalogs that names
// reach and has each examined at its next selection; this script selects
// every name of every slot, checks it against the file on disk, and counts
// again: one catalog per file.
require_once __DIR__ . '/checks.inc';
$config = require __DIR__ . '/config.php';

$tally = new tally();
ini_set('qzgettext.logLevel', '0');
mt_srand((int) $_SERVER['QZ_REQUEST']);

// Before: at most one catalog per file (per name, when files changed and
// some names still reach the version before).
$tally->where = '[before]';
$marked = qzreloadcatalogs();
$most = $config['replaced'] ? $config['slot_names'] : $config['files'];
check($tally, 'catalogs reached', $marked >= 1 && $marked <= $most ? 'at most one a file' : $marked,
    'at most one a file');

foreach ($config['roots'] as $tag => $root) {
    foreach ($config['domains'] as $domain) {
        foreach ($config['names'] as $name) {
            $bytes = file_get_contents("$root/$name/LC_MESSAGES/$domain.mo");
            $directory = ['path' => $root, 'tag' => $tag, 'labels' => [grid_header_label($bytes)]];
            select_and_look_up($tally, $config, $directory, $domain, $name);
        }
    }
}

$tally->where = '[after]';
check($tally, 'catalogs reached', qzreloadcatalogs(), $config['files']);
finish($tally);
