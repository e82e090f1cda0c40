#pragma once
// The player's settings in the browser: the page's local storage, under one key. A browser
// that refuses storage (a private window, storage switched off) keeps them for the page's life.
#include "settings/ISettingsStore.h"

class LocalStorageSettingsStore final : public game::ISettingsStore {
public:
    static constexpr const char* Key = "rollpaint.player.settings";

    std::optional<std::string> Read() override;
    bool Write(const std::string& text) override;
    std::string name() const override { return std::string("localStorage[") + Key + "]"; }
};
