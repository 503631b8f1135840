#include "Platform/AddressTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

using namespace rw;

namespace {

// Entries come and go at random among addresses a fixed stride apart (as objects of one size lie in
// memory), through several growths; the table answers as a plain map does, for every address each time.
TEST(AddressTableTest, AnswersAsAMapThroughRandomAddingAndErasing) {
    std::vector<std::uint64_t> memory(512);
    std::map<const void*, std::uint32_t> expected;
    AddressTable table;
    std::mt19937 random(7);
    for (std::uint32_t step = 0; step < 20000; ++step) {
        const void* address = &memory[random() % memory.size()];
        if (expected.count(address)) {
            EXPECT_EQ(table.Erase(address), expected[address]);
            expected.erase(address);
        } else {
            table.Insert(address, step);
            expected[address] = step;
        }
        if (step % 97 != 0) continue;
        ASSERT_EQ(table.size(), expected.size());
        for (const std::uint64_t& word : memory) {
            const auto found = expected.find(&word);
            ASSERT_EQ(table.Find(&word),
                      found == expected.end() ? std::nullopt : std::optional<std::uint32_t>(found->second));
        }
    }
    EXPECT_EQ(table.Erase(&memory[0] + memory.size()), std::nullopt);
    EXPECT_EQ(table.Find(nullptr), std::nullopt);
}

} // namespace
