#include "BrowserDownload.h"

#include <emscripten/emscripten.h>

// The bytes are copied out of the wasm memory into the Blob at once; the link's address is let
// go a while later, once the browser has taken the download.
EM_JS(int, rollpaint_download, (const char* name, const uint8_t* data, int size), {
    try {
        var blob = new Blob([HEAPU8.slice(data, data + size)], {
            type:
                "application/octet-stream"
        });
        var url = URL.createObjectURL(blob);
        var link = document.createElement("a");
        link.href = url;
        link.download = UTF8ToString(name);
        link.style.display = "none";
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(
            function() { URL.revokeObjectURL(url); }, 60000);
        return 1;
    } catch (e) {
        console.error("Rollpaint: cannot offer the download: " + e);
        return 0;
    }
});

bool BrowserDownload(const std::string& name, const std::vector<uint8_t>& bytes) {
    return rollpaint_download(name.c_str(), bytes.data(), static_cast<int>(bytes.size())) == 1;
}
