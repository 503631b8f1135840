#include "Platform/Host/Threads.h"

namespace rw {

bool HostHasThreads() {
    return false;
}

} // namespace rw
