#pragma once

#include "Platform/PrefsDatabase.h"

#include <memory>
#include <string>
#include <string_view>

namespace rw {

// The preferences store the game's components read and write, e.g. PrefsStore::SetInt("Coins", 500).
// It forwards to the database in use: the one given to Use(), or a private in-memory one.
class PrefsStore {
public:
    static int GetInt(std::string_view key) { return Database().GetInt(key); }
    static float GetFloat(std::string_view key) { return Database().GetFloat(key); }
    static std::string GetString(std::string_view key) { return Database().GetString(key); }
    static bool HasKey(std::string_view key) { return Database().HasKey(key); }
    static void SetInt(std::string_view key, int value) { Database().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Database().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Database().SetString(key, value); }
    // Writes made while the returned batch lives reach the file together (PrefsDatabase::Batch).
    [[nodiscard]] static PrefsDatabase::Batch Batch() { return PrefsDatabase::Batch(Database()); }

    // Makes `db` the store in use; the caller keeps it alive while it is in use. nullptr goes back to the
    // private in-memory store, which keeps its values for the whole run.
    static void Use(PrefsDatabase* db);
    static PrefsDatabase& Database();
};

// Puts a fresh in-memory database in use while it lives, then restores the one that was in use before.
class ScopedPrefs {
public:
    ScopedPrefs();
    ~ScopedPrefs();
    ScopedPrefs(const ScopedPrefs&) = delete;
    ScopedPrefs& operator=(const ScopedPrefs&) = delete;

    PrefsDatabase& database() { return *db_; }

private:
    std::unique_ptr<PrefsDatabase> db_;
    PrefsDatabase* previous_;
};

} // namespace rw
