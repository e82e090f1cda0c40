#pragma once
// The makers' check of a whole content folder: loads every template and data asset under it
// (levels, level models, clips, controllers, materials, textures, fonts, sounds and the files
// they name), loads the game scene and every demo scene headless, sets each level of a scene's
// level list up once and plays it a few frames, and gathers every error logged on the way
// (each names its file and object path). The run has engine contexts of its own.
#include <filesystem>
#include <string>
#include <vector>

namespace game {

class ContentChecker {
public:
    /// Frames each scene and each level is played for.
    static constexpr int StepFrames = 8;

    struct Report {
        /// Every distinct error line, in the order first logged.
        std::vector<std::string> errors;
        int files = 0;
        int scenes = 0;
        int levels = 0;
        bool ok() const { return errors.empty(); }
    };

    /// Checks the content folder `root`; a folder that does not exist is an error.
    static Report Check(const std::filesystem::path& root);

    /// True when a content JSON text's top-level object has an "asset" key (a data asset
    /// rather than a template).
    static bool IsAssetText(const std::string& json);
};

} // namespace game
