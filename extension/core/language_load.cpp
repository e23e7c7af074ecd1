#include "language_load.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "catalog_name.h"
#include "catalog_path.h"
#include "catalog_read.h"
#include "log_format.h"
#include "mo_loader.h"

namespace qz {
namespace {

read_settings read_settings_of(const load_settings& settings) {
    read_settings read;
    read.now = settings.now;
    read.translation_layout = settings.translation_layout;
    read.hasher = settings.hasher;
    read.codeset = settings.codeset;
    read.images = settings.images;
    return read;
}

// Keeps the slot in the registry while the mutex is released.
class busy_slot {
public:
    explicit busy_slot(domain_slot& slot) : slot_(slot) { ++slot_.busy; }
    ~busy_slot() { --slot_.busy; }
    busy_slot(const busy_slot&) = delete;
    busy_slot& operator=(const busy_slot&) = delete;

private:
    domain_slot& slot_;
};

// Waits for a load another selection runs; whether it succeeded.
bool wait_for(registry_lock& held, domain_slot& slot, const pending_load_ref& pending,
              log_messages& messages) {
    busy_slot stays(slot);
    registry_unlocked unlocked(held);
    return pending->wait(messages);
}

// A file this selection reads with the mutex released: known under the
// name it loads (if any) and, once opened, under its file, so that other
// selections of either wait for it. Finished and forgotten when it goes,
// as failed unless it succeeded; only ever changed with the mutex held.
class load_job {
public:
    load_job(domain_slot& slot, const char* name)
        : slot_(slot), stays_(slot), pending_(std::make_shared<pending_load>()) {
        if (name != nullptr) {
            name_ = name;
            slot_.loading_names.emplace(name_, pending_);
            named_ = true;
        }
    }

    ~load_job() {
        if (!finished_) pending_->finish(false, log_messages{});
        if (named_) slot_.loading_names.erase(name_);
        if (reading_) slot_.loading_files.erase(file_);
    }

    load_job(const load_job&) = delete;
    load_job& operator=(const load_job&) = delete;

    void reading(const file_key& file) {
        slot_.loading_files.emplace(file, pending_);
        file_ = file;
        reading_ = true;
    }

