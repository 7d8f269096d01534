/*
 * Checks the order in which Assets::Locate picks the assets folder, using real directories because
 * the choice depends on what exists on disk. Each test gets a new scratch tree from the fixture,
 * passes paths inside it to Locate and compares the returned string. The candidates are tried as
 * override, installed layout beside the binary, build tree, then install prefix.
 */
#include "platform/scene/Assets.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qv {
namespace {

namespace fs = std::filesystem;

// A scratch tree with an installed layout (prefix/bin, prefix/share/quillvane/assets), a
// build tree's assets folder and a second prefix.
class AssetsLocate : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name in the path keeps the trees of two tests apart. The same name can come up
        // again in a later run, so the tree is deleted before it is built.
        root_ = fs::temp_directory_path() /
                ("qv_assets_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "prefix/bin");
        fs::create_directories(root_ / "prefix/share/quillvane/assets");
        fs::create_directories(root_ / "source/assets");
        fs::create_directories(root_ / "elsewhere/bin");
        fs::create_directories(root_ / "other/quillvane/assets");
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string P(const char* rel) const { return (root_ / rel).string(); }
    fs::path root_;
};

TEST_F(AssetsLocate, ChoosesTheFirstFolderThatExists) {
    struct Case {
        const char* name;
        const char* override;
        const char* binary;
        const char* build;
        const char* install;
        const char* expected;
    };
    // From the second row on, each row takes away the candidate that won before it. For example,
    // "elsewhere/bin" has no share folder next to it, so the build tree wins. With
    // "missing/assets" as well, the search falls through to "other/quillvane" plus "assets". The
    // last row shows that the result is a path even when nothing exists.
    const Case cases[] = {
        {"override wins", "/chosen", "prefix/bin", "source/assets", "other/quillvane", "/chosen"},
        {"installed beside the binary", nullptr, "prefix/bin", "source/assets", "other/quillvane",
         "prefix/share/quillvane/assets"},
        {"build tree", nullptr, "elsewhere/bin", "source/assets", "other/quillvane",
         "source/assets"},
        {"moved binary finds its prefix", nullptr, "elsewhere/bin", "missing/assets",
         "other/quillvane", "other/quillvane/assets"},
        {"nothing exists: the build tree", nullptr, "elsewhere/bin", "missing/assets",
         "missing/prefix", "missing/assets"},
    };
    for (const Case& c : cases) {
        const std::string got =
            Assets::Locate(c.override, "assets", P(c.binary), P(c.build), P(c.install));
        // "/chosen" is compared as written, and it wins although no such folder is created here.
        // Relative expectations are placed under the scratch root first.
        const std::string want = c.expected[0] == '/' ? c.expected : P(c.expected);
        EXPECT_EQ(got, want) << c.name;
    }
}

TEST_F(AssetsLocate, AnEmptyOverrideCountsAsUnset) {
    EXPECT_EQ(Assets::Locate("", "assets", P("prefix/bin"), P("source/assets"), ""),
              P("prefix/share/quillvane/assets"));
}

} // namespace
} // namespace qv
