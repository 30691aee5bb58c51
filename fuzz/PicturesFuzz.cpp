// The picture decoders (JPEG, PNG, region layer): any bytes, at full size and at a thumbnail's hint,
// decode or are refused; a picture decoded in pieces, when every piece decodes, is the picture decoded
// whole.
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
    auto read = spotdiff::PictureDecoder::readBytes(bytes, "fuzz");
    if (!read.ok())
        return 0;
    const spotdiff::EncodedPicture& picture = read.value();
    const std::vector<int> pieces = spotdiff::PictureDecoder::splitRows(picture);
    if (pieces.size() < 3)
        return 0;
    const std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    std::vector<std::uint32_t> whole(count), pieced(count);
    if (!spotdiff::PictureDecoder::decodeInto(picture, whole.data(), picture.width * 4).ok())
        return 0;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
        if (!spotdiff::PictureDecoder::decodeRowsInto(picture, pieced.data(), picture.width * 4, pieces[i], pieces[i + 1]).ok())
            return 0;
    if (whole != pieced)
        std::abort();
    return 0;
}
