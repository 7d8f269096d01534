#pragma once
// Where the game's authored content lives (scenes, templates, shaders, tables, generated
// sounds and pictures), and reading it.
#include <optional>
#include <string>

namespace qv {

class Assets {
public:
    // The folder set by --assets or QV_ASSETS, else the source tree's assets folder.
    static const std::string& Root();
    static void SetRoot(std::string root);
    static std::string Path(const std::string& relative);
    static std::optional<std::string> ReadText(const std::string& relative);
    // Folder of generated assets (sounds, music, pictures made at build time).
    static const std::string& GeneratedRoot();
    static void SetGeneratedRoot(std::string root);
    // The file of an authored or generated asset (authored first), or empty when neither
    // folder has it. An absolute path stands for itself.
    static std::string Find(const std::string& relative);

private:
    static inline std::string root_;
    static inline std::string generated_;
};

} // namespace qv
