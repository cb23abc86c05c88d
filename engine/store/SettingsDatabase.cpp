#include "engine/store/SettingsDatabase.h"

#include "engine/Log.h"
#include "engine/Portable.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <sqlite3.h>

namespace engine {
namespace {

using Status = SettingsDatabase::Status;
using Statement = SettingsDatabase::Statement;

constexpr const char* kCreate = "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)";
constexpr const char* kSelect = "SELECT key, type, value FROM settings";
// Most writes change a key the file holds already: the update finds its row by the key alone, the upsert
// (for a new key) would first try to insert it.
constexpr const char* kUpdate = "UPDATE settings SET type = ?2, value = ?3 WHERE key = ?1";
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
    const auto [end, ec] = FromChars(text.data(), text.data() + text.size(), value);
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

std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 0x7f || c == '%' || c == '?' || c == '#') {
            static constexpr char hex[] = "0123456789ABCDEF";
            uri += '%';
            uri += hex[u >> 4];
            uri += hex[u & 15];
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// Lower case, one space for every run of white space, none beside brackets and commas: the shape of
// a statement, whoever typed it.
std::string Normalized(std::string_view sql) {
    std::string out;
    bool space = false;
    for (const char c : sql) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = true;
            continue;
        }
        const bool tight = c == '(' || c == ')' || c == ',';
        if (space && !tight && !out.empty() && out.back() != '(' && out.back() != ',') out += ' ';
        space = false;
        out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

// A table of another shape than ours opens and reads, but a column of its own (NOT NULL, a check, a
// trigger) can make every write fail, so anything beyond our table and its key index is not our store.
// foreign says why not; empty is set for a file without any table yet.
int CheckShape(sqlite3* db, std::string& foreign, bool& empty) {
    Statement objects;
    int rc = Prepare(db, "SELECT type, name, sql FROM sqlite_master", objects);
    if (rc != SQLITE_OK) return rc;
    bool settings = false;
    std::string others;
    while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
        const std::string_view type = ColumnText(objects.get(), 0);
        const std::string_view name = ColumnText(objects.get(), 1);
        const std::string_view sql = ColumnText(objects.get(), 2);
        if (type == "table" && name == "settings") {
            settings = true;
            if (Normalized(sql) != Normalized(kCreate))
                foreign = "a settings table of another shape: " + std::string(sql);
        } else if (!(type == "index" && name == "sqlite_autoindex_settings_1" && sql.empty())) {
            others += (others.empty() ? "" : ", ") + std::string(type) + " " + std::string(name);
        }
    }
    if (rc != SQLITE_DONE) return rc;
    empty = !settings && others.empty();
    if (!settings && !others.empty())
        foreign = "a database without a settings table (" + others + ")";
    else if (foreign.empty() && !others.empty())
        foreign = "a database with more than the settings table (" + others + ")";
    return SQLITE_OK;
}

// Each commit is in the log file once COMMIT returns, so a killed process loses nothing committed; only a
// power cut can take back the last commits, and it never damages the file (synchronous=NORMAL syncs at
// every checkpoint). The exclusive lock keeps the log's index in this process's memory instead of a
// shared file: no file locks to take and drop around every transaction (set before the first read). The
// store's own file lock keeps other processes away already.
int SetJournal(sqlite3* db, const std::string& path) {
    // In a browser the folder is memory that the page copies to IndexedDB file by file: a write-ahead log
    // would grow between checkpoints and be copied whole each time, so there the journal goes with each
    // commit.
#ifdef __EMSCRIPTEN__
    const std::string journal = "delete";
#else
    const std::string journal = "wal";
#endif
    std::string mode;
    if (const int rc = Run(db, ("PRAGMA journal_mode=" + journal).c_str(), &mode); rc != SQLITE_OK) return rc;
    if (mode != journal)
        Log::Error("settings store " + path + ": journal mode is " + mode + ", not " + journal);
    return Run(db, "PRAGMA synchronous=NORMAL");
}

// Binds key, type and value to a statement of the three parameters ?1, ?2 and ?3.
void Bind(sqlite3_stmt* statement, const SettingWrite& w) {
    const std::string_view type = SettingTypeName(w.value);
    sqlite3_bind_text(statement, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, type.data(), static_cast<int>(type.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&w.value))
        sqlite3_bind_int64(statement, 3, *i);
    else if (const float* f = std::get_if<float>(&w.value))
        sqlite3_bind_double(statement, 3, *f);
    else {
        const std::string& text = std::get<std::string>(w.value);
        sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
}

} // namespace

void SettingsDatabase::CloseConnection::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void SettingsDatabase::FinalizeStatement::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SettingsDatabase::OpenResult SettingsDatabase::Open(const std::string& path, Access access) {
    OpenResult result;
    auto fail = [&](Status status, std::string error) {
        result.status = status;
        result.error = std::move(error);
        result.settings.clear();
        result.skipped.clear();
        return std::move(result);
    };
    const bool write = access == Access::ReadWrite;

    sqlite3* raw = nullptr;
    int rc = SQLITE_OK;
    if (write)
        rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    else if (std::error_code ec; std::filesystem::file_size(path + "-wal", ec) > 0 && !ec)
        rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    else
        // Reading a file in log mode otherwise needs a log file and an index beside it, which a folder
        // that cannot be written cannot have; without a log, the file itself holds everything.
        rc = sqlite3_open_v2(ImmutableUri(path).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                             nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK) return fail(Status::Unavailable, Message(raw, rc));
    sqlite3_extended_result_codes(raw, 1);
    // SQLite quietly falls back to reading when the file cannot be written.
    if (write && sqlite3_db_readonly(raw, "main") == 1)
        return fail(Status::Unavailable, "the file is read-only");
    sqlite3_busy_timeout(raw, 250);
    // Before the first read, which sets up the log's index: in this mode in memory, not in a shared file.
    if (write && (rc = Run(raw, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK)
        return fail(Classify(rc), Message(raw, rc));

    // Only reads until the file is known to be a store: a file that is not must be set aside unchanged.
    // The full check, since the quick one passes a key index that misses rows, and every later write
    // would fail on it; the store is small enough for it to cost nothing.
    std::string check;
    if ((rc = Run(raw, "PRAGMA integrity_check", &check)) != SQLITE_OK)
        return fail(Classify(rc), Message(raw, rc));
    if (check != "ok") return fail(Status::NotAStore, "damaged: " + check);
    // A header naming a newer file format opens for reading only (seen once the header is read), and
    // every later write would fail on it.
    if (write && sqlite3_db_readonly(raw, "main") == 1)
        return fail(Status::NotAStore, "a file format this version can only read");

    std::string foreign;
    bool empty = false;
    if ((rc = CheckShape(raw, foreign, empty)) != SQLITE_OK) return fail(Classify(rc), Message(raw, rc));
    if (!foreign.empty()) return fail(Status::NotAStore, foreign);
    if (empty && !write) {
        result.status = Status::Ready;
        return result;
    }

    // A new file gets small pages: a commit writes whole pages to the log, and most commits change a
    // row or two. Only possible before the first table exists.
    if (write && empty && (rc = Run(raw, "PRAGMA page_size=1024")) != SQLITE_OK)
        return fail(Classify(rc), Message(raw, rc));
    if (write && (rc = SetJournal(raw, path)) != SQLITE_OK) return fail(Classify(rc), Message(raw, rc));
    std::unique_ptr<SettingsDatabase> database(new SettingsDatabase(std::move(db)));
    Statement select;
    if (empty && (rc = Run(raw, kCreate)) != SQLITE_OK) return fail(Classify(rc), Message(raw, rc));
    if ((rc = Prepare(raw, kSelect, select)) != SQLITE_OK) return fail(Classify(rc), Message(raw, rc));
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::string key(ColumnText(select.get(), 0));
        if (auto value = Decode(select.get()))
            result.settings.push_back({std::move(key), std::move(*value)});
        else
            result.skipped.push_back(std::move(key));
    }
    if (rc != SQLITE_DONE) return fail(Classify(rc), Message(raw, rc));
    select.reset();

    result.status = Status::Ready;
    if (!write) return result;
    if ((rc = Prepare(raw, kUpdate, database->update_)) != SQLITE_OK ||
        (rc = Prepare(raw, kUpsert, database->upsert_)) != SQLITE_OK ||
        (rc = Prepare(raw, "BEGIN IMMEDIATE", database->begin_)) != SQLITE_OK ||
        (rc = Prepare(raw, "COMMIT", database->commit_)) != SQLITE_OK ||
        (rc = Prepare(raw, "ROLLBACK", database->rollback_)) != SQLITE_OK)
        return fail(Classify(rc), Message(raw, rc));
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
    if (int rc = Step(begin_.get()); rc != SQLITE_OK) return Fail(Message(db, rc));
    for (const SettingWrite& w : writes) {
        sqlite3_stmt* update = update_.get();
        Bind(update, w);
        int rc = Step(update);
        sqlite3_clear_bindings(update);
        if (rc == SQLITE_OK && sqlite3_changes(db) == 0) {
            sqlite3_stmt* upsert = upsert_.get();
            Bind(upsert, w);
            rc = Step(upsert);
            sqlite3_clear_bindings(upsert);
        }
        if (rc != SQLITE_OK) return Fail(Message(db, rc));
    }
    if (int rc = Step(commit_.get()); rc != SQLITE_OK) return Fail(Message(db, rc));
    return {};
}

} // namespace engine
