/*
 * Keeps one instance per distinct API key and logs each connection under that instance's number,
 * with the time and frame it happened.
 */
#include "services/AttributionSdk.h"

#include "core/Log.h"
#include "core/Time.h"

namespace engine {

void AttributionInstance::Connect() {
    _sdk.Record(*this);
}

AttributionInstance* AttributionSdk::GetInstance(const std::string& apiKey) {
    if (apiKey.empty()) {
        Log::Error("[Attribution] no instance without an API key");
        return nullptr;
    }
    for (auto& i : _instances)
        if (i->_apiKey == apiKey) return i.get();
    // Counts from 1 in order of first use: with two instances held, a new key gets 3.
    const int number = static_cast<int>(_instances.size()) + 1;
    // Plain new, because the private constructor is open to this friend class but not to
    // std::make_unique.
    _instances.push_back(
        std::unique_ptr<AttributionInstance>(new AttributionInstance(*this, apiKey, number)));
    return _instances.back().get();
}

void AttributionSdk::Record(const AttributionInstance& instance) {
    _connections.push_back({instance.number(), Time::unscaledTimeAsDouble(), Time::frameCount()});
    Log::Info("[Attribution] instance " + std::to_string(instance.number()) + " connected (connection " +
              std::to_string(_connections.size()) + ")");
}

} // namespace engine
