#include "LocalStorageSettingsStore.h"

#include "core/Log.h"

#include <emscripten/emscripten.h>

// Each returns -1 / 0 where storage is refused (it throws there). Plain == in the JavaScript:
// clang-format would split a strict comparison. The read copies at most
// `size` bytes with the final zero and returns the text's whole length in bytes (-1: none).
EM_JS(int, rollpaint_storage_read, (const char* key, char* out, int size), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        if (v == null) return -1;
        if (size > 0) stringToUTF8(v, out, size);
        return lengthBytesUTF8(v);
    } catch (e) {
        return -1;
    }
});

EM_JS(int, rollpaint_storage_write, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

std::optional<std::string> LocalStorageSettingsStore::Read() {
    const int length = rollpaint_storage_read(Key, nullptr, 0);
    if (length < 0) return std::nullopt;
    std::string out(static_cast<size_t>(length) + 1, '\0');
    rollpaint_storage_read(Key, out.data(), length + 1);
    out.resize(static_cast<size_t>(length));
    return out;
}

bool LocalStorageSettingsStore::Write(const std::string& text) {
    if (rollpaint_storage_write(Key, text.c_str())) return true;
    engine::Log::Warning(
        "[Settings] the browser keeps no local storage; the settings last for this page only");
    return false;
}
