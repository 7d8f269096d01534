/*
 * Checks file storage and the preferences built on it, above all what happens to the player's data
 * when a read or write fails. Preferences live in memory, are read from the data folder on first
 * access and go back to disk on Save, so tests call Reset to drop the memory and force a new read.
 * Log messages are compared as exact text in many places, since a fault has to be reported once
 * and not once per frame. The data path, the preferences and the simulated write failure are
 * static state, which the fixture sets up or clears around each test.
 */
#include "platform/storage/Storage.h"
#include "platform/core/Log.h"
#include "platform/storage/Preferences.h"
#include "support/TempDir.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace qv {
namespace {

class StorageTest : public ::testing::Test {
protected:
    // The data path is set before anything touches the preferences, because their first access
    // reads from that folder. Reset then discards values held over from an earlier test.
    void SetUp() override {
        Storage::SetDataPathOverride(dir_.path());
        Preferences::Reset();
    }
    // A simulated failure is static too. Clearing it here keeps one that was armed but not used up
    // from hitting a write in a later test.
    void TearDown() override {
        Preferences::Reset();
        Storage::FailNextWriteAfter(-1);
    }
    // The order of a directory listing is unspecified, so names are sorted before they are
    // compared. Names with a leading dot are listed as well, which is how leftover temporaries
    // would show up.
    std::vector<std::string> FilesInDir() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(dir_.path())) {
            out.push_back(e.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    test::TempDir dir_;
};

TEST_F(StorageTest, AtomicWriteReplacesWholeFile) {
    const std::string f = dir_.File("solved.sav");
    ASSERT_TRUE(Storage::WriteFileAtomic(f, "{\"a\":1}"));
    // The second text is shorter than the first on purpose: overwriting in place without
    // truncating would leave the tail of the old text behind.
    ASSERT_TRUE(Storage::WriteFileAtomic(f, "{}"));
    EXPECT_EQ(Storage::ReadTextFile(f).value(), "{}");
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"solved.sav"})); // no temporary left
}

// The write is made to break off partway. The old contents must survive in full, and the folder
// listing shows that the unfinished temporary was removed as well.
TEST_F(StorageTest, FailedWriteMidwayKeepsTheOldFileAndReportsIt) {
    const std::string f = dir_.File("solved.sav");
    ASSERT_TRUE(Storage::WriteFileAtomic(f, "old contents"));
    Storage::FailNextWriteAfter(3);
    std::string error;
    EXPECT_FALSE(Storage::WriteFileAtomic(f, "new contents that never land", &error));
    EXPECT_NE(error.find("failed"), std::string::npos);
    EXPECT_EQ(Storage::ReadTextFile(f).value(), "old contents");
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"solved.sav"}));
}

