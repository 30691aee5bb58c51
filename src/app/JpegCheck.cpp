#include "app/JpegCheck.h"

#include "platform/sdl/PictureDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>
#include <jpeglib.h>

namespace spotdiff {

namespace {

// As the game's decoder: what libjpeg may allocate for one picture and how many scans it reads.
constexpr long kMaxMemory = 160L << 20;
constexpr int kMaxScans = 200;

bool ignoredAtTheEnd(unsigned char c) { return c == '\0' || c == '\n' || c == '\r'; }

} // namespace

// NOTE: libjpeg reports errors by longjmp out of advance(). Everything with a destructor lives here,
// outside advance()'s frame, and nothing grows or moves while libjpeg runs.
struct JpegCheck::State {
    enum class Phase : std::uint8_t { Header, Start, Rows, Finish, Done, Failed };

    jpeg_decompress_struct decompress {};
    jpeg_error_mgr errors {};
    jpeg_progress_mgr progress {};
    jpeg_source_mgr source {};
    std::jmp_buf jump {};
    char message[JMSG_LENGTH_MAX] = {};
    bool created = false;

    Phase phase = Phase::Header;
    std::vector<unsigned char> bytes; // arrived, not yet consumed by libjpeg (from source.next_input_byte on)
    size_t skip = 0;                  // bytes libjpeg asked to skip that have not arrived yet
    bool ended = false;               // no more bytes will come
    JSAMPARRAY row = nullptr;

    // For the end-of-image rule: the last byte not ignored at the end, the byte before it and how
    // many bytes came up to it.
    std::uint64_t total = 0;
    std::uint64_t wholeLength = 0;
    unsigned char last = 0, beforeLast = 0, lastByte = 0;

    static State& of(j_common_ptr info) { return *reinterpret_cast<State*>(info->client_data); }

    [[noreturn]] static void fail(j_common_ptr info)
    {
        State& s = of(info);
        info->err->format_message(info, s.message);
        std::longjmp(s.jump, 1);
    }
    [[noreturn]] static void failWith(j_common_ptr info, const char* text)
    {
        State& s = of(info);
        std::snprintf(s.message, sizeof s.message, "%s", text);
        std::longjmp(s.jump, 1);
    }
    // A warning is damage, as in the game's decoder; trace messages (level >= 0) are not.
    static void warn(j_common_ptr info, int level)
    {
        if (level < 0)
            fail(info);
    }
    static void onProgress(j_common_ptr info)
    {
        auto* d = reinterpret_cast<j_decompress_ptr>(info);
        if (d->input_scan_number > kMaxScans) {
            char text[64];
            std::snprintf(text, sizeof text, "more than %d scans", kMaxScans);
            failWith(info, text);
        }
    }

    static void initSource(j_decompress_ptr) {}
    static void termSource(j_decompress_ptr) {}
    // Out of bytes: suspend until the next piece comes, unless the body ended.
    static boolean fillInput(j_decompress_ptr d)
    {
        if (of(reinterpret_cast<j_common_ptr>(d)).ended)
            failWith(reinterpret_cast<j_common_ptr>(d), "the JPEG is cut short");
        return FALSE;
    }
    static void skipInput(j_decompress_ptr d, long count)
    {
        if (count <= 0)
            return;
        State& s = of(reinterpret_cast<j_common_ptr>(d));
        const auto n = static_cast<size_t>(count);
        if (n <= s.source.bytes_in_buffer) {
            s.source.next_input_byte += n;
            s.source.bytes_in_buffer -= n;
        } else {
            s.skip += n - s.source.bytes_in_buffer;
            s.source.next_input_byte += s.source.bytes_in_buffer;
            s.source.bytes_in_buffer = 0;
        }
    }

    void start()
    {
        decompress.err = jpeg_std_error(&errors);
        errors.error_exit = fail;
        errors.emit_message = warn;
        jpeg_create_decompress(&decompress);
        created = true;
        decompress.client_data = this;
        decompress.mem->max_memory_to_use = kMaxMemory;
        progress.progress_monitor = onProgress;
        decompress.progress = &progress;
        source.init_source = initSource;
        source.fill_input_buffer = fillInput;
        source.skip_input_data = skipInput;
        source.resync_to_restart = jpeg_resync_to_restart;
        source.term_source = termSource;
        decompress.src = &source;
    }

