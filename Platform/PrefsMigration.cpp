#include "Platform/PrefsMigration.h"

#include "Platform/Debug.h"

#include <string>

namespace rw {

void MigratePrefs(PrefsDatabase& db, std::span<const PrefsMigration> steps) {
    const int latest = static_cast<int>(steps.size());
    const int from = db.version();
    if (from == latest) return;
    if (from > latest || from < 0) {
        Debug::LogWarning("Preferences file " + db.file().string() + " holds keys of version " +
                          std::to_string(from) + ", which this game does not know (it knows up to " +
                          std::to_string(latest) + "); reading them as they stand");
        return;
    }
    const PrefsDatabase::Batch together(db);
    for (int version = from; version < latest; ++version) steps[static_cast<std::size_t>(version)](db);
    db.SetVersion(latest);
}

} // namespace rw
