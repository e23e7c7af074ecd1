#pragma once

#include <cstdint>

#include "catalog.h"

namespace qz {

// The catalogs a thread's request selected, one reference each however
// often it selected one. A plain record, so that it can live in memory the
// host allocates for the thread; all zero is an empty list.
struct catalog_holds {
    catalog** items;
    uint32_t count;
    uint32_t capacity;
};

// Room for `more` catalogs, so that taking a selection's references cannot
// fail afterwards. false when the heap is exhausted.
bool reserve_holds(catalog_holds& holds, uint32_t more) noexcept;

// Keeps the reference the caller hands over: in a free place (reserve_holds
// made one) unless the list holds the catalog already, when the extra
// reference goes at once.
void hold_catalog(catalog_holds& holds, catalog* selected) noexcept;

// Lets go of every catalog held; the list's room stays for the next request.
void release_holds(catalog_holds& holds) noexcept;

// release_holds, and the list's room freed too.
void free_holds(catalog_holds& holds) noexcept;

}  // namespace qz
