#pragma once
// The player's own settings, kept across runs through a store (a file on the desktop, local
// storage in the browser): whether sound is on, its volume, and whether the first-time hint
// has been used up. Without a store (headless runs, tests, screenshots) they start at their
// defaults and live for the run. `--mute` mutes a run without changing the kept setting.
// One per process: the game's components read it wherever they live.
#include "settings/ISettingsStore.h"

#include <memory>
#include <string>

namespace game {

class PlayerSettings {
public:
    static PlayerSettings& Current();

    /// Reads the store's settings (unknown keys and bad values are warnings and keep the
    /// default) and keeps every later change there; null: defaults, kept for the run only.
    void Attach(std::unique_ptr<ISettingsStore> store);
    /// Back to the defaults, without a store and without the run's mute (for tests and tools).
    void Reset();

    /// Whether sound plays: the kept setting, unless the run is muted.
    bool soundOn() const { return _soundOn && !_mutedForRun; }
    /// The kept setting, as the debug menu shows it.
    bool soundSetting() const { return _soundOn; }
    void SetSoundOn(bool on);
    /// 0..1, the master volume when sound is on.
    float volume() const { return _volume; }
    void SetVolume(float volume);
    /// The volume the mix plays at now: 0 when sound is off.
    float effectiveVolume() const { return soundOn() ? _volume : 0.0f; }

    void SetMutedForRun(bool muted) { _mutedForRun = muted; }
    bool mutedForRun() const { return _mutedForRun; }

    bool hintSeen() const { return _hintSeen; }
    void MarkHintSeen();

    /// The settings as the store keeps them.
    std::string Serialize() const;
    /// Applies `text` (as Serialize writes it); `name` is what warnings call it.
    void Apply(const std::string& name, const std::string& text);

private:
    void Save();

    std::unique_ptr<ISettingsStore> _store;
    bool _soundOn = true;
    float _volume = 1.0f;
    bool _mutedForRun = false;
    bool _hintSeen = false;
};

} // namespace game