TEST_F(StorageTest, WriteIntoMissingFolderFailsWithReason) {
    std::string error;
    EXPECT_FALSE(Storage::WriteFileAtomic(dir_.File("no/such/dir/x"), "x", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(StorageTest, DataPathPrefersOverrideThenEnvironment) {
    // SetUp has installed an override, which would win over the environment variable, so it has to
    // go first.
    Storage::ResetDataPath();
    setenv("QUILLVANE_DATA_DIR", dir_.File("env").c_str(), 1);
    EXPECT_EQ(Storage::DataPath(), dir_.File("env"));
    // Asking for the path also creates the folder; nothing in this test did so.
    EXPECT_TRUE(std::filesystem::is_directory(dir_.File("env")));
    // The variable is still set at this point, so this shows that the override wins over it.
    Storage::SetDataPathOverride(dir_.File("cli"));
    EXPECT_EQ(Storage::DataPath(), dir_.File("cli"));
    unsetenv("QUILLVANE_DATA_DIR");
}

TEST_F(StorageTest, PreferencesRoundTripThroughTheFile) {
    Preferences::SetInt("skipEnabled", 1);
    Preferences::SetFloat("musicVolume", 0.25f);
    Preferences::SetString("LANGUAGE", "pt (br)");
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reset(); // forget memory, read the file again
    EXPECT_EQ(Preferences::GetInt("skipEnabled"), 1);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("musicVolume"), 0.25f);
    EXPECT_EQ(Preferences::GetString("LANGUAGE"), "pt (br)");
    EXPECT_TRUE(Preferences::HasKey("LANGUAGE"));
}

// Stored values keep their type. Reading one as another type counts as absent and gives the
// caller's fallback, with no conversion.
TEST_F(StorageTest, AbsentOrMistypedKeysGiveTheFallback) {
    Preferences::SetFloat("effectVolume", 0.5f);
    EXPECT_FALSE(Preferences::HasKey("said_hello"));
    EXPECT_EQ(Preferences::GetInt("said_hello", 7), 7);
    EXPECT_EQ(Preferences::GetInt("effectVolume", 3), 3); // a float is not an int
    EXPECT_EQ(Preferences::GetString("effectVolume", "x"), "x");
    Preferences::DeleteKey("effectVolume");
    EXPECT_FALSE(Preferences::HasKey("effectVolume"));
}

TEST_F(StorageTest, CorruptPreferencesAreReportedKeptAsideAndReadAsEmpty) {
    const std::string f = dir_.File(Preferences::kFileName);
    std::ofstream(f) << "{\"musicVolume\": {\"float\": 0.3}, broken";
    // The capture has to exist before the first access to the preferences, because that access
    // reads the file and logs the error.
    LogCapture log;
    EXPECT_FALSE(Preferences::HasKey("musicVolume"));
    EXPECT_EQ(
        log.Texts(LogLevel::Error),
        (std::vector<std::string>{"preferences file '" + f + "' is not valid JSON; kept as '" + f +
                                  ".corrupt', starting with empty preferences"}));
    EXPECT_EQ(Storage::ReadTextFile(f + ".corrupt").value(),
              "{\"musicVolume\": {\"float\": 0.3}, broken");
    // The next save writes a fresh file beside the kept one.
    Preferences::SetInt("said_hello", 1);
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reset();
    EXPECT_EQ(Preferences::GetInt("said_hello"), 1);
    EXPECT_TRUE(Storage::FileExists(f + ".corrupt"));
}

// The entries fail for different reasons: "b" has an unknown type, "c" does not fit 32 bits, "d"
// is beyond the float range and "f" is beyond a signed 64-bit integer. Of six entries four are
// dropped, which leaves the two named in the message.
TEST_F(StorageTest, OneBadEntryCostsOnlyThatEntry) {
    const std::string f = dir_.File(Preferences::kFileName);
    const std::string text = R"({"a": {"int": 1}, "b": {"color": "red"}, "c": {"int": 99999999999},
        "d": {"float": 1e39}, "e": {"string": "fr"}, "f": {"int": 18446744073709551615}})";
    std::ofstream(f) << text;
    LogCapture log;
    EXPECT_EQ(Preferences::GetInt("a"), 1);
    EXPECT_EQ(Preferences::GetString("e"), "fr");
    for (const char* gone : {"b", "c", "d", "f"}) {
        EXPECT_FALSE(Preferences::HasKey(gone)) << gone;
    }
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"preferences file '" + f +
                                        "' has bad values for keys 'b', 'c', 'd', 'f'; kept as '" +
                                        f + ".corrupt', the other 2 settings were kept"}));
    // The copy holds the original text in full, so the dropped entries can still be recovered by
    // hand.
    EXPECT_EQ(Storage::ReadTextFile(f + ".corrupt").value(), text);
    // The good entries reach a clean file without waiting for a change.
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reset();
    EXPECT_EQ(Preferences::GetInt("a"), 1);
    EXPECT_EQ(Preferences::GetString("e"), "fr");
    // Still one error after the second read, so the saved file no longer contains the bad entries.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

// Values are checked when they are set, because a bad one would only show up when the file is
// written or read back. A refused value leaves the earlier one in place, so the volume stays at
// 0.5. The bytes 0xff and 0xfe never occur in valid UTF-8, and in the logged key the bad byte is
// replaced by U+FFFD, encoded as EF BF BD.
TEST_F(StorageTest, ValuesJsonCannotHoldAreRefusedAtTheStore) {
    Preferences::SetFloat("musicVolume", 0.5f);
    LogCapture log;
    Preferences::SetFloat("musicVolume", std::numeric_limits<float>::infinity());
    Preferences::SetFloat("effectVolume", std::nanf(""));
    Preferences::SetString("LANGUAGE", "fr\xff");
    Preferences::SetInt("bad\xfe", 1);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "preference 'musicVolume' not stored: the value is not a finite number",
                  "preference 'effectVolume' not stored: the value is not a finite number",
                  "preference 'LANGUAGE' not stored: the text is not valid UTF-8",
                  "preference 'bad\xef\xbf\xbd' not stored: the key is not valid UTF-8"}));
    EXPECT_FLOAT_EQ(Preferences::GetFloat("musicVolume"), 0.5f);
    EXPECT_FALSE(Preferences::HasKey("effectVolume"));
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reset();
    EXPECT_FLOAT_EQ(Preferences::GetFloat("musicVolume"), 0.5f);
    EXPECT_EQ(log.Count(LogLevel::Error), 4); // the file reads back cleanly
}

