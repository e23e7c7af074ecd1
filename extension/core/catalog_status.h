#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog_registry.h"

namespace qz {

// One name of the registry and the catalog it reaches, as an operator
// checks a deploy and memory with it (qzcatalogstatus()).
struct catalog_status_row {
    std::string directory;
    std::string domain;
    std::string category;  // the folder of a locale its file is in
    std::string codeset;   // its translations converted to; "": as stored
    std::string language;
    uint32_t language_index = 0;
    std::string file;  // <directory>/<language>/LC_MESSAGES/<domain>.mo
    file_identity identity;
    // What its tables take in memory (its msgids counted with it even when
    // other languages share them), and whether that memory is mapped from a
    // file that every process shares.
    uint64_t memory_bytes = 0;
    bool shared = false;
    // Holds of requests on it: the registry's names aside, every reference
    // is a thread's, one per name it selected it by for its current or last
    // request.
    uint32_t holds = 0;
};

struct catalog_status_totals {
    uint32_t domains = 0;       // pairs of directory and domain the registry keeps
    uint32_t names = 0;         // language names that reach a catalog
    uint32_t catalogs = 0;      // catalogs they reach, each once
    uint64_t memory_bytes = 0;  // msgids that languages share counted once
    uint64_t shared_bytes = 0;  // of memory_bytes
    uint64_t file_bytes = 0;    // their files' sizes, as qzgettext.catalogLimit counts them
};

// The rows in the order the registry numbered its slots and languages, and
// the totals; for the caller holding the registry's mutex. Throws
// std::bad_alloc.
void describe_catalogs_locked(const catalog_registry& registry,
                              std::vector<catalog_status_row>& rows, catalog_status_totals& totals);

// The bytes a catalog's tables take. Throws nothing.
uint64_t catalog_memory_bytes(const catalog& described) noexcept;

// A file version as text: its write time (100 ns ticks) and size in hex,
// "<write time>-<size>"; another version of the file gives another stamp.
std::string version_stamp(const file_identity& identity);

// Seconds since 1970 of a write time in 100 ns ticks since 1601.
int64_t unix_time_of(uint64_t write_time) noexcept;

}  // namespace qz
