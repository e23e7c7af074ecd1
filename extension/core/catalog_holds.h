#pragma once

#include <cstdint>
#include <string_view>

#include "catalog.h"

namespace qz {

// Which catalog file a catalog is a version of, whatever folder it was
// read from: its text domain and language name, and its kind (the folder
// of a category, the codeset its translations are converted to), since one
// file read for two kinds gives two catalogs that are no versions of each
// other. A deploy that renames a new file over the old one, or switches a
// link to a new release folder, brings the next version of the same place.
uint64_t catalog_place(const char* domain, const char* language,
                       std::string_view category = "LC_MESSAGES",
                       std::string_view codeset = {}) noexcept;

// A catalog as a selection hands it to the request, with a reference, and
// the name the registry reached it under.
struct offered_catalog {
    catalog* offered;
    uint64_t place;
    int32_t domain_index;     // the registry's number of its directory and domain
    uint32_t language_index;  // the name's index among the domain's languages
};

// One catalog a request holds, under the name it was selected by.
struct held_catalog {
    catalog* held;  // one reference
    uint64_t place;
    int32_t domain_index;
    uint32_t language_index;
    uint32_t generation;  // of the request's selections, when it was last selected
    // Its translations are handed out as copies: nothing of it outlives
    // the request's use of it, so it may go before the request ends.
    bool copied;
};

// The catalogs a thread's request selected. A plain record, so that it can
// live in memory the host allocates for the thread; all zero is an empty
// list.
//
// Translations are handed out without a copy, so a catalog they came from
// must live until the request is over. A request that runs for hours (a
// worker loop) and selects again after every deploy would so hold every
// version it ever selected: a second version of a place is held with its
// translations handed out as copies instead, and goes once no selection of
// the request uses it. A request holds at most two versions of a place so,
// the first and the one in use.
struct catalog_holds {
    held_catalog* items;
    uint32_t count;
    uint32_t capacity;
};

// What a request translates with for one catalog of a selection, and
// whether its translations must be handed out as copies.
struct taken_catalog {
    catalog* taken;
    bool copied;
};

// Room for `more` catalogs, so that taking a selection's references cannot
// fail afterwards. false when the heap is exhausted.
bool reserve_holds(catalog_holds& holds, uint32_t more) noexcept;

// Takes over the reference of a selected catalog, in the request's
// selection generation `generation` (which changes whenever the script
// selects anew). `restoring`: the selection stands in for one the request
// made in this generation and lost (a domain table that gave the entry up
// for another domain); the name then gives the catalog it gave then, even
// when the registry reached a newer version meanwhile, so that a running
// request sees no reload until it selects again. A catalog held already
// under the name keeps its record (and the extra reference goes); a new
// version of a place held already is held as `copied`; anything else is
// held in a free place (reserve_holds made one).
taken_catalog take_catalog(catalog_holds& holds, const offered_catalog& selected,
                           uint32_t generation, bool restoring) noexcept;

// Lets go of the copied catalogs of earlier generations that `in_use`
// (the catalogs the request's selections translate with) does not name;
// whether it let go of any.
bool let_go_unused_versions(catalog_holds& holds, uint32_t generation,
                            bool (*in_use)(const catalog* held, void* context),
                            void* context) noexcept;

// Lets go of every catalog held; the list's room stays for the next request.
void release_holds(catalog_holds& holds) noexcept;

// release_holds, and the list's room freed too.
void free_holds(catalog_holds& holds) noexcept;

}  // namespace qz
