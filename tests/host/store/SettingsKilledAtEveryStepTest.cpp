// A save, and a restore from the backup, killed at each step by which it changes the disk, one child
// process per step: every write, truncation, sync and file deletion of the store and of its backup,
// and every write torn in half as a power cut may leave it. After each kill the store and its backup
// each hold the old settings or the new ones, never a mix, and the game opens the store without a
// word (or, after a restore cut short, with the one line of the restore it does again).

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "host/core/Log.h"
#include "host/store/Settings.h"

namespace gm {
namespace {

namespace fs = std::filesystem;

// SQLite's own files, wrapped: every step that changes what is on disk is counted, and the process
// kills itself when the count reaches killAt. Installed as the default in the saving child only.
class StepKiller {
public:
    // Since arm(), one letter a step: 'w' write, 't' truncation, 's' sync, 'd' deletion of a file.
    static inline std::string steps;
    static inline std::size_t killAt = 0;  // 1-based; 0: never
    static inline bool tornWrite = false;  // a write that is killed first puts half its bytes down

    static void install() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "step-killer";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = open;
        vfs_.xDelete = remove;
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
    }
    static void arm(std::size_t at, bool torn) {
        steps.clear();
        killAt = at;
        tornWrite = torn;
        armed_ = true;
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // lives right after this struct, in the same allocation
    };

    static bool step(char kind) {
        if (!armed_) return false;
        steps += kind;
        return steps.size() == killAt;
    }
    static void die() { raise(SIGKILL); }
    static sqlite3_file* inner(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* wrapper = reinterpret_cast<File*>(file);
        wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
        const int rc = real_->xOpen(real_, name, wrapper->real, flags, outFlags);
        wrapper->base.pMethods = wrapper->real->pMethods ? &methods_ : nullptr;
        return rc;
    }
    static int remove(sqlite3_vfs*, const char* name, int syncDir) {
        if (step('d')) die();
        return real_->xDelete(real_, name, syncDir);
    }

