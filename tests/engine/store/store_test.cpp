/*
 * Exercises the key-value store through its public calls and through the files it leaves in a temp
 * folder: saving and loading, refused or unreadable files, two processes on one folder, held
 * writes and type conversion. A typical test sets values, flushes, resets the store and opens the
 * folder again, so the check is on what reached the disk and not on what is still in memory. The
 * tests share the one store object of the process, so it is reset around each of them, and a
 * second copy of the game has to be a forked child steered through pipes. Log lines are counted
 * too, which is why they are cleared right before the step being measured.
 */
#include "engine/store/store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/base/log.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::KeyValueStore;

// Reads in binary, so the text compares byte for byte with what was written. A file that can't be
// opened reads as an empty string, so tests that care about the difference also check that the
// file exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh store opened on an empty temp folder; reopen() plays "the next run of the game".
class StoreTest : public ::testing::Test {
  protected:
    // Leaves the store closed: a test opens it itself, and some work on a store without a folder.
    // Clearing the log lets a test count its lines from zero.
    void SetUp() override {
        store().reset();
        eng::clearRecentLogLines();
    }
    // Runs before the fixture's members are destroyed, so the store lets go of the folder while
    // dir still exists.
    void TearDown() override { store().reset(); }

    static KeyValueStore& store() { return KeyValueStore::get(); }
    // Does not flush first. A test that expects values in the next run flushes them itself; the
    // write count starts again from zero.
    bool reopen() {
        store().reset();
        return store().open(dir.path());
    }
    std::string storeFile() const { return dir.file("store.json"); }

    // GoogleTest builds a new fixture object for every test, so no test sees the files of another.
    testing_support::TempDir dir;
};

TEST_F(StoreTest, ValuesSurviveTheNextRun) {
    ASSERT_TRUE(reopen());
    store().setIntegerForKey("coins", 7);
    store().setBoolForKey("sound", false);
    // The escaped bytes are one four-byte UTF-8 character; it must come back unchanged.
    store().setStringForKey("name", "Ann \xF0\x9F\x8E\xA1");
    store().setFloatForKey("volume", 0.1f);
    store().setDoubleForKey("best time", 12.345678901234567);
    store().setIntegerForKey("low", INT_MIN);
    EXPECT_TRUE(store().flush());
    // Six values were set but flushed once, so the file was written once.
    EXPECT_EQ(store().writeCount(), 1);

    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getIntegerForKey("coins"), 7);
    EXPECT_FALSE(store().getBoolForKey("sound", true));
    EXPECT_EQ(store().getStringForKey("name"), "Ann \xF0\x9F\x8E\xA1");
    // Compared exactly, not nearly: the decimal text in the file must give back the very same
    // float, and likewise the double below.
    EXPECT_EQ(store().getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(store().getDoubleForKey("best time"), 12.345678901234567);
    EXPECT_EQ(store().getIntegerForKey("low"), INT_MIN);
    EXPECT_EQ(store().entries().size(), 6u);
}

TEST_F(StoreTest, FileIsPrettyTypedJson) {
    ASSERT_TRUE(reopen());
    store().setIntegerForKey("coins", 7);
    store().setFloatForKey("volume", 0.1f);
    store().setDoubleForKey("whole", 3.0);
    store().setBoolForKey("sound", true);
    ASSERT_TRUE(store().flush());
    const std::string text = readFile(storeFile());
    // Pins the exact text. Keys come out sorted, not in the order they were set. The float is
    // written as 0.1 and not as its widened double, 0.10000000149011612. The whole double keeps
    // its .0, without which it would load as an integer.
    EXPECT_EQ(text, "{\n  \"coins\": 7,\n  \"sound\": true,\n  \"volume\": 0.1,\n  \"whole\": 3.0\n}\n");
    EXPECT_EQ(nlohmann::json::parse(text), store().toJson());
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().entries().at("whole"), eng::StoreValue(3.0));  // still a float, not an integer
}

