#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locale_selection.h"
#include "log_lines.h"
#include "mo_writer.h"
#include "temp_dir.h"

// A registry over a temporary catalog folder, selected into the way the
// module selects, with the catalogs each selection handed out held to the
// end of the test as a request holds them.
struct selection_fixture : ::testing::Test {
    temp_dir dir;
    qz::catalog_registry registry;
    qz::load_settings settings;
    qz::locale_selection selection;
    qz::log_messages messages;
    std::vector<qz::catalog*> held;

    selection_fixture() { settings.now = 1000; }
    ~selection_fixture() override {
        for (qz::catalog* c : held) qz::release_catalog(c);
    }

    int64_t select(const std::string& locale, const std::string& domain = "ui") {
        return select(dir.path(), locale, domain);
    }
    int64_t select(const std::string& directory, const std::string& locale,
                   const std::string& domain);

    // The selected catalog's translation of `msgid`, or the msgid.
    std::string translate(const std::string& msgid) const;
    std::string key(const std::string& domain = "ui") const { return dir.path() + "\n" + domain; }
    std::string tried(const std::string& language) const {
        return platform_separators(dir.catalog_path(language, "ui"));
    }
    const qz::domain_slot& slot(const std::string& domain = "ui") const {
        return *qz::find_slot(registry, dir.path().c_str(), domain.c_str());
    }
};
