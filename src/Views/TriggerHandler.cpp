/*
 * Turns physics trigger reports into latched flags and owner callbacks. The three physics entry
 * points each hand their own flag and callback pair to one shared routine, which records the
 * collider, applies the filter chosen by the latest Setup call, and then latches and notifies.
 * Until some Setup has run the filter is None and no collider passes.
 */
#include "Views/TriggerHandler.h"

#include "core/Log.h"
#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(TriggerHandler)

void TriggerHandler::Setup(const std::string& tagName) {
    _tags = std::make_shared<std::vector<std::string>>(1, tagName);
    _checkType = CheckType::Tag;
}

void TriggerHandler::Setup(std::shared_ptr<std::vector<std::string>> tagNames) {
    if (!tagNames) engine::Log::Error("[TriggerHandler] " + sceneObject().Path() + ": Setup got no tag list");
    _tags = std::move(tagNames);
    _checkType = CheckType::Tag;
}

// Earlier tags or type test stay stored but are no longer consulted, because Check looks at
// `_checkType` first.
void TriggerHandler::Setup() {
    _checkType = CheckType::Any;
}

// Filter and callbacks are kept, so the handler goes on reporting.
void TriggerHandler::ResetTriggerState() {
    _triggeredCollider = nullptr;
    _enter = false;
    _exit = false;
    _stay = false;
}

bool TriggerHandler::Check(const engine::Collider& collider) const {
    switch (_checkType) {
    case CheckType::Type:
        return _type && _type(collider.sceneObject());
    case CheckType::Any:
        return true;
    case CheckType::Tag:
        if (!_tags) return false;
        for (const std::string& t : *_tags)
            if (collider.tag() == t) return true;
        return false;
    default:
        return false;
    }
}

void TriggerHandler::Report(engine::Collider& other, bool& flag, const std::function<void()>& call,
                            const std::function<void(engine::Collider&)>& callWithCollider) {
    // Recorded before the filter, so it can name a collider that set no flag.
    _triggeredCollider = &other;
    if (!Check(other)) return;
    // Latched before the callbacks, so they already read true, and a reset made inside one is not
    // overwritten.
    flag = true;
    // Copies: a callback may replace the handler's callbacks or destroy the handler.
    if (auto c = call) c();
    if (auto c = callWithCollider) c(other);
}

void TriggerHandler::OnTriggerEnter(engine::Collider& other) {
    Report(other, _enter, onEnter, onEnterTag);
}
void TriggerHandler::OnTriggerStay(engine::Collider& other) {
    Report(other, _stay, onStay, onStayTag);
}
void TriggerHandler::OnTriggerExit(engine::Collider& other) {
    Report(other, _exit, onExit, onExitTag);
}

} // namespace game
