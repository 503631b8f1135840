#pragma once

// What the fuzz targets share: a quiet log and the split of one input into the messages of a session.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace rw {
class Engine;
}

namespace rw::fuzz {

// Takes every object out of the engine, those kept across scene changes too, so that each input
// starts alike; aborts when one stays (made while the others went), as it would pile up.
void ClearWorld(Engine& engine);

// Sends the engine's debug log nowhere (its refusals of bad input would otherwise fill the fuzzer's
// output and slow it down), unless ROADWISE_FUZZ_LOG is set, as it helps to be when reproducing a crash.
void QuietLog();

// An input read as a session: records of an operation byte, a 16-bit little-endian length and that
// many bytes (cut short at the input's end).
class Records {
public:
    explicit Records(std::span<const std::uint8_t> input) : input_(input) {}

    // False at the end of the input.
    bool Next(std::uint8_t& op, std::span<const std::uint8_t>& bytes) {
        if (input_.size() < 3) return false;
        op = input_[0];
        const std::size_t length =
            std::min<std::size_t>(input_[1] | (std::size_t(input_[2]) << 8), input_.size() - 3);
        bytes = input_.subspan(3, length);
        input_ = input_.subspan(3 + length);
        return true;
    }

private:
    std::span<const std::uint8_t> input_;
};

} // namespace rw::fuzz
