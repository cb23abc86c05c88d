/*
 * Keeps a table of typed values in memory and writes the changed ones to a database file. Open
 * takes the lock file first, then opens the database and loads its rows into values_; when a step
 * fails it moves the file aside, falls back to a store without database_, or returns none. Getters
 * read values_ only, while setters go through Set, which changes values_ at once and notes the key
 * in pending_. Commit turns pending_ into one transaction and empties it only when that succeeds.
 */
#include "engine/store/SettingsStore.h"

#include "engine/Log.h"
#include "engine/store/FileLock.h"
#include "engine/store/SetAside.h"
#include "engine/store/SettingsDatabase.h"

#include <cmath>
#include <utility>
#include <vector>

namespace engine {

SettingsStore::SettingsStore(std::string path, std::unique_ptr<FileLock> lock,
                             std::unique_ptr<SettingsDatabase> database)
    : path_(std::move(path)), lock_(std::move(lock)), database_(std::move(database)) {}

SettingsStore::~SettingsStore() {
    // The body runs before members are destroyed, so the database is still open for this last
    // write. If it fails, the pending changes are lost with the object.
    Commit();
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
    return std::unique_ptr<SettingsStore>(new SettingsStore({}, nullptr, nullptr));
}

SettingsStore::OpenResult SettingsStore::Open(const std::string& path) {
    const std::string name = "settings store " + (path.empty() ? std::string("(no path)") : path);
    OpenResult result;
    // What the file holds is still read where it can be, so that the game goes on from it; only nothing
    // new is kept. The file is left as it is.
    auto inMemory = [&](const std::string& why) {
        SettingsDatabase::OpenResult kept;
        if (!path.empty()) kept = SettingsDatabase::Open(path, SettingsDatabase::Access::ReadOnly);
        const bool read = kept.status == SettingsDatabase::Status::Ready && !kept.settings.empty();
        const std::string unread = kept.status == SettingsDatabase::Status::Ready
                                       ? std::string()
                                       : " (nor read: " + kept.error + ")";
        result.error = name + ": " + why + unread + (read ? "; playing on from what it holds, but" : ";") +
                       " progress will not be saved";
        Log::Error(result.error);
        result.store.reset(new SettingsStore(path, nullptr, nullptr));
        // Commit never clears this flag on a store without a database, so SavingFails stays true
        // for the store's whole life.
        result.store->savingFails_ = !path.empty();
        if (read) result.store->Load(name, kept);
        // result belongs to Open and is only captured here, so it needs an explicit move: its
        // unique_ptr cannot be copied.
        return std::move(result);
    };
    if (path.empty()) return inMemory("no file given");

    // The lock comes before the database is touched, because the steps below may move the file
    // away.
    auto lock = std::make_unique<FileLock>(path + ".lock");
    if (lock->GetState() == FileLock::State::HeldElsewhere) {
        result.error =
            name + " is in use by another running process (lock " + lock->Path() + " " + lock->Reason() + ")";
        Log::Error(result.error);
        return result;
    }
    if (lock->GetState() != FileLock::State::Held)
        return inMemory("cannot create lock file " + lock->Path() + ": " + lock->Reason());

    auto opened = SettingsDatabase::Open(path);
    if (opened.status == SettingsDatabase::Status::NotAStore) {
        const SetAsideResult aside = SetAsideCorrupt(path);
        if (aside.newPath.empty()) {
            result.error = name + ": not a readable store (" + opened.error +
                           ") and cannot be moved aside: " + aside.error + "; progress will not be saved";
            Log::Error(result.error);
            result.store.reset(new SettingsStore(path, nullptr, nullptr));
            result.store->savingFails_ = true;
            return result;
        }
        result.error = name + " was not a readable store (" + opened.error + "); moved it to " +
                       aside.newPath + " and started a fresh one";
        Log::Error(result.error);
        // inMemory overwrites result.error, so the news of the moved file is kept here and put in
        // front of the second message.
        const std::string firstError = result.error;
        opened = SettingsDatabase::Open(path);
        if (opened.status != SettingsDatabase::Status::Ready) {
            auto degraded = inMemory("cannot create a fresh store: " + opened.error);
            degraded.error = firstError + "; " + degraded.error;
            return degraded;
        }
    }
    if (opened.status == SettingsDatabase::Status::Unavailable) {
        lock.reset();
        return inMemory("cannot open for writing: " + opened.error);
    }

    // After a file was moved aside, error is filled although this store does save; callers must
    // tell a refusal by the null store, not by error.
    result.store.reset(new SettingsStore(path, std::move(lock), std::move(opened.database)));
    result.store->Load(name, opened);
    return result;
}

void SettingsStore::Load(const std::string& name, SettingsDatabaseRows& opened) {
    // pending_ stays untouched, so loaded rows are not written back by the next Commit.
    for (auto& setting : opened.settings)
        values_.emplace(std::move(setting.key), std::move(setting.value));
    for (const auto& key : opened.skipped)
        Log::Info(name + ": the value of '" + key + "' does not fit its type; reading the default");
}

// Null both for a missing key and for a value of another type; nothing is converted. After
// SetInt("a", 3), GetFloat("a", 1.5f) gives 1.5.
template <class T> const T* SettingsStore::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

int SettingsStore::GetInt(std::string_view key, int def) const {
    const int* v = Find<int>(key);
    return v != nullptr ? *v : def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
    const float* v = Find<float>(key);
    return v != nullptr && std::isfinite(*v) ? *v : def;
}

std::string SettingsStore::GetString(std::string_view key, const std::string& def) const {
    const std::string* v = Find<std::string>(key);
    return v != nullptr ? *v : def;
}

bool SettingsStore::HasKey(std::string_view key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return false;
    const float* f = std::get_if<float>(&it->second);
    return f == nullptr || std::isfinite(*f);
}

void SettingsStore::SetInt(std::string_view key, int v) {
    Set(key, v);
}
void SettingsStore::SetFloat(std::string_view key, float v) {
    Set(key, v);
}
void SettingsStore::SetString(std::string_view key, std::string_view v) {
    Set(key, std::string(v));
}

void SettingsStore::Set(std::string_view key, SettingValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        it = values_.emplace(std::string(key), std::move(value)).first;
    } else {
        // Returns before the key is marked, so setting the same value every frame causes no write.
        if (SameSetting(it->second, value)) return;
        it->second = std::move(value);
    }
    pending_.insert(it->first);
}

void SettingsStore::Commit() {
    if (pending_.empty()) return;
    // The values stay readable in values_; only the list of changed keys is dropped, since there
    // is nowhere to write them.
    if (database_ == nullptr) {
        pending_.clear();
        return;
    }
    // The entries refer to keys in pending_ and values in values_, so neither may change until
    // Write returns. The lookup finds each key because Set stores the value before marking it.
    std::vector<SettingWrite> writes;
    writes.reserve(pending_.size());
    for (const std::string& key : pending_)
        writes.push_back({key, values_.find(key)->second});
    const std::string error = database_->Write(writes);
    if (error.empty()) {
        pending_.clear();
        if (savingFails_) Log::Info("settings store " + path_ + ": saving works again");
        savingFails_ = false;
        lastError_.clear();
        return;
    }
    // Commits come every frame: a failure is logged when it begins or its reason changes.
    if (error != lastError_)
        Log::Error("settings store " + path_ + ": cannot save (" + error + "); " +
                   std::to_string(pending_.size()) + " changes kept, tried again every frame");
    savingFails_ = true;
    lastError_ = error;
}

} // namespace engine