    // Decodes as far as the bytes allow; on damage the phase becomes Failed with the message set.
    void advance()
    {
        if (setjmp(jump)) {
            phase = Phase::Failed;
            return;
        }
        while (true) {
            switch (phase) {
            case Phase::Header: {
                if (jpeg_read_header(&decompress, TRUE) == JPEG_SUSPENDED)
                    return;
                const std::uint64_t w = decompress.image_width, h = decompress.image_height;
                if (w == 0 || h == 0 || w > PictureDecoder::kMaxSide || h > PictureDecoder::kMaxSide ||
                    w * h > PictureDecoder::kMaxPixels) {
                    std::snprintf(message, sizeof message, "a picture of %llux%llu pixels, beyond what this game shows",
                                  static_cast<unsigned long long>(w), static_cast<unsigned long long>(h));
                    phase = Phase::Failed;
                    return;
                }
                decompress.scale_num = 1;
                decompress.scale_denom = 8;
                if (decompress.jpeg_color_space == JCS_YCbCr || decompress.jpeg_color_space == JCS_GRAYSCALE)
                    decompress.out_color_space = JCS_GRAYSCALE;
                decompress.dct_method = JDCT_IFAST;
                decompress.do_fancy_upsampling = FALSE;
                phase = Phase::Start;
                break;
            }
            case Phase::Start:
                if (!jpeg_start_decompress(&decompress))
                    return;
                row = (*decompress.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&decompress), JPOOL_IMAGE,
                                                      decompress.output_width * decompress.output_components, 1);
                phase = Phase::Rows;
                break;
            case Phase::Rows:
                while (decompress.output_scanline < decompress.output_height)
                    if (jpeg_read_scanlines(&decompress, row, 1) == 0)
                        return;
                phase = Phase::Finish;
                break;
            case Phase::Finish:
                if (!jpeg_finish_decompress(&decompress))
                    return;
                phase = Phase::Done;
                break;
            case Phase::Done:
            case Phase::Failed:
                return;
            }
        }
    }

    void noteEnd(const unsigned char* data, size_t size)
    {
        for (size_t i = size; i-- > 0;) {
            if (ignoredAtTheEnd(data[i]))
                continue;
            beforeLast = i > 0 ? data[i - 1] : lastByte;
            last = data[i];
            wholeLength = total + i + 1;
            break;
        }
        if (size > 0)
            lastByte = data[size - 1];
        total += size;
    }
};

JpegCheck::JpegCheck() : m_state(std::make_unique<State>()) { m_state->start(); }

JpegCheck::~JpegCheck()
{
    if (m_state->created)
        jpeg_destroy_decompress(&m_state->decompress);
}

bool JpegCheck::failed() const { return m_state->phase == State::Phase::Failed; }

void JpegCheck::add(const unsigned char* data, size_t size)
{
    State& s = *m_state;
    if (s.phase == State::Phase::Failed || size == 0)
        return;
    s.noteEnd(data, size);
    if (s.phase == State::Phase::Done)
        return; // only the end-of-image rule is left
    const size_t skipped = std::min(s.skip, size);
    s.skip -= skipped;
    data += skipped;
    size -= skipped;
    if (size == 0)
        return;
    // Keep what libjpeg has not consumed (it backs up to the start of a unit it could not finish),
    // then the new piece after it.
    const size_t kept = s.source.bytes_in_buffer;
    if (kept > 0)
        std::memmove(s.bytes.data(), s.source.next_input_byte, kept);
    s.bytes.resize(kept);
    s.bytes.insert(s.bytes.end(), data, data + size);
    s.source.next_input_byte = s.bytes.data();
    s.source.bytes_in_buffer = s.bytes.size();
    s.advance();
    if (s.phase == State::Phase::Failed)
        s.bytes = {};
}

Status JpegCheck::finish()
{
    State& s = *m_state;
    if (s.phase != State::Phase::Failed && s.phase != State::Phase::Done) {
        s.ended = true;
        s.advance();
    }
    if (s.phase == State::Phase::Failed)
        return Status::failure(s.message[0] ? s.message : "the JPEG does not decode");
    if (s.wholeLength < 4 || s.beforeLast != 0xFF || s.last != 0xD9)
        return Status::failure("the JPEG is cut short");
    return Status::success();
}

} // namespace spotdiff
