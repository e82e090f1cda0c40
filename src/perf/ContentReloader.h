#pragma once
// Brings edited content into the running game through its own loading path: drops the cached
// templates and assets, loads each changed file again, and when all of them load sets the
// level being played up again from the new files (a new level start, the ball thrown again),
// or reloads the whole scene when the scene file itself changed, at the same level. A file
// that fails leaves the game playing what it had: its errors (file, object path, field) are
// logged and shown on a panel over the game ("Debug/ContentErrors") until an edit loads.
#include "core/Ref.h"

#include <string>
#include <vector>

namespace engine {
class Application;
class SceneObject;
class Text;
} // namespace engine

namespace game {

class ContentReloader {
public:
    enum class Outcome {
        Nothing,     // no content file among the changes
        LevelSetUp,  // the level was set up again
        SceneLoaded, // the scene was loaded again
        Refused      // a file failed; the game plays on as it was
    };

    /// `scenePath` is the resource path of the scene the game plays ("Scene").
    ContentReloader(engine::Application& app, std::string scenePath);

    /// Applies the changed files (relative to the content folder, as ContentWatcher gives).
    Outcome Apply(const std::vector<std::string>& changed);

    /// The errors of the last refused or failed reload; empty after one that loaded.
    const std::vector<std::string>& errors() const { return _errors; }
    /// The error panel, while it shows.
    engine::SceneObject* panel() const;

private:
    void ShowErrors();
    void HideErrors();

    engine::Application& _app;
    std::string _scenePath;
    std::vector<std::string> _errors;
    engine::Ref<engine::SceneObject> _panel;
    engine::Ref<engine::Text> _panelText;
};

} // namespace game