TEST_F(StoreTest, FlushWritesOnlyWhenSomethingChanged) {
    ASSERT_TRUE(reopen());
    // The result of flush() tells whether there was anything to save, so false here is not an
    // error.
    EXPECT_FALSE(store().flush());  // nothing yet, and no file is created for nothing
    EXPECT_FALSE(std::filesystem::exists(storeFile()));
    store().setIntegerForKey("coins", 3);
    store().setStringForKey("name", "Ann");
    EXPECT_TRUE(store().flush());
    EXPECT_FALSE(store().flush());

    // The next run sets the same values again, or changes one and changes it back: nothing to write.
    ASSERT_TRUE(reopen());
    store().setIntegerForKey("coins", 3);
    store().setStringForKey("name", "Ann");
    store().setIntegerForKey("coins", 4);
    store().setIntegerForKey("coins", 3);
    // Going 3, 4, 3 ends at the value already on file. A mere "something was set" flag would fail
    // here, since the setters were called four times.
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(store().writeCount(), 0);

    store().deleteKey("name");
    EXPECT_FALSE(store().hasKey("name"));
    // Removing a key is a change like any other and has to reach the file, or the key would be
    // back in the next run.
    EXPECT_TRUE(store().flush());
    ASSERT_TRUE(reopen());
    EXPECT_FALSE(store().hasKey("name"));
    EXPECT_TRUE(store().hasKey("coins"));
}

TEST_F(StoreTest, MissingFileGivesDefaultsQuietly) {
    // Neither folder of this nested path exists yet. That counts as a first run, not as a failure:
    // open() succeeds, logs nothing, and a later save finds or makes the folders it needs.
    ASSERT_TRUE(store().open(dir.file("new/folder")));
    EXPECT_EQ(store().getIntegerForKey("coins", 5), 5);
    EXPECT_EQ(store().getStringForKey("name", "none"), "none");
    EXPECT_FALSE(store().hasKey("coins"));
    EXPECT_TRUE(eng::recentLogLines().empty());
    store().setIntegerForKey("coins", 1);
    EXPECT_TRUE(store().flush());
    EXPECT_TRUE(std::filesystem::exists(dir.file("new/folder/store.json")));
}

TEST_F(StoreTest, CorruptFileIsKeptAsideAndNeverOverwritten) {
    // Covers an empty file, one cut short, roots that are not objects, value types the store does
    // not hold, a number beyond the range of a double, a byte that is not valid UTF-8, and a file
    // over the size limit. The last one is 11 bytes too long: the padding alone fills
    // kMaxFileBytes, and the braces, key and quotes come on top.
    const std::string cases[] = {"", "{\"coins\": 7", "[1, 2]", "\"just a string\"", "{\"coins\": null}",
                                 "{\"coins\": [7]}", "{\"coins\": {\"a\": 1}}", "{\"coins\": 1e999}",
                                 std::string("{\"coins\": \"\xff\"}"),
                                 // valid, but larger than a store file of this game can be
                                 "{\"pad\": \"" + std::string(KeyValueStore::kMaxFileBytes, 'x') + "\"}"};
    // Takes the first number, so the ten cases must land on corrupt-2 to corrupt-11. Reusing a
    // number would destroy a file kept earlier.
    dir.write("store.json.corrupt-1", "an older corrupt file");
    int n = 2;
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        dir.write("store.json", text);
        eng::clearRecentLogLines();
        // False means only that the file was refused. The store is still open on the folder with
        // no entries, and it can save, as the end of this test shows.
        EXPECT_FALSE(reopen());
        EXPECT_EQ(eng::recentLogLines().size(), 1u);
        EXPECT_EQ(readFile(dir.file("store.json.corrupt-" + std::to_string(n))), text);
        EXPECT_FALSE(std::filesystem::exists(storeFile()));
        EXPECT_TRUE(store().entries().empty());
        ++n;
    }
    EXPECT_EQ(readFile(dir.file("store.json.corrupt-1")), "an older corrupt file");

    // Starting from defaults, the next save is a normal store file.
    store().setIntegerForKey("coins", 9);
    EXPECT_TRUE(store().flush());
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getIntegerForKey("coins"), 9);
}

