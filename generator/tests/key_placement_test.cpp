#include "exact_remainder.h"
#include "home_slots.h"
#include "key_placement.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

uint32_t draw(std::mt19937& rng, uint32_t below) { return static_cast<uint32_t>(rng() % below); }

// The greedy placement written out: every key in order to its home slot or
// the slot after it, or the attempt fails.
bool reference_fit(const std::vector<uint32_t>& homes, uint32_t size) {
    std::vector<bool> taken(size, false);
    for (uint32_t home : homes) {
        if (!taken[home])
            taken[home] = true;
        else if (home + 1 < size && !taken[home + 1])
            taken[home + 1] = true;
        else
            return false;
    }
    return true;
}

// Keys whose hash under second shift 0 is their home slot; zero after the
// last key up to a whole chunk, as start_placements asks.
std::vector<uint32_t> keys_with_homes(const std::vector<uint32_t>& homes) {
    std::vector<uint32_t> scaled(homes);
    scaled.resize((homes.size() / home_chunk + 1) * home_chunk, 0u);
    return scaled;
}

bool fits_under_shift_0(key_placement* placement, const std::vector<uint32_t>& homes,
                        uint32_t size) {
    std::vector<uint32_t> scaled = keys_with_homes(homes);
    start_placements(placement, scaled.data(), static_cast<int32_t>(homes.size()), size);
    return all_keys_fit(placement, 0);
}

class KeyPlacement : public testing::TestWithParam<placement_isa> {
protected:
    std::unique_ptr<key_placement> placement = std::make_unique<key_placement>();

    void SetUp() override {
        if (!placement_isa_available(GetParam()))
            GTEST_SKIP() << "the processor lacks this instruction set";
        use_placement_isa(placement.get(), GetParam());
    }
};

