#pragma once
// Base of data assets loaded from content (level descriptions, controllers, ...).
#include <string>

namespace engine {

class Asset {
public:
    virtual ~Asset() = default;
    /// The resource path it was loaded from ("Levels/LevelModel01").
    const std::string& resourcePath() const { return _resourcePath; }
    /// Called once its fields are read from content: checks them (and builds what derives from
    /// them). Returning false with `error` set makes the load fail with that message.
    virtual bool OnLoaded(std::string& /*error*/) { return true; }

private:
    friend class Resources;
    std::string _resourcePath;
};

} // namespace engine
