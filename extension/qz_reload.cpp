#include "qz_functions.h"
#include "qz_registry_lock.h"

// qzreloadcatalogs(): marks every catalog loaded in the process to have its
// file examined at its next selection, whatever qzgettext.checkModified
// says; how many catalogs it marked.
PHP_FUNCTION(qzreloadcatalogs) {
    ZEND_PARSE_PARAMETERS_NONE();
    uint32_t marked;
    {
        qz::registry_lock held(the_registry_mutex());
        marked = qz::mark_every_catalog(the_registry);
    }
    RETURN_LONG(static_cast<zend_long>(marked));
}
