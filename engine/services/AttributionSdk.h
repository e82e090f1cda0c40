#pragma once
// The stand-in install-attribution SDK, one per scene (AttributionSdk::Of(scene)): an instance
// per API key, which connects. The SDK keeps a log of connections that records when and which
// instance (by number), never the key.
#include "core/Scene.h"
#include "core/SceneSystem.h"
#include "core/SystemOrder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AttributionSdk;

struct AttributionConnection {
    int instance = 0;  // 1 for the first instance obtained, and so on
    double time = 0.0; // unscaled seconds since start-up
    uint64_t frame = 0;
};

class AttributionInstance {
public:
    /// Connects (again): one entry in the SDK's connection log.
    void Connect();
    int number() const { return _number; }

private:
    friend class AttributionSdk;
    AttributionInstance(AttributionSdk& sdk, std::string apiKey, int number)
        : _sdk(sdk), _apiKey(std::move(apiKey)), _number(number) {}
    AttributionSdk& _sdk;
    std::string _apiKey;
    int _number;
};

class AttributionSdk : public SceneSystem {
public:
    static constexpr int Order = SystemOrder::Services;

    explicit AttributionSdk(Scene& scene) : SceneSystem(scene) {}
    static AttributionSdk& Of(Scene& scene) { return scene.System<AttributionSdk>(); }

    /// The instance for `apiKey`, made on first use; the same one for the same key. Null (with
    /// an error) for an empty key.
    AttributionInstance* GetInstance(const std::string& apiKey);
    const std::vector<AttributionConnection>& connections() const { return _connections; }

private:
    friend class AttributionInstance;
    void Record(const AttributionInstance& instance);

    std::vector<std::unique_ptr<AttributionInstance>> _instances;
    std::vector<AttributionConnection> _connections;
};

} // namespace engine
