#include "qz_request_locale.h"

#include <array>
#include <clocale>
#include <atomic>
#include <new>
#include <optional>
#include <string>

#include "core/request_locale.h"
#include "platform/thread_locale.h"

extern "C" {
#include "ext/standard/basic_functions.h"
}

namespace {

// The C library's numbers for the categories. Where it has no LC_MESSAGES
// (Windows), GNU libintl's, which PHP's gettext extension takes there.
struct category_value {
    zend_long value;
    qz::locale_category category;
};
constexpr category_value categories[] = {
    {LC_CTYPE, qz::locale_category::ctype},
    {LC_NUMERIC, qz::locale_category::numeric},
    {LC_TIME, qz::locale_category::time},
    {LC_COLLATE, qz::locale_category::collate},
    {LC_MONETARY, qz::locale_category::monetary},
#ifdef LC_MESSAGES
    {LC_MESSAGES, qz::locale_category::messages},
#else
    {1729, qz::locale_category::messages},
#endif
#ifdef LC_IDENTIFICATION
    {LC_PAPER, qz::locale_category::paper},
    {LC_NAME, qz::locale_category::name},
    {LC_ADDRESS, qz::locale_category::address},
    {LC_TELEPHONE, qz::locale_category::telephone},
    {LC_MEASUREMENT, qz::locale_category::measurement},
    {LC_IDENTIFICATION, qz::locale_category::identification},
#endif
};

std::optional<qz::locale_category> category_of(zend_long value) {
    for (const category_value& entry : categories) {
        if (entry.value == value) return entry.category;
    }
    return std::nullopt;
}

// The process's locale and environment, which every request starts from.
// Read once at module start in a threaded build: later, other requests'
// putenv() calls are in the process's environment for as long as they run.
struct process_locale {
    std::array<std::string, qz::locale_category_count> names;
    qz::locale_environment environment;
};

process_locale* the_process_locale;

struct request_locale_state {
    qz::request_locale locale;
    bool started = false;  // `locale` holds this request's start
    // The thread's C locale is the request's own, and what it was before.
    bool own_thread_locale = false;
    int thread_setting_before = 0;
    std::string thread_locale_before;
};

std::atomic<uint64_t> last_generation{0};

#ifdef ZTS
ts_rsrc_id request_locale_id;

uint64_t& current_generation() {
#ifdef ZEND_ENABLE_STATIC_TSRMLS_CACHE
    return *TSRMG_BULK_STATIC(request_locale_generation_id, uint64_t*);
#else
    return *TSRMG_BULK(request_locale_generation_id, uint64_t*);
#endif
}

void construct_state(void* record) { new (record) request_locale_state(); }

// The thread's C locale went back to the process's at its request's end.
void destruct_state(void* record) {
    static_cast<request_locale_state*>(record)->~request_locale_state();
}

void construct_generation(void* record) { *static_cast<uint64_t*>(record) = 0; }

request_locale_state& current_state() {
#ifdef ZEND_ENABLE_STATIC_TSRMLS_CACHE
    return *TSRMG_BULK_STATIC(request_locale_id, request_locale_state*);
#else
    return *TSRMG_BULK(request_locale_id, request_locale_state*);
#endif
}
#else
request_locale_state* the_state;

request_locale_state& current_state() { return *the_state; }

uint64_t& current_generation() { return request_locale_generation_value; }
#endif

// Under the lock PHP's putenv() and getenv() take: the C library reads the
// environment while another thread's putenv() may be rewriting it.
class environment_lock {
public:
    environment_lock() { tsrm_env_lock(); }
    ~environment_lock() { tsrm_env_unlock(); }
    environment_lock(const environment_lock&) = delete;
    environment_lock& operator=(const environment_lock&) = delete;
};

void read_process_locale(process_locale& process) {
    environment_lock lock;
    for (size_t i = 0; i < qz::locale_environment::variable_count; ++i) {
        const std::string name(qz::locale_environment::variable_name(i));
        const char* value = getenv(name.c_str());
        process.environment.set_process_value(
            name, value != nullptr ? std::optional<std::string_view>(value) : std::nullopt);
    }
    process.names.fill("C");
    for (const category_value& entry : categories) {
        const char* name = qzplat::setlocale(static_cast<int>(entry.value), nullptr);
        if (name != nullptr) process.names[static_cast<size_t>(entry.category)] = name;
    }
}

// The request's locale, started from the process's at its first use.
// May throw std::bad_alloc.
qz::request_locale& started_locale(request_locale_state& state) {
    if (!state.started) {
#ifndef ZTS
        read_process_locale(*the_process_locale);
#endif
        state.locale.start(the_process_locale->names, the_process_locale->environment);
        state.started = true;
    }
    return state.locale;
}

void advance_generation() {
    current_generation() = last_generation.fetch_add(1, std::memory_order_relaxed) + 1;
}

// From the request's first change on, the thread's C locale is its own, so
// that no other request's formatting or character classes see it. Where
// the thread had one already (PHP's thread-safe builds on Windows), its
// names are kept to be put back.
bool own_thread_locale(request_locale_state& state) {
    if (state.own_thread_locale) return true;
    const int before = qzplat::_configthreadlocale(qzplat::enable_per_thread_locale);
    if (before == -1) return false;
    if (before == qzplat::enable_per_thread_locale) {
        const char* names = qzplat::setlocale(LC_ALL, nullptr);
        try {
            state.thread_locale_before = names != nullptr ? names : "C";
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    state.thread_setting_before = before;
    state.own_thread_locale = true;
    return true;
}

void give_back_thread_locale(request_locale_state& state) {
    if (!state.own_thread_locale) return;
    if (state.thread_setting_before == qzplat::enable_per_thread_locale) {
        environment_lock lock;
        qzplat::setlocale(LC_ALL, state.thread_locale_before.c_str());
    } else {
        qzplat::_configthreadlocale(qzplat::disable_per_thread_locale);
    }
    state.own_thread_locale = false;
    zend_update_current_locale();
}

// A category's name after setlocale(): the one the C library reports, or
// for a category it does not keep (LC_MESSAGES on Windows) the name given,
// "" as the request's environment names it. Valid until the next call.
std::string_view name_after_setlocale(const qz::request_locale& locale, const category_value& entry,
                                      const char* given) {
    const char* reported = qzplat::setlocale(static_cast<int>(entry.value), nullptr);
    if (reported != nullptr) return reported;
    if (given[0] != '\0') return given;
    return qz::environment_locale(locale.environment(), entry.category);
}

}  // namespace

#ifdef ZTS
ts_rsrc_id request_locale_generation_id;
#else
uint64_t request_locale_generation_value;
#endif

std::string_view qz_request_languages(int category) {
    const std::optional<qz::locale_category> read = category_of(category);
    if (!read) return "C";
    return qz_request_languages(*read);
}

std::string_view qz_request_languages(qz::locale_category category) {
    try {
        return started_locale(current_state()).languages(category);
    } catch (const std::bad_alloc&) {
        return "C";
    }
}

std::optional<qz::locale_category> qz_locale_category_of(zend_long value) {
    return category_of(value);
}

void request_locale_startup() {
    the_process_locale = new process_locale();
#ifdef ZTS
    ts_allocate_id(&request_locale_id, sizeof(request_locale_state), construct_state,
                   destruct_state);
    ts_allocate_id(&request_locale_generation_id, sizeof(uint64_t), construct_generation, nullptr);
    try {
        read_process_locale(*the_process_locale);
    } catch (const std::bad_alloc&) {
        // Requests start in "C", under an empty environment.
    }
#else
    the_state = new request_locale_state();
#endif
}

void request_locale_shutdown() {
#ifdef ZTS
    ts_free_id(request_locale_generation_id);
    request_locale_generation_id = 0;
    ts_free_id(request_locale_id);
    request_locale_id = 0;
#else
    delete the_state;
    the_state = nullptr;
#endif
    delete the_process_locale;
    the_process_locale = nullptr;
    qzplat::release_kept_locales();
}

void request_locale_activate() {
    request_locale_state& state = current_state();
    state.started = false;
    advance_generation();
}

void request_locale_deactivate() {
    request_locale_state& state = current_state();
    give_back_thread_locale(state);
    state.started = false;
    // PHP frees the name of the request's character classes itself only
    // after its own setlocale() changed the process's locale.
    if (BG(ctype_string) != nullptr) {
        zend_string_release_ex(BG(ctype_string), 0);
        BG(ctype_string) = nullptr;
    }
}

const char* request_locale_name(zend_long category) {
    return qzplat::setlocale(static_cast<int>(category), nullptr);
}

const char* request_setlocale(zend_long category, const char* name) {
    request_locale_state& state = current_state();
    try {
        qz::request_locale& locale = started_locale(state);
        if (!own_thread_locale(state)) return nullptr;
        const char* given = name;
        std::string environment_name;
#ifndef PHP_WIN32
        // glibc would read "" from the process's environment, where other
        // requests' putenv() calls are too. (Windows' run time reads the
        // system's settings instead.)
        const std::optional<qz::locale_category> one = category_of(category);
        if (name[0] == '\0' && (one || category == LC_ALL)) {
            environment_name = one ? std::string(qz::environment_locale(locale.environment(), *one))
                                   : qz::environment_locale_all(locale.environment());
            name = environment_name.c_str();
        }
#endif
        {
            environment_lock lock;
            if (qzplat::setlocale(static_cast<int>(category), name) == nullptr) return nullptr;
        }
        for (const category_value& entry : categories) {
            if (category != LC_ALL && category != entry.value) continue;
            locale.set(entry.category, name_after_setlocale(locale, entry, given));
        }
        advance_generation();
        // The answer of the call itself, asked again: the queries above may
        // have reused its text.
        return qzplat::setlocale(static_cast<int>(category), nullptr);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void request_setlocale_refused(zend_long category, std::string_view name) {
    request_locale_state& state = current_state();
    try {
        qz::request_locale& locale = started_locale(state);
        bool changed = false;
        for (const category_value& entry : categories) {
            if (category != LC_ALL && category != entry.value) continue;
            const std::string_view taken =
                name.empty() ? qz::environment_locale(locale.environment(), entry.category) : name;
            if (!qz::refused_name_selects_catalogs(taken)) continue;
            locale.set(entry.category, taken);
            changed = true;
        }
        if (changed) advance_generation();
    } catch (const std::bad_alloc&) {
        // The request's locale stays as it was.
    }
}

void request_putenv(std::string_view assignment) {
    request_locale_state& state = current_state();
    try {
        if (started_locale(state).environment().put(assignment)) advance_generation();
    } catch (const std::bad_alloc&) {
        // Unchanged: lookups read the request's locale as before.
    }
}

bool request_keeps_putenv(std::string_view assignment) {
#ifdef ZTS
    if (!qz::locale_environment::decides_locale(assignment.substr(0, assignment.find('=')))) {
        return false;
    }
    request_putenv(assignment);
    return true;
#else
    // One request at a time: nothing races the process's environment.
    (void)assignment;
    return false;
#endif
}

kept_variable request_kept_variable(std::string_view name, std::string_view& value) {
#ifdef ZTS
    request_locale_state& state = current_state();
    if (!state.started || !state.locale.environment().put_by_request(name)) {
        return kept_variable::not_kept;
    }
    const std::optional<std::string_view> kept = state.locale.environment().value(name);
    if (!kept) return kept_variable::unset;
    value = *kept;
    return kept_variable::set;
#else
    (void)name;
    (void)value;
    return kept_variable::not_kept;
#endif
}

void request_apply_kept_variables(zval* variables) {
    for (size_t i = 0; i < qz::locale_environment::variable_count; ++i) {
        const std::string_view name = qz::locale_environment::variable_name(i);
        std::string_view value;
        switch (request_kept_variable(name, value)) {
        case kept_variable::set:
            add_assoc_stringl_ex(variables, name.data(), name.size(), value.data(), value.size());
            break;
        case kept_variable::unset:
            zend_hash_str_del(Z_ARRVAL_P(variables), name.data(), name.size());
            break;
        case kept_variable::not_kept:
            break;
        }
    }
}
