#pragma once
// Sits on an object with a trigger volume: filters the colliders the physics layer reports
// (by component type, by tag, or not at all), latches enter/exit/stay until the owner calls
// ResetTriggerState, and calls the owner's callbacks for colliders that pass.
#include "core/Component.h"
#include "core/Ref.h"
#include "physics/Collider.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class TriggerHandler : public engine::Component {
public:
    enum class CheckType : int32_t { None = 0, Type = 1, Tag = 2, Any = 3 };

    bool enter() const { return _enter; }
    bool exit() const { return _exit; }
    bool stay() const { return _stay; }
    /// The collider of the latest report of any kind, passed or not; nullptr once destroyed.
    engine::Collider* triggeredCollider() const { return _triggeredCollider.get(); }
    CheckType checkType() const { return _checkType; }

    std::function<void()> onEnter, onExit, onStay;
    /// Called with the reported collider for every kind of filter.
    std::function<void(engine::Collider&)> onEnterTag, onExitTag, onStayTag;

    /// Passes colliders whose own object carries a T.
    template <class T> void Setup() {
        _checkType = CheckType::Type;
        _type = [](const engine::SceneObject& o) { return o.GetComponent<T>() != nullptr; };
    }
    /// Passes colliders tagged exactly `tagName`.
    void Setup(const std::string& tagName);
    /// Passes colliders whose tag is in `tagNames`. The list is shared, not copied: later
    /// changes to it are seen by the filter. A null list passes nothing.
    void Setup(std::shared_ptr<std::vector<std::string>> tagNames);
    /// Passes every collider.
    void Setup();

    void ResetTriggerState();

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool Check(const engine::Collider& collider) const;
    void Report(engine::Collider& other, bool& flag, const std::function<void()>& call,
                const std::function<void(engine::Collider&)>& callWithCollider);

    bool _enter = false;
    bool _exit = false;
    bool _stay = false;
    engine::Ref<engine::Collider> _triggeredCollider;
    CheckType _checkType = CheckType::None;
    std::function<bool(const engine::SceneObject&)> _type;
    std::shared_ptr<std::vector<std::string>> _tags;
};

} // namespace game
