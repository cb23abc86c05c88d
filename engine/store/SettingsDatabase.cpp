#include "engine/store/SettingsDatabase.h"

#include "engine/Log.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <sqlite3.h>

namespace engine {
namespace {

using Status = SettingsDatabase::Status;
using Statement = SettingsDatabase::Statement;

constexpr const char* kCreate = "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)";
constexpr const char* kSelect = "SELECT key, type, value FROM settings";
constexpr const char* kUpsert = "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// Corruption is the file's fault and sets it aside; anything else (permissions, a full disk, a foreign
// lock) is the environment's, and the file must be left alone.
Status Classify(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Status::NotAStore : Status::Unavailable;
}

std::string Message(sqlite3* db, int rc) {
    return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

int Prepare(sqlite3* db, const char* sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.reset(raw);
    return rc;
}

// Runs a statement to the end; the first column of its first row goes to firstText.
int Run(sqlite3* db, const char* sql, std::string* firstText = nullptr) {
    Statement statement;
    int rc = Prepare(db, sql, statement);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        if (first && firstText != nullptr) {
            const unsigned char* text = sqlite3_column_text(statement.get(), 0);
            *firstText = text != nullptr ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (text == nullptr) return {};
    return {reinterpret_cast<const char*>(text),
            static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

template <class T> std::optional<T> ParseWhole(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> FiniteFloat(double d) {
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

// A value that does not fit its declared type is no value at all.
std::optional<SettingValue> Decode(sqlite3_stmt* row) {
    if (sqlite3_column_type(row, 1) != SQLITE_TEXT) return std::nullopt;
    const std::string_view type = ColumnText(row, 1);
    const int kind = sqlite3_column_type(row, 2);
    if (type == "int") {
        if (kind == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                return std::nullopt;
            return SettingValue(static_cast<int>(v));
        }
        if (kind == SQLITE_TEXT)
            if (auto v = ParseWhole<int>(ColumnText(row, 2))) return SettingValue(*v);
        return std::nullopt;
    }
    if (type == "float") {
        std::optional<float> v;
        if (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT) v = FiniteFloat(sqlite3_column_double(row, 2));
        if (kind == SQLITE_TEXT)
            if (auto parsed = ParseWhole<float>(ColumnText(row, 2))) v = FiniteFloat(*parsed);
        if (v) return SettingValue(*v);
        return std::nullopt;
    }
    if (type == "string" && kind == SQLITE_TEXT) return SettingValue(std::string(ColumnText(row, 2)));
    return std::nullopt;
}

} // namespace

void SettingsDatabase::CloseConnection::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void SettingsDatabase::FinalizeStatement::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SettingsDatabase::OpenResult SettingsDatabase::Open(const std::string& path) {
    OpenResult result;
    auto fail = [&](Status status, std::string error) {
        result.status = status;
        result.error = std::move(error);
        result.settings.clear();
        result.skipped.clear();
        return std::move(result);
    };

    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) return fail(Status::Unavailable, Message(raw, rc));
    sqlite3_extended_result_codes(raw, 1);
    // SQLite quietly falls back to reading when the file cannot be written.
    if (sqlite3_db_readonly(raw, "main") == 1) return fail(Status::Unavailable, "the file is read-only");
    sqlite3_busy_timeout(raw, 250);

    // Only reads until the file is known to be a store: a file that is not must be set aside unchanged.
    // The full check, since the quick one passes a key index that misses rows, and every later write
    // would fail on it; the store is small enough for it to cost nothing.
    std::string check;
    if ((rc = Run(raw, "PRAGMA integrity_check", &check)) != SQLITE_OK)
        return fail(Classify(rc), Message(raw, rc));
    if (check != "ok") return fail(Status::NotAStore, "damaged: " + check);
    // A header naming a newer file format opens for reading only (seen once the header is read), and
    // every later write would fail on it.
    if (sqlite3_db_readonly(raw, "main") == 1)
        return fail(Status::NotAStore, "a file format this version can only read");

    Statement schema;
    if ((rc = Prepare(
             raw,
             "SELECT count(*), coalesce(sum(name = 'settings'), 0) FROM sqlite_master WHERE type = 'table'",
             schema)) != SQLITE_OK ||
        (rc = sqlite3_step(schema.get())) != SQLITE_ROW)
        return fail(Classify(rc), Message(raw, rc));
    const int tables = sqlite3_column_int(schema.get(), 0);
    const bool hasSettings = sqlite3_column_int(schema.get(), 1) > 0;
    schema.reset();
    if (!hasSettings && tables > 0) return fail(Status::NotAStore, "a database without a settings table");

    std::unique_ptr<SettingsDatabase> database(new SettingsDatabase(std::move(db)));
    Statement select;
    auto prepareAccess = [&] {
        int prc = Prepare(raw, kSelect, select);
        if (prc == SQLITE_OK) prc = Prepare(raw, kUpsert, database->upsert_);
        return prc;
    };
    // A settings table of another shape fails to prepare against.
    if (hasSettings && (rc = prepareAccess()) != SQLITE_OK)
        return fail(Status::NotAStore, std::string("an unknown settings table: ") + Message(raw, rc));

    // WAL with synchronous=NORMAL: a commit is in the log file once the call returns, so it survives the
    // process being killed; only a power cut can take back the last commits, and never corrupts the file.
    std::string mode;
    if ((rc = Run(raw, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK)
        return fail(Classify(rc), Message(raw, rc));
    if (mode != "wal") Log::Error("settings store " + path + ": journal mode is " + mode + ", not WAL");
    if ((rc = Run(raw, "PRAGMA synchronous=NORMAL")) != SQLITE_OK)
        return fail(Classify(rc), Message(raw, rc));
    if (!hasSettings && ((rc = Run(raw, kCreate)) != SQLITE_OK || (rc = prepareAccess()) != SQLITE_OK))
        return fail(Classify(rc), Message(raw, rc));

    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::string key(ColumnText(select.get(), 0));
        if (auto value = Decode(select.get()))
            result.settings.push_back({std::move(key), std::move(*value)});
        else
            result.skipped.push_back(std::move(key));
    }
    if (rc != SQLITE_DONE) return fail(Classify(rc), Message(raw, rc));
    select.reset();

    if ((rc = Prepare(raw, "BEGIN IMMEDIATE", database->begin_)) != SQLITE_OK ||
        (rc = Prepare(raw, "COMMIT", database->commit_)) != SQLITE_OK ||
        (rc = Prepare(raw, "ROLLBACK", database->rollback_)) != SQLITE_OK)
        return fail(Classify(rc), Message(raw, rc));

    result.status = Status::Ready;
    result.database = std::move(database);
    return result;
}

SettingsDatabase::~SettingsDatabase() = default;

std::string SettingsDatabase::Fail(const std::string& message) {
    if (sqlite3_get_autocommit(db_.get()) == 0) Step(rollback_.get());
    return message;
}

std::string SettingsDatabase::Write(const std::vector<SettingWrite>& writes) {
    if (writes.empty()) return {};
    sqlite3* db = db_.get();
    sqlite3_stmt* upsert = upsert_.get();
    if (int rc = Step(begin_.get()); rc != SQLITE_OK) return Fail(Message(db, rc));
    for (const SettingWrite& w : writes) {
        const std::string_view type = SettingTypeName(w.value);
        sqlite3_bind_text(upsert, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, type.data(), static_cast<int>(type.size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&w.value))
            sqlite3_bind_int64(upsert, 3, *i);
        else if (const float* f = std::get_if<float>(&w.value))
            sqlite3_bind_double(upsert, 3, *f);
        else {
            const std::string& s = std::get<std::string>(w.value);
            sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        const int rc = Step(upsert);
        if (rc != SQLITE_OK) {
            sqlite3_clear_bindings(upsert);
            return Fail(Message(db, rc));
        }
    }
    sqlite3_clear_bindings(upsert);
    if (int rc = Step(commit_.get()); rc != SQLITE_OK) return Fail(Message(db, rc));
    return {};
}

} // namespace engine
