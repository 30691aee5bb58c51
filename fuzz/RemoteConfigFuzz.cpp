// The remote configuration: any text, parsed as "Remote.json" would be, ends in a record or an error, and
// a record turns back into JSON that parses again to the same record; never a crash, a hang or memory
// without bound.
#include "platform/Log.h"
#include "services/RemoteConfigs.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (spotdiff::setLogQuiet(true), true);
    (void)quiet;
    using spotdiff::RemoteConfigs;
    auto parsed = RemoteConfigs::parse(std::string(reinterpret_cast<const char*>(data), size));
    if (!parsed.ok())
        return 0;
    const std::string again = RemoteConfigs::toJson(parsed.value());
    auto reparsed = RemoteConfigs::parse(again);
    if (!reparsed.ok() || RemoteConfigs::toJson(reparsed.value()) != again)
        std::abort();
    return 0;
}
