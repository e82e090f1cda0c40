#pragma once
// The root of an effect: plays its emitters once as a routine and reports when all of them
// have died out, recolours what they emit, switches emission off and on, and gives its
// emitters' renderers materials of their own so that clones of one template can be coloured
// and ordered apart. Its emitters start when their objects are activated (playOnAwake in the
// template) and run out on their own.
#include "core/Color.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "particles/ParticleSystem.h"
#include "render/Material.h"
#include "render/Renderer.h"
#include "resources/FieldList.h"
#include "routines/Routine.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace game {

class FxView : public engine::Component {
public:
    /// True while a play runs; written only by the view.
    bool playing = false;

    /// Idle: no play, no stop request, every emitter's object inactive, own materials gone.
    void Initialize();
    /// Asks the running play to end at its next step.
    void Stop() { _requestStop = true; }
    bool stopRequested() const { return _requestStop; }
    /// Plays the effect once: activates the emitters, waits on each in list order while it is
    /// alive, then deactivates them. Ends at once, leaving them active, on a stop request.
    engine::Routine CoPlay();
    /// The start colour of every emitter becomes `color`'s red, green and blue with the
    /// emitter's own start alpha.
    void SetColor(engine::Color color);
    void StopEmit();
    void StartEmit();
    void OverrideMaterialColor(engine::Color color);
    void OverrideMaterialQueue(int value);

    /// Marks a new holder of the view and returns its token; a holder whose token is no longer
    /// the current one has been overtaken (FxPlayer).
    uint64_t Claim() { return ++_claim; }
    uint64_t claim() const { return _claim; }
    const std::vector<engine::Ref<engine::ParticleSystem>>& particles() const { return _particles; }
    /// The own materials made so far, one per emitter with a renderer.
    size_t materialCount() const { return _materialMap.size(); }

    void OnDestroy() override;

    static void DeclareFields(engine::FieldList<FxView>& f) { f.Add("_particles", &FxView::_particles); }

private:
    struct OwnMaterial {
        engine::Ref<engine::Renderer> renderer;
        std::shared_ptr<engine::Material> material;
    };
    engine::Material* GetMaterial(engine::ParticleSystem& particle);
    void SetActiveAll(bool enable);
    void DestroyMaterials();
    static uint64_t Key(engine::ObjectId id) { return (uint64_t{id.index} << 32) | id.generation; }

    std::vector<engine::Ref<engine::ParticleSystem>> _particles;
    std::map<uint64_t, OwnMaterial> _materialMap; // by the emitter's object identifier
    bool _requestStop = false;
    uint64_t _claim = 0;
};

} // namespace game