// A prefs.json that is there but cannot be taken in is never replaced: the player's settings
// are still in it once the fault is mended.
TEST_F(StorageTest, PreferencesThatCannotBeReadAreLeftAlone) {
    const std::string f = dir_.File(Preferences::kFileName);
    struct Case {
        const char* label;
        std::function<void()> make;
        std::string why;
    };
    // Each case puts something at the path of the preferences file that must be refused without
    // reading it through: a fifo could block and /dev/zero never ends. In the last case the comma
    // expression first creates the file and then passes its path on. It is resized to 17 << 20 =
    // 17825792 bytes, just over the limit of 16777216.
    const Case cases[] = {
        {"folder", [&] { std::filesystem::create_directory(f); }, "is a folder, not a file"},
        {"fifo", [&] { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, "is not a regular file"},
        {"device", [&] { std::filesystem::create_symlink("/dev/zero", f); },
         "is not a regular file"},
        {"huge", [&] { std::filesystem::resize_file((std::ofstream(f), f), 17u << 20); },
         "is larger than 16777216 bytes"},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left. For the symbolic link this removes the link and not
        // the device it points to.
        std::filesystem::remove_all(f);
        c.make();
        // Without this the preferences would stay loaded from the previous case and the new
        // obstacle would never be looked at.
        Preferences::Reset();
        LogCapture log;
        EXPECT_EQ(Preferences::GetFloat("musicVolume", 1.0f), 1.0f) << c.label;
        Preferences::SetFloat("musicVolume", 0.2f); // play goes on in memory
        EXPECT_FALSE(Preferences::Save());
        EXPECT_FALSE(Preferences::Save()); // reported once
        // Exactly two messages are expected: one from the failed read and one from the two failed
        // saves together.
        EXPECT_EQ(log.Texts(LogLevel::Error),
                  (std::vector<std::string>{
                      "preferences file '" + f + "' " + c.why +
                          "; playing with default settings, and the file is left as it is",
                      "preferences could not be saved: '" + f +
                          "' could not be read at start and is left as it is"}))
            << c.label;
        // Nothing is moved aside, unlike with a file that can be read but not parsed.
        EXPECT_FALSE(Storage::FileExists(f + ".corrupt")) << c.label;
    }
}

TEST_F(StorageTest, UnreadablePreferencesAreNotOverwritten) {
    const std::string f = dir_.File(Preferences::kFileName);
    std::ofstream(f) << R"({"LANGUAGE": {"string": "de"}})";
    std::filesystem::permissions(f, std::filesystem::perms::none);
    // Permission bits do not stop a privileged user such as root, and then the failure cannot be
    // produced. The test opens the file to find out, and gives the rights back before skipping.
    if (std::ifstream(f).good()) {
        std::filesystem::permissions(f, std::filesystem::perms::owner_all);
        GTEST_SKIP() << "runs with rights that read any file";
    }
    LogCapture log;
    EXPECT_EQ(Preferences::GetString("LANGUAGE", "en"), "en");
    Preferences::SetString("LANGUAGE", "fr");
    EXPECT_FALSE(Preferences::Save());
    // The rights have to return before the file can be read for the comparison.
    std::filesystem::permissions(f, std::filesystem::perms::owner_all);
    EXPECT_EQ(Storage::ReadTextFile(f).value(), R"({"LANGUAGE": {"string": "de"}})");
    EXPECT_EQ(log.Texts(LogLevel::Error)[0],
              "preferences file '" + f +
                  "' cannot be read (Permission denied); playing with default settings, and the "
                  "file is left as it is");
}

// A plain file is used as the data folder, so creating a temporary in it fails whatever rights the
// test runs with.
TEST_F(StorageTest, AFailedSaveIsReportedOnceAndRetriedAfterAChange) {
    const std::string file = dir_.File("not-a-folder");
    std::ofstream(file) << "x";
    Storage::SetDataPathOverride(file);
    std::string why;
    EXPECT_FALSE(Storage::CheckDataPath(why));
    EXPECT_EQ(why, "is not a folder");
    LogCapture log;
    Preferences::SetInt("said_hello", 1);
    // Stands for a game that calls Save every frame: each call reports failure to its caller, but
    // only one log entry may result.
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_FALSE(Preferences::Save());
    }
    Preferences::SetInt("said_hello", 2);
    EXPECT_FALSE(Preferences::Save()); // tried again, but the same fault is not logged again
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    // rfind with position 0 matches only at the start, so this is a prefix test. The rest of the
    // message is left open.
    EXPECT_EQ(log.Texts()[0].rfind("preferences could not be saved: cannot create a temporary "
                                   "file in " +
                                       file,
                                   0),
              0u)
        << log.Texts()[0];
    // With a usable folder again and one more change, saving works without a Reset or restart.
    Storage::SetDataPathOverride(dir_.path());
    Preferences::SetInt("said_hello", 3);
    EXPECT_TRUE(Preferences::Save());
}

