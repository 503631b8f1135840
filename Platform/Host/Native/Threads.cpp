#include "Platform/Host/Threads.h"

namespace rw {

bool HostHasThreads() {
    return true;
}

} // namespace rw
