#pragma once

#include "engine/store/SettingValue.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct StoredSetting {
    std::string key;
    SettingValue value;
};

struct SettingWrite {
    std::string_view key;
    const SettingValue& value;
};

struct SettingsDatabaseRows {
    std::vector<StoredSetting> settings; // every row whose value fits its type
    std::vector<std::string> skipped;    // keys of rows that do not
};

// The SQLite file behind a settings store: one table settings(key, type, value). Knows nothing of locking
// between processes or of what to do with a bad file; it only tells which case it met.
class SettingsDatabase {
public:
    enum class Status {
        Ready,
        NotAStore,  // the file exists but is not a readable store
        Unavailable // the file or its folder cannot be opened for writing
    };
    struct OpenResult : SettingsDatabaseRows {
        Status status = Status::Unavailable;
        std::unique_ptr<SettingsDatabase> database;
        std::string error;
    };
    enum class Access { ReadWrite, ReadOnly };
    // ReadOnly only reads the rows (database stays empty) and never creates the file or its table.
    static OpenResult Open(const std::string& path, Access access = Access::ReadWrite);

    ~SettingsDatabase();
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;

    // Writes all in one transaction: all or nothing. Returns the error text, empty on success.
    std::string Write(const std::vector<SettingWrite>& writes);

    struct CloseConnection {
        void operator()(sqlite3* db) const;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Connection = std::unique_ptr<sqlite3, CloseConnection>;
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

private:
    explicit SettingsDatabase(Connection db) : db_(std::move(db)) {}
    std::string Fail(const std::string& message);

    // Declared first so that it is closed after its statements are finalized.
    Connection db_;
    Statement update_;
    Statement upsert_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
};

} // namespace engine
