/*
 * An asset that stores a template name as its one declared field and builds the path from it on
 * each call.
 */
#pragma once
#include "Models/ILevelModel.h"
#include "resources/Asset.h"
#include "resources/FieldList.h"

#include <string>

namespace game {

/// One level of the list: names the level template under "Levels/".
class LevelModel : public engine::Asset, public ILevelModel {
public:
    static constexpr const char* TemplateDirPath = "Levels";

    // The name is appended as it stands: "Intro" gives "Levels/Intro".
    std::string templatePath() const { return std::string(TemplateDirPath) + "/" + _templateName; }
    const std::string& templateName() const { return _templateName; }
    void SetTemplateName(std::string name) { _templateName = std::move(name); }

    static void DeclareFields(engine::FieldList<LevelModel>& f) {
        f.Add("_templateName", &LevelModel::_templateName);
    }

private:
    std::string _templateName;
};

} // namespace game