// A named pipe in place of the file: opening it for reading would wait for a writer for ever. This stands
// in as that writer, and tells whether the store was the reader it met.
class PipeWriter {
  public:
    // The thread starts in the constructor's body, when the flags it uses are already initialised.
    // storeOpenedThePipe() must be called before the object goes away, because destroying a
    // std::thread that was not joined ends the program.
    explicit PipeWriter(std::string path) : _path(std::move(path)) {
        _thread = std::thread([this] {
            const int fd = ::open(_path.c_str(), O_WRONLY | O_CLOEXEC);
            // The open above returns only once some reader has the pipe open. If the store has not
            // returned by then, that reader was the store.
            if (!_storeReturned.load()) _storeOpenedThePipe = true;
            if (fd >= 0) ::close(fd);
        });
    }
    // Called once the store's open() has returned: lets the writer go (it meets this reader) and joins it.
    bool storeOpenedThePipe() {
        // The flag is set before the pipe is opened below; the other way round, the thread could
        // wake, still see false and blame the store for this reader.
        _storeReturned = true;
        // O_NONBLOCK lets a read-only open of a pipe succeed with no writer there. The descriptor
        // stays open until after the join, so a thread that is late in reaching its own open still
        // finds a reader.
        const int fd = ::open(_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        _thread.join();
        if (fd >= 0) ::close(fd);
        return _storeOpenedThePipe;
    }

  private:
    std::string _path;
    std::atomic<bool> _storeReturned{false};
    std::atomic<bool> _storeOpenedThePipe{false};
    std::thread _thread;
};

TEST_F(StoreTest, AFileThatCannotBeReadStaysWhereItIsAndNothingIsSaved) {
    enum class Kind { Folder, Pipe, IoError, NoPermission };
    const Kind kinds[] = {Kind::Folder, Kind::Pipe, Kind::IoError, Kind::NoPermission};
    for (Kind kind : kinds) {
        SCOPED_TRACE(int(kind));
        // A folder for each kind, so leftovers of one round can't satisfy the checks of the next.
        testing_support::TempDir folder;
        const std::string file = folder.file("store.json");
        std::unique_ptr<PipeWriter> writer;
        switch (kind) {
            case Kind::Folder:
                std::filesystem::create_directories(file);
                break;
            case Kind::Pipe:
                ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
                writer = std::make_unique<PipeWriter>(file);
                break;
            case Kind::IoError:
                // Reading this process's memory at offset 0 fails with an I/O error.
                std::filesystem::create_symlink("/proc/self/mem", file);
                break;
            case Kind::NoPermission:
                if (geteuid() == 0) continue;  // root reads every file
                folder.write("store.json", "{\"TotalCoin\": 300}");
                ASSERT_EQ(chmod(file.c_str(), 0), 0);
                break;
        }
        store().reset();
        eng::clearRecentLogLines();
        EXPECT_FALSE(store().open(folder.path()));
        if (writer) {
            EXPECT_FALSE(writer->storeOpenedThePipe()) << "open() must not wait on a pipe";
        }
        EXPECT_EQ(eng::recentLogLines().size(), 1u);
        // Here saving is switched off, unlike after a corrupt file. The contents could not be
        // looked at and may be good, so a save from defaults, such as the 0 below, could replace a
        // real total of 300.
        EXPECT_FALSE(store().isSaving());
        EXPECT_TRUE(store().entries().empty());
        store().setIntegerForKey("TotalCoin", 0);
        EXPECT_FALSE(store().flush());
        EXPECT_EQ(store().writeCount(), 0);

        // Still there, as it was, and nothing was moved aside.
        struct stat st {};
        // lstat() looks at the link itself; stat() would follow it and the IoError case could
        // never show S_ISLNK.
        ASSERT_EQ(lstat(file.c_str(), &st), 0);
        const bool sameKind = (kind == Kind::Folder && S_ISDIR(st.st_mode)) ||
                              (kind == Kind::Pipe && S_ISFIFO(st.st_mode)) ||
                              (kind == Kind::IoError && S_ISLNK(st.st_mode)) ||
                              (kind == Kind::NoPermission && S_ISREG(st.st_mode));
        EXPECT_TRUE(sameKind) << st.st_mode;
        if (kind == Kind::NoPermission) {
            // The mode was 0, so the file has to be made readable before its text can be compared.
            chmod(file.c_str(), 0644);
            EXPECT_EQ(readFile(file), "{\"TotalCoin\": 300}");
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            EXPECT_EQ(entry.path().filename().string(), "store.json");
    }
    store().reset();
}

TEST_F(StoreTest, ATemporaryNameTakenByAFolderDoesNotStopSaving) {
    // Takes the plain temporary name with something that can't be written as a file. The save must
    // get through by another name, and the folder must survive both the save and the cleaning up
    // at open().
    std::filesystem::create_directories(dir.file("store.json.tmp"));
    ASSERT_TRUE(reopen());
    store().setIntegerForKey("TotalCoin", 40);
    EXPECT_TRUE(store().flush());
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getIntegerForKey("TotalCoin"), 40);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("store.json.tmp")));
}

