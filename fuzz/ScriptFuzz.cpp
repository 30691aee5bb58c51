// The script parser: any text is a script or an error naming its line.
#include "platform/ScriptRunner.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)spotdiff::ScriptRunner::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    return 0;
}
