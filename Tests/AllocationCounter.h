#pragma once

#include <cstddef>

namespace rw::test {

// How many times the test program has allocated from the heap (operator new) so far, on any thread. The
// test program alone counts: it replaces the global operator new for that.
std::size_t AllocationCount();

} // namespace rw::test
