#pragma once

// The rows of the module's information block (phpinfo(), php --ri) that
// total what this process has loaded; qzcatalogstatus() lists it all.
void print_catalog_totals();
