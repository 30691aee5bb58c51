// The event description: any text ends in an event or an error, and a running event's dates read as days; any
// text read as a d_m_yyyy date ends in a time or none; never a crash, a hang or memory without bound.
#include "platform/Log.h"
#include "progress/EventsDownloader.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = (spotdiff::setLogQuiet(true), true);
    (void)quiet;
    using spotdiff::EventsDownloader;
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)EventsDownloader::parseEventDate(text);
    auto parsed = EventsDownloader::parseEvent(text);
    if (!parsed.ok())
        return 0;
    const auto& event = parsed.value();
    if (event.hasEvent &&
        (!EventsDownloader::parseEventDate(event.StartDate) || !EventsDownloader::parseEventDate(event.EndDate)))
        std::abort();
    if (!EventsDownloader::parseEvent(EventsDownloader::toJson(event)).ok())
        std::abort();
    return 0;
}