// Only regular files named like our own temporaries are removed: a dot, the file's name, ".tmp-"
// and six characters. "-1" is too short, ".other" belongs to another file, and
// "prefs.json.tmp-abcdef" lacks the dot. "-folder" does have six letters after the dash but is a
// directory, so it stays.
TEST_F(StorageTest, LeftoverTemporariesOfOurOwnNamingGoAtTheNextStart) {
    const std::string f = dir_.File(Preferences::kFileName);
    for (const char* name :
         {".prefs.json.tmp-a1B2c3", ".prefs.json.tmp-zzzzzz", ".prefs.json.tmp-1",
          ".other.tmp-abcdef", "prefs.json.tmp-abcdef", "notes.txt"}) {
        std::ofstream(dir_.File(name)) << "partial";
    }
    std::filesystem::create_directory(dir_.File(".prefs.json.tmp-folder"));
    EXPECT_FALSE(Preferences::HasKey("x")); // the first access is the start
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{".other.tmp-abcdef", ".prefs.json.tmp-1",
                                                      ".prefs.json.tmp-folder", "notes.txt",
                                                      "prefs.json.tmp-abcdef"}));
}

// The first copy gets ".corrupt" and later ones a number starting at 2. As a folder already holds
// ".corrupt.2", the second copy becomes ".corrupt.3".
TEST_F(StorageTest, KeepAsideNeverOverwritesAnEarlierCopy) {
    const std::string f = dir_.File("panels.sav");
    std::ofstream(f) << "one";
    EXPECT_EQ(Storage::KeepAside(f), f + ".corrupt");
    std::ofstream(f) << "two";
    // Whatever holds a name, a folder included, is passed over.
    std::filesystem::create_directory(f + ".corrupt.2");
    EXPECT_EQ(Storage::KeepAside(f), f + ".corrupt.3");
    EXPECT_EQ(Storage::ReadTextFile(f + ".corrupt").value(), "one");
    EXPECT_EQ(Storage::ReadTextFile(f + ".corrupt.3").value(), "two");
    EXPECT_FALSE(Storage::FileExists(f));
    // KeepAside moves the file away, so each round has to write a new one. Running from 4 to 1002
    // passes the step from three digits to four, where a cap or fixed width in the numbering would
    // show.
    for (int i = 4; i < 1003; ++i) {
        std::ofstream(f) << i;
        ASSERT_EQ(Storage::KeepAside(f), f + ".corrupt." + std::to_string(i));
    }
    EXPECT_EQ(Storage::ReadTextFile(f + ".corrupt.999").value(), "999");
}

// An empty result means failure, and the system's reason goes into the optional error argument.
TEST_F(StorageTest, KeepAsideOfAMissingFileFailsWithTheReason) {
    std::string error;
    EXPECT_EQ(Storage::KeepAside(dir_.File("gone.sav"), &error), "");
    EXPECT_EQ(error, "No such file or directory");
}

// Opening a fifo for reading normally waits until something opens it for writing, so a plain read
// would hang here. A missing parent folder counts as missing just as a missing file does.
TEST(FileRead, TakesRegularFilesOnly) {
    test::TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Returns at once: no writer is waited for.
    EXPECT_EQ(FileRead::Whole(fifo).status, FileRead::Status::NotRegular);
    EXPECT_EQ(FileRead::Whole("/dev/zero").status, FileRead::Status::NotRegular);
    EXPECT_EQ(FileRead::Whole(dir.path()).error, "is a folder, not a file");
    EXPECT_TRUE(FileRead::Whole(dir.File("none")).missing());
    EXPECT_TRUE(FileRead::Whole(dir.File("none/deeper")).missing());
    std::ofstream(dir.File("f")) << "12345";
    EXPECT_EQ(FileRead::Whole(dir.File("f")).text, "12345");
    // The file has 5 bytes and the limit is 4. The text stays empty, so a caller cannot mistake
    // the first 4 bytes for the whole file.
    const FileRead big = FileRead::Whole(dir.File("f"), 4);
    EXPECT_EQ(big.status, FileRead::Status::TooLarge);
    EXPECT_EQ(big.error, "is larger than 4 bytes");
    EXPECT_TRUE(big.text.empty());
}

} // namespace
} // namespace qv
