#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace robustness {

// One row of a store file written by hand, with any declared type and any SQLite value, so that a test can
// put into a store what the game itself would never write.
struct StoredRow {
    struct Blob {
        std::string bytes;
    };
    std::string key;
    std::string type; // "int", "float", "string", or anything else
    std::variant<std::int64_t, double, std::string, Blob, std::nullptr_t> value;
};

// A fresh store file holding exactly these rows. Returns the error text, empty on success.
std::string WriteStore(const std::string& path, const std::vector<StoredRow>& rows);

} // namespace robustness
