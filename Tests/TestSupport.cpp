#include "Tests/TestSupport.h"

#include "Platform/Reflection.h"

namespace rw::test {

static const auto registration = Reflect<Recorder>("Recorder")
                                     .Field("label", &Recorder::label)
                                     .Operation("Ping", &Recorder::Ping)
                                     .Operation("Say", &Recorder::Say);

} // namespace rw::test
