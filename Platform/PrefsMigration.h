#pragma once

#include "Platform/PrefsDatabase.h"

#include <span>

namespace rw {

// One step of the keys of a store from a version to the next: it rewrites what the later version of the
// game names, joins or means otherwise than the one before. A step adds and rewrites keys; it never deletes
// one.
using PrefsMigration = void (*)(PrefsDatabase& db);

// Brings a store to the version of `steps`' last step, steps[v] taking a store of version v to v + 1 (so a
// store from before versions were kept, version 0, goes through them all), and stores the new version. The
// steps and the version are written as one batch: a process killed meanwhile leaves the store as it was. A
// store of its version is left alone; one of a later version (saved by a newer game) is read as it stands
// and keeps its version, with a warning.
void MigratePrefs(PrefsDatabase& db, std::span<const PrefsMigration> steps);

} // namespace rw
