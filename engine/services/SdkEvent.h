#pragma once
// A list of handlers an SDK event calls, in the order they subscribed. Subscribe returns a
// token for Unsubscribe; a handler may subscribe or unsubscribe others (or itself) while the
// event runs: a handler removed then is not called, one added then waits for the next raise.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// What a subscriber needs to let go of any event.
class SdkEventBase {
public:
    virtual void Unsubscribe(uint32_t token) = 0;

protected:
    ~SdkEventBase() = default;
};

template <class... Args> class SdkEvent final : public SdkEventBase {
public:
    using Handler = std::function<void(Args...)>;

    uint32_t Subscribe(Handler handler) {
        _handlers.push_back({++_nextToken, std::move(handler)});
        return _nextToken;
    }
    void Unsubscribe(uint32_t token) override {
        for (auto& h : _handlers)
            if (h.token == token) h.token = 0;
        if (_raising == 0) Compact();
    }
    size_t handlerCount() const {
        size_t n = 0;
        for (const auto& h : _handlers)
            n += h.token != 0;
        return n;
    }

    void Raise(Args... args) {
        ++_raising;
        const size_t count = _handlers.size();
        for (size_t i = 0; i < count; ++i) {
            if (_handlers[i].token == 0) continue;
            Handler call = _handlers[i].call; // the list may grow while it runs
            call(args...);
        }
        if (--_raising == 0) Compact();
    }

private:
    struct Entry {
        uint32_t token;
        Handler call;
    };
    void Compact() {
        std::erase_if(_handlers, [](const Entry& e) { return e.token == 0; });
    }

    std::vector<Entry> _handlers;
    uint32_t _nextToken = 0;
    int _raising = 0;
};

} // namespace engine
