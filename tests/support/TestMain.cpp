// Test entry point: quiet log, a private data folder, and the source tree's assets.
#include "platform/core/Log.h"
#include "platform/storage/Storage.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QV_TEST_LOG")) {
        qv::Log::SetEcho(false);
    }
    const auto dir =
        std::filesystem::temp_directory_path() / ("quillvane-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    qv::Storage::SetDataPathOverride(dir.string());
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return rc;
}
