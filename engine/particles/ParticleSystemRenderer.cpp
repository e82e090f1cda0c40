/*
 * Enabled renderers sit in the scene's ParticleWorld, and AppendBillboards turns the live
 * particles of the system beside them into world-space quads on request. It only reads the system
 * and appends to the caller's buffer, so several renderers can fill one vector.
 */
#include "ParticleSystemRenderer.h"

#include "ParticleSystem.h"
#include "ParticleWorld.h"
#include "core/Scene.h"
#include "resources/ComponentRegistry.h"

namespace engine {

ROLLPAINT_COMPONENT(ParticleSystemRenderer)

ParticleSystem* ParticleSystemRenderer::system() const {
    return GetComponent<ParticleSystem>();
}

void ParticleSystemRenderer::OnEnable() {
    scene().System<ParticleWorld>().Add(this);
}

void ParticleSystemRenderer::OnDisable() {
    if (auto* world = scene().FindSystem<ParticleWorld>()) world->Remove(this);
}

Vec3 ParticleSystemRenderer::sortPosition() const {
    return transform().position();
}

int ParticleSystemRenderer::AppendBillboards(Vec3 right, Vec3 up, std::vector<ParticleVertex>& out) const {
    const ParticleSystem* ps = system();
    if (!ps || ps->particles().empty()) return 0;
    const bool local = ps->simulationSpace == ParticleSpace::Local;
    const Transform& t = transform();
    for (const Particle& p : ps->particles()) {
        // Local particles are stored relative to the object and follow it; the others already hold
        // world positions, so transforming them would move them twice.
        Vec3 c = local ? t.TransformPoint(p.position) : p.position;
        // Half, because corners are offset from the centre: size 2 reaches 1 along each axis.
        float half = 0.5f * ps->SizeOf(p);
        Vec3 r = right * half, u = up * half;
        Color col = ps->ColorOf(p);
        out.push_back({c - r - u, {0, 0}, col});
        out.push_back({c + r - u, {1, 0}, col});
        out.push_back({c + r + u, {1, 1}, col});
        out.push_back({c - r + u, {0, 1}, col});
    }
    return ps->particleCount();
}

} // namespace engine
