#include "game/LevelView.h"

#include "core/Log.h"
#include "core/Time.h"
#include "game/CrowdLayers.h"
#include "game/GoalView.h"
#include "game/HumanView.h"
#include "resources/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

namespace game {

ROLLPAINT_COMPONENT(LevelView)

void LevelView::DeclareFields(engine::FieldList<LevelView>& f) {
    f.Add("_goal", &LevelView::_goal);
}

void LevelView::Initialize() {
    CrowdLayers::Apply();
    if (GoalView* g = _goal.get()) {
        g->Initialize();
        g->Setup();
    } else {
        engine::Log::Error("[LevelView] " + sceneObject().Path() + ": _goal is not set");
    }
    _humans.clear();
    for (HumanView* h : sceneObject().GetComponentsInChildren<HumanView>())
        _humans.emplace_back(h);
    _hitHumans.clear();
    _hitHumans.reserve(_humans.size());
    _neighbourCells.clear();
    _neighbourFrame = ~uint64_t{0};
}

namespace {

/// A cell of the neighbour grid: 21 bits a coordinate, cells counted from far below zero.
uint64_t LevelViewCellKey(int64_t x, int64_t y, int64_t z) {
    static constexpr int64_t Bias = int64_t{1} << 20, Mask = (int64_t{1} << 21) - 1;
    auto part = [](int64_t c) { return static_cast<uint64_t>(std::clamp(c + Bias, int64_t{0}, Mask)); };
    return part(x) << 42 | part(y) << 21 | part(z);
}

int64_t LevelViewCell(float coordinate, float size) {
    float c = std::floor(coordinate / size);
    return std::isfinite(c) ? static_cast<int64_t>(std::clamp(c, -1.0e6f, 1.0e6f)) : 0;
}

} // namespace

HumanView* LevelView::FirstNeighbour(const HumanView& self, const engine::Transform& parent,
                                     engine::Vec3 point, float distance) const {
    if (!(distance > 0.0f)) return nullptr;
    const uint64_t frame = engine::Time::frameCount();
    if (frame != _neighbourFrame || distance != _neighbourCellSize) {
        _neighbourFrame = frame;
        _neighbourCellSize = distance;
        _neighbourCells.clear();
        _neighbourCells.reserve(_humans.size());
        for (size_t i = 0; i < _humans.size(); ++i)
            if (const HumanView* h = _humans[i].get()) {
                engine::Vec3 p = h->transform().position();
                _neighbourCells.emplace_back(LevelViewCellKey(LevelViewCell(p.x, distance),
                                                              LevelViewCell(p.y, distance),
                                                              LevelViewCell(p.z, distance)),
                                             static_cast<uint32_t>(i));
            }
        std::sort(_neighbourCells.begin(), _neighbourCells.end());
    }
    // Anyone nearer than one cell lies in this cell or a neighbouring one; of those that
    // qualify, the first in the level's order wins, as a walk of the hierarchy would find.
    const int64_t cx = LevelViewCell(point.x, distance), cy = LevelViewCell(point.y, distance),
                  cz = LevelViewCell(point.z, distance);
    size_t best = _humans.size();
    for (int64_t dx = -1; dx <= 1; ++dx)
        for (int64_t dy = -1; dy <= 1; ++dy)
            for (int64_t dz = -1; dz <= 1; ++dz) {
                const uint64_t key = LevelViewCellKey(cx + dx, cy + dy, cz + dz);
                auto it = std::lower_bound(_neighbourCells.begin(), _neighbourCells.end(),
                                           std::pair<uint64_t, uint32_t>{key, 0});
                for (; it != _neighbourCells.end() && it->first == key && it->second < best; ++it) {
                    HumanView* other = _humans[it->second].get();
                    if (!other || other == &self || !other->sceneObject().activeInHierarchy()) continue;
                    if ((other->transform().position() - point).Magnitude() >= distance) continue;
                    if (!other->transform().IsChildOf(&parent)) continue;
                    best = it->second;
                    break;
                }
            }
    return best < _humans.size() ? _humans[best].get() : nullptr;
}

namespace {

/// The people of a large level lie apart in memory: the per-step walks ask for a person's
/// fields (and its placement) this many people before they reach it, so that the fetches
/// overlap instead of following one another.
constexpr size_t LevelViewFetchAhead = 4;

void LevelViewFetch(const std::vector<engine::Ref<HumanView>>& humans, size_t index, bool placement) {
    if (index >= humans.size()) return;
    const HumanView* h = humans[index].get();
    if (!h) return;
    const char* bytes = reinterpret_cast<const char*>(h);
    for (size_t offset = 0; offset < sizeof(HumanView); offset += 64)
        __builtin_prefetch(bytes + offset, 1);
    if (placement) __builtin_prefetch(&h->transform(), 1);
}

} // namespace

void LevelView::ManualUpdate() {
    if (GoalView* g = _goal.get()) g->ManualUpdate();
    const float dt = engine::Time::fixedDeltaTime();
    for (size_t i = 0; i < _humans.size(); ++i) {
        LevelViewFetch(_humans, i + LevelViewFetchAhead, true);
        HumanView* h = _humans[i].get();
        if (!h) continue;
        h->ManualUpdate(dt);
        if (h->justDie) _hitHumans.push_back(h);
    }
}

void LevelView::ManualLateUpdate() {
    if (GoalView* g = _goal.get()) g->ManualLateUpdate();
    _hitHumans.clear();
    for (size_t i = 0; i < _humans.size(); ++i) {
        LevelViewFetch(_humans, i + LevelViewFetchAhead, false);
        if (HumanView* h = _humans[i].get()) h->ManualLateUpdate();
    }
}

bool LevelView::justGoaled() const {
    GoalView* g = _goal.get();
    return g && g->justGoaled();
}

bool LevelView::goaled() const {
    GoalView* g = _goal.get();
    return g && g->goaled();
}

} // namespace game
