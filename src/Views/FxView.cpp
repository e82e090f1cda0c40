/*
 * Plays a list of particle systems as one effect and tints them. CoPlay switches the systems on,
 * waits for them to die out and switches them off again, with `playing` and `_requestStop` as its
 * state. Material overrides go through GetMaterial, which records each renderer's own material in
 * `_materialMap`; Initialize and OnDestroy release these. Entries of `_particles` that no longer
 * exist are skipped throughout.
 */
#include "Views/FxView.h"

#include "particles/ParticleSystemRenderer.h"
#include "resources/ComponentRegistry.h"

namespace game {

using namespace engine;

ROLLPAINT_COMPONENT(FxView)

void FxView::Initialize() {
    playing = false;
    _requestStop = false;
    SetActiveAll(false);
    DestroyMaterials();
}

void FxView::SetActiveAll(bool enable) {
    for (const auto& p : _particles)
        if (ParticleSystem* ps = p.get()) ps->sceneObject().SetActive(enable);
}

Routine FxView::CoPlay() {
    // The view may be destroyed between steps (its player disposed): the handle tells.
    Ref<FxView> self(this);
    playing = true;
    _requestStop = false;
    SetActiveAll(true);
    // Waiting for the systems one after another takes as long as the longest: with lives of 1 s
    // and 3 s, the second wait lasts only the remaining 2 s. Systems already dead are passed
    // without a yield.
    for (size_t i = 0; i < _particles.size(); ++i) {
        while (true) {
            // Must come before any member is touched, since the view may have gone during the last
            // yield.
            if (!self) co_return;
            ParticleSystem* ps = _particles[i].get();
            if (!ps || !ps->IsAlive(true)) break;
            if (_requestStop) co_return;
            co_yield nullptr;
        }
    }
    SetActiveAll(false);
    playing = false;
    _requestStop = false;
}

void FxView::SetColor(Color color) {
    for (const auto& p : _particles)
        if (ParticleSystem* ps = p.get()) {
            // Each system keeps its own start alpha: red with alpha 1 on a system at 0.3 gives red
            // at 0.3.
            float alpha = ps->startColor.color.a;
            ps->startColor = MinMaxGradient(Color(color.r, color.g, color.b, alpha));
        }
}

// Leaves `playing` and `_requestStop` alone, so a running CoPlay goes on until the systems are no
// longer alive.
void FxView::StopEmit() {
    for (const auto& p : _particles)
        if (ParticleSystem* ps = p.get()) ps->Stop(true);
}

void FxView::StartEmit() {
    for (const auto& p : _particles)
        if (ParticleSystem* ps = p.get()) ps->Play(true);
}

// Returns the material recorded for this system, taking it from the renderer on first use. The map
// shares ownership, so the pointer should not be kept beyond DestroyMaterials. A system without a
// renderer gives null and is not recorded.
Material* FxView::GetMaterial(ParticleSystem& particle) {
    uint64_t key = Key(particle.id());
    auto it = _materialMap.find(key);
    if (it != _materialMap.end()) return it->second.material.get();
    auto* renderer = particle.GetComponent<ParticleSystemRenderer>();
    if (!renderer) return nullptr;
    std::shared_ptr<Material> own = renderer->material();
    Material* m = own.get();
    _materialMap.emplace(key, OwnMaterial{renderer, std::move(own)});
    return m;
}

// Unlike SetColor, this writes the material and passes the alpha on as well.
void FxView::OverrideMaterialColor(Color color) {
    for (const auto& p : _particles)
        if (ParticleSystem* ps = p.get())
            if (Material* m = GetMaterial(*ps)) m->SetColor(color);
}

void FxView::OverrideMaterialQueue(int value) {
    for (const auto& p : _particles)
        if (ParticleSystem* ps = p.get())
            if (Material* m = GetMaterial(*ps)) m->SetRenderQueue(value);
}

void FxView::DestroyMaterials() {
    // The renderer goes back to its shared material; its next own copy is a fresh one.
    for (auto& [key, entry] : _materialMap)
        if (Renderer* r = entry.renderer.get())
            if (r->hasOwnMaterial() && r->drawnMaterial() == entry.material.get()) r->SetMaterial(nullptr);
    // Cleared only after the loop, which compares against these materials so that one assigned to
    // the renderer since then stays in place.
    _materialMap.clear();
}

void FxView::OnDestroy() {
    DestroyMaterials();
}

} // namespace game
