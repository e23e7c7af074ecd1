/*
 * Puts the engine's open_basedir check before the module's file access, either as a plain yes or
 * no or as the absolute path to open.
 */
#include "qz_open_basedir.h"

namespace {

// The path as the platform reads it, in request memory.
char* platform_spelling(const char* path) {
    char* spelled = estrdup(path);
#ifndef PHP_WIN32
    for (char* c = spelled; *c != '\0'; ++c) {
        if (*c == '\\') *c = '/';
    }
#endif
    return spelled;
}

}  // namespace

bool open_basedir_in_effect() { return PG(open_basedir) != nullptr && *PG(open_basedir) != '\0'; }

bool open_basedir_allows(const char* path) {
    return !open_basedir_in_effect() || php_check_open_basedir(path) == 0;
}

char* open_basedir_reach(const char* path) {
    char* spelled = platform_spelling(path);
    // expand_filepath returns a buffer of its own, so the spelling is freed whether or not the
    // check passed.
    char* reached =
        php_check_open_basedir(spelled) == 0 ? expand_filepath(spelled, nullptr) : nullptr;
    efree(spelled);
    return reached;
}
