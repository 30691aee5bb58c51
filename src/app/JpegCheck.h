#pragma once
// Whether a JPEG decodes, told while its bytes arrive: libjpeg-turbo reads the body through a source
// that suspends when it runs out of bytes and goes on when the next piece is added, so the check is
// done a moment after the last byte lands rather than starting then.
//
//     JpegCheck check;
//     for (each piece of the body) check.add(data, size);
//     Status whole = check.finish();
//
// It refuses what the game's decoder refuses (a picture beyond its bounds, more scans than it reads,
// any warning: a file cut short or corrupt data that libjpeg would paint over in grey) and, like the
// file check, a body whose last bytes (past "\0", "\r" and "\n") are not the end-of-image marker.
// The pixels are made at 1/8 scale and in grey only: every coded block is still read, and what is
// left out (the colour conversion, the full inverse transform) is arithmetic that cannot fail.
#include "platform/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace spotdiff {

class JpegCheck {
public:
    JpegCheck();
    ~JpegCheck();
    JpegCheck(const JpegCheck&) = delete;
    JpegCheck& operator=(const JpegCheck&) = delete;

    // The next piece of the body; decodes as far as the bytes so far allow. Once the check failed the
    // rest is ignored.
    void add(const unsigned char* data, size_t size);
    // The body ended after the pieces added: the verdict.
    Status finish();
    // Whether the check already failed (the rest of the body changes nothing).
    bool failed() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace spotdiff
