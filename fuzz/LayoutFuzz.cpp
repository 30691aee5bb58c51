// The layout: any text, read and built into a scene of its own, ends in success or an error; never a crash,
// a hang or memory without bound.
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Scene.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (spotdiff::setLogQuiet(true), true);
    (void)quiet;
    spotdiff::Scene scene;
    spotdiff::Layout layout(scene);
    if (layout.loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json").ok())
        (void)layout.build();
    return 0;
}
