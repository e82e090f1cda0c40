#pragma once
// One offscreen GL context and device per benchmark process, made on first use, drawing into a
// framebuffer of the given size. A machine without offscreen GL gets a message and no device.
#include "gl/GlRenderDevice.h"
#include "gl/OffscreenContext.h"

#include <cstdio>
#include <memory>
#include <string>

namespace bench {

struct OffscreenGpu {
    std::unique_ptr<platform::OffscreenContext> context;
    std::unique_ptr<platform::GlRenderDevice> device;

    /// The process's context and device; `who` names the benchmark in the message.
    static OffscreenGpu& Shared(int width, int height, const char* who) {
        static OffscreenGpu gpu = [&] {
            OffscreenGpu g;
            std::string error;
            g.context = platform::OffscreenContext::Create(width, height, platform::GlApi::Desktop33, error);
            if (g.context) g.device = platform::GlRenderDevice::Create(error);
            if (!g.device)
                std::fprintf(stderr, "%s: no offscreen GL: %s\n", who, error.c_str());
            else
                g.device->SetOutput(g.context->framebuffer(), width, height);
            return g;
        }();
        return gpu;
    }
};

} // namespace bench
