/*
 * Checks how solved levels, skipped levels and panel states are kept as JSON in three files in the
 * "0" folder of the data path. The tests point Storage at a temporary folder, change progress
 * through Savegame or place files by hand, then compare the exact text on disk. Savegame holds
 * static state, so Reset stands for a restart: it drops what is in memory, and the next query
 * reads the files again. The later tests cover damaged, partly bad and unreadable files, where the
 * rule is that no stored progress is lost silently.
 */
#include "progression/Savegame.h"
#include "platform/core/Log.h"
#include "platform/storage/Storage.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace qv {
namespace {

class SavegameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is set before the reset, so whatever is loaded from then on comes from this
        // test's own folder.
        Storage::SetDataPathOverride(dir_.path());
        Savegame::Reset();
    }
    void TearDown() override { Savegame::Reset(); }
    // A missing file reads as "<missing>", which cannot be mistaken for an empty file or for "{}".
    std::string Read(const std::string& name) {
        return Storage::ReadTextFile(dir_.File("0/" + name)).value_or("<missing>");
    }
    void Put(const std::string& name, const std::string& text) {
        // An output stream does not create folders, so the folder has to be there first. The
        // stream below is a temporary, so the text is flushed and the file closed before Put
        // returns.
        std::filesystem::create_directories(dir_.File("0"));
        std::ofstream(dir_.File("0/" + name)) << text;
    }
    test::TempDir dir_;
};

TEST_F(SavegameTest, FreshInstallReadsEmptyAndFirstChangeWritesAllThreeFiles) {
    EXPECT_FALSE(Savegame::IsSolved("Tut_1"));
    EXPECT_FALSE(Savegame::IsSkipped("Tut_1"));
    // The two queries above have loaded the state, but reading alone must not create the folder.
    EXPECT_FALSE(std::filesystem::exists(dir_.File("0")));
    Savegame::SetSolved("Tut_1", true);
    Savegame::SetSolved("Tut_2", true);
    EXPECT_EQ(Read("solved.sav"), R"({"Tut_1":true,"Tut_2":true})");
    // Only solved levels were changed, yet the other two files are written as well, each as an
    // empty object.
    EXPECT_EQ(Read("skipped.sav"), "{}");
    EXPECT_EQ(Read("panels.sav"), "{}");
}

TEST_F(SavegameTest, SkippedThenSolvedIsTrueInBothAndOrderIsInsertionOrder) {
    Savegame::SetSkipped("Tut_2", true);
    Savegame::SetSolved("Zeta", true);
    Savegame::SetSolved("Tut_2", true);
    EXPECT_EQ(Read("skipped.sav"), R"({"Tut_2":true})");
    EXPECT_EQ(Read("solved.sav"), R"({"Zeta":true,"Tut_2":true})");
    // Forgets the state in memory, so the next two answers can come only from the files.
    Savegame::Reset();
    EXPECT_TRUE(Savegame::IsSolved("Tut_2"));
    EXPECT_TRUE(Savegame::IsSkipped("Tut_2"));
    Savegame::SetSolved("Alpha", false);
    // The order survives a reload: Alpha goes last and is not sorted in. A false value is stored
    // as an entry, not left out.
    EXPECT_EQ(Read("solved.sav"), R"({"Zeta":true,"Tut_2":true,"Alpha":false})");
}

TEST_F(SavegameTest, PanelStatesRoundTripUnderTheirPositions) {
    std::vector<Panel> panels(4);
    panels[0].state = Panel::State::VISIBLE;
    panels[1].state = Panel::State::UNLOCKED;
    panels[2].state = Panel::State::LOCKED;
    panels[3].state = Panel::State::ALTVISIBLE;
    Savegame::SetPanelStates(panels);
    // Keys are positions in the vector and values are the numbers of the states: LOCKED 0,
    // UNLOCKED 1, VISIBLE 2, ALTVISIBLE 4. These numbers are in players' files, so renumbering the
    // enum would change what old saves mean.
    EXPECT_EQ(Read("panels.sav"), R"({"0":2,"1":1,"2":0,"3":4})");
    Savegame::Reset();
    const auto& states = Savegame::GetPanelStates();
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(*states.Find(0), Panel::State::VISIBLE);
    EXPECT_EQ(*states.Find(3), Panel::State::ALTVISIBLE);
}

TEST_F(SavegameTest, ClearAllDataKeepsKeysAndResetsValues) {
    Savegame::SetSolved("Tut_1", true);
    Savegame::SetSkipped("Tut_2", true);
    std::vector<Panel> panels(2);
    panels[0].state = Panel::State::VISIBLE;
    Savegame::SetPanelStates(panels);
    Savegame::ClearAllData();
    // Clearing sets each stored value to false or 0 but leaves its key in the file.
    EXPECT_EQ(Read("solved.sav"), R"({"Tut_1":false})");
    EXPECT_EQ(Read("skipped.sav"), R"({"Tut_2":false})");
    EXPECT_EQ(Read("panels.sav"), R"({"0":0,"1":0})");
}

TEST_F(SavegameTest, WriteWithoutLoadingIsRefused) {
    LogCapture log;
    // Nothing has been loaded since the reset in SetUp, so a write now could put empty progress
    // over a real save. It must log the error and leave the disk untouched.
    Savegame::WriteToDisk();
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"Savegame.WriteToDisk() called without ever loading the "
                                        "state stored on disk?! Ignoring request."}));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("0")));
}