TEST_F(StoreTest, TemporaryFilesLeftByACrashAreRemovedAtOpen) {
    dir.write("store.json", "{\"TotalCoin\": 12}");
    dir.write("store.json.tmp", "{\"Tot");
    dir.write("store.json.tmp-4242-0-17", "{\"TotalCoin\": 1");
    // Starts with the same letters as a temporary file but is not one. Cleaning up by the bare
    // prefix "store.json.tmp" would delete it; only the exact name or one going on with a dash may
    // go.
    dir.write("store.json.tmpl", "someone else's");
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getIntegerForKey("TotalCoin"), 12);
    EXPECT_FALSE(std::filesystem::exists(dir.file("store.json.tmp")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("store.json.tmp-4242-0-17")));
    EXPECT_EQ(readFile(dir.file("store.json.tmpl")), "someone else's");
}

// Runs in a forked child: opens the folder as a second process of the game would.
[[noreturn]] void childProcess(const std::function<int()>& body) {
    // Keeps the child's log out of the test's own output.
    eng::setLogToStderr(false);
    // fork() copies the parent's store, so the child drops that state before it opens anything
    // itself.
    KeyValueStore::get().reset();
    // The body's result becomes the exit code the parent checks. _exit() skips destructors and
    // exit handlers, so the child neither deletes the temp folder it shares with the parent nor
    // carries on with the remaining tests.
    _exit(body());
}

// Closes a descriptor when the test leaves its scope, however it leaves it (a child waiting on it then goes).
struct ClosesAtEnd {
    // A reference, so a test that closes the descriptor early and sets it to -1 keeps it from
    // being closed a second time.
    int& fd;
    ~ClosesAtEnd() {
        if (fd >= 0) close(fd);
        fd = -1;
    }
};

TEST_F(StoreTest, ASecondCopyOnTheSameFolderReadsTheFileButNeverWritesIt) {
    // The child reports on ready once it has saved, and then blocks on done until the parent
    // closes its end. Between those two points the first copy is known to hold the folder.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    store().reset();
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        childProcess([&] {
            close(ready[0]);
            // Without this the child would itself keep the write end of done open, and its read
            // below would never see the end of the pipe.
            close(done[1]);
            KeyValueStore& s = KeyValueStore::get();
            if (!s.open(dir.path()) || !s.isSaving()) return 3;
            s.setIntegerForKey("TotalCoin", 5);
            if (!s.flush()) return 4;
            char byte = 1;
            if (write(ready[1], &byte, 1) != 1) return 5;
            (void)!read(done[0], &byte, 1);  // the test closes its end when it is done
            s.setIntegerForKey("TotalCoin", 6);
            return s.flush() ? 0 : 6;
        });
    }
    // With the parent's copy closed, a child that fails before writing makes the read below return
    // 0 instead of waiting for ever.
    close(ready[1]);
    close(done[0]);
    ClosesAtEnd releaseChild{done[1]}, closeReady{ready[0]};
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);

    // The first copy holds the folder: this one reads what it saved and runs on without saving.
    eng::clearRecentLogLines();
    // True, because the file was read well; that this copy may not save shows only in isSaving()
    // and in the one log line.
    EXPECT_TRUE(store().open(dir.path()));
    EXPECT_FALSE(store().isSaving());
    EXPECT_EQ(store().getIntegerForKey("TotalCoin"), 5);
    ASSERT_EQ(eng::recentLogLines().size(), 1u);
    EXPECT_NE(eng::recentLogLines()[0].find("another copy"), std::string::npos) << eng::recentLogLines()[0];
    store().setIntegerForKey("TotalCoin", 900);
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(nlohmann::json::parse(readFile(storeFile()))["TotalCoin"], 5);

    // Lets the child make its last save and leave. It has to come before waitpid(), or each
    // process would wait for the other.
    close(done[1]);
    done[1] = -1;
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // Once the first copy has ended, the next start saves again.
    ASSERT_TRUE(reopen());
    EXPECT_TRUE(store().isSaving());
    // The first copy's last save. The 900 set here while the folder was held must not turn up, not
    // even through the reset in reopen().
    EXPECT_EQ(store().getIntegerForKey("TotalCoin"), 6);
}

