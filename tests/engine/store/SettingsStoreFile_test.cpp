/*
 * Exercises the settings store against real files: what survives a kill, who may open the file,
 * how a failed save is retried, and what happens to damaged or unwritable files. Tests fork a
 * child where a process has to die, hold the lock or run under a file size limit, and read the
 * outcome from its exit status or from the file. RawDatabase looks at the rows or plants broken
 * ones without going through the store. The log is global, so tests that count error lines clear
 * it before the open they examine.
 */
#include "engine/Log.h"
#include "engine/store/SettingsStore.h"

#include "HolderProcess.h"
#include "RawDatabase.h"
#include "TempDir.h"

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::HolderProcess;
using test::RawDatabase;
using test::TempDir;

// Returns the raw bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, closed at the end of the statement, so the bytes are written out
// before the function returns.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class SettingsStoreFile : public ::testing::Test {
protected:
    void SetUp() override { Log::Clear(); }
    // Must stay declared before path, which is built from it during construction.
    TempDir dir;
    const std::string path = dir.File("settings.db");
};

TEST_F(SettingsStoreFile, KilledWriterKeepsExactlyWhatItCommitted) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto opened = SettingsStore::Open(path);
        // The child reports through _exit, which skips the exit handlers and stream buffers it
        // inherited from the test process.
        if (opened.store == nullptr || !opened.error.empty()) _exit(1);
        opened.store->SetInt("coins", 10);
        opened.store->SetString("name", "Ada");
        opened.store->Commit();
        // These two changes come after the commit and must be lost: the reopened store shows 10
        // coins and no "extra".
        opened.store->SetInt("coins", 11);
        opened.store->SetInt("extra", 1);
        // SIGKILL cannot be caught and runs no destructors, so the save that a normal close makes
        // does not happen. The _exit below would only be reached if the signal failed.
        raise(SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exit " << WEXITSTATUS(status);
    // The commit lives only in the write-ahead log: the reopen has to recover it from there.
    EXPECT_TRUE(fs::exists(path + "-wal"));

    auto opened = SettingsStore::Open(path);
    ASSERT_NE(opened.store, nullptr);
    EXPECT_EQ("", opened.error);
    EXPECT_EQ(10, opened.store->GetInt("coins", 0));
    EXPECT_EQ("Ada", opened.store->GetString("name", ""));
    EXPECT_FALSE(opened.store->HasKey("extra"));
}

// A commit updates the rows of keys the file holds and inserts the others, in one transaction: one row a
// key, with the type last written.
TEST_F(SettingsStoreFile, CommitUpdatesSavedKeysAndAddsNewOnes) {
    {
        // No Commit here: closing the store at the end of the block saves the pending changes.
        auto made = SettingsStore::Open(path);
        made.store->SetInt("coins", 10);
        made.store->SetFloat("x", 1.5f);
    }
    {
        auto opened = SettingsStore::Open(path);
        ASSERT_NE(opened.store, nullptr);
        opened.store->SetInt("coins", 11);
        opened.store->SetString("x", "now a text");
        opened.store->SetInt("fresh", 3);
        opened.store->Commit();
        // Changed after the commit, so the 4 in the expected rows shows that closing saved it over
        // the committed 3.
        opened.store->SetInt("fresh", 4);
    }
    // Opened only after the block above has closed the store, so the rows include the save made on
    // closing.
    RawDatabase raw(path);
    EXPECT_EQ((std::vector<std::vector<std::string>>{
                  {"coins", "int", "11"}, {"fresh", "int", "4"}, {"x", "string", "now a text"}}),
              raw.Rows("SELECT key, type, value FROM settings ORDER BY key"));
}

