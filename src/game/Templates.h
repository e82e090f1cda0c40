#pragma once
// The effect templates cloned into pools at run time: the water splash and the death burst.
#include "resources/FieldList.h"
#include "resources/Template.h"

#include <memory>

namespace game {

class Templates {
public:
    Templates() = default;
    /// For scenes assembled in code (tests, tools); a scene sets the fields from its content.
    Templates(std::shared_ptr<const engine::Template> splashFxTemplate,
              std::shared_ptr<const engine::Template> humanDieFxTemplate)
        : _splashFxTemplate(std::move(splashFxTemplate)), _humanDieFxTemplate(std::move(humanDieFxTemplate)) {
    }

    const std::shared_ptr<const engine::Template>& splashFxTemplate() const { return _splashFxTemplate; }
    const std::shared_ptr<const engine::Template>& humanDieFxTemplate() const { return _humanDieFxTemplate; }

    static void DeclareFields(engine::FieldList<Templates>& f) {
        // An effect that fails to load is left out: the game plays on without it.
        f.AddOptional("_splashFxTemplate", &Templates::_splashFxTemplate);
        f.AddOptional("_humanDieFxTemplate", &Templates::_humanDieFxTemplate);
    }

private:
    std::shared_ptr<const engine::Template> _splashFxTemplate;
    std::shared_ptr<const engine::Template> _humanDieFxTemplate;
};

} // namespace game