    static int close(sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); }
    static int read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        return inner(f)->pMethods->xRead(inner(f), data, amount, offset);
    }
    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        if (step('w')) {
            if (tornWrite) inner(f)->pMethods->xWrite(inner(f), data, amount / 2, offset);
            die();
        }
        return inner(f)->pMethods->xWrite(inner(f), data, amount, offset);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (step('t')) die();
        return inner(f)->pMethods->xTruncate(inner(f), size);
    }
    static int sync(sqlite3_file* f, int flags) {
        if (step('s')) die();
        return inner(f)->pMethods->xSync(inner(f), flags);
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        return inner(f)->pMethods->xFileSize(inner(f), size);
    }
    static int lock(sqlite3_file* f, int level) { return inner(f)->pMethods->xLock(inner(f), level); }
    static int unlock(sqlite3_file* f, int level) { return inner(f)->pMethods->xUnlock(inner(f), level); }
    static int checkReservedLock(sqlite3_file* f, int* out) {
        return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg) {
        return inner(f)->pMethods->xFileControl(inner(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
    static int deviceCharacteristics(sqlite3_file* f) {
        return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
    }

    static inline bool armed_ = false;
    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs vfs_{};
    // Version 1: no shared memory or memory mapping, which a store in rollback-journal mode never uses.
    static inline const sqlite3_io_methods methods_ = {
        .iVersion = 1,
        .xClose = close,
        .xRead = read,
        .xWrite = write,
        .xTruncate = truncate,
        .xSync = sync,
        .xFileSize = fileSize,
        .xLock = lock,
        .xUnlock = unlock,
        .xCheckReservedLock = checkReservedLock,
        .xFileControl = fileControl,
        .xSectorSize = sectorSize,
        .xDeviceCharacteristics = deviceCharacteristics,
        .xShmMap = nullptr,
        .xShmLock = nullptr,
        .xShmBarrier = nullptr,
        .xShmUnmap = nullptr,
        .xFetch = nullptr,
        .xUnfetch = nullptr,
    };
};

using Rows = std::map<std::string, std::string>;

// Every row of a store file as text, read as SQLite reads it after a crash (a journal left behind is
// rolled back first). Empty when there is no file.
Rows readRows(const fs::path& file) {
    Rows rows;
    if (!fs::exists(file)) return rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << file;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    } else {
        ADD_FAILURE() << file << ": " << sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// Two generations of settings that share most keys and differ in one each, so a save both rewrites,
// deletes and adds rows; the long values spread a save over many pages of the file.
Rows generation(int number) {
    Rows rows;
    for (int slot = 0; slot < 12; ++slot)
        rows["slot " + std::to_string(slot)] = std::to_string(number) + std::string(1000, 'g');
    rows["HighScore"] = std::to_string(number * 100);
    rows[number == 1 ? "Retired" : "Fresh"] = std::to_string(number);
    return rows;
}

void store(Settings& settings, const Rows& rows) {
    settings.deleteAll();
    for (const auto& [key, value] : rows) {
        if (key == "HighScore")
            settings.setInt(key, std::stoi(value));
        else
            settings.setString(key, value);
    }
}

class SettingsKilledAtEveryStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        do {
            dir = fs::temp_directory_path() /
                  ("gravemoor-kill-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
        } while (!fs::create_directory(dir));
        file = dir / "settings.db";
        backup = Settings::backupOf(file);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // In a child with the StepKiller installed: runs `work`, which arms it and returns whether it
    // succeeded. Returns the steps taken (StepKiller::steps) when the child was not killed, else
    // nothing.
    std::optional<std::string> inChild(const std::function<bool(Log&)>& work) {
        int pipeEnds[2];
        EXPECT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        EXPECT_NE(child, -1);
        if (child == 0) {
            close(pipeEnds[0]);
            StepKiller::install();
            CapturingLogSink quiet;
            Log childLog;
            childLog.setSink(&quiet);
            if (!work(childLog)) _exit(3);
            const std::string& steps = StepKiller::steps;
            if (::write(pipeEnds[1], steps.data(), steps.size()) != static_cast<ssize_t>(steps.size()))
                _exit(4);
            _exit(0);
        }
        close(pipeEnds[1]);
        std::string steps;
        char buffer[256];
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            steps.append(buffer, static_cast<std::size_t>(n));
        close(pipeEnds[0]);
        const bool told = !steps.empty();
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        if (told) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            return steps;
        }
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended by itself with " << status;
        return std::nullopt;
    }

    // Opens the store, stores `next` and saves, killed at step `killAt` of the save (0: never).
    std::optional<std::string> saveInChild(const Rows& next, std::size_t killAt, bool torn) {
        return inChild([&](Log& log) {
            auto settings = Settings::open(file, log);
            store(*settings, next);
            StepKiller::arm(killAt, torn);
            return settings->save();
        });
    }

    fs::path dir;
    fs::path file;
    fs::path backup;
};

TEST_F(SettingsKilledAtEveryStepTest, StoreAndBackupHoldOneWholeGenerationAfterEachKill) {
    const Rows before = generation(1);
    const Rows after = generation(2);
    // A save over an older one; and the very first save, onto a store that has never been written.
    for (bool firstSave : {false, true}) {
        SCOPED_TRACE(firstSave ? "the first save" : "a save over an older one");
        const Rows old = firstSave ? Rows{} : before;
        auto reset = [&] {
            fs::remove_all(dir);
            fs::create_directory(dir);
            if (firstSave) return;
            CapturingLogSink quiet;
            Log writerLog;
            writerLog.setSink(&quiet);
            auto settings = Settings::open(file, writerLog);
            store(*settings, before);
            ASSERT_TRUE(settings->save());
        };

        reset();
        const std::string steps = saveInChild(after, 0, false).value_or("");
        ASSERT_GT(steps.size(), 8u) << "a save of store and backup takes many steps: " << steps;
        EXPECT_EQ(readRows(file), after);
        EXPECT_EQ(readRows(backup), after);

        int keptOld = 0;
        int keptNew = 0;
        for (std::size_t at = 1; at <= steps.size(); ++at) {
            for (bool torn : {false, true}) {
                if (torn && steps[at - 1] != 'w') continue;
                SCOPED_TRACE("killed at step " + std::to_string(at) + " of " + steps +
                             (torn ? ", the write torn" : ""));
                reset();
                ASSERT_FALSE(saveInChild(after, at, torn).has_value());

                const Rows onDisk = readRows(file);
                ASSERT_TRUE(onDisk == old || onDisk == after) << onDisk.size() << " rows";
                const Rows inBackup = readRows(backup);
                ASSERT_TRUE(inBackup == old || inBackup == after) << inBackup.size() << " rows";
                ASSERT_FALSE(onDisk == old && inBackup == after && old != after) << "the backup ran ahead";
                (onDisk == after ? keptNew : keptOld) += 1;

                // The game starts as if nothing happened, and brings the backup up to the store.
                CapturingLogSink sink;
                Log log;
                log.setSink(&sink);
                auto settings = Settings::open(file, log);
                log.flush();
                ASSERT_TRUE(sink.lines.empty()) << sink.lines.front().text;
                EXPECT_EQ(settings->getInt("HighScore", -1),
                          onDisk.empty() ? -1 : std::stoi(onDisk.at("HighScore")));
                settings.reset();
                EXPECT_EQ(readRows(backup), onDisk);
            }
        }
        // Kills before the store's commit keep the old settings, the ones after it the new.
        EXPECT_GT(keptOld, 0);
        EXPECT_GT(keptNew, 0);
        RecordProperty(firstSave ? "firstSaveSteps" : "saveSteps", steps);
    }
}

// A launch that finds the store cut short restores it from the backup; a launch killed during that
// restore leaves the backup as it was, and the next launch restores again.
TEST_F(SettingsKilledAtEveryStepTest, RestoreKilledAtEachStepLosesNothing) {
    const Rows saved = generation(1);
    auto reset = [&] {
        fs::remove_all(dir);
        fs::create_directory(dir);
        CapturingLogSink quiet;
        Log writerLog;
        writerLog.setSink(&quiet);
        auto settings = Settings::open(file, writerLog);
        store(*settings, saved);
        ASSERT_TRUE(settings->save());
        settings.reset();
        fs::resize_file(file, 100);
    };
    auto openInChild = [&](std::size_t killAt, bool torn) {
        return inChild([&](Log& log) {
            StepKiller::arm(killAt, torn);
            return Settings::open(file, log)->getInt("HighScore") == 100;
        });
    };

    reset();
    const std::string steps = openInChild(0, false).value_or("");
    ASSERT_GT(steps.size(), 4u) << steps;
    for (std::size_t at = 1; at <= steps.size(); ++at) {
        for (bool torn : {false, true}) {
            if (torn && steps[at - 1] != 'w') continue;
            SCOPED_TRACE("killed at step " + std::to_string(at) + " of " + steps +
                         (torn ? ", the write torn" : ""));
            reset();
            ASSERT_FALSE(openInChild(at, torn).has_value());
            ASSERT_EQ(readRows(backup), saved) << "the backup is never written while it is restored from";

            CapturingLogSink sink;
            Log log;
            log.setSink(&sink);
            auto settings = Settings::open(file, log);
            log.flush();
            ASSERT_LE(sink.lines.size(), 1u) << sink.lines.back().text;
            if (!sink.lines.empty()) {
                EXPECT_NE(sink.lines[0].text.find("restored the settings from its backup"), std::string::npos)
                    << sink.lines[0].text;
            }
            settings.reset();
            EXPECT_EQ(readRows(file), saved);
            EXPECT_EQ(readRows(backup), saved);
        }
    }
    RecordProperty("restoreSteps", steps);
}

}  // namespace
}  // namespace gm