TEST_F(SettingsStoreFile, SecondProcessIsRefusedWhileTheFirstRuns) {
    HolderProcess holder(path);
    // Ready is true only once the holder has opened the store and committed, so the open below
    // surely meets a held lock.
    ASSERT_TRUE(holder.Ready());
    // Kept now because Release resets the holder's process id to -1.
    const pid_t holderPid = holder.Pid();

    auto refused = SettingsStore::Open(path);
    EXPECT_EQ(nullptr, refused.store);
    EXPECT_TRUE(Contains(refused.error, path)) << refused.error;
    EXPECT_TRUE(Contains(refused.error, "in use by another running process")) << refused.error;
    EXPECT_TRUE(Contains(refused.error, "process " + std::to_string(holderPid))) << refused.error;
    EXPECT_EQ(1, Log::CountErrors());
    // The message handed to the caller must also be the one logged, and logged once.
    EXPECT_EQ(1, Log::Count(refused.error));

    // Release waits for the holder to exit, so the next open cannot race with its closing.
    ASSERT_TRUE(holder.Release());
    auto after = SettingsStore::Open(path);
    ASSERT_NE(after.store, nullptr);
    EXPECT_EQ("", after.error);
    EXPECT_EQ(holderPid, after.store->GetInt("holder", 0));
}

// The lock belongs to the open store, not to the process.
TEST_F(SettingsStoreFile, SecondStoreInOneProcessIsRefused) {
    auto first = SettingsStore::Open(path);
    ASSERT_NE(first.store, nullptr);
    first.store->SetInt("a", 1);
    auto second = SettingsStore::Open(path);
    EXPECT_EQ(nullptr, second.store);
    EXPECT_TRUE(Contains(second.error, path)) << second.error;

    // Closing the first store saves "a" and gives up the lock; the third open depends on both.
    first.store.reset();
    auto third = SettingsStore::Open(path);
    ASSERT_NE(third.store, nullptr);
    EXPECT_EQ(1, third.store->GetInt("a", 0));
}

TEST_F(SettingsStoreFile, LockLeftByKilledProcessIsNoObstacle) {
    pid_t killed = 0;
    {
        HolderProcess holder(path);
        ASSERT_TRUE(holder.Ready());
        // Read before Kill, which clears the id once the process has been waited for.
        killed = holder.Pid();
        holder.Kill();
    }
    // A killed process cannot tidy up, so the lock file is still there. Its mere presence must not
    // count as being in use.
    ASSERT_TRUE(fs::exists(path + ".lock"));

    auto opened = SettingsStore::Open(path);
    ASSERT_NE(opened.store, nullptr);
    EXPECT_EQ("", opened.error);
    EXPECT_TRUE(opened.store->Persistent());
    EXPECT_EQ(killed, opened.store->GetInt("holder", 0));
    // A regular close removes the lock file, even the one inherited from the killed process.
    opened.store.reset();
    EXPECT_FALSE(fs::exists(path + ".lock"));
}

// Nothing is left beside the store once it is closed: no lock, no log, no index.
TEST_F(SettingsStoreFile, ClosingLeavesOnlyTheStoreFile) {
    {
        auto opened = SettingsStore::Open(path);
        ASSERT_NE(opened.store, nullptr);
        opened.store->SetInt("a", 1);
        opened.store->Commit();
        // Shows that the lock file exists while the store is open; without this the listing below
        // could pass though none was ever made.
        EXPECT_TRUE(fs::exists(path + ".lock"));
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"settings.db"}, names);
}

// A commit that fails (here the file may grow no further) is logged once with SQLite's reason, keeps its
// changes and is tried again by every later commit; the store says so until one succeeds.
TEST_F(SettingsStoreFile, FailedCommitIsLoggedKeptAndTriedAgain) {
    {
        auto made = SettingsStore::Open(path);
        made.store->SetInt("saved", 1);
    }
    // The size limit applies to a whole process, so it is set in a child and never touches the
    // test runner.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Past the limit a write fails instead of ending the process.
        signal(SIGXFSZ, SIG_IGN);
        // The child starts with a copy of the parent's log, which would upset the counts below.
        Log::Clear();
        auto opened = SettingsStore::Open(path);
        // Each step has its own exit code, 10 to 16, so the parent's failure message tells which
        // one went wrong.
        if (opened.store == nullptr || !opened.error.empty()) _exit(10);
        SettingsStore& store = *opened.store;
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit drops to 0. The hard limit stays as it was, because an ordinary
        // process could not raise it again afterwards.
        const rlimit tight{0, limit.rlim_max};
        if (setrlimit(RLIMIT_FSIZE, &tight) != 0) _exit(11);
        store.SetInt("saved", 2);
        for (int i = 0; i < 3; ++i)
            store.Commit();
        // Three failed commits leave one pending change, the single key "saved", and the next
        // check expects one error line rather than three.
        if (!store.SavingFails() || store.PendingChanges() != 1) _exit(12);
        if (Log::CountErrors() != 1 || Log::Count("cannot save (disk I/O error)") != 1) _exit(13);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(14);
        store.Commit();
        if (store.SavingFails() || store.PendingChanges() != 0) _exit(15);
        if (Log::Count("saving works again") != 1) _exit(16);
        // Leaves without running the store's destructor, so the 2 the parent reads must come from
        // the retried commit and not from a save on closing.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(0, WEXITSTATUS(status));
    auto reopened = SettingsStore::Open(path);
    ASSERT_NE(reopened.store, nullptr);
    EXPECT_EQ(2, reopened.store->GetInt("saved", 0));
}

