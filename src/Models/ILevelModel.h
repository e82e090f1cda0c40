#pragma once

namespace game {

/// Marks a level description; the presenter knows the concrete type.
class ILevelModel {
public:
    virtual ~ILevelModel() = default;
};

} // namespace game