TEST_F(StoreTest, TwoCopiesSavingAtOnceLeaveOneIntactStore) {
    store().reset();
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            childProcess([&] {
                // The read below returns 0 only when no process has the write end open any more,
                // so each child closes its own copy and the parent's close lets both go together.
                close(go[1]);
                char byte = 0;
                if (read(go[0], &byte, 1) != 0) return 3;  // both start when the pipe closes
                KeyValueStore& s = KeyValueStore::get();
                // The result is not checked, since which child gets the folder depends on timing.
                // The flushes of a child that may not save simply do nothing.
                s.open(dir.path());
                for (int i = 0; i < 200; ++i) {
                    // Both values name the writer and the step, so a mixture of two saves can be
                    // told. Child 1 at step 199 stores counter 1199 and 3699 letters 'b'; child 0
                    // stays within 0 to 199 and 3000 to 3199 letters 'a'.
                    s.setIntegerForKey("counter", c * 1000 + i);
                    s.setStringForKey("padding", std::string(size_t(3000 + c * 500 + i), char('a' + c)));
                    s.flush();
                }
                return 0;
            });
        }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ASSERT_TRUE(reopen()) << readFile(storeFile()).substr(0, 200);
    const int counter = store().getIntegerForKey("counter", -1);
    // Undoes the sum above. A missing counter reads as -1, which gives c = 0 and i = -1, and the
    // check on i catches it.
    const int c = counter / 1000, i = counter % 1000;
    ASSERT_TRUE((c == 0 || c == 1) && i >= 0 && i < 200) << counter;
    EXPECT_EQ(store().getStringForKey("padding"), std::string(size_t(3000 + c * 500 + i), char('a' + c)));
}

TEST_F(StoreTest, HeldWritesAreSavedTogetherAtTheRelease) {
    ASSERT_TRUE(reopen());
    store().holdWrites();
    store().setIntegerForKey("TotalCoin", 25);
    // Under a hold flush() still answers true, but it only notes that a save is wanted; the file
    // does not appear until the last release.
    EXPECT_TRUE(store().flush()) << "something to save";
    store().holdWrites();  // holds nest
    store().setIntegerForKey("RewardDayNumber", 1);
    store().flush();
    store().setStringForKey("firstDate", "01/01/2027");  // set after the last flush: saved with the rest
    // Two holds are open, so the first release only brings the count down to one. The second does
    // the noted save, a single write for all three keys.
    EXPECT_FALSE(store().releaseWrites());
    EXPECT_EQ(store().writeCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(storeFile()));
    EXPECT_TRUE(store().releaseWrites());
    EXPECT_EQ(store().writeCount(), 1);
    EXPECT_EQ(nlohmann::json::parse(readFile(storeFile())),
              nlohmann::json::parse(R"({"TotalCoin": 25, "RewardDayNumber": 1, "firstDate": "01/01/2027"})"));

    // A hold with no flush saves nothing, even with values set; without a hold flush() writes at once.
    store().holdWrites();
    store().setIntegerForKey("TotalCoin", 30);
    // No flush was asked for during this hold, so the release has nothing to carry out. The 30
    // stays pending until the plain flush() below writes it.
    EXPECT_FALSE(store().releaseWrites());
    EXPECT_FALSE(store().releaseWrites()) << "a release without a hold does nothing";
    EXPECT_TRUE(store().flush());
    EXPECT_EQ(store().writeCount(), 2);
}

TEST_F(StoreTest, NumbersBeyondTheIntRangeReadAsTheNearestLimitWithOneLogLinePerKey) {
    // Has values too big for int as integers, as a real and as digits in strings. The unsigned one
    // is the largest 64-bit value and would turn into -1 if forced into a signed type. The last
    // two sit exactly on the limits and must pass without a log line.
    ASSERT_TRUE(store().loadFromText(
        R"({"big": 9000000000000000000, "low": -9000000000000000000, "real": 1e20, "unsigned": 18446744073709551615,
            "digits": "1234567890123456789012345678901234567890", "negative digits": "-1e30",
            "top": 2147483647, "bottom": -2147483648})"));
    const struct {
        const char* key;
        int value;
        bool logged;
    } cases[] = {{"big", INT_MAX, true},      {"low", INT_MIN, true},    {"real", INT_MAX, true},
                 {"unsigned", INT_MAX, true}, {"digits", INT_MAX, true}, {"negative digits", INT_MIN, true},
                 {"top", INT_MAX, false},     {"bottom", INT_MIN, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        eng::clearRecentLogLines();
        // Read twice on purpose: the second read must give the same limit without adding another
        // log line.
        EXPECT_EQ(store().getIntegerForKey(c.key), c.value);
        EXPECT_EQ(store().getIntegerForKey(c.key), c.value);
        EXPECT_EQ(eng::recentLogLines().size(), c.logged ? 1u : 0u);
    }
    // The stored value itself is left as it was; a value set again is logged again when out of range.
    EXPECT_EQ(store().getStringForKey("digits"), "1234567890123456789012345678901234567890");
    eng::clearRecentLogLines();
    store().setDoubleForKey("real", -5e15);
    EXPECT_EQ(store().getIntegerForKey("real"), INT_MIN);
    EXPECT_EQ(eng::recentLogLines().size(), 1u);
}

TEST_F(StoreTest, OpeningAnotherFolderSavesPendingChangesFirst) {
    testing_support::TempDir other;
    ASSERT_TRUE(reopen());
    store().setIntegerForKey("coins", 4);
    // Called without a flush or reset before it, so open() itself has to save the 4 into the first
    // folder before it turns to the other one.
    ASSERT_TRUE(store().open(other.path()));
    EXPECT_FALSE(store().hasKey("coins"));
    EXPECT_EQ(store().folder(), other.path());
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getIntegerForKey("coins"), 4);
}

