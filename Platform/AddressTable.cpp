#include "Platform/AddressTable.h"

#include <utility>

namespace rw {

void AddressTable::Insert(const void* address, std::uint32_t number) {
    if (2 * (count_ + 1) > entries_.size()) Grow();
    entries_[PlaceOf(address)] = {address, number};
    ++count_;
}

std::optional<std::uint32_t> AddressTable::Erase(const void* address) {
    if (count_ == 0 || !address) return std::nullopt;
    std::size_t hole = PlaceOf(address);
    if (!entries_[hole].address) return std::nullopt;
    const std::uint32_t number = entries_[hole].number;
    // Each follower whose search passes the hole on its way from its home to its place moves into the
    // hole, which then stands where it was; the run of followers ends at a free entry.
    for (std::size_t at = Next(hole); entries_[at].address; at = Next(at)) {
        const std::size_t mask = entries_.size() - 1;
        if (((at - Home(entries_[at].address)) & mask) >= ((at - hole) & mask)) {
            entries_[hole] = entries_[at];
            hole = at;
        }
    }
    entries_[hole] = {};
    --count_;
    return number;
}

void AddressTable::Grow() {
    const std::size_t length = entries_.empty() ? 16 : 2 * entries_.size();
    std::vector<Entry> old = std::exchange(entries_, std::vector<Entry>(length));
    shift_ = 64;
    for (std::size_t rest = length; rest > 1; rest /= 2) --shift_;
    for (const Entry& entry : old)
        if (entry.address) entries_[PlaceOf(entry.address)] = entry;
}

} // namespace rw
