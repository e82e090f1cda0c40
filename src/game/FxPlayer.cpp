/*
 * Plays pooled effect clones, moving each between an idle pool and a play list. Initialize fills
 * the pool, and CoPlay takes a clone, waits for its effect and gives it back if no later play has
 * claimed it. Both lists sit in one shared object that running plays hold too.
 */
#include "game/FxPlayer.h"

#include "core/Log.h"
#include "core/Quat.h"
#include "core/Scene.h"

namespace game {

using namespace engine;

FxPlayer::FxPlayer(Transform* root, std::shared_ptr<const Template> fxTemplate, int poolNum)
    : _root(root ? &root->sceneObject() : nullptr), _template(std::move(fxTemplate)), _poolNum(poolNum),
      _lists(std::make_shared<Lists>()) {}

FxPlayer& FxPlayer::Initialize() {
    SceneObject* root = _root.get();
    if (!root || !_template) return *this;
    // A negative count is raised to 0 first, since the cast would turn it into a huge size. The
    // loop below then makes no clones.
    _lists->pool.reserve(static_cast<size_t>(std::max(_poolNum, 0)));
    _lists->playList.reserve(static_cast<size_t>(std::max(_poolNum, 0)));
    for (int i = 0; i < _poolNum; ++i) {
        FxView* fx = _template->InstantiateAs<FxView>(root->scene(), &root->transform());
        if (!fx) {
            Log::Error("[FxPlayer] " + _template->path() + ": the template's root has no FxView");
            return *this;
        }
        fx->Initialize();
        _lists->pool.push_back(fx);
    }
    return *this;
}

// With pool [A, B] this returns B. With an empty pool and play list [C, D] it returns C, which
// CoPlay then appends, giving [D, C].
FxView* FxPlayer::GetFxView(Lists& lists) {
    if (!lists.pool.empty()) {
        Ref<FxView> fx = lists.pool.back();
        lists.pool.pop_back();
        return fx.get();
    }
    if (lists.playList.empty()) return nullptr;
    FxView* oldest = lists.playList.front().get();
    if (!oldest) return nullptr;
    lists.playList.erase(lists.playList.begin());
    oldest->Stop();
    return oldest;
}

void FxPlayer::ReleaseFxView(Lists& lists, FxView& fx) {
    fx.Stop();
    lists.pool.push_back(&fx);
}

Routine FxPlayer::CoPlay(Vec3 position, std::optional<Color> color) {
    return CoPlay(_lists, position, color);
}

// Static, with the lists passed by value into the coroutine's frame, so it never touches the
// player itself.
Routine FxPlayer::CoPlay(std::shared_ptr<Lists> lists, Vec3 position, std::optional<Color> color) {
    Ref<FxView> fx = GetFxView(*lists);
    if (!fx) co_return;
    // Claimed before the wait: if a second play takes this clone meanwhile, the first wakes to a
    // different claim and leaves the lists alone.
    const uint64_t token = fx->Claim();
    if (color) fx->SetColor(*color);
    lists->playList.push_back(fx);
    fx->transform().SetPositionAndRotation(position, Quat::Identity());
    co_yield fx->CoPlay();
    // Taken over by a later play (or destroyed): that play owns the clone now.
    if (!fx || fx->claim() != token) co_return;
    auto& list = lists->playList;
    // Searched afresh because other plays may have changed the list during the wait.
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == fx.get()) {
            list.erase(it);
            break;
        }
    ReleaseFxView(*lists, *fx);
}

// Clones already destroyed read as null and are skipped. The lists keep their entries.
void FxPlayer::Dispose() {
    for (auto it = _lists->pool.rbegin(); it != _lists->pool.rend(); ++it)
        if (FxView* fx = it->get()) fx->scene().Destroy(&fx->sceneObject());
    for (const auto& r : _lists->playList)
        if (FxView* fx = r.get()) fx->scene().Destroy(&fx->sceneObject());
}

} // namespace game
