#pragma once
// A temporary folder removed when the test ends.
#include <filesystem>
#include <string>

namespace qv::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace qv::test