TEST_F(SavegameTest, DamagedFileIsReportedKeptAndReadAsEmpty) {
    // Three kinds of damage: text that breaks off, valid JSON that is not an object, and an object
    // with some bad entries.
    Put("solved.sav", "{\"Tut_1\":tru");
    Put("skipped.sav", "null");
    // "x" is not a position and 9 is not a state, so only "0":2 is left.
    Put("panels.sav", R"({"0":2,"x":1,"1":9})");
    LogCapture log;
    // One query loads all the files, which is why the message about skipped.sav is expected as
    // well.
    EXPECT_FALSE(Savegame::IsSolved("Tut_1"));
    const std::string solved = dir_.File("0/solved.sav");
    const std::string skipped = dir_.File("0/skipped.sav");
    EXPECT_TRUE(log.Contains("save file '" + solved + "' is damaged; kept as '" + solved +
                             ".corrupt' and read as empty progress"));
    EXPECT_TRUE(log.Contains("save file '" + skipped + "' is damaged; kept as '" + skipped +
                             ".corrupt' and read as empty progress"));
    EXPECT_EQ(Read("solved.sav.corrupt"), "{\"Tut_1\":tru");
    // Good entries of a partly bad panel file are kept.
    ASSERT_EQ(Savegame::GetPanelStates().size(), 1u);
    EXPECT_EQ(*Savegame::GetPanelStates().Find(0), Panel::State::VISIBLE);
    // The next change writes a fresh solved.sav, while the copy of the damaged text must stay as
    // it was.
    Savegame::SetSolved("Tut_1", true);
    EXPECT_EQ(Read("solved.sav"), R"({"Tut_1":true})");
    EXPECT_EQ(Read("solved.sav.corrupt"), "{\"Tut_1\":tru");
}

TEST_F(SavegameTest, BadEntriesCostOnlyThemselvesAndTheRestIsWrittenBack) {
    // 4294967297 is 2^32 + 1. Cut down to 32 bits it would turn into 1, a valid state, so the
    // range has to be checked before narrowing. -1 is below the range and "x" is no position,
    // which leaves cards 0 and 3.
    const std::string text = R"({"0":2,"1":4294967297,"2":-1,"x":1,"3":1})";
    Put("panels.sav", text);
    // Tut_2 holds a number where true or false is expected, so it is dropped and Tut_1 stays.
    Put("solved.sav", R"({"Tut_1":true,"Tut_2":1})");
    LogCapture log;
    const auto& states = Savegame::GetPanelStates();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(*states.Find(0), Panel::State::VISIBLE);
    EXPECT_EQ(*states.Find(3), Panel::State::UNLOCKED);
    EXPECT_TRUE(Savegame::IsSolved("Tut_1"));
    const std::string panels = dir_.File("0/panels.sav");
    EXPECT_TRUE(log.Contains("save file '" + panels + "' has bad entries '1', '2', 'x'; kept as '" +
                             panels + ".corrupt' and the other 2 entries were read"));
    EXPECT_EQ(Read("panels.sav.corrupt"), text);
    // Written back at once, so the good entries survive even if nothing changes this run.
    EXPECT_EQ(Read("panels.sav"), R"({"0":2,"3":1})");
    EXPECT_EQ(Read("solved.sav"), R"({"Tut_1":true})");
}

// A save file that is there but cannot be read is never replaced, so the player's progress
// is still in it once the fault is mended; the other files go on working.
TEST_F(SavegameTest, SaveFileThatCannotBeReadIsLeftAlone) {
    const std::string solved = dir_.File("0/solved.sav");
    // A folder in the file's place exists but cannot be read as a file, which is the fault this
    // test needs.
    std::filesystem::create_directories(solved);
    Put("skipped.sav", R"({"Tut_3":true})");
    LogCapture log;
    EXPECT_FALSE(Savegame::IsSolved("Tut_1"));
    Savegame::SetSolved("Tut_1", true); // play goes on in memory
    Savegame::SetSkipped("Tut_2", true);
    EXPECT_TRUE(Savegame::IsSolved("Tut_1"));
    EXPECT_TRUE(std::filesystem::is_directory(solved));
    // Tut_3 comes from the disk and Tut_2 from the call above, so this file was both read and
    // written normally.
    EXPECT_EQ(Read("skipped.sav"), R"({"Tut_3":true,"Tut_2":true})");
    // The whole list is compared, so the fault is reported once and not again at each later
    // change.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"save file '" + solved +
                                        "' is a folder, not a file; playing without the progress "
                                        "it holds, and the file is left as it is"}));
}

TEST_F(SavegameTest, LeftoverTemporariesAreRemovedWhenTheFilesAreRead) {
    // One leftover is cut off in the middle and one is empty. Neither may be read as progress.
    Put(".solved.sav.tmp-Ab12Cd", "{\"Tut_1\":tr");
    Put(".panels.sav.tmp-000000", "");
    Put("solved.sav", R"({"Tut_1":true})");
    // The query for a solved level also clears the leftover that belongs to panels.sav.
    EXPECT_TRUE(Savegame::IsSolved("Tut_1"));
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir_.File("0"))) {
        names.push_back(e.path().filename().string());
    }
    // The folder listing must match exactly, so no other file may be left or newly written by
    // reading.
    EXPECT_EQ(names, (std::vector<std::string>{"solved.sav"}));
}

} // namespace
} // namespace qv