    // Waiters see the catalog in the registry, or these messages.
    void finish(bool loaded, const log_messages& failure) noexcept {
        pending_->finish(loaded, failure);
        finished_ = true;
    }

private:
    domain_slot& slot_;
    busy_slot stays_;
    pending_load_ref pending_;
    std::string name_;
    file_key file_{};
    bool named_ = false;
    bool reading_ = false;
    bool finished_ = false;
};

// The catalogs of the slot, each with a reference, whose msgid tables a new
// catalog may share: compared with the mutex released.
std::vector<catalog*> msgid_candidates(const domain_slot& slot) {
    std::vector<catalog*> candidates;
    candidates.reserve(slot.by_file.size());
    for (const auto& known : slot.by_file) {
        retain_catalog(known.second);
        candidates.push_back(known.second);
    }
    return candidates;
}

void release_all(std::vector<catalog*>& catalogs) noexcept {
    for (catalog* held : catalogs) release_catalog(held);
    catalogs.clear();
}

// The catalog of the opened file: the slot's own when it already holds this
// version of the file, the one another selection is reading when it reads
// this file, else one read now with the mutex released. Null after a
// reported failure; otherwise the caller gets a reference.
catalog* catalog_for_file(registry_lock& held, domain_slot& slot, load_job& job, catalog_file& file,
                          const char* language, const load_settings& settings,
                          log_messages& messages) {
    const file_key key{file.identity.volume, file.identity.index};
    for (;;) {
        auto known = slot.by_file.find(key);
        if (known != slot.by_file.end() && same_version(known->second->identity, file.identity)) {
            retain_catalog(known->second);
            return known->second;
        }
        auto reading = slot.loading_files.find(key);
        if (reading == slot.loading_files.end()) break;
        // It may read this very version: look again once it is done.
        pending_load_ref other = reading->second;
        log_messages theirs;
        wait_for(held, slot, other, theirs);
    }
    job.reading(key);
    std::vector<catalog*> candidates = msgid_candidates(slot);
    registry_unlocked unlocked(held);
    catalog* made = nullptr;
    try {
        std::unique_ptr<char, void (*)(void*)> path(
            build_catalog_path(slot.directory.c_str(), language, slot.domain.c_str(),
                               slot.category.c_str()),
            std::free);
        if (path == nullptr) {
            report_load_failure(load_malformed, language, "Out of memory", messages);
        } else {
            made = catalog_from_file(file, path.get(), candidates, language,
                                     read_settings_of(settings), messages);
        }
    } catch (...) {
        release_all(candidates);
        throw;
    }
    release_all(candidates);
    return made;
}

// Marks the name at `index` as being examined while it lives. By index:
// the list may grow, and move, while the mutex is released.
class examination {
public:
    examination(domain_slot& slot, uint32_t index, bool for_generation)
        : slot_(slot), index_(index) {
        slot_.languages[index_].examining = true;
        slot_.languages[index_].examining_for_generation = for_generation;
    }
    ~examination() {
        slot_.languages[index_].examining = false;
        slot_.languages[index_].examining_for_generation = false;
    }
    examination(const examination&) = delete;
    examination& operator=(const examination&) = delete;

private:
    domain_slot& slot_;
    uint32_t index_;
};

// Due because another process reloaded: a deploy since its file was opened.
bool generation_due(const catalog& reached, const load_settings& settings) {
    return reached.examined_generation < settings.reload_generation;
}

bool examination_due(const catalog& reached, const load_settings& settings) {
    return reached.check_due || generation_due(reached, settings) ||
           (settings.check_interval > 0 &&
            settings.now - reached.checked_at >= settings.check_interval);
}

// The file was opened under the selection's generation.
void note_examined(catalog& reached, const load_settings& settings) {
    if (reached.examined_generation < settings.reload_generation) {
        reached.examined_generation = settings.reload_generation;
    }
}

}  // namespace

bool names_may_name_a_catalog(const char* language, const char* domain, log_messages& messages) {
    if (!locale_names_a_catalog(language)) {
        append_message(messages, 1, "Invalid locale name: %s", language);
        return false;
    }
    if (!domain_names_a_catalog(domain)) {
        append_message(messages, 1, "Invalid domain name: %s", domain);
        return false;
    }
    return true;
}

bool folder_may_name_catalogs(const char* directory, const char* domain, log_messages& messages) {
    if (!directory_names_catalogs(directory)) {
        append_message(messages, 1, "Invalid directory name: %s", directory);
        return false;
    }
    if (!domain_names_a_catalog(domain)) {
        append_message(messages, 1, "Invalid domain name: %s", domain);
        return false;
    }
    return true;
}

uint32_t load_language(catalog_registry& registry, registry_lock& held, domain_slot& slot,
                       const char* language, const load_settings& settings,
                       log_messages& messages) {
    auto loading = slot.loading_names.find(language);
    if (loading != slot.loading_names.end()) {
        // Another selection loads this name: its result is this one's.
        pending_load_ref other = loading->second;
        return wait_for(held, slot, other, messages) ? find_language(slot, language) : 0;
    }
    const size_t first_message = messages.size();
    append_message(messages, 3, "Attempting to load: language %s %d", language,
                   static_cast<int>(language_count(slot)));
    // An empty name would read <directory>/LC_MESSAGES/<domain>.mo, a file
    // no language names: like "en", it loads nothing.
    if (*language == '\0') return 0;
    initialise_languages(slot);

    load_job job(slot, language);
    char detail[load_detail_size];
    catalog_file file;
    int opened;
    {
        registry_unlocked unlocked(held);
        opened = open_catalog(slot.directory.c_str(), language, slot.domain.c_str(), file, detail,
                              slot.category.c_str());
    }
    catalog* reached = nullptr;
    if (opened != load_ok) {
        report_load_failure(opened, language, detail, messages);
    } else {
        reached = catalog_for_file(held, slot, job, file, language, settings, messages);
    }
    if (reached == nullptr) {
        job.finish(false, log_messages(messages.begin() + static_cast<ptrdiff_t>(first_message),
                                       messages.end()));
        return 0;
    }
    note_examined(*reached, settings);
    uint32_t index;
    try {
        index = add_language(registry, slot, language, reached);
    } catch (...) {
        release_catalog(reached);
        throw;
    }
    remember_file(slot, reached);
    job.finish(true, log_messages{});
    return index;
}

void examine_language(catalog_registry& registry, registry_lock& held, domain_slot& slot,
                      uint32_t index, const load_settings& settings, log_messages& messages) {
    // The name's string lives as long as the slot, which the job keeps.
    const char* language = slot.languages[index].name->c_str();
    catalog* current;
    for (;;) {
        current = slot.languages[index].current;
        if (!slot.languages[index].examining) break;
        // Another selection examines it, one at a time: two at once could
        // publish out of order, the one that opened the file first last.
        // One that a deploy in another process started, or one this
        // selection's deploy is newer than, is waited for: the catalog it
        // replaces may be older than what this request must serve. Else the
        // catalog serves as it is meanwhile.
        if (!slot.languages[index].examining_for_generation &&
            (current == nullptr || !generation_due(*current, settings))) {
            return;
        }
        auto loading = slot.loading_names.find(language);
        if (loading == slot.loading_names.end()) return;
        pending_load_ref other = loading->second;
        log_messages theirs;
        wait_for(held, slot, other, theirs);
    }
    if (current == nullptr || !examination_due(*current, settings)) return;
    const bool for_generation = generation_due(*current, settings);

    // Looked at now, whatever the outcome: a failure is reported once per
    // interval or reload, not at every selection.
    current->checked_at = settings.now;
    current->check_due = false;
    note_examined(*current, settings);
    const file_identity before = current->identity;

    load_job job(slot, language);
    examination examining(slot, index, for_generation);
    char detail[load_detail_size];
    catalog_file file;
    int opened;
    {
        registry_unlocked unlocked(held);
        opened = open_catalog(slot.directory.c_str(), language, slot.domain.c_str(), file, detail,
                              slot.category.c_str());
    }
    if (opened != load_ok) {
        report_load_failure(opened, language, detail, messages);
        return;
    }
    if (same_version(file.identity, before)) return;
    catalog* reached = catalog_for_file(held, slot, job, file, language, settings, messages);
    if (reached == nullptr) return;
    note_examined(*reached, settings);
    // A reload marked the old catalog while this one was read (its mark was
    // cleared above): the file may have changed again since it was opened,
    // so the new catalog is examined at its next selection too.
    if (slot.languages[index].current->check_due) reached->check_due = true;
    switch_language(registry, slot, index, reached);
    remember_file(slot, reached);
    job.finish(true, log_messages{});
    append_message(messages, 3, "Reloaded gettext file for: %s", language);
}

}  // namespace qz
