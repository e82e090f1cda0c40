#include "AnimatorController.h"

#include "core/Log.h"
#include "resources/ComponentRegistry.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

namespace engine {

ROLLPAINT_ASSET(AnimatorController)

namespace {

/// Whether `name` is "<layer>.<state>", without building that text.
bool IsFullPath(const std::string& name, const std::string& layer, const std::string& state) {
    // The size test comes first and keeps the later indexing in range: "Base Layer.Idle1" must be
    // 10 + 1 + 5 = 16 characters long.
    return name.size() == layer.size() + 1 + state.size() && name.compare(0, layer.size(), layer) == 0 &&
           name[layer.size()] == '.' && name.compare(layer.size() + 1, state.size(), state) == 0;
}

} // namespace

int AnimatorController::StringToHash(std::string_view text) {
    uint32_t h = 2166136261u;
    // Reading bytes as unsigned keeps those above 127 from being sign-extended, and the unsigned
    // multiply wraps by definition, so the result is the same on each platform.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(static_cast<int32_t>(h));
}

const AnimatorState* AnimatorController::FindState(int layer, const std::string& name) const {
    if (layer < 0 || static_cast<size_t>(layer) >= _layers.size()) return nullptr;
    const AnimatorLayer& l = _layers[static_cast<size_t>(layer)];
    for (const AnimatorState& s : l.states)
        if (s.name == name || IsFullPath(name, l.name, s.name)) return &s;
    return nullptr;
}

const AnimatorState* AnimatorController::FindState(int layer, int hash) const {
    if (layer < 0 || static_cast<size_t>(layer) >= _layers.size()) return nullptr;
    for (const AnimatorState& s : _layers[static_cast<size_t>(layer)].states)
        if (s.fullPathHash == hash || s.shortNameHash == hash) return &s;
    return nullptr;
}

const AnimatorState* AnimatorController::DefaultState(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= _layers.size()) return nullptr;
    const AnimatorLayer& l = _layers[static_cast<size_t>(layer)];
    if (l.states.empty()) return nullptr;
    if (l.defaultState.empty()) return &l.states.front();
    // Not null once Build has succeeded, since Build rejects a default name that matches no state.
    return FindState(layer, l.defaultState);
}

int AnimatorController::BoneIndex(const BoneCurve& curve, const std::shared_ptr<AnimationClip>& clip) {
    for (size_t i = 0; i < _bones.size(); ++i)
        if (_bones[i].name == curve.bone) return static_cast<int>(i);
    _bones.push_back({curve.bone, clip});
    return static_cast<int>(_bones.size()) - 1;
}

bool AnimatorController::Build(std::string& error) {
    _bones.clear();
    for (size_t li = 0; li < _layers.size(); ++li) {
        AnimatorLayer& l = _layers[li];
        std::string where = "layers[" + std::to_string(li) + "] \"" + l.name + "\"";
        std::unordered_set<int> hashes;
        for (size_t si = 0; si < l.states.size(); ++si) {
            AnimatorState& s = l.states[si];
            if (s.name.empty()) {
                error = where + ": states[" + std::to_string(si) + "] has no name";
                return false;
            }
            if (!(s.speed >= 0.0f)) {
                error = where + ": state \"" + s.name + "\": speed must be 0 or more";
                return false;
            }
            s.fullPathHash = StringToHash(l.name + "." + s.name);
            s.shortNameHash = StringToHash(s.name);
            if (!hashes.insert(s.fullPathHash).second || !hashes.insert(s.shortNameHash).second) {
                error = where + ": state \"" + s.name + "\" is listed twice (or its name hash collides)";
                return false;
            }
            s.curveBones.clear();
            if (s.clip)
                for (const BoneCurve& c : s.clip->curves()) {
                    const int bone = BoneIndex(c, s.clip);
                    s.curveBones.push_back(bone);
                    for (Vec3 p : c.positions)
                        _bones[static_cast<size_t>(bone)].posedOffset =
                            std::max(_bones[static_cast<size_t>(bone)].posedOffset, p.Magnitude());
                }
        }
        if (!l.defaultState.empty() && !FindState(static_cast<int>(li), l.defaultState)) {
            error = where + ": defaultState \"" + l.defaultState + "\" is not one of its states";
            return false;
        }
    }
    return true;
}

bool AnimatorController::OnLoaded(std::string& error) {
    return Build(error);
}

std::shared_ptr<AnimatorController> AnimatorController::Make(std::vector<AnimatorLayer> layers) {
    auto c = std::make_shared<AnimatorController>();
    c->_layers = std::move(layers);
    std::string error;
    if (!c->Build(error)) {
        Log::Error("[AnimatorController] " + error);
        return nullptr;
    }
    return c;
}

} // namespace engine