// One way to spoil a store: make leaves a file at the given path that Open has to refuse as a
// store.
struct CorruptCase {
    const char* name;
    std::function<void(const std::string& path)> make;
};

// 300 values of 100 characters come to 30,000 bytes, enough to spread the table over several
// pages. Closing the store saves them.
void MakeStore(const std::string& path) {
    auto opened = SettingsStore::Open(path);
    for (int i = 0; i < 300; ++i)
        opened.store->SetString("key" + std::to_string(i), std::string(100, 'x'));
}

void Truncate(const std::string& path, std::uintmax_t size) {
    fs::resize_file(path, size);
}

// The cases go from files that are not databases at all to ones SQLite reads happily but cannot
// write as a settings store. Where a case holds settings, "key0" is among them, which lets the
// test notice old data in the replacement.
const CorruptCase kCorruptCases[] = {
    {"random bytes",
     [](const std::string& path) {
         // A fixed seed gives the same bytes on every run.
         std::mt19937 random(7);
         std::string bytes(8192, '\0');
         for (char& b : bytes)
             b = static_cast<char>(random());
         WriteFile(path, bytes);
     }},
    {"store cut in its header",
     [](const std::string& path) {
         MakeStore(path);
         // SQLite's header takes the first 100 bytes, so 60 leaves only part of it.
         Truncate(path, 60);
     }},
    {"store cut in half",
     [](const std::string& path) {
         MakeStore(path);
         Truncate(path, fs::file_size(path) / 2);
     }},
    // Reading the table never touches its key index; only a check of the whole file finds this.
    {"key index damaged",
     [](const std::string& path) {
         MakeStore(path);
         RawDatabase raw(path);
         const int root =
             std::stoi(raw.Rows("SELECT rootpage FROM sqlite_master WHERE type = 'index'")[0][0]);
         const int pageSize = std::stoi(raw.Rows("PRAGMA page_size")[0][0]);
         std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
         // Pages are numbered from 1: with a root of 3 and a page size of 4096 the index starts at
         // byte 2 * 4096 = 8192.
         file.seekp(static_cast<std::streamoff>(root - 1) * pageSize);
         file << std::string(static_cast<std::size_t>(pageSize), '\x5a');
     }},
    // A sound key index that misses a row: the quick check passes it, and every write then fails.
    {"key index missing a row",
     [](const std::string& path) {
         const std::string shorter = path + ".shorter";
         // Both files come from the same statements, so the index has the same page number and
         // layout in each. The page from the two-key file is then copied over the one in the
         // three-key file: the table holds key0 to key2, while the index knows only key0 and key1.
         for (const auto& [file, keys] : {std::pair{path, 3}, std::pair{shorter, 2}}) {
             RawDatabase raw(file);
             raw.Exec("CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
             for (int i = 0; i < keys; ++i)
                 raw.Exec("INSERT INTO settings VALUES('key" + std::to_string(i) + "', 'int', 1)");
         }
         const int root = std::stoi(
             RawDatabase(path).Rows("SELECT rootpage FROM sqlite_master WHERE type = 'index'")[0][0]);
         const int pageSize = std::stoi(RawDatabase(path).Rows("PRAGMA page_size")[0][0]);
         const std::string index = ReadFile(shorter).substr(static_cast<std::size_t>(root - 1) * pageSize,
                                                            static_cast<std::size_t>(pageSize));
         // Removed so that the folder holds just the store file when the test lists it.
         fs::remove(shorter);
         std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
         file.seekp(static_cast<std::streamoff>(root - 1) * pageSize);
         file << index;
     }},
    // SQLite opens a file whose header names a newer write format for reading only.
    {"header of a newer file format",
     [](const std::string& path) {
         MakeStore(path);
         std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
         // Byte 18 of the header holds the write version. SQLite knows 1 and 2, so 3 counts as
         // newer.
         file.seekp(18);
         file.put('\x03');
     }},
    {"settings table of another shape",
     [](const std::string& path) { RawDatabase(path).Exec("CREATE TABLE settings(name, data)"); }},
    // Each of these reads like a store, but refuses every write.
    {"settings table with a column of its own that may not be empty",
     [](const std::string& path) {
         // This declares a fourth column, T, that is NOT NULL and has no default, so an insert
         // that names only key, type and value fails.
         RawDatabase(path).Exec("CREATE TABLE settings(key TEXT PRIMARY KEY, type TE, T NOT NULL, value)");
     }},
    {"settings table with a check on the value",
     [](const std::string& path) {
         // Refuses any value that is not negative, such as the 1 the test stores later.
         RawDatabase(path).Exec(
             "CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value CHECK(value < 0))");
     }},
    {"settings table with a trigger",
     [](const std::string& path) {
         RawDatabase raw(path);
         raw.Exec("CREATE TABLE settings(key TEXT PRIMARY KEY, type TEXT NOT NULL, value)");
         // Reading works as usual; the trigger aborts each insert.
         raw.Exec("CREATE TRIGGER no BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'no'); END");
     }},
    {"another database", [](const std::string& path) { RawDatabase(path).Exec("CREATE TABLE scores(n)"); }},
};

// For every case the damaged file must be renamed with its bytes intact, reported once, and
// replaced by an empty store that saves again.
TEST(SettingsStoreCorrupt, UnreadableFileIsMovedAsideAndReplaced) {
    for (const CorruptCase& c : kCorruptCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("settings.db");
        c.make(path);
        // Taken before the open, to be compared with the file moved aside.
        const std::string original = ReadFile(path);
        Log::Clear();

        // The two clock readings bracket the open, since the new name ends in the time of the move
        // in seconds.
        const std::time_t before = std::time(nullptr);
        auto opened = SettingsStore::Open(path);
        const std::time_t after = std::time(nullptr);
        ASSERT_NE(opened.store, nullptr);
        EXPECT_TRUE(opened.store->Persistent());
        // The replacement starts empty; nothing is carried over from the damaged file.
        EXPECT_FALSE(opened.store->HasKey("key0"));
        EXPECT_TRUE(Contains(opened.error, path)) << opened.error;
        EXPECT_EQ(1, Log::CountErrors());
        EXPECT_EQ(1, Log::Count(opened.error));

        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            if (Contains(entry.path().filename().string(), ".corrupt-")) aside.push_back(entry.path());
        ASSERT_EQ(1u, aside.size());
        const std::string prefix = path + ".corrupt-";
        ASSERT_TRUE(aside[0].string().starts_with(prefix)) << aside[0];
        // stoll stops at the first character that is not a digit, so anything following the number
        // is ignored.
        const long long stamp = std::stoll(aside[0].string().substr(prefix.size()));
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, after);
        // Compared inside EXPECT_TRUE, which keeps thousands of binary bytes out of a failure
        // message.
        EXPECT_TRUE(original == ReadFile(aside[0].string())) << "the file moved aside was changed";
        EXPECT_TRUE(Contains(opened.error, aside[0].string())) << opened.error;

        opened.store->SetInt("fresh", 1);
        // The store must be closed before the next open: closing saves "fresh" and releases the
        // lock.
        opened.store.reset();
        auto reopened = SettingsStore::Open(path);
        ASSERT_NE(reopened.store, nullptr);
        EXPECT_EQ("", reopened.error);
        EXPECT_EQ(1, reopened.store->GetInt("fresh", 0));
    }
}

