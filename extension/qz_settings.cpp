/*
 * Parses the text of integer and size settings and stores the number in the setting's own field of
 * the module globals.
 */
#include "qz_settings.h"

ZEND_DECLARE_MODULE_GLOBALS(qzgettext)

ZEND_INI_MH(on_update_plain_long) {
    (void)entry;
    (void)mh_arg3;
    (void)stage;
    // Base 0 lets the prefix decide: "0x10" gives 16 and "010" gives 8, while "5M" stops at the
    // letter and gives 5.
    auto* field = reinterpret_cast<zend_long*>(ZEND_INI_GET_ADDR());
    *field = new_value == nullptr ? 0 : ZEND_STRTOL(ZSTR_VAL(new_value), nullptr, 0);
    return SUCCESS;
}

ZEND_INI_MH(on_update_byte_size) {
    (void)mh_arg3;
    (void)stage;
    zend_string* error = nullptr;
    zend_ulong bytes = zend_ini_parse_uquantity(new_value, &error);
    // Leaving before the write keeps the previous size in force.
    if (error != nullptr) {
        php_error_docref(nullptr, E_WARNING, "Invalid \"%s\" setting. %s", ZSTR_VAL(entry->name),
                         ZSTR_VAL(error));
        zend_string_release(error);
        return FAILURE;
    }
    *reinterpret_cast<zend_ulong*>(ZEND_INI_GET_ADDR()) = bytes;
    return SUCCESS;
}
