// qzcatalogstatus() and the totals of the information block: what this
// process has loaded, read from the registry under its mutex and turned
// into PHP values once the mutex is let go.

#include "qz_catalog_status.h"

#include <mutex>
#include <string>
#include <vector>

#include "qz_cache_directory.h"
#include "qz_functions.h"
#include "qz_registry_lock.h"
#include "core/catalog_status.h"

namespace {

// False when the heap is exhausted: the caller shows nothing loaded.
bool read_status(std::vector<qz::catalog_status_row>& rows, qz::catalog_status_totals& totals) {
    // The lock ends with the try block, on a throw too, so the callers build PHP values unlocked.
    // An engine allocation over the memory limit leaves by longjmp, which could skip the unlock
    // and leave the mutex held.
    try {
        std::lock_guard<qz::registry_mutex> held(the_registry_mutex());
        qz::describe_catalogs_locked(the_registry, rows, totals);
        return true;
    } catch (const std::bad_alloc&) {
        // Rows may be partly filled when the heap gives out; both results go back to empty so that
        // list and totals agree.
        rows.clear();
        totals = qz::catalog_status_totals{};
        return false;
    }
}

// The value's length is passed on, so a NUL byte inside it does not cut it short.
void add_string(zval* array, const char* key, const std::string& value) {
    add_assoc_stringl_ex(array, key, strlen(key), value.data(), value.size());
}

void add_number(zval* array, const char* key, uint64_t value) {
    add_assoc_long_ex(array, key, strlen(key), static_cast<zend_long>(value));
}

}  // namespace

// Builds the array in three parts: the folder's state, the `totals` sums and the `catalogs` list
// with one item per row.
PHP_FUNCTION(qzcatalogstatus) {
    ZEND_PARSE_PARAMETERS_NONE();
    std::vector<qz::catalog_status_row> rows;
    qz::catalog_status_totals totals;
    // The result can be ignored: after a failure the list is empty and the script still gets every
    // key.
    read_status(rows, totals);
    // Read after the registry mutex is released, so the generation can be newer than the rows.
    const cache_directory_view folder = describe_cache_directory();

    array_init(return_value);
    add_assoc_string(return_value, "cache_directory", folder.path);
    if (folder.problem != nullptr) {
        add_assoc_string(return_value, "cache_directory_problem", folder.problem);
    } else {
        add_assoc_null(return_value, "cache_directory_problem");
    }
    add_number(return_value, "reload_generation", folder.reload_generation);

    zval sums;
    array_init(&sums);
    add_number(&sums, "domains", totals.domains);
    add_number(&sums, "names", totals.names);
    add_number(&sums, "catalogs", totals.catalogs);
    add_number(&sums, "memory_bytes", totals.memory_bytes);
    add_number(&sums, "shared_bytes", totals.shared_bytes);
    add_number(&sums, "file_bytes", totals.file_bytes);
    // The outer array takes over `sums` with its one reference, so it is not destroyed here;
    // `item` and `list` are handed on the same way.
    add_assoc_zval(return_value, "totals", &sums);

    zval list;
    array_init_size(&list, static_cast<uint32_t>(rows.size()));
    for (const qz::catalog_status_row& row : rows) {
        zval item;
        array_init(&item);
        add_string(&item, "directory", row.directory);
        add_string(&item, "domain", row.domain);
        add_string(&item, "category", row.category);
        add_string(&item, "codeset", row.codeset);
        add_string(&item, "language", row.language);
        add_number(&item, "index", row.language_index);
        add_string(&item, "file", row.file);
        // Version, time and size come from the row's one identity, so they describe the same state
        // of the file.
        add_string(&item, "version", qz::version_stamp(row.identity));
        add_assoc_long(&item, "modified",
                       static_cast<zend_long>(qz::unix_time_of(row.identity.write_time)));
        add_number(&item, "file_bytes", row.identity.size);
        add_number(&item, "memory_bytes", row.memory_bytes);
        add_assoc_bool(&item, "shared", row.shared);
        add_number(&item, "holds", row.holds);
        add_next_index_zval(&list, &item);
    }
    add_assoc_zval(return_value, "catalogs", &list);
}

void print_catalog_totals() {
    std::vector<qz::catalog_status_row> rows;
    qz::catalog_status_totals totals;
    read_status(rows, totals);
    const cache_directory_view folder = describe_cache_directory();
    // Room enough: three 32-bit counts of ten digits with the words around them take 49
    // characters, two 64-bit numbers with theirs at most 50.
    char text[160];
    snprintf(text, sizeof text, "%u (%u names, %u domains)", totals.catalogs, totals.names,
             totals.domains);
    php_info_print_table_row(2, "Catalogs loaded", text);
    snprintf(text, sizeof text, ZEND_LONG_FMT " (" ZEND_LONG_FMT " shared)",
             static_cast<zend_long>(totals.memory_bytes),
             static_cast<zend_long>(totals.shared_bytes));
    php_info_print_table_row(2, "Catalog memory bytes", text);
    snprintf(text, sizeof text, ZEND_LONG_FMT, static_cast<zend_long>(totals.file_bytes));
    php_info_print_table_row(2, "Catalog file bytes", text);
    if (folder.problem == nullptr) {
        php_info_print_table_row(2, "Cache directory", folder.path);
    } else {
        // Before the first request the path is empty and the row reads "not opened yet" without a
        // leading space; otherwise the path comes first, then the reason.
        std::string shown =
            std::string(folder.path) + (folder.path[0] != '\0' ? " " : "") + folder.problem;
        php_info_print_table_row(2, "Cache directory", shown.c_str());
    }
    snprintf(text, sizeof text, ZEND_LONG_FMT, static_cast<zend_long>(folder.reload_generation));
    php_info_print_table_row(2, "Reload generation", text);
}
