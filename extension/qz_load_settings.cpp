#include "qz_load_settings.h"

#include <chrono>

#include "qz_engine_strings.h"
#include "core/catalog_folder.h"

static constexpr char check_modified_name[] = "qzgettext.checkModified";
static constexpr char unused_after_name[] = "qzgettext.unusedAfter";
static constexpr char catalog_limit_name[] = "qzgettext.catalogLimit";
static constexpr char codeset_name[] = "qzgettext.codeset";
static constexpr char locale_fallback_name[] = "qzgettext.localeFallback";

// Seconds on a clock that never goes back, for the file examination
// interval and the time slots go unused.
static int64_t monotonic_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

static const zend_string* setting_value(const char* name, size_t name_length) {
    auto* entry =
        static_cast<zend_ini_entry*>(zend_hash_str_find_ptr(EG(ini_directives), name, name_length));
    return entry == nullptr ? nullptr : entry->value;
}

// The setting's size in bytes: K, M and G as in memory_limit. Its update
// handler let only sizes through.
static uint64_t size_setting(const char* name, size_t name_length) {
    zend_string* value = const_cast<zend_string*>(setting_value(name, name_length));
    if (value == nullptr) return 0;
    zend_string* error = nullptr;
    zend_ulong bytes = zend_ini_parse_uquantity(value, &error);
    if (error != nullptr) {
        zend_string_release(error);
        return 0;
    }
    return bytes;
}

qz::load_settings startup_load_settings() {
    qz::load_settings settings;
    settings.translation_layout = engine_string_layout();
    settings.hasher = engine_hash;
    const zend_string* codeset = setting_value(codeset_name, sizeof(codeset_name) - 1);
    settings.codeset = codeset == nullptr ? nullptr : ZSTR_VAL(codeset);
    return settings;
}

bool locale_fallback_enabled() {
    const zend_string* value =
        setting_value(locale_fallback_name, sizeof(locale_fallback_name) - 1);
    return value != nullptr && zend_ini_parse_bool(const_cast<zend_string*>(value));
}

qz::load_settings current_load_settings() {
    qz::load_settings settings = startup_load_settings();
    settings.now = monotonic_seconds();
    settings.check_interval =
        zend_ini_long(check_modified_name, sizeof(check_modified_name) - 1, 0);
    settings.upkeep.unused_after =
        zend_ini_long(unused_after_name, sizeof(unused_after_name) - 1, 0);
    settings.upkeep.catalog_bytes_limit =
        size_setting(catalog_limit_name, sizeof(catalog_limit_name) - 1);
    settings.upkeep.folder_exists = qz::folder_exists;
    return settings;
}

ZEND_INI_MH(on_update_catalog_limit) {
    zend_string* error = nullptr;
    zend_ini_parse_uquantity(new_value, &error);
    if (error == nullptr) return SUCCESS;
    php_error_docref(nullptr, E_WARNING, "Invalid \"%s\" setting. %s", ZSTR_VAL(entry->name),
                     ZSTR_VAL(error));
    zend_string_release(error);
    return FAILURE;
}
