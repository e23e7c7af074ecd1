<?php

/**
 * Functions of the qzgettext module, for IDEs and static analysers. Never
 * loaded: the module defines them. A call whose arguments the engine
 * refuses throws ArgumentCountError or TypeError.
 */

/**
 * The translation of $msgid in the locale and domain qzsetlocale() selected
 * for this request, or $msgid itself when there is none.
 */
function qzgettext(string $msgid): string {}

/**
 * The plural form of the translation for $n, chosen by the catalog's
 * Plural-Forms rule; untranslated, $singular for $n == 1, else $plural.
 */
function qzngettext(string $singular, string $plural, int $n): string {}

/**
 * The translation of $msgid in $context (a msgctxt of the catalog), or
 * $msgid itself.
 */
function qzpgettext(string $context, string $msgid): string {}

/**
 * qzngettext() for a message in $context.
 */
function qznpgettext(string $context, string $singular, string $plural, int $n): string {}

/**
 * Selects the locale, text domain and catalog folder for this request,
 * loading <directory>/<locale>/LC_MESSAGES/<domain>.mo once per process.
 *
 * @return int|false the language's index; 0 when the request stays
 *                   untranslated ("en", or no usable catalog); false when
 *                   $directory cannot be resolved
 */
function qzsetlocale(string $locale, string $domain, string $directory): int|false {}

/**
 * Marks every catalog loaded in the process to have its file examined at its
 * next qzsetlocale(), whatever qzgettext.checkModified says: a file that
 * changed is read again (a broken one keeps the old translations, with a
 * warning), without restarting the server.
 *
 * @return int how many catalogs were marked
 */
function qzreloadcatalogs(): int {}

/**
 * Opens a file by its UTF-8 path through the wide-character Windows API
 * (_wfopen), as fopen() would with the same mode.
 *
 * @param int $chunkSize the stream's read chunk size, 1 to 2147483647
 * @return resource|false a stream, or false with a warning "Failed opening <path>"
 * @throws ValueError for a chunk size out of range, or a path or mode of 2 GiB or more
 */
function qzwfopen(string $path, string $mode, int $chunkSize = 65536) {}

/**
 * stat() by UTF-8 path through _wstat64i32.
 *
 * @return array|false the 13 fields by number and by name, as stat() gives them
 */
function qzwstat(string $path): array|false {}

/**
 * Creates a directory by its UTF-8 path through CreateDirectoryW; no
 * intermediate directories.
 */
function qzwcreatedirectory(string $path): bool {}

/**
 * Starts listing a directory by its UTF-8 path (FindFirstFileW).
 *
 * @return int|false a handle for qzwreaddir() and qzwclosedir(), valid for
 *                   this request
 */
function qzwopendir(string $path): int|false {}

/**
 * The next name of the listing, in UTF-8 with a trailing NUL character.
 *
 * @return string|false false at the end of the listing or for a bad handle
 */
function qzwreaddir(int $handle): string|false {}

/**
 * Ends a listing.
 *
 * @return null|false null when closed, false for a bad handle
 */
function qzwclosedir(int $handle): null|false {}
