#pragma once

#include "qz_domain_table.h"
#include "qz_request_locale.h"
#include "qz_thread_state.h"

// The text domains of PHP's gettext functions as the module serves them:
// per request what glibc keeps per process. The default domain is
// "messages" until textdomain() sets another; a domain reads
// <directory>/<language>/<category>/<domain>.mo from the directory
// bindtextdomain() bound it to, else from the C library's default one;
// the languages are those setlocale() and putenv() chose for the request
// (qz_request_locale.h); translations come in the codeset
// bind_textdomain_codeset() bound, else in that of the request's LC_CTYPE.
// Each entry is selected once and looked up in without a lock until the
// request's locale or one of these changes.

// Module start and stop: the default names, made once.
void gettext_domains_startup();
void gettext_domains_shutdown();

// "messages", or the domain textdomain() set.
zend_string* gettext_default_domain(const thread_state* state);

// The entry lookups in `domain` (null: the default domain) for `category`
// translate with; its selection's lang_slot is 0 when there is nothing to
// translate with. Never null.
const domain_entry* gettext_entry(thread_state* state, zend_string* domain,
                                  qz::locale_category category);

// The default domain's entry for LC_MESSAGES, what gettext() uses: at hand,
// without a call, while the request's locale is the one it was selected in.
inline const domain_entry* gettext_default_entry(thread_state* state) {
    const domain_table& table = state->gettext_domains;
    if (EXPECTED(table.current != nullptr &&
                 table.locale_generation == qz_request_locale_generation())) {
        return table.current;
    }
    return gettext_entry(state, nullptr, qz::locale_category::messages);
}

// textdomain(): the default domain from now on.
void set_gettext_default_domain(thread_state* state, zend_string* domain);

// bindtextdomain() and bind_textdomain_codeset(): the domain selects again
// at its next use.
void bind_gettext_directory(thread_state* state, zend_string* domain, zend_string* directory);
void bind_gettext_codeset(thread_state* state, zend_string* domain, zend_string* codeset);

// The directory lookups in `domain` read: its binding, else the default.
zend_string* gettext_directory_of(const thread_state* state, zend_string* domain);
