#pragma once

#include "engine/store/SettingValue.h"

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class FileLock;
class SettingsDatabase;
struct SettingsDatabaseRows;

// Integers, floats and texts by key, with a default on read. Writes show at once; Commit stores all
// changes since the last one in a single transaction (the frame calls it once). The whole table lives
// in memory, each value with the type it was written with: reading it as another type, or reading a
// value in the file that does not fit its type, gives the default, as a missing key does.
class SettingsStore {
public:
    // Nothing is persisted.
    static std::unique_ptr<SettingsStore> InMemory();

    struct OpenResult {
        std::unique_ptr<SettingsStore> store;
        std::string error; // empty when the file opened cleanly
    };
    // Opens or creates the store file.
    // - Another running process (or another open store in this one) holds it: refused, store is null.
    // - The file is not a readable store: it is moved aside to "<path>.corrupt-<unix time>", never
    //   overwritten, and a fresh store takes its place.
    // - The file or its folder cannot be written: the store works in memory only, starting from what the
    //   file holds where it can still be read.
    // Every case but a clean open sets error and writes it to the log.
    static OpenResult Open(const std::string& path);

    ~SettingsStore(); // commits what is pending, then releases the file
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int GetInt(std::string_view key, int def) const;
    // A stored NaN or infinity reads as the default.
    float GetFloat(std::string_view key, float def) const;
    std::string GetString(std::string_view key, const std::string& def) const;

    // Writing the value a key already holds is no change.
    void SetInt(std::string_view key, int v);
    void SetFloat(std::string_view key, float v);
    void SetString(std::string_view key, std::string_view v);

    // True when the key holds a value that reads back as itself (not a non-finite float).
    bool HasKey(std::string_view key) const;

    // One transaction for all changes since the last commit; nothing to do if there are none. A failed
    // write is logged and kept pending, to be tried again by the next commit.
    void Commit();
    // True while changes meant for a file cannot be kept there: it could not be opened for writing, or
    // the last commit failed. Never for a store made in memory.
    bool SavingFails() const { return savingFails_ || copyFails_; }
    // Where the platform keeps the file's changes somewhere else as well (a browser copies them to its
    // IndexedDB), that copy failing is saving failing: SavingFails() says so until the platform reports
    // that the copy works again.
    void SetCopyFails(bool fails) { copyFails_ = fails; }
    // Asks for the next commit to be copied at once rather than at the platform's next turn: for changes
    // a player would miss most (a purchase, a new tier). Where the file is all there is, nothing to do.
    void CopySoon() { copySoon_ = true; }
    // True once after CopySoon.
    bool TakeCopySoon() { return std::exchange(copySoon_, false); }
    // Keys changed since the last commit.
    std::size_t PendingChanges() const { return pending_.size(); }

    // The file asked for; empty for a store made in memory.
    const std::string& Path() const { return path_; }
    bool Persistent() const { return database_ != nullptr; }

private:
    SettingsStore(std::string path, std::unique_ptr<FileLock> lock,
                  std::unique_ptr<SettingsDatabase> database);
    void Set(std::string_view key, SettingValue value);
    void Load(const std::string& name, SettingsDatabaseRows& rows);
    template <class T> const T* Find(std::string_view key) const;

    std::string path_;
    // Declared before the database so that the lock is released only after the file is closed.
    std::unique_ptr<FileLock> lock_;
    std::unique_ptr<SettingsDatabase> database_;
    std::map<std::string, SettingValue, std::less<>> values_;
    std::set<std::string, std::less<>> pending_;
    bool savingFails_ = false;
    bool copyFails_ = false;
    bool copySoon_ = false;
    std::string lastError_; // of the last failed commit
};

} // namespace engine
