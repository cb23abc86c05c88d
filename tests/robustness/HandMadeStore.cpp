/*
 * Builds a small SQLite file from scratch: old files are removed, the settings table is created,
 * and one prepared INSERT is run for each row. The first SQLite failure stops the work, and its
 * message is returned once statement and connection are released.
 */
#include "HandMadeStore.h"

#include <sqlite3.h>

#include <filesystem>

namespace robustness {

std::string WriteStore(const std::string& path, const std::vector<StoredRow>& rows) {
    std::error_code ignored;
    // A write-ahead log left from an earlier database must not be applied to the new one.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix, ignored);
    sqlite3* db = nullptr;
    std::string error;
    auto fail = [&] {
        // The message belongs to the connection, so it is copied before sqlite3_close.
        error = sqlite3_errmsg(db);
        return error;
    };
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        fail();
        sqlite3_close(db);
        return error;
    }
    sqlite3_stmt* insert = nullptr;
    // The value column has no declared type, so SQLite keeps each value in the type it was bound
    // with.
    if (sqlite3_exec(db, "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)", nullptr,
                     nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "INSERT INTO settings VALUES(?1, ?2, ?3)", -1, &insert, nullptr) !=
            SQLITE_OK) {
        fail();
    } else {
        for (const StoredRow& row : rows) {
            sqlite3_bind_text(insert, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, row.type.data(), static_cast<int>(row.type.size()),
                              SQLITE_TRANSIENT);
            if (const auto* i = std::get_if<std::int64_t>(&row.value))
                sqlite3_bind_int64(insert, 3, *i);
            else if (const auto* d = std::get_if<double>(&row.value))
                sqlite3_bind_double(insert, 3, *d);
            else if (const auto* t = std::get_if<std::string>(&row.value))
                sqlite3_bind_text(insert, 3, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
            else if (const auto* b = std::get_if<StoredRow::Blob>(&row.value))
                sqlite3_bind_blob(insert, 3, b->bytes.data(), static_cast<int>(b->bytes.size()),
                                  SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(insert, 3);
            // A repeated key breaks the primary key and ends the loop here; rows inserted before
            // it stay in the file.
            if (sqlite3_step(insert) != SQLITE_DONE) {
                fail();
                break;
            }
            sqlite3_reset(insert);
        }
    }
    // The statement goes first, as sqlite3_close refuses a connection with open statements;
    // finalizing null does nothing.
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return error;
}

} // namespace robustness