TEST_F(StoreTest, ReadingAnotherTypeConverts) {
    store().loadFromText(
        R"({"int": 3, "zero": 0, "yes": true, "no": false, "real": -2.75, "text": "12.5", "word": "yes",
            "junk": "abc", "huge": 1e20})");
    // What each stored value should read as. Reals are cut towards zero, so -2.75 gives -2, and
    // the text "12.5" gives 12. The word "yes" counts as true and so as 1, while "abc" is no
    // number and falls back to the default. 1e20 stops at INT_MAX as an integer but stays whole as
    // a double.
    struct Case {
        const char* key;
        int asInt;
        bool asBool;
        double asDouble;
        std::string asString;
    };
    // Defaults are -1 / true / -1.0 / "default" so a conversion that falls back shows.
    const Case cases[] = {
        {"int", 3, true, 3.0, "3"},
        {"zero", 0, false, 0.0, "0"},
        {"yes", 1, true, 1.0, "true"},
        {"no", 0, false, 0.0, "false"},
        {"real", -2, true, -2.75, "-2.75"},
        {"text", 12, true, 12.5, "12.5"},
        {"word", 1, true, 1.0, "yes"},
        {"junk", -1, true, -1.0, "abc"},
        {"huge", INT_MAX, true, 1e20, "1e+20"},
        {"missing", -1, true, -1.0, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store().getIntegerForKey(c.key, -1), c.asInt);
        EXPECT_EQ(store().getBoolForKey(c.key, true), c.asBool);
        EXPECT_EQ(store().getDoubleForKey(c.key, -1.0), c.asDouble);
        EXPECT_EQ(store().getFloatForKey(c.key, -1.0f), static_cast<float>(c.asDouble));
        EXPECT_EQ(store().getStringForKey(c.key, "default"), c.asString);
    }
    // In the table "junk" reads as true, which could be the default or a conversion. Asking again
    // with the opposite default shows that it is the default.
    EXPECT_FALSE(store().getBoolForKey("junk", false));
}

TEST_F(StoreTest, NonFiniteNumbersAreRefused) {
    store().setDoubleForKey("speed", 2.0);
    eng::clearRecentLogLines();
    // JSON has no way to write NaN or infinity. Both calls are dropped with a log line each, and
    // the 2.0 set earlier stays.
    store().setDoubleForKey("speed", std::nan(""));
    store().setFloatForKey("speed", INFINITY);
    EXPECT_EQ(store().getDoubleForKey("speed"), 2.0);
    EXPECT_EQ(eng::recentLogLines().size(), 2u);
}

TEST_F(StoreTest, LoadFromTextReplacesContentsOnlyWhenValid) {
    EXPECT_TRUE(store().loadFromText(R"({"a": 1, "b": "x"})"));
    EXPECT_EQ(store().entries().size(), 2u);
    // Well-formed JSON, but the array under "c" is not a value the store holds. The whole text is
    // refused, so the good "a": 2 beside it is not taken over either.
    EXPECT_FALSE(store().loadFromText(R"({"a": 2, "c": [1]})"));
    EXPECT_EQ(store().getIntegerForKey("a"), 1);
    EXPECT_FALSE(store().hasKey("c"));
    EXPECT_FALSE(store().flush());  // not open: nothing to write to
}

}  // namespace
