#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalog_registry.h"
#include "failing_heap.h"
#include "find_message.h"
#include "loaded_slot.h"
#include "locale_selection.h"
#include "mo_writer.h"
#include "preload.h"
#include "registry_release.h"
#include "temp_dir.h"

namespace {

const std::vector<mo_message> german = {{"", "header"}, {"Cancel", "Abbrechen"}, {"Open", "Offnen"}};

// Runs `attempt(k, persistent)` with allocation k failing (and, when
// persistent, every one after it) for k = 0, 1, ... until a run in which no
// allocation was refused. `attempt` returns whether one was.
template <typename Attempt>
void for_each_failure(Attempt attempt) {
    for (bool persistent : {false, true}) {
        for (long k = 0;; ++k) {
            SCOPED_TRACE("allocation " + std::to_string(k) + (persistent ? " onwards" : " alone"));
            if (!attempt(k, persistent)) break;
            ASSERT_LT(k, 1000) << "an operation that never stops allocating";
        }
    }
}

std::string translate(const locale_selection& s, const std::string& key) {
    int32_t i = find_message(key.data(), static_cast<uint32_t>(key.size()), s.message_count, s.msgids);
    return i < 0 ? key : std::string(s.msgstrs[i].bytes, s.msgstrs[i].length);
}

TEST(HeapExhaustion, AddingADomainEitherSucceedsOrChangesNothing) {
    for_each_failure([](long k, bool persistent) {
        catalog_registry registry;
        registry_add_domain(registry, "a", "ui");
        registry_add_domain(registry, "b", "ui");
        int slot;
        bool refused;
        {
            failing_heap heap(k, persistent);
            slot = registry_add_domain(registry, "c", "ui");
            refused = heap.failed();
        }
        if (slot < 0) {
            EXPECT_TRUE(refused);
            EXPECT_EQ(registry.domain_count, 2u);
            EXPECT_EQ(registry_find_domain(registry, "c", "ui"), -1);
        } else {
            EXPECT_EQ(slot, 2);
            EXPECT_EQ(std::string(registry.domain_keys[2]), "c\nui");
        }
        EXPECT_EQ(registry_find_domain(registry, "b", "ui"), 1);
        int next = registry_add_domain(registry, "d", "ui");
        EXPECT_EQ(next, static_cast<int>(registry.domain_count) - 1);
        registry_release(registry);
        return refused;
    });
}

TEST(HeapExhaustion, LanguageListOperationsEitherSucceedOrChangeNothing) {
    for_each_failure([](long k, bool persistent) {
        catalog_registry registry;
        int slot = registry_add_domain(registry, "a", "ui");
        bool initialised, refused;
        {
            failing_heap heap(k, persistent);
            initialised = registry_init_languages(registry, slot);
            refused = heap.failed();
        }
        EXPECT_EQ(registry.language_count[slot], initialised ? 1u : 0u);
        if (!initialised) {
            registry_release(registry);
            return refused;
        }
        for (const char* name : {"zh", "ko", "ja", "de"}) registry_add_language(registry, slot, name);
        bool grown;
        uint32_t index;
        {
            failing_heap heap(k, persistent);
            grown = registry_grow_languages(registry, slot);
            index = grown ? registry_add_language(registry, slot, "fr") : 0;
            refused = heap.failed();
        }
        EXPECT_EQ(registry.language_capacity[slot], grown ? 10u : 5u);
        EXPECT_EQ(registry.language_count[slot], index == 0 ? 5u : 6u);
        EXPECT_EQ(registry_find_language(registry, "ja", slot), 3u);
        registry_release(registry);
        return refused;
    });
}

TEST(HeapExhaustion, LoaderReportsOutOfMemoryAndStoresNothing) {
    temp_dir dir;
    dir.write_catalog("de", "ui", write_mo(german));
    dir.write_catalog("fr", "ui", write_mo(german));
    int out_of_memory_reports = 0;
    for (bool second : {false, true}) {
        for_each_failure([&](long k, bool persistent) {
            loaded_slot slot;
            if (second) {
                EXPECT_EQ(slot.load(dir.path(), "ui", "de", 1), load_ok);
            }
            catalog_entry* msgids = slot.catalogs[0];
            uint32_t count = slot.message_count;
            int result;
            bool refused;
            {
                failing_heap heap(k, persistent);
                result = load_catalog(dir.path().c_str(), "ui", "fr", 2, slot.catalogs,
                                      &slot.message_count, slot.detail);
                refused = heap.failed();
            }
            if (result == load_ok) {
                EXPECT_EQ(table_texts(slot.catalogs[2], 3)[2], "Offnen");
            } else {
                EXPECT_TRUE(refused);
                if (result == load_malformed) ++out_of_memory_reports;
                EXPECT_TRUE(result == load_cannot_open ||
                            (result == load_malformed && std::strcmp(slot.detail, "Out of memory") == 0))
                    << result << " " << slot.detail;
                EXPECT_EQ(slot.catalogs[0], msgids);
                EXPECT_EQ(slot.catalogs[2], nullptr);
                EXPECT_EQ(slot.message_count, count);
            }
            return refused;
        });
    }
    EXPECT_GT(out_of_memory_reports, 0);
}

TEST(HeapExhaustion, FailedSelectionCanBeRetried) {
    temp_dir dir;
    dir.write_catalog("de", "ui", write_mo(german));
    for_each_failure([&](long k, bool persistent) {
        catalog_registry registry;
        locale_selection selection{};
        log_messages messages;
        int64_t result;
        bool refused;
        {
            failing_heap heap(k, persistent);
            result = select_in_registry(registry, dir.path().c_str(), "ui", "de", selection, messages);
            refused = heap.failed();
        }
        if (result < 0) {
            EXPECT_EQ(selection.domain_slot, -1);
            EXPECT_EQ(registry.domain_count, 0u);
        } else if (result == 0) {
            EXPECT_TRUE(refused);
            EXPECT_LE(registry.language_count[0], 1u);
        } else {
            EXPECT_EQ(translate(selection, "Open"), "Offnen");
        }
        messages.clear();
        EXPECT_EQ(select_in_registry(registry, dir.path().c_str(), "ui", "de", selection, messages), 1);
        EXPECT_EQ(translate(selection, "Cancel"), "Abbrechen");
        EXPECT_EQ(registry.domain_count, 1u);
        registry_release(registry);
        return refused;
    });
}

TEST(HeapExhaustion, PreloadKeepsOnlyFinishedLanguages) {
    temp_dir dir;
    for (const char* name : {"zh", "ko", "ja", "de", "fr"}) dir.write_catalog(name, "ui", write_mo(german));
    for_each_failure([&](long k, bool persistent) {
        catalog_registry registry;
        log_messages messages;
        bool refused;
        {
            failing_heap heap(k, persistent);
            preload_catalogs(registry, dir.path().c_str(), "ui", "zh,ko,ja,de,fr", messages);
            refused = heap.failed();
        }
        if (registry.domain_count == 1 && registry.language_count[0] > 1) {
            for (uint32_t i = 1; i < registry.language_count[0]; ++i) {
                locale_selection selection{};
                log_messages ignored;
                const char* name = registry.domain_languages[0][i];
                EXPECT_EQ(select_in_registry(registry, dir.path().c_str(), "ui", name, selection, ignored), i);
                EXPECT_EQ(translate(selection, "Open"), "Offnen") << name;
            }
        }
        registry_release(registry);
        return refused;
    });
}

}  // namespace
