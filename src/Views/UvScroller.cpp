/*
 * Moves a material's texture offset a little on each update, starting from the offset the material
 * has at Start. Without a material each step is skipped.
 */
#include "Views/UvScroller.h"

#include "core/Time.h"
#include "resources/ComponentRegistry.h"

namespace game {

ROLLPAINT_COMPONENT(UvScroller)

void UvScroller::DeclareFields(engine::FieldList<UvScroller>& f) {
    f.Add("_material", &UvScroller::_material);
    f.Add("_speedX", &UvScroller::_speedX);
    f.Add("_speedY", &UvScroller::_speedY);
}

void UvScroller::Start() {
    if (_material) _offset = _material->mainTextureOffset();
}

void UvScroller::Update() {
    if (!_material) return;
    float dt = engine::Time::deltaTime();
    // Scaled by frame time: a speed of 0.5 over 0.02 seconds adds 0.01.
    _offset.x += _speedX * dt;
    _offset.y += _speedY * dt;
    _material->SetMainTextureOffset(_offset);
}

void UvScroller::OnDisable() {
    if (_material) _material->SetMainTextureOffset({0.0f, 0.0f});
}

} // namespace game
