// The picture decoders (JPEG, PNG, region layer): any bytes, at full size and at a thumbnail's hint,
// decode or are refused.
#include "platform/sdl/PictureDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<unsigned char> bytes(data, data + size);
    for (spotdiff::PictureHint hint : {spotdiff::PictureHint {}, spotdiff::PictureHint {160, 112}}) {
        auto decoded = spotdiff::PictureDecoder::decodeBytes(bytes, "fuzz", hint);
        if (decoded.ok() && decoded.value().pixels.size() !=
                                static_cast<std::size_t>(decoded.value().width) * static_cast<std::size_t>(decoded.value().height))
            std::abort();
    }
    return 0;
}
