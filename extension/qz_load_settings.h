#pragma once

#include "qz_zend.h"
#include "core/language_load.h"

// What loading, examining and letting go of catalogs needs, as the
// settings stand now: qzgettext.checkModified, qzgettext.unusedAfter,
// qzgettext.catalogLimit, qzgettext.codeset, the clock, and the engine's
// string layout and hash.
qz::load_settings current_load_settings();

// The engine's layout and hash and qzgettext.codeset, for loads at module
// start.
qz::load_settings startup_load_settings();
