#pragma once
// Base of data assets loaded from content (level descriptions, controllers, ...).
#include <string>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    /// The resource path it was loaded from ("Levels/LevelModel01").
    const std::string& resourcePath() const { return _resourcePath; }

private:
    friend class Resources;
    std::string _resourcePath;
};

} // namespace engine
