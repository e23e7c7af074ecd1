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
 * qzgettext() in the text domain $domain, in the request's locale: its
 * catalogs are in the folder qzbindtextdomain() bound it to, else in that
 * of the request's last qzsetlocale(). A domain that names no catalog ("",
 * "/" or "\\" in it, ".", "..", a Windows device name) gives $msgid with the
 * warning "Invalid domain name".
 */
function qzdgettext(string $domain, string $msgid): string {}

/**
 * qzngettext() in the text domain $domain.
 */
function qzdngettext(string $domain, string $singular, string $plural, int $n): string {}

/**
 * qzpgettext() in the text domain $domain.
 */
function qzdpgettext(string $domain, string $context, string $msgid): string {}

/**
 * qznpgettext() in the text domain $domain.
 */
function qzdnpgettext(string $domain, string $context, string $singular, string $plural, int $n): string {}

/**
 * Sets the request's default text domain, the one qzgettext() and the other
 * lookups without a domain translate in, when $domain is given.
 *
 * @return string the default domain in force; "" before any is set
 */
function qztextdomain(?string $domain = null): string {}

/**
 * Binds, for this request, the folder the catalogs of $domain are read from
 * (<directory>/<locale>/LC_MESSAGES/<domain>.mo). A domain never bound reads
 * them from the folder of the request's last qzsetlocale().
 *
 * @return string|false the canonical folder bound, or with $directory null
 *                      the one in force; false when $directory cannot be
 *                      resolved or none is in force
 */
function qzbindtextdomain(string $domain, ?string $directory = null): string|false {}

/**
 * Selects the locale, text domain and catalog folder for this request,
 * loading <directory>/<locale>/LC_MESSAGES/<domain>.mo once per process.
 * $domain becomes the request's default domain.
 *
 * @return int|false the language's index; 0 when the request stays
 *                   untranslated ("en", or no usable catalog); false when
 *                   $directory cannot be resolved
 */
function qzsetlocale(string $locale, string $domain, string $directory): int|false {}

/**
 * Marks every catalog loaded by every process of the server to have its file
 * examined at its next selection, whatever qzgettext.checkModified says: a
 * file that changed is read again (a broken one keeps the old translations,
 * with a warning), without restarting the server. This process's catalogs at
 * once; the other processes' (and threads') from their next request, through
 * the reload generation in qzgettext.cacheDirectory, which a CLI script run
 * as the server's user reaches too.
 *
 * @return int how many catalogs were marked in this process
 */
function qzreloadcatalogs(): int {}

/**
 * What this process has loaded, as opcache_get_status() shows opcache's:
 * "cache_directory" (the folder the server's processes share, as opened or
 * configured), "cache_directory_problem" (null, or why it is not used),
 * "reload_generation" (0 without the folder), "totals" ("domains", "names",
 * "catalogs", "memory_bytes", "shared_bytes", "file_bytes") and
 * "catalogs", one array per language name that reaches a catalog:
 * "directory", "domain", "category" (the folder of a locale its file is
 * in), "codeset" (its translations converted to; "": as stored),
 * "language", "index", "file", "version" (the file's write time and size,
 * hex), "modified" (Unix time), "file_bytes",
 * "memory_bytes", "shared" (mapped from a file every process shares) and
 * "holds" (how many holds requests keep on it: one per name the current or
 * last request of each thread selected it by).
 *
 * @return array<string, mixed>
 */
function qzcatalogstatus(): array {}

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
 * @return false|null null when closed, false for a bad handle
 */
function qzwclosedir(int $handle): false|null {}