TEST_P(KeyPlacement, MatchesTheGreedyPlacementOnChosenHomes) {
    std::vector<uint32_t> thirty_three_in_a_row;
    for (uint32_t i = 0; i < 33; ++i) thirty_three_in_a_row.push_back(i);
    std::vector<uint32_t> fail_then_fit{5, 5, 5};
    for (uint32_t i = 10; i < 40; ++i)
        fail_then_fit.push_back(i);  // keys after the failing one all fit
    const struct {
        const char* name;
        std::vector<uint32_t> homes;
        uint32_t size;
        bool fits;
    } cases[] = {
        {"no keys", {}, 7, true},
        {"one key in the last slot", {6}, 7, true},
        {"second key after its home", {3, 3}, 7, true},
        {"second key on a taken last slot", {6, 6}, 7, false},
        {"last slot taken by a displaced key", {5, 5, 6}, 7, false},
        {"displaced key moves a later one on", {2, 2, 3}, 7, true},
        {"displaced keys fill both slots", {2, 2, 3, 3}, 7, false},
        {"later home taken first", {3, 2, 2}, 7, false},
        {"three in one home", {4, 4, 4}, 9, false},
        {"fills the table", {0, 0, 2, 2, 4, 4, 6}, 7, true},
        {"a whole chunk and one", thirty_three_in_a_row, 33, true},
        {"fails early, later keys fit", fail_then_fit, 64, false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(reference_fit(c.homes, c.size), c.fits) << c.name;
        EXPECT_EQ(fits_under_shift_0(placement.get(), c.homes, c.size), c.fits) << c.name;
    }
}

// The failing key at every position of the first chunks, and sets of every
// length around the chunk and check sizes.
TEST_P(KeyPlacement, FindsTheFailingKeyWhereverItIs) {
    const uint32_t size = 251;
    for (uint32_t count = 3; count <= 70; ++count) {
        for (uint32_t failing = 2; failing < count; ++failing) {
            // Only the first two keys and the failing one share a home.
            std::vector<uint32_t> homes;
            for (uint32_t i = 0; i < count; ++i)
                homes.push_back(i < 2 || i == failing ? 50 : 100 + 2 * i);
            ASSERT_FALSE(reference_fit(homes, size));
            ASSERT_FALSE(fits_under_shift_0(placement.get(), homes, size))
                << count << " keys, failing " << failing;
        }
        std::vector<uint32_t> fitting;
        for (uint32_t i = 0; i < count; ++i)
            fitting.push_back(i / 2 * 2);  // pairs: the second key goes after its home
        ASSERT_TRUE(reference_fit(fitting, size)) << count;
        ASSERT_TRUE(fits_under_shift_0(placement.get(), fitting, size)) << count << " keys";
    }
}

// Random keys under growing second shifts (each attempt after the first of
// a size moves the home slots on) against remainders of the shifted keys.
TEST_P(KeyPlacement, MatchesTheGreedyPlacementOnRandomKeysAndShifts) {
    std::mt19937 rng(17);
    int32_t fitted = 0;
    int32_t failed = 0;
    for (int round = 0; round < 300; ++round) {
        uint32_t count = 1 + draw(rng, 120);
        uint32_t size = (count | 1u) + 2u * draw(rng, 400);
        std::vector<uint32_t> scaled(count);
        for (uint32_t& s : scaled) s = static_cast<uint32_t>(rng());
        std::vector<uint32_t> padded = keys_with_homes(scaled);
        start_placements(placement.get(), padded.data(), static_cast<int32_t>(count), size);
        for (uint32_t b = draw(rng, 3); b < 32; b += 1 + draw(rng, 4)) {
            std::vector<uint32_t> homes;
            for (uint32_t s : scaled) homes.push_back((s << b) % size);
            bool fits = reference_fit(homes, size);
            ASSERT_EQ(all_keys_fit(placement.get(), b), fits)
                << count << " keys, size " << size << ", b " << b;
            ++(fits ? fitted : failed);
        }
    }
    EXPECT_GT(fitted, 100);
    EXPECT_GT(failed, 100);
}

// The attempts mark taken slots with a byte-sized generation; results stay
// right after it wraps.
TEST_P(KeyPlacement, SurvivesGenerationWrap) {
    const std::vector<uint32_t> fitting{1, 1, 3, 3, 5, 5};
    const std::vector<uint32_t> failing{1, 1, 2, 2};
    for (int attempt = 0; attempt < 70000; ++attempt) {
        const std::vector<uint32_t>& homes = attempt % 2 ? failing : fitting;
        ASSERT_EQ(fits_under_shift_0(placement.get(), homes, 9), attempt % 2 == 0) << attempt;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryInstructionSet, KeyPlacement, testing::ValuesIn(every_placement_isa));

TEST(KeyPlacement, NotesADisplacementBeforeAFailure) {
    const struct {
        std::vector<uint32_t> homes;
        bool fits;
        bool displaced;
    } cases[] = {
        {{2, 4, 6}, true, false},       {{2, 2, 6}, true, true},
        {{2, 2, 2}, false, true},        // displaced, then the third does not fit
        {{6, 6}, false, false},          // the last slot has no slot after it
        {{0, 1, 1, 1, 5}, false, true},  // fails on the second 1
    };
    auto placement = std::make_unique<key_placement>();
    for (const auto& c : cases) {
        std::vector<uint32_t> scaled = keys_with_homes(c.homes);
        start_placements(placement.get(), scaled.data(), static_cast<int32_t>(c.homes.size()), 7);
        bool displaced = false;
        EXPECT_EQ(all_keys_fit_noting_displacement(placement.get(), 0, &displaced), c.fits);
        EXPECT_EQ(displaced, c.displaced);
    }
}

// Homes computed by remainder and then moved on shift by shift (or several
// at once) agree with the remainder of the shifted hash.
TEST(HomeSlots, StepsAgreeWithRemainders) {
    std::mt19937 rng(23);
    const uint32_t sizes[] = {1, 3, 5, 7, 255, 257, 1001, 4095, 4097, 6225, 8191};
    for (uint32_t size : sizes) {
        exact_remainder by = make_exact_remainder(size);
        uint32_t wrap = static_cast<uint32_t>((uint64_t{1} << 32) % size);
        for (int round = 0; round < 40; ++round) {
            uint32_t scaled[home_chunk];
            for (uint32_t& s : scaled) s = static_cast<uint32_t>(rng());
            scaled[0] = 0xFFFFFFFFu;
            scaled[1] = 0x80000000u;
            scaled[2] = 0;
            scaled[3] = size - 1u;
            uint32_t home[home_chunk];
            uint32_t b = draw(rng, 4);
            first_home_slots(scaled, b, by, home);
            while (b < 31) {
                for (int32_t i = 0; i < home_chunk; ++i)
                    ASSERT_EQ(home[i], (scaled[i] << b) % size) << "size " << size << " b " << b;
                uint32_t steps = std::min(31u - b, 1u + draw(rng, 5));
                advance_home_slots(scaled, b, steps, wrap, size, home);
                b += steps;
            }
            for (int32_t i = 0; i < home_chunk; ++i)
                ASSERT_EQ(home[i], (scaled[i] << 31) % size) << "size " << size;
        }
    }
}

}  // namespace
