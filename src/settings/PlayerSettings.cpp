#include "settings/PlayerSettings.h"

#include "core/Log.h"
#include "services/LogEscape.h"
#include "services/SettingsFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game {

namespace {

std::optional<bool> ParsePlayerFlag(const std::string& v) {
    if (v == "1" || v == "true" || v == "on") return true;
    if (v == "0" || v == "false" || v == "off") return false;
    return std::nullopt;
}

std::optional<float> ParsePlayerVolume(const std::string& v) {
    // strtof rather than from_chars: the browser build's libc++ has no floating-point from_chars.
    if (v.empty()) return std::nullopt;
    char* end = nullptr;
    const float out = std::strtof(v.c_str(), &end);
    if (end != v.c_str() + v.size() || !std::isfinite(out) || out < 0.0f || out > 1.0f) return std::nullopt;
    return out;
}

} // namespace

PlayerSettings& PlayerSettings::Current() {
    static PlayerSettings settings;
    return settings;
}

void PlayerSettings::Attach(std::unique_ptr<ISettingsStore> store) {
    _store = std::move(store);
    if (!_store) return;
    if (auto text = _store->Read()) Apply(_store->name(), *text);
}

void PlayerSettings::Reset() {
    *this = PlayerSettings();
}

void PlayerSettings::SetSoundOn(bool on) {
    if (_soundOn == on) return;
    _soundOn = on;
    engine::Log::Info(std::string("[Settings] Sound ") + (on ? "on" : "off"));
    Save();
}

void PlayerSettings::SetVolume(float volume) {
    const float v = std::isfinite(volume) ? (volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume)) : 1.0f;
    if (v == _volume) return;
    _volume = v;
    Save();
}

void PlayerSettings::MarkHintSeen() {
    if (_hintSeen) return;
    _hintSeen = true;
    Save();
}

std::string PlayerSettings::Serialize() const {
    char volume[32];
    std::snprintf(volume, sizeof volume, "%g", static_cast<double>(_volume));
    // Appended piece by piece: g++ 12 warns falsely on a chain of + over literals.
    std::string out = "# Rollpaint's player settings, written by the game\n";
    out += "sound = ";
    out += _soundOn ? "on" : "off";
    out += "\nvolume = ";
    out += volume;
    out += "\nhintSeen = ";
    out += _hintSeen ? "true" : "false";
    out += "\n";
    return out;
}

void PlayerSettings::Apply(const std::string& name, const std::string& text) {
    std::string error;
    auto file = engine::SettingsFile::Parse(name, text, error);
    if (!file) {
        engine::Log::Warning("[Settings] " + error + "; the defaults are used");
        return;
    }
    for (const auto& e : file->entries()) {
        auto bad = [&] {
            engine::Log::Warning("[Settings] " + engine::EscapeForLog(name) + ":" + std::to_string(e.line) +
                                 ": a bad value for " + e.key + "; the default is kept");
        };
        if (e.key == "sound") {
            if (auto v = ParsePlayerFlag(e.value))
                _soundOn = *v;
            else
                bad();
        } else if (e.key == "volume") {
            if (auto v = ParsePlayerVolume(e.value))
                _volume = *v;
            else
                bad();
        } else if (e.key == "hintSeen") {
            if (auto v = ParsePlayerFlag(e.value))
                _hintSeen = *v;
            else
                bad();
        } else {
            engine::Log::Warning("[Settings] " + engine::EscapeForLog(name) + ":" + std::to_string(e.line) +
                                 ": unknown key " + engine::EscapeForLog(e.key));
        }
    }
}

void PlayerSettings::Save() {
    if (_store) _store->Write(Serialize());
}

} // namespace game
