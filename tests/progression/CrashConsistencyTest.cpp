// A player who pulls the plug at any moment keeps a valid copy of every file. A child process
// writes preferences and the save game as fast as it can and is killed at a random moment, a
// few hundred times; after each kill the next start must find every file whole (the version
// before the kill or a later one, never a torn or mixed one) and no temporary file left over.
#include "platform/core/Log.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "progression/Savegame.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 300;
constexpr int kPanels = 6;

// The text every version n of the preferences carries, long enough that a kill often lands in
// the middle of writing it.
std::string Payload(int n) {
    std::string s(16 * 1024, static_cast<char>('a' + n % 26));
    return s + std::to_string(n);
}

// Version n everywhere: "counter" and "payload" in the preferences, level Ln solved, every
// panel in state n % 5. One byte goes to `done` after each whole version.
[[noreturn]] void WriteForever(int done) {
    Log::SetEcho(false);
    Preferences::Reset();
    Savegame::Reset();
    for (int n = Preferences::GetInt("counter", -1) + 1;; ++n) {
        Preferences::SetInt("counter", n);
        Preferences::SetString("payload", Payload(n));
        Preferences::Save();
        Savegame::SetSolved("L" + std::to_string(n), true);
        std::vector<Panel> panels(kPanels);
        for (Panel& p : panels) {
            p.state = static_cast<Panel::State>(n % 5);
        }
        Savegame::SetPanelStates(panels);
        const char byte = 1;
        if (::write(done, &byte, 1) != 1) {
            _exit(1);
        }
    }
}

std::vector<std::string> FolderNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        names.push_back(fs::relative(e.path(), dir).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A killed process leaves what it wrote in the system's cache, so memory-backed files behave
// as disk files do here, without the seconds of flushing that the writes ask for.
std::unique_ptr<test::TempDir> MemoryBackedTempDir() {
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    if (::access("/dev/shm", W_OK) == 0) {
        setenv("TMPDIR", "/dev/shm", 1);
    }
    auto dir = std::make_unique<test::TempDir>();
    if (old) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    return dir;
}

class CrashConsistency : public ::testing::Test {
protected:
    void SetUp() override {
        Storage::SetDataPathOverride(dir_->path());
        Preferences::Reset();
        Savegame::Reset();
    }
    void TearDown() override {
        Preferences::Reset();
        Savegame::Reset();
        Storage::ResetDataPath();
    }

    // What a start after the kill reads; fails the test on anything that is not whole.
    // Returns the preferences' version (-1 before the first write) and the solved count.
    std::pair<int, int> NextStart() {
        Preferences::Reset();
        Savegame::Reset();
        LogCapture log;
        const int counter = Preferences::GetInt("counter", -1);
        if (counter >= 0) {
            EXPECT_EQ(Preferences::GetString("payload"), Payload(counter));
        }
        // The solved levels are L<n> in rising n, none torn. (A kill between the preferences
        // and the save game skips a version there, so numbers may have gaps.)
        Savegame::MaybeLoad();
        const auto& solved = Savegame::solvedStates->entries();
        int previous = -1;
        for (const auto& [level, flag] : solved) {
            EXPECT_EQ(level[0], 'L');
            const int n = std::stoi(level.substr(1));
            EXPECT_EQ(level, "L" + std::to_string(n));
            EXPECT_GT(n, previous);
            EXPECT_LE(n, counter);
            EXPECT_TRUE(flag);
            previous = n;
        }
        // Every panel carries the same version.
        const auto& panels = Savegame::GetPanelStates().entries();
        EXPECT_TRUE(panels.empty() || panels.size() == static_cast<size_t>(kPanels));
        for (const auto& [index, state] : panels) {
            EXPECT_EQ(state, panels.front().second) << "panel " << index;
        }
        // Nothing was found damaged, so nothing was kept aside.
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Texts()[0];
        return {counter, static_cast<int>(solved.size())};
    }

    std::unique_ptr<test::TempDir> dir_ = MemoryBackedTempDir();
};

TEST_F(CrashConsistency, EveryFileIsWholeAfterAKillAtAnyMoment) {
    std::mt19937 rng(15);
    using Clock = std::chrono::steady_clock;
    // How long one version takes to write, measured as the test goes; the kill lands at a
    // random point within a version, whatever the machine's speed.
    double versionSeconds = 0.002;
    int lastCounter = -1;
    int lastSolved = 0;
    int wholeVersions = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(done[0]);
            WriteForever(done[1]);
        }
        ::close(done[1]);
        // Mostly after one whole version (so every file exists and moves on), sometimes
        // before the first one is done.
        const int versions = kill % 4 == 0 ? 0 : 1;
        auto start = Clock::now();
        for (int v = 0; v < versions; ++v) {
            char byte = 0;
            ASSERT_EQ(::read(done[0], &byte, 1), 1);
            const auto now = Clock::now();
            versionSeconds = std::chrono::duration<double>(now - start).count();
            start = now;
        }
        std::uniform_real_distribution<double> within(0.0, versionSeconds);
        std::this_thread::sleep_for(std::chrono::duration<double>(within(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ::close(done[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        const auto [counter, solved] = NextStart();
        if (HasFailure()) {
            FAIL() << "after kill " << kill;
        }
        // The old version or a newer one, never an older one.
        EXPECT_GE(counter, lastCounter);
        EXPECT_GE(solved, lastSolved);
        if (versions > 0) {
            EXPECT_GT(counter, lastCounter) << "a whole version was written";
            ++wholeVersions;
        }
        lastCounter = counter;
        lastSolved = solved;
        // The start removed what the killed writes left behind.
        for (const std::string& name : FolderNames(dir_->path())) {
            ASSERT_EQ(name.find(".tmp-"), std::string::npos) << name << " after kill " << kill;
        }
    }
    EXPECT_GE(lastCounter, wholeVersions - 1);
    EXPECT_EQ(FolderNames(dir_->path()),
              (std::vector<std::string>{"0", "0/panels.sav", "0/skipped.sav", "0/solved.sav",
                                        "prefs.json"}));
}

} // namespace
} // namespace qv
