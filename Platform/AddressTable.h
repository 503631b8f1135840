#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace rw {

// Numbers kept by address (the engine's slot of each live object and component), in one flat array:
// adding an entry is no allocation of its own, only a doubling of the array now and then. Open
// addressing with linear probing; an erased entry's followers move back into its place, so that no
// marker of the removed is left to lengthen later searches.
class AddressTable {
public:
    // `address` is not null and not in the table yet.
    void Insert(const void* address, std::uint32_t number);
    std::optional<std::uint32_t> Find(const void* address) const;
    // Takes the address out; what it held, or nothing when it was not there.
    std::optional<std::uint32_t> Erase(const void* address);
    std::size_t size() const { return count_; }

private:
    struct Entry {
        const void* address = nullptr; // null: free
        std::uint32_t number = 0;
    };
    // Where a search for the address starts: the high bits of its product with a large odd number, so
    // that addresses a fixed stride apart spread over the whole array.
    std::size_t Home(const void* address) const;
    std::size_t Next(std::size_t at) const { return (at + 1) & (entries_.size() - 1); }
    // The place of the address, or of the free entry where its search ends.
    std::size_t PlaceOf(const void* address) const;
    void Grow();

    std::vector<Entry> entries_; // a power of two long, at most half full; empty until the first entry
    std::size_t count_ = 0;
    unsigned shift_ = 64; // 64 less the power of two of the length
};

// The searches, here for the callers to inline: a question about a pointer is a few instructions.
inline std::size_t AddressTable::Home(const void* address) const {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> shift_);
}

inline std::size_t AddressTable::PlaceOf(const void* address) const {
    std::size_t at = Home(address);
    while (entries_[at].address && entries_[at].address != address) at = Next(at);
    return at;
}

inline std::optional<std::uint32_t> AddressTable::Find(const void* address) const {
    if (count_ == 0 || !address) return std::nullopt;
    const Entry& entry = entries_[PlaceOf(address)];
    if (!entry.address) return std::nullopt;
    return entry.number;
}

} // namespace rw
