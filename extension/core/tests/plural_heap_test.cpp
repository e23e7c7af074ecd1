/*
 * Checks the plural rule parser and the form lookup while the heap refuses allocations. The first
 * test moves the refused allocation one step on each round, until a parse finishes without meeting
 * it. The second parses with a normal heap, then looks forms up while allocations are refused from
 * the first one on. Both compare the forms with the Arabic rule written out in C++.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "refusing_heap.h"
#include "plural_rule.h"

namespace {

const std::string arabic =
    "Plural-Forms: nplurals=6; plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 "
    ": n%100>=11 ? 4 : 5;\n";

uint32_t arabic_form(unsigned long n) {
    return n == 0                          ? 0
           : n == 1                        ? 1
           : n == 2                        ? 2
           : n % 100 >= 3 && n % 100 <= 10 ? 3
           : n % 100 >= 11                 ? 4
                                           : 5;
}

// Parsing allocates and may throw std::bad_alloc, and nothing else; a parse
// that returns has the whole rule, whichever allocation was refused.
TEST(PluralHeap, ParseEitherThrowsBadAllocOrReadsTheRule) {
    for (const std::string& header :
         {arabic, std::string("Plural-Forms: nplurals=2; plural=n ? 1;")}) {
        const bool broken = header != arabic;
        for (bool persistent : {false, true}) {
            // The loop ends at the break below, once a parse returns and nothing was refused; a
            // round that throws, or returns despite a refusal, goes on to k + 1.
            for (long k = 0;; ++k) {
                SCOPED_TRACE("allocation " + std::to_string(k) +
                             (persistent ? " onwards" : " alone"));
                ASSERT_LT(k, 1000) << "a parse that never stops allocating";
                bool refused = false;
                bool thrown = false;
                qz::plural_parse parsed;
                {
                    refusing_heap heap(k, persistent);
                    try {
                        parsed = qz::parse_plural_forms(header.data(), header.size());
                    } catch (const std::bad_alloc&) {
                        thrown = true;
                    }
                    refused = heap.refused();
                }
                if (thrown) {
                    EXPECT_TRUE(refused);
                    continue;
                }
                EXPECT_EQ(parsed.fell_back, broken);
                EXPECT_EQ(parsed.rule.nplurals(), broken ? 2u : 6u);
                for (unsigned long n : {0ul, 1ul, 2ul, 5ul, 111ul, 1002ul, 100000ul}) {
                    // The second header has no ':' branch, so it falls back: n = 1 gives 0, n = 5
                    // gives 1. In Arabic, 111 gives 4 (111 % 100 is 11) and 1002 gives 5.
                    uint32_t expected = broken ? (n != 1 ? 1u : 0u) : arabic_form(n);
                    EXPECT_EQ(qz::plural_form(parsed.rule, n), expected) << "n = " << n;
                }
                if (!refused) break;
            }
        }
    }
}

TEST(PluralHeap, FormsNeedNoHeap) {
    qz::plural_parse parsed = qz::parse_plural_forms(arabic.data(), arabic.size());
    ASSERT_FALSE(parsed.fell_back);
    // Set up only after the parse, which does allocate.
    refusing_heap heap(0, true);
    for (unsigned long n = 0; n < 3000; ++n) {
        ASSERT_EQ(qz::plural_form(parsed.rule, n), arabic_form(n)) << "n = " << n;
    }
    EXPECT_FALSE(heap.refused());
}

}  // namespace
