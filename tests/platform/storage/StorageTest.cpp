#include "platform/storage/Storage.h"
#include "platform/core/Log.h"
#include "platform/storage/Preferences.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace qv {
namespace {

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Storage::SetDataPathOverride(dir_.path());
        Preferences::Reset();
    }
    void TearDown() override {
        Preferences::Reset();
        Storage::FailNextWriteAfter(-1);
    }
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
    ASSERT_TRUE(Storage::WriteFileAtomic(f, "{}"));
    EXPECT_EQ(Storage::ReadTextFile(f).value(), "{}");
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"solved.sav"})); // no temporary left
}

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
    Storage::ResetDataPath();
    setenv("QUILLVANE_DATA_DIR", dir_.File("env").c_str(), 1);
    EXPECT_EQ(Storage::DataPath(), dir_.File("env"));
    EXPECT_TRUE(std::filesystem::is_directory(dir_.File("env")));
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

TEST_F(StorageTest, PreferencesWithABadValueAreTreatedAsCorrupt) {
    const std::string f = dir_.File(Preferences::kFileName);
    std::ofstream(f) << R"({"a": {"int": 1}, "b": {"color": "red"}})";
    LogCapture log;
    EXPECT_FALSE(Preferences::HasKey("a"));
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.Texts()[0].find("has a bad value for key 'b'"), std::string::npos);
}

TEST_F(StorageTest, KeepAsideNeverOverwritesAnEarlierCopy) {
    const std::string f = dir_.File("panels.sav");
    std::ofstream(f) << "one";
    EXPECT_EQ(Storage::KeepAside(f), f + ".corrupt");
    std::ofstream(f) << "two";
    EXPECT_EQ(Storage::KeepAside(f), f + ".corrupt.2");
    EXPECT_EQ(Storage::ReadTextFile(f + ".corrupt").value(), "one");
}

} // namespace
} // namespace qv
