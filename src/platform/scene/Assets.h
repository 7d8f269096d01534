#pragma once
// Where the game's authored content lives (scenes, templates, shaders, tables, generated
// sounds and pictures), and reading it. Content names are paths under the assets folder and
// never leave it: an absolute path or a ".." step is refused.
#include "platform/core/FileRead.h"

#include <optional>
#include <string>

namespace qv {

class Assets {
public:
    static constexpr size_t kMaxFileBytes = 64u << 20;

    // The folder set by --assets or QV_ASSETS, else share/quillvane/assets beside the binary's
    // folder (an installed game), else the source tree's assets folder, else the install prefix.
    static const std::string& Root();
    static void SetRoot(std::string root);
    static std::string Path(const std::string& relative);
    // True when `relative` names something inside the assets folder.
    static bool IsContentPath(const std::string& relative);
    // Reads a content file; a path outside the assets folder reads as NotRegular with the
    // error "is outside the assets folder".
    static FileRead Read(const std::string& relative);
    static std::optional<std::string> ReadText(const std::string& relative);
    // Folder of generated assets (sounds, music, pictures made at build time).
    static const std::string& GeneratedRoot();
    static void SetGeneratedRoot(std::string root);
    // The file of an authored or generated asset (authored first), or empty when neither
    // folder has it. An absolute path stands for itself.
    static std::string Find(const std::string& relative);

    // Where a content folder SUB lives: the override (option or environment) when set, else
    // BINARY/../share/quillvane/SUB (an installed game, also a relocated prefix), else the build
    // tree's folder, else INSTALL/SUB (a binary moved away from its prefix).
    static std::string Locate(const char* override, const std::string& sub,
                              const std::string& binaryDir, const std::string& buildTree,
                              const std::string& installDataDir);

private:
    static inline std::string root_;
    static inline std::string generated_;
};

} // namespace qv
