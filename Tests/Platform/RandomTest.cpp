/*
 * Checks that one seed fixes the whole sequence of both generators and that another seed changes
 * it. Integer ranges leave their upper bound out, float ranges may reach it. The generator is
 * shared state, so each draw is preceded by its own InitState.
 */
#include "Platform/Random.h"

#include <gtest/gtest.h>

#include <vector>

using rw::Random;

TEST(RandomTest, SameSeedGivesTheSameSequenceAndRangesHoldTheirBounds) {
    auto draw = [] {
        std::vector<float> values;
        for (int i = 0; i < 100; ++i) values.push_back(Random::Range(0, 10) + Random::value());
        return values;
    };
    Random::InitState(42);
    const auto first = draw();
    Random::InitState(42);
    EXPECT_EQ(draw(), first);
    Random::InitState(7);
    EXPECT_NE(draw(), first);

    std::vector<int> seen(4, 0);
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 2);
        ++seen[v + 2];
        const float f = Random::Range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
    }
    // Four values share 1000 draws, about 250 each, so 150 leaves room for chance.
    for (int count : seen) EXPECT_GT(count, 150); // every value turns up
    EXPECT_EQ(Random::Range(5, 5), 5);
}
