#pragma once
// Scrolls a material's main texture at a constant speed in texture-coordinate units per
// second. The offset is never wrapped; disabling the scroller puts the material's offset back
// to (0, 0) and keeps its own, so scrolling resumes from there.
#include "core/Component.h"
#include "core/Vec2.h"
#include "render/Material.h"
#include "resources/FieldList.h"

#include <memory>

namespace game {

class UvScroller : public engine::Component {
public:
    engine::Vec2 offset() const { return _offset; }
    void SetMaterial(std::shared_ptr<engine::Material> material) { _material = std::move(material); }
    void SetSpeed(float x, float y) {
        _speedX = x;
        _speedY = y;
    }

    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void DeclareFields(engine::FieldList<UvScroller>& f);

private:
    std::shared_ptr<engine::Material> _material;
    float _speedX = 0.0f;
    float _speedY = 0.0f;
    engine::Vec2 _offset;
};

} // namespace game
