#pragma once
// Identity and change count of data a render device mirrors (meshes, textures): a device keeps
// its copy keyed by uid and refreshes it when the version moves on.
#include <cstdint>

namespace engine {

class DeviceResource {
public:
    DeviceResource() : _uid(NextUid()) {}
    DeviceResource(const DeviceResource&) : _uid(NextUid()) {}
    DeviceResource& operator=(const DeviceResource&) {
        ++_version;
        return *this;
    }

    /// Never reused, unlike an address.
    uint64_t uid() const { return _uid; }
    uint64_t version() const { return _version; }

protected:
    void MarkChanged() { ++_version; }

private:
    static uint64_t NextUid() {
        static uint64_t next = 0;
        return ++next;
    }
    uint64_t _uid;
    uint64_t _version = 1;
};

} // namespace engine