// Three bad files in quick succession will usually fall within one second, where the time alone
// would give them the same name. Each must still end up in a file of its own.
TEST(SettingsStoreCorrupt, EarlierCopyMovedAsideIsNeverReplaced) {
    TempDir dir;
    const std::string path = dir.File("settings.db");
    std::vector<std::string> bytes;
    for (int i = 0; i < 3; ++i) {
        bytes.push_back("not a store " + std::to_string(i));
        WriteFile(path, bytes.back());
        // The result is a temporary, so the store is closed again before the next round overwrites
        // its file.
        ASSERT_NE(SettingsStore::Open(path).store, nullptr);
    }
    std::vector<std::string> aside;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        if (Contains(entry.path().string(), ".corrupt-")) aside.push_back(ReadFile(entry.path().string()));
    // Directory order is unspecified. The expected list is already sorted, as its entries differ
    // only in the final digit, 0 to 2.
    std::sort(aside.begin(), aside.end());
    EXPECT_EQ(bytes, aside);
}

// One path at which no store file can be created; make prepares the folder and returns that path.
struct UnwritableCase {
    const char* name;
    std::function<std::string(const TempDir& dir)> make; // returns the store path
};

const UnwritableCase kUnwritableCases[] = {
    {"folder is a file",
     [](const TempDir& dir) {
         WriteFile(dir.File("plain"), "x");
         return dir.File("plain") + "/settings.db";
     }},
    {"folder is missing", [](const TempDir& dir) { return dir.File("missing") + "/settings.db"; }},
    {"path is a folder",
     [](const TempDir& dir) {
         fs::create_directory(dir.File("settings.db"));
         return dir.File("settings.db");
     }},
};

