#include "qz_cache_directory.h"
#include "qz_functions.h"

// qzreloadcatalogs(): every process of the server examines the files of the
// catalogs it loaded at its next selection of each, whatever
// qzgettext.checkModified says: this process at once, the others from
// their next request start (through the cache directory's reload
// generation). How many catalogs it marked in this process.
PHP_FUNCTION(qzreloadcatalogs) {
    ZEND_PARSE_PARAMETERS_NONE();
    RETURN_LONG(static_cast<zend_long>(cache_directory_reload()));
}
