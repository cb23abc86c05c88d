/*
 * Checks what a settings store returns for each stored type and when changes reach its SQLite
 * file. Tests write through the store, or plant rows with raw SQL, then read a key through the
 * three typed getters and the presence check. Persistence is proved by closing the store and
 * opening the same path again, while transactions are counted in the write-ahead log of the open
 * store. Each test has its own temporary folder and starts with a cleared log, so warnings can be
 * counted.
 */
#include "engine/Log.h"
#include "engine/store/SettingsStore.h"

#include "RawDatabase.h"
#include "TempDir.h"
#include "WalCommits.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace engine {
namespace {

using test::RawDatabase;
using test::TempDir;

// No case stores one of these defaults, so getting one back proves that the getter found no
// fitting value.
constexpr int kIntDefault = -1;
constexpr float kFloatDefault = -1.5f;
const std::string kStringDefault = "default";

struct Reads {
    int i;
    float f;
    std::string s;
    bool has;
};

// Asks all getters about the same key, so a case also proves that types are not converted: after
// writing int 42, the float read must give -1.5 and not 42.
Reads ReadAll(const SettingsStore& store, std::string_view key) {
    return {store.GetInt(key, kIntDefault), store.GetFloat(key, kFloatDefault),
            store.GetString(key, kStringDefault), store.HasKey(key)};
}

// Floats are compared exactly: widening a float such as 0.1f to SQLite's 8-byte real and narrowing
// it again gives the same float.
void ExpectReads(const Reads& expected, const Reads& actual) {
    EXPECT_EQ(expected.i, actual.i);
    EXPECT_EQ(expected.f, actual.f);
    EXPECT_EQ(expected.s, actual.s);
    EXPECT_EQ(expected.has, actual.has);
}

struct TypeCase {
    const char* name;
    // Runs twice for each case, on a memory store and on a file store, and has to write to key
    // "k", the one read back.
    std::function<void(SettingsStore&)> write;
    Reads expected;
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Must stay below the constants: the entries copy kStringDefault while globals are initialised,
// which happens in order of definition.
const TypeCase kTypeCases[] = {
    {"missing", [](SettingsStore&) {}, {kIntDefault, kFloatDefault, kStringDefault, false}},
    {"int", [](SettingsStore& s) { s.SetInt("k", 42); }, {42, kFloatDefault, kStringDefault, true}},
    {"negative int", [](SettingsStore& s) { s.SetInt("k", -7); }, {-7, kFloatDefault, kStringDefault, true}},
    {"float", [](SettingsStore& s) { s.SetFloat("k", 0.1f); }, {kIntDefault, 0.1f, kStringDefault, true}},
    {"string", [](SettingsStore& s) { s.SetString("k", "ore"); }, {kIntDefault, kFloatDefault, "ore", true}},
    {"numeric text stays text",
     [](SettingsStore& s) { s.SetString("k", "7"); },
     {kIntDefault, kFloatDefault, "7", true}},
    {"empty text is a value",
     [](SettingsStore& s) { s.SetString("k", ""); },
     {kIntDefault, kFloatDefault, "", true}},
    {"last write sets the type",
     [](SettingsStore& s) {
         // The second write replaces the type along with the value, so the int read gives the
         // default rather than 3.
         s.SetInt("k", 3);
         s.SetFloat("k", 2.5f);
     },
     {kIntDefault, 2.5f, kStringDefault, true}},
    {"NaN",
     [](SettingsStore& s) { s.SetFloat("k", kNaN); },
     {kIntDefault, kFloatDefault, kStringDefault, false}},
    {"infinity",
     [](SettingsStore& s) { s.SetFloat("k", -kInf); },
     {kIntDefault, kFloatDefault, kStringDefault, false}},
    {"NaN replaces a good value",
     [](SettingsStore& s) {
         // The unusable write must also drop the good 1.0; keeping it would make the key present
         // with a stale value.
         s.SetFloat("k", 1.0f);
         s.SetFloat("k", kNaN);
     },
     {kIntDefault, kFloatDefault, kStringDefault, false}},
};

class SettingsStoreValues : public ::testing::Test {
protected:
    void SetUp() override { Log::Clear(); }
    TempDir dir;
};

// The same reads from memory at once and from the file after a reopen.
TEST_F(SettingsStoreValues, ReadsTheTypeWrittenAndTheDefaultOtherwise) {
    for (const TypeCase& c : kTypeCases) {
        SCOPED_TRACE(c.name);
        auto memory = SettingsStore::InMemory();
        c.write(*memory);
        ExpectReads(c.expected, ReadAll(*memory, "k"));
        // An untouched key proves that the write reached only "k".
        ExpectReads({kIntDefault, kFloatDefault, kStringDefault, false}, ReadAll(*memory, "other"));

        // One file for each case, so no value is left over from the case before.
        const std::string path = dir.File(std::string(c.name) + ".db");
        {
            // The inner scope closes the store before the file is opened again.
            auto opened = SettingsStore::Open(path);
            ASSERT_NE(opened.store, nullptr);
            c.write(*opened.store);
            opened.store->Commit();
        }
        auto reopened = SettingsStore::Open(path);
        ASSERT_NE(reopened.store, nullptr);
        EXPECT_EQ("", reopened.error);
        ExpectReads(c.expected, ReadAll(*reopened.store, "k"));
    }
}

struct PlantedRow {
    // Serves as trace label, primary key and the text looked for in the log, so it must be unique;
    // it is spliced into SQL and may hold no apostrophe.
    const char* key;
    const char* type;
    const char* value; // an SQL literal
    Reads expected;
};

TEST_F(SettingsStoreValues, ValueThatDoesNotFitItsTypeReadsAsDefault) {
    const Reads none{kIntDefault, kFloatDefault, kStringDefault, false};
    // The range cases sit beyond the type's limits: 4294967296 is 2^32, above the int maximum of
    // 2147483647; 1e39 is above the float maximum of about 3.4e38; 9e999 overflows even a double
    // and becomes infinity.
    const PlantedRow rows[] = {
        {"text as int", "int", "'abc'", none},
        {"fraction as int", "int", "1.5", none},
        {"int out of range", "int", "4294967296", none},
        {"text as float", "float", "'abc'", none},
        {"float out of range", "float", "1e39", none},
        {"infinite float", "float", "9e999", none},
        {"NaN float (null)", "float", "NULL", none},
        {"number as string", "string", "12", none},
        {"null string", "string", "NULL", none},
        {"unknown type", "bool", "1", none},
        {"wrong-case type", "INT", "1", none},
        {"digits as int", "int", "'42'", {42, kFloatDefault, kStringDefault, true}},
        {"int as float", "float", "3", {kIntDefault, 3.0f, kStringDefault, true}},
        {"int", "int", "7", {7, kFloatDefault, kStringDefault, true}},
        {"string", "string", "'x'", {kIntDefault, kFloatDefault, "x", true}},
    };
    const std::string path = dir.File("planted.db");
    {
        RawDatabase raw(path);
        // The value column has no declared type, so SQLite keeps '42' as text and 3 as an integer
        // instead of converting them.
        raw.Exec("CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
        for (const PlantedRow& row : rows)
            raw.Exec(std::string("INSERT INTO settings VALUES('") + row.key + "', '" + row.type + "', " +
                     row.value + ")");
    }
    int malformed = 0;
    {
        auto opened = SettingsStore::Open(path);
        ASSERT_NE(opened.store, nullptr);
        EXPECT_EQ("", opened.error);
        for (const PlantedRow& row : rows) {
            SCOPED_TRACE(row.key);
            ExpectReads(row.expected, ReadAll(*opened.store, row.key));
            if (!row.expected.has) {
                ++malformed;
                // Four reads of a bad row may log it only once. The quotes keep "string" from
                // matching inside "number as string".
                EXPECT_EQ(1, Log::Count(std::string("'") + row.key + "'"));
            }
        }
        // A bad value is simply replaced by the next write.
        opened.store->SetInt("text as int", 5);
    }
    // 11 of the 15 rows are bad, so any warning for a good row, or for the overwrite, breaks this
    // total.
    EXPECT_EQ(malformed, Log::Count("does not fit its type"));
    auto reopened = SettingsStore::Open(path);
    ASSERT_NE(reopened.store, nullptr);
    EXPECT_EQ(5, reopened.store->GetInt("text as int", kIntDefault));
}

// The open store holds its file for itself, so the file is read through its log while open and directly
// once closed.
TEST_F(SettingsStoreValues, CommitWritesAllChangesInOneTransaction) {
    const std::string path = dir.File("batch.db");
    auto opened = SettingsStore::Open(path);
    ASSERT_NE(opened.store, nullptr);
    SettingsStore& store = *opened.store;
    EXPECT_EQ(path, store.Path());
    EXPECT_TRUE(store.Persistent());
    // Opening may already have written transactions, so later counts are compared with this one.
    const int before = test::WalCommits(path);

    store.SetInt("level", 3);
    store.SetFloat("volume", 0.5f);
    store.SetString("name", "Quarry");
    store.SetInt("level", 4);
    // Counts changed keys, not calls: the two writes to "level" are one change.
    EXPECT_EQ(3u, store.PendingChanges());
    EXPECT_EQ(4, store.GetInt("level", 0));
    EXPECT_EQ(before, test::WalCommits(path));

    store.Commit();
    EXPECT_EQ(0u, store.PendingChanges());
    EXPECT_EQ(before + 1, test::WalCommits(path));

    // Nothing changed: no transaction at all.
    store.SetInt("level", 4);
    // Writing the value already stored is not a change, for floats as well as ints.
    store.SetFloat("volume", 0.5f);
    EXPECT_EQ(0u, store.PendingChanges());
    store.Commit();
    EXPECT_EQ(before + 1, test::WalCommits(path));

    // Releases the file so that the raw connection can read it.
    opened.store.reset();
    const std::vector<std::vector<std::string>> expected = {{"level", "int", "integer", "4"},
                                                            {"name", "string", "text", "Quarry"},
                                                            {"volume", "float", "real", "0.5"}};
    EXPECT_EQ(expected,
              RawDatabase(path).Rows("SELECT key, type, typeof(value), value FROM settings ORDER BY key"));
}

TEST_F(SettingsStoreValues, ClosingCommitsWhatIsPending) {
    const std::string path = dir.File("close.db");
    {
        auto opened = SettingsStore::Open(path);
        ASSERT_NE(opened.store, nullptr);
        opened.store->SetInt("gems", 9);
        opened.store->Commit();
        // Left uncommitted on purpose, so only closing can save it.
        opened.store->SetString("player", "Ada");
    }
    auto reopened = SettingsStore::Open(path);
    ASSERT_NE(reopened.store, nullptr);
    EXPECT_EQ(9, reopened.store->GetInt("gems", 0));
    EXPECT_EQ("Ada", reopened.store->GetString("player", ""));
    // Values loaded from the file do not count as changes.
    EXPECT_EQ(0u, reopened.store->PendingChanges());
}

TEST_F(SettingsStoreValues, InMemoryStoreKeepsNothing) {
    auto store = SettingsStore::InMemory();
    EXPECT_FALSE(store->Persistent());
    EXPECT_FALSE(store->SavingFails()); // nothing was meant to be kept
    EXPECT_EQ("", store->Path());
    store->SetInt("a", 1);
    EXPECT_EQ(1u, store->PendingChanges());
    // Commit still clears the pending count here, and the value stays readable.
    store->Commit();
    EXPECT_EQ(0u, store->PendingChanges());
    EXPECT_EQ(1, store->GetInt("a", 0));
}

} // namespace
} // namespace engine