// Checks a store that has no file to save to. The caller must clear the log before opening, as
// exactly one error line is expected. A failed ASSERT leaves only this function, not the calling
// test.
void ExpectWorksInMemoryOnly(SettingsStore::OpenResult& opened, const std::string& path) {
    ASSERT_NE(opened.store, nullptr);
    SettingsStore& store = *opened.store;
    EXPECT_FALSE(store.Persistent());
    EXPECT_TRUE(store.SavingFails());
    EXPECT_EQ(path, store.Path());
    EXPECT_TRUE(Contains(opened.error, path)) << opened.error;
    EXPECT_EQ(1, Log::CountErrors());
    EXPECT_EQ(1, Log::Count(opened.error));
    store.SetInt("a", 2);
    EXPECT_EQ(2, store.GetInt("a", 0));
    store.Commit();
    // Without a file a commit still empties the list of pending changes, so it cannot grow for as
    // long as the program runs; the value stays readable in memory.
    EXPECT_EQ(0u, store.PendingChanges());
    EXPECT_EQ(2, store.GetInt("a", 0));
}

TEST(SettingsStoreUnwritable, WorksInMemoryWithAnErrorLine) {
    for (const UnwritableCase& c : kUnwritableCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = c.make(dir);
        Log::Clear();
        auto opened = SettingsStore::Open(path);
        ExpectWorksInMemoryOnly(opened, path);
    }
}

// Permissions do not hold back the superuser.
TEST(SettingsStoreUnwritable, ReadOnlyFolderAndFile) {
    // Root may write regardless of the permission bits, so neither open below would be refused.
    if (geteuid() == 0) GTEST_SKIP() << "running as root";
    TempDir dir;
    fs::create_directory(dir.File("ro"));
    const std::string inReadOnlyFolder = dir.File("ro") + "/settings.db";
    // Read and execute without write: names in the folder can be looked up, but no store or lock
    // file can be created.
    fs::permissions(dir.File("ro"), fs::perms::owner_read | fs::perms::owner_exec);
    Log::Clear();
    auto opened = SettingsStore::Open(inReadOnlyFolder);
    ExpectWorksInMemoryOnly(opened, inReadOnlyFolder);

    const std::string readOnlyFile = dir.File("settings.db");
    {
        // Made while the file can still be written; closing at the end of the block saves "kept".
        auto made = SettingsStore::Open(readOnlyFile);
        made.store->SetInt("kept", 1);
    }
    const std::string original = ReadFile(readOnlyFile);
    fs::permissions(readOnlyFile, fs::perms::owner_read);
    Log::Clear();
    auto readOnly = SettingsStore::Open(readOnlyFile);
    // What it holds is still read.
    EXPECT_EQ(1, readOnly.store->GetInt("kept", 0));
    ExpectWorksInMemoryOnly(readOnly, readOnlyFile);
    // Closed before the comparison, so that a write made on closing would be noticed as well.
    readOnly.store.reset();
    EXPECT_EQ(original, ReadFile(readOnlyFile));
}

} // namespace
} // namespace engine
