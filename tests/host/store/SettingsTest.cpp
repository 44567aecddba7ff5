/*
 * Tests the settings store against real SQLite files: values, deletions, saves cut off by a kill,
 * damaged or missing files, odd rows, failing saves and the choice of the data folder. The fixture
 * gives a test its own temporary folder, a store path in it and a log whose lines are captured, so
 * that both the values read back and the number of error lines can be checked. A typical test
 * opens the store, changes it, saves, destroys the object and opens the file again, because only a
 * fresh open shows what reached the disk. Damage is done with plain file writes or direct SQL
 * while no store object has the file open.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <thread>
#include <variant>
#include <vector>

#include "fixtures/FileSizeLimit.h"
#include "host/core/Log.h"
#include "host/store/Settings.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file, so callers for
// whom that matters check for existence or for emptiness themselves.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed by the
// end of the statement and the bytes can be read back at once.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The same count and seed give the same bytes again, which lets a test rebuild the expected
// content instead of keeping a copy.
std::string randomBytes(size_t count, unsigned seed) {
    std::mt19937 chance(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(chance() & 0xff);
    return bytes;
}

// Runs SQL on the file directly, the way another program or a damaged disk would leave it.
void runSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // SQLite creates a missing file here, which the damage cases that remove the store first rely
    // on. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Holds what the tests share: a private folder, the store's path and a captured log. Error lines
// add up over a test until clearLog(), so the expected counts include those of earlier opens and
// saves.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // create_directory returns false when the name is already taken, so the loop draws another
        // number until the folder is newly made and shared with no other run.
        do {
            dir = fs::temp_directory_path() /
                  ("gravemoor-settings-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
        } while (!fs::create_directory(dir));
        // Only the path is set here; no store exists until a test opens one, so a test can also
        // start from a missing or a prepared file.
        file = dir / "settings.db";
        log.setSink(&sink);
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail a test that has passed.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Reads the file as a new start of the game would. Changes that an earlier object has not
    // saved do not show up in the new one.
    std::unique_ptr<Settings> reopen() { return Settings::open(file, log); }

    // What the log has written; reading ends a run of repeats it holds (Log.h).
    std::vector<std::string> errors() {
        log.flush();
        std::vector<std::string> texts;
        for (const LogLine& line : sink.lines)
            if (line.level == LogLevel::Error) texts.push_back(line.text);
        // The captured lines stay in the sink, so a second call returns the earlier errors again
        // along with any new ones.
        return texts;
    }

    void clearLog() {
        // Flushing first brings out a held run of repeats now; otherwise it would appear after the
        // clearing and count against the next step.
        log.flush();
        sink.lines.clear();
    }

    // An empty folder and log, for the next case of a table.
    void startOver() {
        // The folder comes back under the same name, so the path in file stays valid. Stores from
        // the previous case must be gone by now; the loops keep them local to one pass.
        fs::remove_all(dir);
        fs::create_directory(dir);
        clearLog();
    }

    // Lists one level only, in whatever order the system gives, so tests that compare several
    // files must not rely on positions.
    std::vector<fs::path> filesInDir() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
        return files;
    }

    fs::path dir;
    fs::path file;
    // Declared before the log so that it is destroyed after it: the log holds a pointer to this
    // sink.
    CapturingLogSink sink;
    Log log;
};

TEST_F(SettingsTest, ValuesSurviveSaveAndReopenUnchanged) {
    using Value = std::variant<int32_t, std::string>;
    // The type in the variant decides which setter and getter a row uses. The rows pick the ends
    // of the 32-bit range, zero, empty strings, SQL fragments, non-ASCII text and an embedded zero
    // byte, all of which must come back byte for byte.
    const std::vector<std::pair<std::string, Value>> table = {
        {"HighScore", 12345},
        {"Coins", -250},
        {"lowest", INT32_MIN},
        {"highest", INT32_MAX},
        {"TryAgain", 0},
        {"CounterRater", "100000"},  // digits stay a string
        {"123", 7},                  // a key of digits stays a key
        {"UsernameKey", "Robert'); DROP TABLE settings;--"},
        {"it's \"quoted\"; DELETE FROM settings; --", "x' OR '1'='1"},
        {"?1 :key @value $v", "?2"},
        {"", "value under the empty key"},
        {"emptyValue", ""},
        {"Grabstein ☠ Müller", "Zombie 🧟 ñandú 墓"},
        {"nul inside", std::string("a\0b", 3)},
    };
    {
        // The inner block destroys this store before the file is reopened, so the checks below
        // read the disk and not leftover memory.
        auto settings = reopen();
        for (const auto& [key, value] : table) {
            if (const auto* number = std::get_if<int32_t>(&value))
                settings->setInt(key, *number);
            else
                settings->setString(key, std::get<std::string>(value));
        }
        ASSERT_TRUE(settings->save());
    }

    auto settings = reopen();
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(settings->path(), file);
    for (const auto& [key, value] : table) {
        SCOPED_TRACE("key \"" + key + "\"");
        EXPECT_TRUE(settings->hasKey(key));
        if (const auto* number = std::get_if<int32_t>(&value)) {
            // No number in the table is 99, so a lost value cannot pass by way of the default.
            EXPECT_EQ(settings->getInt(key, 99), *number);
            // A value of the other type counts as absent for this getter and is not converted:
            // \"100000\" read as an int gives 99, and 12345 read as a string gives the default.
            EXPECT_EQ(settings->getString(key, "default"), "default");
        } else {
            EXPECT_EQ(settings->getString(key, "default"), std::get<std::string>(value));
            EXPECT_EQ(settings->getInt(key, 99), 99);
        }
    }
    // A missing key gives the caller's default, or 0 and the empty string when none is passed.
    EXPECT_FALSE(settings->hasKey("RevivePoints"));
    EXPECT_EQ(settings->getInt("RevivePoints", 10), 10);
    EXPECT_EQ(settings->getInt("RevivePoints"), 0);
    EXPECT_EQ(settings->getString("FirstTimeRater", "absent"), "absent");
    EXPECT_EQ(settings->getString("FirstTimeRater"), "");
}

TEST_F(SettingsTest, KeysHoldOneValueAndDeletionsReachTheFile) {
    // The same steps run on both kinds of store, which must behave alike. The file store goes
    // second and leaves Coins = 3 and UsernameKey = \"Ann\" on disk for the blocks below.
    for (bool onDisk : {false, true}) {
        SCOPED_TRACE(onDisk ? "file store" : "in-memory store");
        auto settings = onDisk ? reopen() : Settings::inMemory();
        // An empty path is how a store says that it lives in memory only.
        EXPECT_EQ(settings->path().empty(), !onDisk);
        settings->setInt("k", 1);
        settings->setString("k", "text");
        // Setting a string replaces the int under the same key instead of standing beside it, so
        // the int getter falls back to 9.
        EXPECT_EQ(settings->getInt("k", 9), 9);
        EXPECT_EQ(settings->getString("k"), "text");
        settings->setInt("k", 2);
        EXPECT_EQ(settings->getString("k", "d"), "d");
        EXPECT_EQ(settings->getInt("k"), 2);

        settings->setInt("Coins", 3);
        settings->setString("UsernameKey", "Ann");
        settings->deleteKey("k");
        // Deleting a key that was never stored must do no harm, neither now nor at the save.
        settings->deleteKey("never stored");
        EXPECT_FALSE(settings->hasKey("k"));
        EXPECT_EQ(settings->getInt("k", 5), 5);
        EXPECT_TRUE(settings->hasKey("Coins"));
        // Saving succeeds in memory too, so callers need not know which kind of store they have.
        EXPECT_TRUE(settings->save());
    }

    {
        auto settings = reopen();
        EXPECT_FALSE(settings->hasKey("k"));
        EXPECT_EQ(settings->getInt("Coins"), 3);
        settings->deleteKey("Coins");
        ASSERT_TRUE(settings->save());
    }
    {
        auto settings = reopen();
        EXPECT_FALSE(settings->hasKey("Coins"));
        EXPECT_EQ(settings->getString("UsernameKey"), "Ann");
        settings->setInt("HighScore", 900);
        // One key comes from the file and the other was set a moment ago without a save; deleteAll
        // must drop both.
        settings->deleteAll();
        EXPECT_FALSE(settings->hasKey("UsernameKey"));
        EXPECT_FALSE(settings->hasKey("HighScore"));
        ASSERT_TRUE(settings->save());
    }
    auto settings = reopen();
    EXPECT_FALSE(settings->hasKey("UsernameKey"));
    EXPECT_FALSE(settings->hasKey("HighScore"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(SettingsTest, ValuesSetButNotSavedAreNotInTheFile) {
    {
        auto settings = reopen();
        settings->setInt("Coins", 10);
        ASSERT_TRUE(settings->save());
        settings->setInt("Coins", 20);
        settings->setInt("TryAgain", 1);
        // Memory has gone from 10 to 20 to deleted, yet the file must still say 10: destroying a
        // store does not save it.
        settings->deleteKey("Coins");
    }
    auto settings = reopen();
    EXPECT_EQ(settings->getInt("Coins"), 10);
    EXPECT_FALSE(settings->hasKey("TryAgain"));
}

// The game saves right after writing coins and scores, so a crash or a killed process lands in the
// middle of a save sooner or later. Whatever moment it hits, the file must hold one whole save.
TEST_F(SettingsTest, KilledMidSaveLeavesOneWholeGeneration) {
    // With keys of over 2000 bytes, 50 of them make each save roughly 100 KB.
    constexpr int kKeys = 50;
    // Rounds go on until enough kills hit the moment the file itself was being rewritten, which is
    // a small part of a save when syncing is cheap (a RAM disk); the cap keeps the test short.
    constexpr int kMinRounds = 10;
    constexpr int kMaxRounds = 80;
    constexpr int kWantedRewriteKills = 3;
    // Long keys spread each save over many pages of the file, so a torn save would show.
    auto slotKey = [](int slot) {
        return "generation slot " + std::to_string(slot) + std::string(2000, '.');
    };
    // SQLite keeps its rollback journal beside the database under this name while a transaction is
    // being written.
    const fs::path journal = file.string() + "-journal";
    // The trace prints the seed, so a failing run's random delays can be drawn again, though the
    // machine's own timing still varies.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 chance(seed);

    // The generation found after the previous kill. It is the lower bound for the next round,
    // since a completed save must not be undone by a later kill.
    int lastGeneration = 0;
    int rewriteKills = 0;
    // At least 10 rounds run; after that the loop ends at the third kill during a rewrite, or at
    // round 80 whatever was hit.
    for (int round = 0; round < kMaxRounds && (round < kMinRounds || rewriteKills < kWantedRewriteKills);
         ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The child tells through a pipe when its first save is done; the kill then falls at a random
        // moment within about one more save, however slow or busy the machine is.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // Taken before the fork, so the measured time includes starting the process and opening
        // the store. That makes the window for the kill somewhat longer than a single save.
        const auto started = std::chrono::steady_clock::now();
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The child uses its own log and leaves only by _exit or by the kill, so it does not
            // run the parent's test teardown, which would remove the shared folder.
            close(ready[0]);
            CapturingLogSink quiet;
            Log childLog;
            childLog.setSink(&quiet);
            auto settings = Settings::open(file, childLog);
            // Goes on from the generation in the file: a store holding 4 is next saved as 5, and
            // an empty one reads 0 and starts at 1. All slots get the same number before the save,
            // so mixed numbers in the file would mean a torn save.
            for (int generation = settings->getInt(slotKey(0)) + 1;; ++generation) {
                for (int slot = 0; slot < kKeys; ++slot) settings->setInt(slotKey(slot), generation);
                // An exit code instead of a signal makes the wait status check in the parent fail,
                // so a failing save is not mistaken for a kill.
                if (!settings->save()) _exit(3);
                if (ready[1] >= 0) {
                    if (write(ready[1], "s", 1) != 1) _exit(4);
                    close(ready[1]);
                    // Marks the pipe as used, so only the first save is reported and later ones
                    // run without a pause.
                    ready[1] = -1;
                }
            }
        }
        // The parent must drop its own write end. With it open, a child that died early would
        // cause no hang-up and poll would wait the full 20 seconds.
        close(ready[1]);
        pollfd waitForSave{ready[0], POLLIN, 0};
        // A hang-up also makes poll return 1, so this alone does not prove a save; a child that
        // stopped by itself is caught by its wait status. After a timeout the child is killed
        // without a delay.
        const bool saved = poll(&waitForSave, 1, 20000) == 1;
        close(ready[0]);
        const auto firstSave = std::chrono::steady_clock::now() - started;
        if (saved) {
            // If the first save took 12 ms, the kill falls evenly between 0 and 12000 microseconds
            // later.
            std::uniform_int_distribution<long long> delay(
                0, std::chrono::duration_cast<std::chrono::microseconds>(firstSave).count());
            std::this_thread::sleep_for(std::chrono::microseconds(delay(chance)));
        }
        kill(child, SIGKILL);
        int status = 0;
        // The process must be fully gone before the files are looked at, so that it writes nothing
        // more and its file locks are released.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saving process stopped by itself";
        // The journal's header stays zero until the old pages in it are synced; only after that does
        // the store file itself get written. A non-zero first byte means the kill hit that stretch.
        const std::string journalBytes = fs::exists(journal) ? readBytes(journal) : std::string();
        // Counted before the store is reopened, because SQLite rolls a leftover journal back on
        // opening and the evidence would be gone.
        if (!journalBytes.empty() && journalBytes[0] != '\0') ++rewriteKills;

        auto settings = reopen();
        ASSERT_TRUE(errors().empty()) << errors().front();
        const int generation = settings->getInt(slotKey(0));
        ASSERT_GE(generation, lastGeneration);
        // Generation 0 means that no save has completed, so no slot may exist. Otherwise all 50
        // slots must carry the number of slot 0; a single different one would be a mix of two
        // saves.
        for (int slot = 0; slot < kKeys; ++slot) {
            if (generation == 0)
                ASSERT_FALSE(settings->hasKey(slotKey(slot)));
            else
                ASSERT_EQ(settings->getInt(slotKey(slot), -1), generation) << "slot " << slot;
        }
        lastGeneration = generation;
    }
    const fs::path backup = Settings::backupOf(file);
    // An interrupted save is normal and must be recovered, not treated as damage. Leftover
    // journals are therefore allowed, but a file set aside is not.
    for (const fs::path& path : filesInDir())
        EXPECT_TRUE(path == file || path == journal || path == backup ||
                    path.string() == backup.string() + "-journal")
            << path << ": a killed save got the store or its backup set aside";
    // These two checks keep the test from passing emptily, when the kills came too early or missed
    // the stretch that matters.
    EXPECT_GT(lastGeneration, 0) << "no save ever completed";
    EXPECT_GT(rewriteKills, 0) << "no kill hit a save while it rewrote the file";
    RecordProperty("rewriteKills", rewriteKills);
}

// A store of the game's own with many pages, saved once (its backup with it).
void writeRealStore(const fs::path& file) {
    // A log of its own keeps this helper's lines out of the counts the tests make with errors().
    CapturingLogSink quiet;
    Log writerLog;
    writerLog.setSink(&quiet);
    auto settings = Settings::open(file, writerLog);
    // 400 values of 200 bytes are about 80 KB, so a cut in half and an overwrite 20 KB into the
    // file both hit stored data.
    for (int i = 0; i < 400; ++i) settings->setString("key " + std::to_string(i), std::string(200, 'v'));
    settings->setInt("HighScore", 5000);
    ASSERT_TRUE(settings->save());
}

// The ways a file is found damaged: written over by another program, cut short by a copy or a full
// disk, a bad sector in the middle. Each leaves a file that is not a store the game can read.
using Damage = std::function<void(const fs::path&)>;
// The names label the failing case in the trace. The functions expect an existing file, and tests
// use them on the store as well as on its backup.
std::vector<std::pair<const char*, Damage>> damages() {
    return {
        {"random bytes", [](const fs::path& f) { writeBytes(f, randomBytes(8192, 7)); }},
        {"another program's database",
         [](const fs::path& f) {
             // Without the removal SQLite would open the existing database and merely add a table
             // to it, leaving the settings readable.
             fs::remove(f);
             runSql(f, "CREATE TABLE scores(name TEXT, points INTEGER)");
         }},
        {"settings table of another layout",
         [](const fs::path& f) {
             // Here the table has the right name but other columns, so finding a settings table is
             // not enough to accept a file.
             fs::remove(f);
             runSql(f, "CREATE TABLE settings(name TEXT, amount)");
         }},
        {"store cut in half", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"a page in the middle overwritten",
         [](const fs::path& f) {
             // Opening for both reading and writing keeps the rest of the file; an output stream
             // alone would empty it.
             std::fstream out(f, std::ios::binary | std::ios::in | std::ios::out);
             // Overwrites bytes 20480 to 24575. The start of the file stays intact, so it still
             // looks like a database and the damage lies further in.
             out.seekp(4096 * 5);
             out << randomBytes(4096, 3);
         }},
        {"store cut inside its header", [](const fs::path& f) { fs::resize_file(f, 60); }},
    };
}

// The files next to the store whose names say they were set aside as damaged.
std::vector<fs::path> setAside(const std::vector<fs::path>& files) {
    // The result follows the order of the given list, which comes from a directory listing, so
    // callers must not assume which file is first.
    std::vector<fs::path> aside;
    for (const fs::path& path : files)
        if (path.filename().string().find(".damaged-") != std::string::npos) aside.push_back(path);
    return aside;
}

TEST_F(SettingsTest, DamagedStoreWithoutABackupIsSetAsideAndPlayGoesOnWithDefaults) {
    for (const auto& [name, damage] : damages()) {
        SCOPED_TRACE(name);
        startOver();
        writeRealStore(file);
        fs::remove(Settings::backupOf(file));  // a store from before backups, or one copied alone
        damage(file);
        // Taken after the damage: the copy set aside must hold exactly the bytes that were found,
        // so that something may still be recovered from them.
        const std::string original = readBytes(file);
        ASSERT_FALSE(original.empty());

        auto settings = reopen();
        const std::vector<fs::path> aside = setAside(filesInDir());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), original);
        const std::vector<std::string> lines = errors();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
        // The space after the path makes sure that the store itself is named, not just a longer
        // file name that begins the same way.
        EXPECT_NE(lines[0].find(file.string() + " "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("started with empty settings"), std::string::npos) << lines[0];

        EXPECT_EQ(settings->path(), file);
        // The written store held 5000, so getting the default 7 shows that nothing of the damaged
        // file was taken over.
        EXPECT_EQ(settings->getInt("HighScore", 7), 7);
        EXPECT_FALSE(settings->hasKey("key 1"));
        settings->setInt("HighScore", 99);
        ASSERT_TRUE(settings->save());
        settings.reset();
        EXPECT_EQ(reopen()->getInt("HighScore"), 99);
        // Still the one line from the first open: the fresh store saves and opens again without
        // another complaint.
        EXPECT_EQ(errors().size(), 1u);
    }
}

TEST_F(SettingsTest, DamagedStoreIsReplacedFromItsBackupWithOneLine) {
    for (const auto& [name, damage] : damages()) {
        SCOPED_TRACE(name);
        startOver();
        writeRealStore(file);
        damage(file);
        const std::string original = readBytes(file);

        auto settings = reopen();
        const std::vector<fs::path> aside = setAside(filesInDir());
        // The backup was good and must stay in its place, so a second file set aside here would be
        // an error.
        ASSERT_EQ(aside.size(), 1u) << "only the store is set aside";
        EXPECT_EQ(readBytes(aside[0]), original) << "the damaged bytes are kept";
        const std::vector<std::string> lines = errors();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(file.string() + " is damaged"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("restored the settings from its backup " + Settings::backupOf(file).string()),
                  std::string::npos)
            << lines[0];

        EXPECT_EQ(settings->path(), file);
        EXPECT_EQ(settings->getInt("HighScore"), 5000);
        // The last of the 400 keys, checked in full, shows that the backup was restored beyond its
        // first entries.
        EXPECT_EQ(settings->getString("key 399"), std::string(200, 'v'));
        settings.reset();
        // Written back at once: the next start finds a good store and nothing to say.
        clearLog();
        // The store was not saved by the test, so the good file found here must have been written
        // by the restoring open itself.
        settings = reopen();
        EXPECT_TRUE(errors().empty()) << errors().front();
        EXPECT_EQ(settings->getInt("HighScore"), 5000);
    }
}

// A store gone from the folder (a copy that left it behind) while its backup is there.
TEST_F(SettingsTest, MissingStoreIsRestoredFromItsBackup) {
    writeRealStore(file);
    fs::remove(file);
    auto settings = reopen();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(file.string() + " is missing; restored the settings from its backup"),
              std::string::npos)
        << errors()[0];
    EXPECT_EQ(settings->getInt("HighScore"), 5000);
    // There was no damaged file to keep, so nothing may be set aside.
    EXPECT_TRUE(setAside(filesInDir()).empty());
    settings.reset();
    clearLog();
    EXPECT_EQ(reopen()->getString("key 0"), std::string(200, 'v'));
    EXPECT_TRUE(errors().empty());
}

TEST_F(SettingsTest, DamagedBackupIsReplacedOrSetAsideWithTheStore) {
    const fs::path backup = Settings::backupOf(file);
    for (const auto& [name, damage] : damages()) {
        SCOPED_TRACE(name);
        {
            SCOPED_TRACE("store good, backup damaged");
            startOver();
            writeRealStore(file);
            damage(backup);
            auto settings = reopen();
            const std::vector<std::string> lines = errors();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(backup.string() + " is damaged"), std::string::npos) << lines[0];
            EXPECT_EQ(settings->getInt("HighScore"), 5000);
            ASSERT_EQ(setAside(filesInDir()).size(), 1u);
            // The new backup holds the store's values: a store damaged now is restored from it.
            settings.reset();
            // The old backup was damaged and set aside, so the 5000 read next can only come from a
            // backup made by the open above.
            fs::resize_file(file, 60);
            clearLog();
            EXPECT_EQ(reopen()->getInt("HighScore"), 5000);
            ASSERT_EQ(errors().size(), 1u);
            EXPECT_NE(errors()[0].find("restored the settings"), std::string::npos) << errors()[0];
        }
        {
            SCOPED_TRACE("both damaged");
            startOver();
            writeRealStore(file);
            damage(file);
            damage(backup);
            const std::string damagedBackup = readBytes(backup);
            auto settings = reopen();
            const std::vector<std::string> lines = errors();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("started with empty settings; its backup is damaged too"),
                      std::string::npos)
                << lines[0];
            const std::vector<fs::path> aside = setAside(filesInDir());
            ASSERT_EQ(aside.size(), 2u) << "both damaged files are kept";
            // The order of the two copies is not fixed, so either may be the backup. With random
            // bytes the two files are identical, and there the count of two is what shows that
            // both were kept.
            EXPECT_TRUE(readBytes(aside[0]) == damagedBackup || readBytes(aside[1]) == damagedBackup);
            EXPECT_EQ(settings->getInt("HighScore", 7), 7);
            settings->setInt("HighScore", 99);
            ASSERT_TRUE(settings->save());
            settings.reset();
            EXPECT_EQ(reopen()->getInt("HighScore"), 99);
            // Saving and reopening after the double damage must add nothing to the one line
            // already reported.
            EXPECT_EQ(errors().size(), 1u);
        }
    }
}

TEST_F(SettingsTest, SecondDamagedStoreDoesNotOverwriteTheFirstCopy) {
    writeBytes(file, randomBytes(4096, 1));
    // The returned store is dropped at once, which closes the file before it is overwritten again.
    reopen();
    writeBytes(file, randomBytes(4096, 2));
    reopen();
    ASSERT_EQ(errors().size(), 2u);
    std::vector<std::string> copies;
    for (const fs::path& path : setAside(filesInDir())) copies.push_back(readBytes(path));
    // Both sides are sorted because the directory listing has no fixed order; the seeds 1 and 2
    // rebuild the two damaged contents.
    std::sort(copies.begin(), copies.end());
    std::vector<std::string> expected = {randomBytes(4096, 1), randomBytes(4096, 2)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(copies, expected);
}

TEST_F(SettingsTest, RowsOfUnknownTypesAreSkippedAndTheRestLoads) {
    {
        auto settings = reopen();
        settings->setInt("Coins", 30);
        settings->setString("UsernameKey", "Ann");
        ASSERT_TRUE(settings->save());
    }
    // Written past the store class, which offers only 32-bit ints and strings. 5000000000 is too
    // large and -2147483649 is one below the smallest int32, while -2147483648 just fits and must
    // load.
    runSql(file,
           "INSERT INTO settings VALUES('speed', 1.5), ('blob', x'00ff'), ('nothing', NULL),"
           " ('huge', 5000000000), ('tiny', -2147483649), ('lowest', -2147483648)");

    auto settings = reopen();
    const std::vector<std::string> lines = errors();
    ASSERT_EQ(lines.size(), 5u);
    for (const char* key : {"speed", "blob", "nothing", "huge", "tiny"}) {
        SCOPED_TRACE(key);
        // Exactly one line per skipped key. The search includes the quotes, so a key does not
        // match as part of some other word.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) {
                                    return line.find("\"" + std::string(key) + "\"") != std::string::npos &&
                                           line.find(file.string()) != std::string::npos;
                                }),
                  1);
        // A skipped row reads as absent, not as a cut-off or rounded value.
        EXPECT_FALSE(settings->hasKey(key));
    }
    EXPECT_EQ(settings->getInt("Coins"), 30);
    EXPECT_EQ(settings->getString("UsernameKey"), "Ann");
    EXPECT_EQ(settings->getInt("lowest"), INT32_MIN);
}

TEST_F(SettingsTest, OversizedAndCountlessRowsAreSkippedWithAFewLines) {
    {
        auto settings = reopen();
        settings->setInt("Coins", 30);
        ASSERT_TRUE(settings->save());
    }
    // Makes a key of 70,000 bytes, a text of 2,000,000 bytes and a key with a line feed and an
    // escape character in it.
    runSql(file,
           "INSERT INTO settings VALUES(printf('%.70000c', 'k'), 1), ('bigText', printf('%.2000000c', 't')),"
           " ('line' || char(10) || char(27) || '[2J', 1.5)");
    // Keys past 10,000 are skipped; after ten lines, one line counts the rest.
    runSql(file,
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10020)"
           " INSERT INTO settings SELECT 'zz' || i, i FROM n");

    auto settings = reopen();
    const std::vector<std::string> lines = errors();
    // 10,021 rows are usable (Coins and the 10,020 numbered ones), 21 more than are read. With the
    // 3 odd rows that makes 24 skipped: ten get a line each and the eleventh line counts the other
    // 14.
    ASSERT_EQ(lines.size(), 11u);
    const auto said = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(said("with a name longer than 65536 bytes"));
    EXPECT_TRUE(said("\"bigText\" holding text longer than 1048576 bytes"));
    EXPECT_TRUE(said("\"line\\x0a\\x1b[2J\" holding a real number")) << "one line, no escape sequence";
    EXPECT_TRUE(said("past the 10000 keys that are read"));
    EXPECT_TRUE(said(": skipped 14 more keys")) << lines.back();
    // One key alone has 70,000 bytes, so this shows that long names are not copied whole into the
    // log.
    for (const std::string& line : lines) EXPECT_LT(line.size(), 300u) << line.substr(0, 300);
    EXPECT_EQ(settings->getInt("Coins"), 30);
    EXPECT_FALSE(settings->hasKey("bigText"));
}

TEST_F(SettingsTest, UnusableLocationGivesAWorkingStoreInMemory) {
    // The paths are made by functions because startOver() empties the folder first; anything
    // prepared earlier would be wiped.
    const std::vector<std::pair<const char*, std::function<fs::path()>>> table = {
        {"a file stands where a folder should be",
         [&] {
             // A plain file cannot have children, so the folders of this path cannot be created.
             writeBytes(dir / "blocker", "keep me");
             return dir / "blocker" / "gravemoor" / "settings.db";
         }},
        {"a folder stands where the store should be",
         [&] {
             fs::create_directories(dir / "settings.db" / "inside");
             return dir / "settings.db";
         }},
    };
    for (const auto& [name, makePath] : table) {
        SCOPED_TRACE(name);
        startOver();
        const fs::path target = makePath();
        // Taken after the obstacle is in place, so that it counts as part of the state that must
        // not change.
        const std::vector<fs::path> before = filesInDir();

        auto settings = Settings::open(target, log);
        const std::vector<std::string> lines = errors();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(target.string()), std::string::npos) << lines[0];
        EXPECT_TRUE(settings->path().empty());
        settings->setInt("Coins", 4);
        EXPECT_EQ(settings->getInt("Coins"), 4);
        // Play goes on as usual: a save in memory succeeds and must not repeat the error from
        // opening.
        EXPECT_TRUE(settings->save());
        EXPECT_EQ(errors().size(), 1u);
        EXPECT_EQ(filesInDir(), before) << "nothing is moved or created";
    }
}

TEST_F(SettingsTest, FailedSaveReportsOnceAndKeepsChangesForTheNextSave) {
    auto settings = reopen();
    settings->setInt("Coins", 5);
    ASSERT_TRUE(settings->save());
    const std::string bigName(200000, 'z');
    settings->setInt("Coins", 6);
    settings->setString("UsernameKey", bigName);
    {
        // The limit equals the store's present size, so the 200,000 new bytes find no room. It
        // lasts only for this block, and the later save runs without it.
        test::FileSizeLimit full(fs::file_size(file));
        EXPECT_FALSE(settings->save());
    }
    const std::vector<std::string> lines = errors();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    EXPECT_EQ(settings->getInt("Coins"), 6);
    {
        // A second store with its own log looks at the file while the first still holds its
        // unsaved changes, and the count in the fixture's log stays untouched.
        CapturingLogSink otherSink;
        Log otherLog;
        otherLog.setSink(&otherSink);
        auto onDisk = Settings::open(file, otherLog);
        EXPECT_TRUE(otherSink.lines.empty());
        // Coins alone would have fitted, but a save is all or nothing: the file keeps the old 5
        // and not a part of the new state.
        EXPECT_EQ(onDisk->getInt("Coins"), 5);
        EXPECT_FALSE(onDisk->hasKey("UsernameKey"));
    }

    // Nothing is set again before this call, so success here means that the failed save kept its
    // changes pending.
    EXPECT_TRUE(settings->save());
    settings.reset();
    settings = reopen();
    EXPECT_EQ(settings->getInt("Coins"), 6);
    EXPECT_EQ(settings->getString("UsernameKey"), bigName);
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(SettingsTest, SavesFailingTheSameWayAtQuitReportOnceUntilOneSucceeds) {
    auto settings = reopen();
    settings->setInt("Coins", 5);
    ASSERT_TRUE(settings->save());
    // Takes the limit anew from the file's size at each call, since the successful save in between
    // changes that size. The other fill letter gives the second run values that differ from the
    // saved ones.
    const auto fullDiskSaves = [&](int count, char fill) {
        test::FileSizeLimit full(fs::file_size(file));
        for (int i = 0; i < count; ++i) {
            // As at quit: every part of the game stores its value and saves.
            settings->setString("Part" + std::to_string(i), std::string(100000, fill));
            EXPECT_FALSE(settings->save());
        }
    };
    fullDiskSaves(5, 'a');
    // Five failures in a row, but one line: repeats of the same failure are not reported again
    // until a save succeeds.
    EXPECT_EQ(errors().size(), 1u);
    ASSERT_TRUE(settings->save()) << "room again: everything is written";
    fullDiskSaves(3, 'b');
    const std::vector<std::string> lines = errors();
    ASSERT_EQ(lines.size(), 2u) << "a new failure after a success is reported again";
    // Equal texts show that the second report comes from the success in between and not from a
    // different error.
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_NE(lines[1].find("could not be saved"), std::string::npos) << lines[1];
}

TEST_F(SettingsTest, SaveWaitsWhileAnotherConnectionBrieflyHoldsTheFile) {
    auto settings = reopen();
    settings->setInt("Coins", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // An exclusive transaction keeps other connections from reading and writing the file until it
    // ends.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    // The lock is released about 300 ms after the thread starts, so the save has to wait and try
    // again instead of failing at the first busy answer.
    EXPECT_TRUE(settings->save());
    // The thread still uses the connection for its COMMIT, so it must finish before the connection
    // is closed.
    release.join();
    sqlite3_close(other);
    EXPECT_TRUE(errors().empty());
    settings.reset();
    EXPECT_EQ(reopen()->getInt("Coins"), 1);
}

// Sets or clears an environment variable for one scope.
class EnvVar {
public:
    // The old value is copied because setenv may invalidate the pointer from getenv. A null value
    // clears the variable, while an empty string sets it to empty. The name is kept as a pointer
    // and must outlive the object.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~EnvVar() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    // Empty when the variable was not set at all, which the destructor must tell apart from one
    // set to an empty string.
    std::optional<std::string> old_;
};

TEST(DefaultDataDirTest, FollowsXdgThenHomeThenTheWorkingFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    // An absolute XDG_DATA_HOME wins. Unset, empty or relative, it is passed over for HOME, and
    // without a usable HOME the working folder is left. A null pointer stands for an unset
    // variable.
    const std::vector<Case> table = {
        {"/data/xdg", "/home/ann", "/data/xdg/gravemoor"},
        {nullptr, "/home/ann", "/home/ann/.local/share/gravemoor"},
        {"", "/home/ann", "/home/ann/.local/share/gravemoor"},
        {"relative/xdg", "/home/ann", "/home/ann/.local/share/gravemoor"},
        {nullptr, nullptr, "./gravemoor-data"},
        {nullptr, "", "./gravemoor-data"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                     " HOME=" + (c.home ? c.home : "(unset)"));
        // Both objects end with the pass, so each row starts from the real environment and not
        // from the values of the row before.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(defaultDataDir(), c.expected);
    }
}

}  // namespace
}  // namespace gm
