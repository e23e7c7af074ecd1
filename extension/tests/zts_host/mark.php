<?php
// Run by the host right after it replaced catalog files, while requests
// run: every loaded catalog is to be examined at its next selection. The
// count is of distinct catalogs that names reach: from the measured phase
// on (QZ_PHASE 2), when every name is loaded, at least one per file, at
// most one per name.
require_once __DIR__ . '/checks.inc';
$config = require __DIR__ . '/config.php';

$tally = new tally();
$tally->where = '[mark]';
$marked = qzreloadcatalogs();
$least = (int) $_SERVER['QZ_PHASE'] >= 2 ? $config['files'] : 1;
$range = $marked >= $least && $marked <= $config['slot_names'];
check($tally, 'catalogs marked', $range ? 'in range' : $marked, 'in range');
finish($tally);
