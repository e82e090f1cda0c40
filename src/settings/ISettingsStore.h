#pragma once
// Where the player's settings are kept between runs: a small file on the desktop, the page's
// local storage in the browser. The text is `key = value` lines.
#include <optional>
#include <string>

namespace game {

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    /// The stored text; nullopt when nothing has been stored yet.
    virtual std::optional<std::string> Read() = 0;
    /// Replaces the stored text; false (with the reason logged) when it could not be kept.
    virtual bool Write(const std::string& text) = 0;
    /// Where it lives, for log lines.
    virtual std::string name() const = 0;
};

} // namespace game
