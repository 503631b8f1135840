/*
 * Holds a pointer to the preferences database in use, with a private in-memory one, built on first
 * need, standing in while it is null.
 */
#include "Platform/PrefsStore.h"

namespace rw {
namespace {

PrefsDatabase* inUse = nullptr;

PrefsDatabase& PrivateStore() {
    static const std::unique_ptr<PrefsDatabase> store = PrefsDatabase::InMemory();
    return *store;
}

} // namespace

void PrefsStore::Use(PrefsDatabase* db) {
    inUse = db;
}

PrefsDatabase& PrefsStore::Database() {
    return inUse ? *inUse : PrivateStore();
}

// Members initialise in declaration order, so previous_ is read before Use() replaces it; it is
// never null.
ScopedPrefs::ScopedPrefs() : db_(PrefsDatabase::InMemory()), previous_(&PrefsStore::Database()) {
    PrefsStore::Use(db_.get());
}

ScopedPrefs::~ScopedPrefs() {
    PrefsStore::Use(previous_);
}

} // namespace rw
