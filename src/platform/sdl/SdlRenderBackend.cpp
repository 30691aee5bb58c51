#include "platform/sdl/SdlRenderBackend.h"

#include "platform/sdl/InflatedPngDecoder.h"
#include "platform/sdl/LinearStretch.h"
#include "platform/sdl/PictureDecoder.h"
#include "platform/sdl/PngWriter.h"
#include "platform/sdl/TextRenderer.h"
#include "platform/TreeWalk.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#include <tuple>

namespace spotdiff {

namespace {

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
SDL_Color toSdl(const Color& c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// Pixel rect of the output that a rect of the output (in float pixels) covers, edges rounded
// independently so that rects sharing an edge share it exactly.
SDL_Rect snap(float left, float top, float right, float bottom)
{
    int x0 = static_cast<int>(std::lround(left)), y0 = static_cast<int>(std::lround(top));
    int x1 = static_cast<int>(std::lround(right)), y1 = static_cast<int>(std::lround(bottom));
    return {x0, y0, x1 - x0, y1 - y0};
}

bool isAxisAligned(const Affine& m)
{
    float size = std::abs(m.a) + std::abs(m.b) + std::abs(m.c) + std::abs(m.d);
    return std::abs(m.b) <= 1e-5f * size && std::abs(m.c) <= 1e-5f * size;
}

// The output rect (float pixels, y-down) an axis-aligned local rect lands on, and which way it is mirrored.
struct PixelBox {
    float left, top, right, bottom;
    bool flipX, flipY;
};

PixelBox pixelBox(const Affine& toPixels, const Rect& local)
{
    Vec2 p0 = toPixels.apply({local.x, local.y + local.h}); // the local top-left corner
    Vec2 p1 = toPixels.apply({local.x + local.w, local.y});
    return {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y), p0.x > p1.x,
            p0.y > p1.y};
}

SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b)
{
    SDL_Rect out {};
    if (SDL_IntersectRect(&a, &b, &out) == SDL_FALSE)
        return {0, 0, 0, 0};
    return out;
}

} // namespace

// =============================================================================================
// Start-up and shutdown
// =============================================================================================

Result<std::unique_ptr<RenderBackend>> createSdlBackend(const BackendOptions& options)
{
    return SdlRenderBackend::create(options);
}

Result<std::unique_ptr<RenderBackend>> SdlRenderBackend::create(const BackendOptions& options)
{
    auto window = SdlWindow::open(options);
    if (!window)
        return Result<std::unique_ptr<RenderBackend>>::failure(window.error());
    std::unique_ptr<SdlRenderBackend> backend(new SdlRenderBackend(std::move(window.value())));
    // Set up SDL_image's PNG reader here, on this thread, before loadPictures may decode on others.
    backend->m_imageFormats = IMG_Init(IMG_INIT_PNG);
    backend->m_masks = std::make_unique<ShapeMaskCache>(backend->m_renderer);
    backend->m_fonts = std::make_unique<FontLibrary>();
    SDL_SetRenderDrawBlendMode(backend->m_renderer, SDL_BLENDMODE_BLEND);
    backend->refreshGeometry();
    return Result<std::unique_ptr<RenderBackend>>::success(std::move(backend));
}

SdlRenderBackend::SdlRenderBackend(std::unique_ptr<SdlWindow> window)
    : m_window(std::move(window)),
      m_renderer(m_window->renderer()),
      m_software(m_window->software()),
      m_events(m_window->headless(),
               {.resized = [this] { refreshGeometry(); },
                // Masks are rebuilt on demand; pictures are the engine's to reload.
                .texturesLost =
                    [this] {
                        m_masks->clear();
                        for (Scratch& scratch : m_scratch)
                            scratch.valid = false;
                    },
                .exposed = [this] { m_contentChanged = true; }}),
      m_urls(m_window->headless()),
      m_clipboard(m_window->headless())
{
}

SdlRenderBackend::~SdlRenderBackend()
{
    for (auto& [id, entry] : m_textures) {
        settle(entry);
        SDL_DestroyTexture(entry.texture);
    }
    m_textures.clear();
    for (Scratch& scratch : m_scratch)
        if (scratch.texture)
            SDL_DestroyTexture(scratch.texture);
    for (Spare& spare : m_spares)
        SDL_DestroyTexture(spare.texture);
    m_spares.clear();
    m_masks.reset();
    m_fonts.reset();
    m_window.reset(); // the renderer goes with it
    if (m_imageFormats)
        IMG_Quit();
}

void SdlRenderBackend::refreshGeometry()
{
    int width = 0, height = 0;
    if (!m_window->outputSize(width, height))
        return;
    int windowWidth = width, windowHeight = height;
    m_window->windowSize(windowWidth, windowHeight);
    m_box = Letterbox::fit(width, height);
    m_events.setGeometry(m_box, windowWidth, windowHeight);
    Rect canvas = m_box.canvasPixels();
    m_canvasClip = intersect(snap(canvas.x, canvas.y, canvas.x + canvas.w, canvas.y + canvas.h), {0, 0, width, height});
}

std::string SdlRenderBackend::description() const
{
    std::string size = std::to_string(m_box.outputWidth) + "x" + std::to_string(m_box.outputHeight);
    return (m_window->headless() ? "headless " : "") + m_window->rendererName() + " " + size;
}

// =============================================================================================
// Textures
// =============================================================================================

Result<TextureInfo> SdlRenderBackend::addTexture(const std::uint32_t* argb, int width, int height, bool opaque)
{
    SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture)
        return Result<TextureInfo>::failure(std::string("cannot make a ") + std::to_string(width) + "x" +
                                            std::to_string(height) + " texture: " + SDL_GetError());
    SDL_UpdateTexture(texture, nullptr, argb, width * 4);
    return Result<TextureInfo>::success(registerTexture(texture, width, height, opaque));
}

TextureInfo SdlRenderBackend::registerTexture(SDL_Texture* texture, int width, int height, bool opaque, bool streaming)
{
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    m_contentChanged = true;
    TextureId id = m_nextId++;
    if (m_nextId == 0)
        m_nextId = 1;
    m_textures[id] = {texture, width, height, opaque, streaming};
    m_textures[id].id = id;
    return {id, width, height};
}

Result<TextureInfo> SdlRenderBackend::loadPicture(const std::filesystem::path& file, PictureHint hint)
{
    return std::move(loadPictures({file}, hint).front());
}

// Each file is read and its header parsed here; then its texture is made and locked, and the decoder
// writes straight into the texture's own memory: no decoded copy, no upload copy, and the pages the
// decoder writes are ones the texture has already touched. The first file decodes here, a large JPEG
// in pieces of rows shared by this thread and the workers (FrameWorkers), all waited for. Each other
// one decodes on a worker and is not waited for: its texture is handed out pending, and whatever
// first needs its pixels (its first draw, above all) waits for it there (see settle). So the frame
// that shows a level draws everything up to the difference layer while the layer is still decoding.
// Decoding touches nothing but the bytes and the locked pixels; making, unlocking and registering the
// textures stays on this thread.
std::vector<Result<TextureInfo>> SdlRenderBackend::loadPictures(const std::vector<std::filesystem::path>& files,
                                                                 PictureHint hint)
{
    struct Load {
        std::shared_ptr<const EncodedPicture> picture;
        SDL_Texture* texture = nullptr;
        std::uint32_t* pixels = nullptr;
        int pitch = 0;
        std::string error;
        std::future<Result<bool>> decoding;
    };
    if (files.empty())
        return {};
    std::vector<Load> loads(files.size());
    auto prepare = [&](Load& load, const std::filesystem::path& file) {
        auto read = PictureDecoder::readFile(file, hint);
        if (!read) {
            load.error = read.error();
            return false;
        }
        load.picture = std::make_shared<const EncodedPicture>(std::move(read.value()));
        load.texture = takeSpare(load.picture->width, load.picture->height);
        if (!load.texture)
            load.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                             load.picture->width, load.picture->height);
        void* pixels = nullptr;
        if (!load.texture || SDL_LockTexture(load.texture, nullptr, &pixels, &load.pitch) != 0) {
            load.error = "picture '" + file.string() + "': cannot make a " + std::to_string(load.picture->width) + "x" +
                         std::to_string(load.picture->height) + " texture: " + SDL_GetError();
            if (load.texture)
                SDL_DestroyTexture(load.texture);
            load.texture = nullptr;
            return false;
        }
        load.pixels = static_cast<std::uint32_t*>(pixels);
        return true;
    };
    // The first picture's pieces are handed out as soon as its texture is ready (see PictureDecoder::
    // splitRows), and the workers wake while the others are read here; each other picture then goes
    // to the first worker free, ahead of the pieces no worker has taken up yet.
    Load& first = loads[0];
    const bool firstReady = prepare(first, files[0]);
    const std::vector<int> pieces = firstReady ? PictureDecoder::splitRows(*first.picture) : std::vector<int> {};
    const int count = firstReady ? static_cast<int>(pieces.size()) - 1 : 0;
    std::vector<Result<bool>> results(static_cast<size_t>(count), Result<bool>::success(true));
    // A worker is left for each other picture, which must not wait for the pieces to run out.
    const int helpers = std::min(count - 1, workers().size() - static_cast<int>(files.size() - 1));
    FrameWorkers::Pieces decoding = workers().startPieces(count, helpers, [&](int p) {
        const auto at = static_cast<size_t>(p);
        results[at] = PictureDecoder::decodeRowsInto(*first.picture, first.pixels, first.pitch, pieces[at], pieces[at + 1]);
    });
    for (size_t i = 1; i < files.size(); ++i)
        if (prepare(loads[i], files[i])) {
            auto decode = std::make_shared<std::packaged_task<Result<bool>()>>(
                [picture = loads[i].picture, pixels = loads[i].pixels, pitch = loads[i].pitch] {
                    return PictureDecoder::decodeInto(*picture, pixels, pitch);
                });
            loads[i].decoding = decode->get_future();
            workers().post([decode] { (*decode)(); }, true);
        }
    // Every piece is waited for, so a fault in any fails the picture here.
    decoding.finish();

    std::vector<Result<TextureInfo>> out;
    out.reserve(files.size());
    for (size_t i = 0; i < loads.size(); ++i) {
        Load& load = loads[i];
        if (i == 0 && firstReady) {
            // Failed if any piece failed; opaque if every piece is.
            Result<bool> decoded = Result<bool>::success(true);
            for (Result<bool>& piece : results) {
                if (!piece) {
                    decoded = std::move(piece);
                    break;
                }
                decoded = Result<bool>::success(decoded.value() && piece.value());
            }
            SDL_UnlockTexture(load.texture);
            if (!decoded) {
                SDL_DestroyTexture(load.texture);
                out.push_back(Result<TextureInfo>::failure(decoded.error()));
                continue;
            }
            TextureInfo info = registerTexture(load.texture, load.picture->width, load.picture->height, decoded.value(), true);
            m_textures[info.id].picture = true;
            out.push_back(Result<TextureInfo>::success(info));
            continue;
        }
        if (!load.texture) {
            out.push_back(Result<TextureInfo>::failure(load.error));
            continue;
        }
        // Not opaque until it has settled: a pending picture is never taken for an occluder.
        TextureInfo info = registerTexture(load.texture, load.picture->width, load.picture->height, false, true);
        TextureEntry& entry = m_textures[info.id];
        entry.decoding = std::move(load.decoding);
        entry.picture = true;
        out.push_back(Result<TextureInfo>::success(info));
    }
    return out;
}

void SdlRenderBackend::settle(TextureEntry& entry)
{
    if (!entry.decoding.valid())
        return;
    forgetStretches(entry.id); // none can have been made from it yet; its pixels change here
    Result<bool> decoded = entry.decoding.get();
    SDL_UnlockTexture(entry.texture);
    if (decoded) {
        entry.opaque = decoded.value();
        return;
    }
    // The header was sound but the pixels were not: the picture shows clear rather than half-decoded.
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", decoded.error().c_str());
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(entry.texture, nullptr, &pixels, &pitch) == 0) {
        std::memset(pixels, 0, static_cast<size_t>(pitch) * static_cast<size_t>(entry.height));
        SDL_UnlockTexture(entry.texture);
    }
    entry.opaque = false;
}

FrameWorkers& SdlRenderBackend::workers()
{
    if (!m_workers)
        m_workers = std::make_unique<FrameWorkers>();
    return *m_workers;
}

SDL_Texture* SdlRenderBackend::takeSpare(int width, int height)
{
    auto found = std::find_if(m_spares.begin(), m_spares.end(),
                              [&](const Spare& s) { return s.width == width && s.height == height; });
    if (found == m_spares.end())
        return nullptr;
    SDL_Texture* texture = found->texture;
    m_spares.erase(found);
    return texture;
}

void SdlRenderBackend::keepSpare(SDL_Texture* texture, int width, int height)
{
    m_spares.push_back({texture, width, height});
    if (m_spares.size() <= kMaxSpares)
        return;
    auto smallest = std::min_element(m_spares.begin(), m_spares.end(), [](const Spare& a, const Spare& b) {
        return static_cast<long>(a.width) * a.height < static_cast<long>(b.width) * b.height;
    });
    SDL_DestroyTexture(smallest->texture);
    m_spares.erase(smallest);
}

// The pictures are decoded once, as an open would, and let go: their textures stay as spares for the
// first open, and by then the workers, the decoders' code and the memory they work in are all warm
// (a first open otherwise paid for each of them).
void SdlRenderBackend::preparePictures(const std::vector<std::filesystem::path>& files, PictureHint hint)
{
    for (auto& loaded : loadPictures(files, hint))
        if (loaded) {
            // The inflate buffer of a PNG layer of this size too (a downloaded level's): one is kept for all.
            InflatedPngDecoder::prepareFor(loaded.value().width, loaded.value().height);
            releaseTexture(loaded.value().id);
        }
}

Result<TextureInfo> SdlRenderBackend::textureFromPixels(const std::uint8_t* rgba, int width, int height)
{
    if (!rgba || width <= 0 || height <= 0)
        return Result<TextureInfo>::failure("textureFromPixels: no pixels (" + std::to_string(width) + "x" +
                                            std::to_string(height) + ")");
    // Made like a decoded picture: converted straight into a streaming texture's memory.
    SDL_Texture* texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    void* pixels = nullptr;
    int pitch = 0;
    if (!texture || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        std::string error = std::string("cannot make a ") + std::to_string(width) + "x" + std::to_string(height) +
                            " texture: " + SDL_GetError();
        if (texture)
            SDL_DestroyTexture(texture);
        return Result<TextureInfo>::failure(error);
    }
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA32, rgba, width * 4, SDL_PIXELFORMAT_ARGB8888, pixels, pitch);
    bool opaque = true;
    for (int y = 0; y < height && opaque; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(pixels) +
                                                                 static_cast<size_t>(y) * static_cast<size_t>(pitch));
        opaque = std::all_of(row, row + width, [](std::uint32_t p) { return (p >> 24) == 0xFF; });
    }
    SDL_UnlockTexture(texture);
    return Result<TextureInfo>::success(registerTexture(texture, width, height, opaque, true));
}

TextureInfo SdlRenderBackend::renderText(const TextRequest& request)
{
    TextRenderer renderer(*m_fonts);
    TextBitmap bitmap = renderer.render(request, m_box.scale);
    if (bitmap.width <= 0 || bitmap.height <= 0)
        return {};
    auto added = addTexture(bitmap.pixels.data(), bitmap.width, bitmap.height, false);
    if (!added) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "text: %s", added.error().c_str());
        return {};
    }
    return {added.value().id, bitmap.canvasWidth, bitmap.canvasHeight};
}

void SdlRenderBackend::releaseTexture(TextureId id)
{
    auto found = m_textures.find(id);
    if (found == m_textures.end())
        return;
    TextureEntry& entry = found->second;
    settle(entry); // the decoder may still be writing into it
    forgetStretches(id);
    if (entry.picture)
        keepSpare(entry.texture, entry.width, entry.height);
    else
        SDL_DestroyTexture(entry.texture);
    m_textures.erase(found);
    m_contentChanged = true;
}

// =============================================================================================
// Drawing
// =============================================================================================

void SdlRenderBackend::drawFrame(const std::vector<DrawCommand>& commands, Color clear)
{
    render(commands, clear);
    beforePresent(); // what must be done before the frame is seen (the frame loop settles its writes)
    SDL_RenderPresent(m_renderer);
    m_lastCommands = commands;
    m_lastClear = clear;
    m_drewFrame = true;
    m_contentChanged = false;
    m_frameWidth = m_box.outputWidth;
    m_frameHeight = m_box.outputHeight;
}

bool SdlRenderBackend::drawFrameIfChanged(const std::vector<DrawCommand>& commands, Color clear)
{
    if (m_drewFrame && !m_contentChanged && clear == m_lastClear && commands == m_lastCommands)
        return false;
    drawFrame(commands, clear);
    return true;
}

void SdlRenderBackend::render(const std::vector<DrawCommand>& commands, Color clear)
{
    refreshGeometry();
    SDL_RenderSetClipRect(m_renderer, nullptr);
    m_clipValid = false;
    m_stats = {};
    m_occluders.clear();
    if (m_occlusion == Occlusion::Cull)
        findOccluders(commands);
    ++m_frame;
    findRepeatedStretches(commands);
    prepareStretches(commands);
    m_laterFrom = 0; // every occluder comes after the clear
    SDL_Color background = toSdl(clear);
    background.a = 255;
    bool bars = m_canvasClip.x > 0 || m_canvasClip.y > 0 || m_canvasClip.w < m_box.outputWidth ||
                m_canvasClip.h < m_box.outputHeight;
    // The clear is a fill like any other: what a later opaque draw covers is left out.
    SDL_Rect output {0, 0, m_box.outputWidth, m_box.outputHeight};
    fillRect(output, bars ? kBarColor : background);
    if (bars)
        fillRect(m_canvasClip, background);
    for (size_t i = 0; i < commands.size(); ++i) {
        m_laterFrom = i + 1;
        if (!hiddenByLater(commands[i]))
            draw(commands[i]);
        else
            ++m_stats.skipped;
    }
    m_occluders.clear();
}

// ---------------------------------------------------------------------------------------------
// Occlusion: an opaque, axis-aligned picture or fill overwrites every pixel under it, so what the
// frame draws there before it never shows. The game screen has a full-screen backdrop, panels and
// frames under its two pictures; leaving those pixels out is most of the cost of a frame above the
// pictures themselves.
// ---------------------------------------------------------------------------------------------

SDL_Rect SdlRenderBackend::commandClip(const DrawCommand& command) const
{
    SDL_Rect clip = m_canvasClip;
    if (command.clipped) {
        Rect c = m_box.toPixels(command.clip);
        clip = intersect(clip, snap(c.x, c.y, c.x + c.w, c.y + c.h));
    }
    return clip;
}

bool SdlRenderBackend::textureTarget(const DrawCommand& command, const Affine& toPixels, const TextureEntry& entry,
                                     SDL_Rect& source, SDL_Rect& target, PixelFlip& flip) const
{
    const Rect& uv = command.uv;
    source = snap(uv.x * entry.width, uv.y * entry.height, (uv.x + uv.w) * entry.width, (uv.y + uv.h) * entry.height);
    source = intersect(source, {0, 0, entry.width, entry.height});
    if (source.w <= 0 || source.h <= 0)
        return false;
    PixelBox box = pixelBox(toPixels, command.local);
    target = snap(box.left, box.top, box.right, box.bottom);
    // Within half a pixel of the source size, draw 1:1: text and pixel art stay sharp instead of
    // being resampled by a pixel's difference.
    if (std::abs((box.right - box.left) - source.w) <= 0.5f && std::abs((box.bottom - box.top) - source.h) <= 0.5f) {
        target.w = source.w;
        target.h = source.h;
    }
    flip = {box.flipX, box.flipY};
    return target.w > 0 && target.h > 0;
}

void SdlRenderBackend::findOccluders(const std::vector<DrawCommand>& commands)
{
    m_occluders.clear();
    const Affine canvasToPixels = m_box.canvasToPixels();
    for (size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& command = commands[i];
        if (toSdl(command.color).a != 255 || command.local.w == 0 || command.local.h == 0)
            continue;
        Affine toPixels = canvasToPixels * command.transform;
        if (!isAxisAligned(toPixels))
            continue;
        SDL_Rect covered {};
        if (command.kind == DrawKind::Solid) {
            PixelBox box = pixelBox(toPixels, command.local);
            covered = snap(box.left, box.top, box.right, box.bottom);
        } else if (command.kind == DrawKind::Texture) {
            auto found = m_textures.find(command.texture);
            if (found == m_textures.end() || !found->second.opaque || command.uv.w <= 0 || command.uv.h <= 0)
                continue;
            SDL_Rect source {};
            PixelFlip flip {};
            if (!textureTarget(command, toPixels, found->second, source, covered, flip))
                continue;
        } else {
            continue;
        }
        covered = intersect(covered, commandClip(command));
        if (covered.w * covered.h >= kMinOccluderArea)
            m_occluders.push_back({covered, i});
    }
}

bool SdlRenderBackend::hiddenByLater(const DrawCommand& command) const
{
    if (m_occluders.empty() || m_occluders.back().index < m_laterFrom)
        return false;
    // Every kind draws inside the pixel bounds of its quad; one pixel more on each side covers the
    // rounding of the edges.
    Rect b = boundsOf(m_box.canvasToPixels() * command.transform, command.local);
    SDL_Rect bounds {static_cast<int>(std::floor(b.x)) - 1, static_cast<int>(std::floor(b.y)) - 1, 0, 0};
    bounds.w = static_cast<int>(std::ceil(b.x + b.w)) + 1 - bounds.x;
    bounds.h = static_cast<int>(std::ceil(b.y + b.h)) + 1 - bounds.y;
    bounds = intersect(bounds, commandClip(command));
    if (bounds.w <= 0 || bounds.h <= 0)
        return true;
    for (const Occluder& o : m_occluders)
        if (o.index >= m_laterFrom && bounds.x >= o.rect.x && bounds.y >= o.rect.y &&
            bounds.x + bounds.w <= o.rect.x + o.rect.w && bounds.y + bounds.h <= o.rect.y + o.rect.h)
            return true;
    return false;
}

void SdlRenderBackend::setClip(const SDL_Rect& clip)
{
    if (m_clipValid && SDL_RectEquals(&clip, &m_clip))
        return;
    m_clip = clip;
    m_clipValid = true;
    SDL_RenderSetClipRect(m_renderer, &m_clip);
}

void SdlRenderBackend::fillRect(const SDL_Rect& rect, SDL_Color color)
{
    if (rect.w <= 0 || rect.h <= 0 || color.a == 0)
        return;
    fillVisible(rect, color, 0);
}

// Fills the parts of rect that no later occluder (from number `from` of the list on) covers: each
// overlapping occluder splits what is left into at most four bands around it.
void SdlRenderBackend::fillVisible(const SDL_Rect& rect, SDL_Color color, size_t from)
{
    if (rect.w <= 0 || rect.h <= 0)
        return;
    for (size_t k = from; k < m_occluders.size(); ++k) {
        const Occluder& o = m_occluders[k];
        if (o.index < m_laterFrom)
            continue;
        SDL_Rect overlap = intersect(rect, o.rect);
        if (overlap.w <= 0 || overlap.h <= 0)
            continue;
        ++m_stats.splitFills;
        int right = rect.x + rect.w, bottom = rect.y + rect.h;
        int overlapRight = overlap.x + overlap.w, overlapBottom = overlap.y + overlap.h;
        fillVisible({rect.x, rect.y, rect.w, overlap.y - rect.y}, color, k + 1);                        // above
        fillVisible({rect.x, overlapBottom, rect.w, bottom - overlapBottom}, color, k + 1);             // below
        fillVisible({rect.x, overlap.y, overlap.x - rect.x, overlap.h}, color, k + 1);                  // left
        fillVisible({overlapRight, overlap.y, right - overlapRight, overlap.h}, color, k + 1);          // right
        return;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(m_renderer, &rect);
}

void SdlRenderBackend::draw(const DrawCommand& command)
{
    SDL_Color tint = toSdl(command.color);
    if (tint.a == 0 || command.local.w == 0 || command.local.h == 0)
        return;
    SDL_Rect clip = commandClip(command);
    if (clip.w <= 0 || clip.h <= 0)
        return;
    setClip(clip);

    Affine toPixels = m_box.canvasToPixels() * command.transform;
    switch (command.kind) {
    case DrawKind::Texture:
        drawTexture(command, toPixels, tint);
        break;
    case DrawKind::Solid:
        drawSolid(command, toPixels, tint);
        break;
    case DrawKind::RoundedRect:
        drawRoundedRect(command, toPixels, tint);
        break;
    case DrawKind::Ellipse:
    case DrawKind::Ring:
        drawMaskShape(command, toPixels, tint);
        break;
    }
}

void SdlRenderBackend::drawQuad(SDL_Texture* texture, const Affine& toPixels, const Rect& local, const Rect& uv,
                                SDL_Color tint)
{
    auto vertex = [&](float x, float y, float u, float v) {
        Vec2 p = toPixels.apply({x, y});
        return SDL_Vertex {{p.x, p.y}, tint, {u, v}};
    };
    // Local y is up and texture v is down: the local top edge (y + h) takes the uv rect's first row.
    SDL_Vertex vertices[4] = {
        vertex(local.x, local.y + local.h, uv.x, uv.y),
        vertex(local.x + local.w, local.y + local.h, uv.x + uv.w, uv.y),
        vertex(local.x + local.w, local.y, uv.x + uv.w, uv.y + uv.h),
        vertex(local.x, local.y, uv.x, uv.y + uv.h),
    };
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    if (texture) {
        // The vertex colour is the tint here; the texture's own modulation must not apply twice.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(m_renderer, texture, vertices, 4, kIndices, 6);
}

void SdlRenderBackend::drawTexture(const DrawCommand& command, const Affine& toPixels, SDL_Color tint)
{
    auto found = m_textures.find(command.texture);
    if (found == m_textures.end())
        return;
    settle(found->second);
    const TextureEntry& entry = found->second;
    const Rect& uv = command.uv;
    if (!isAxisAligned(toPixels) || uv.w <= 0 || uv.h <= 0) {
        drawQuad(entry.texture, toPixels, command.local, uv, tint);
        return;
    }
    SDL_Rect source {}, target {};
    PixelFlip box {};
    if (!textureTarget(command, toPixels, entry, source, target, box))
        return;
    StretchKey key;
    bool opaqueDraw = false;
    if (stretchKey(command, toPixels, key, opaqueDraw) && drawStretched(entry, key, target, tint, opaqueDraw))
        return;
    SDL_SetTextureColorMod(entry.texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(entry.texture, tint.a);
    SDL_SetTextureBlendMode(entry.texture, entry.opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_FRect targetF {static_cast<float>(target.x), static_cast<float>(target.y), static_cast<float>(target.w),
                       static_cast<float>(target.h)};
    if (box.flipX || box.flipY) {
        auto flip = static_cast<SDL_RendererFlip>((box.flipX ? SDL_FLIP_HORIZONTAL : 0) | (box.flipY ? SDL_FLIP_VERTICAL : 0));
        SDL_RenderCopyExF(m_renderer, entry.texture, &source, &targetF, 0, nullptr, flip);
    } else {
        SDL_RenderCopyF(m_renderer, entry.texture, &source, &targetF);
    }
}

// ---------------------------------------------------------------------------------------------
// Stretching: the software renderer scales a picture every time it is drawn, and a blended one it
// first scales into a temporary surface that it allocates and clears for that one draw. The game
// screen draws the same picture at the same size twice (both play pictures), and its difference
// layer, mostly clear, is blended over the whole picture. So big scaled pictures go through a scratch
// texture of our own: stretched by LinearStretch (SDL_SoftStretchLinear's own pixels) in bands of rows
// on several threads, a see-through picture only where its source is not clear; kept while its
// texture and size stay the same, so the frames after the first draw it without stretching again;
// copied 1:1 (the second picture costs a copy, not a stretch), and a see-through one blended only in
// the bands that hold a pixel with any alpha (blending a clear pixel changes nothing). The pixels are
// the ones SDL's own path makes; only a target wholly inside its clip goes this way, because SDL
// scales a clipped target from a recomputed part of the source.
// ---------------------------------------------------------------------------------------------

bool SdlRenderBackend::stretchKey(const DrawCommand& command, const Affine& toPixels, StretchKey& key,
                                  bool& opaqueDraw) const
{
    if (m_stretching != Stretching::Shared || !m_software || command.kind != DrawKind::Texture || !isAxisAligned(toPixels) ||
        command.uv.w <= 0 || command.uv.h <= 0)
        return false;
    auto found = m_textures.find(command.texture);
    if (found == m_textures.end() || !found->second.streaming)
        return false;
    SDL_Rect source {}, target {};
    PixelFlip flip {};
    if (!textureTarget(command, toPixels, found->second, source, target, flip) || flip.flipX || flip.flipY)
        return false;
    if (source.w == target.w && source.h == target.h)
        return false; // nothing to stretch
    if (target.w * target.h < kMinStretchArea || target.w > m_box.outputWidth || target.h > m_box.outputHeight)
        return false;
    SDL_Rect clip = commandClip(command), inside {};
    if (!SDL_IntersectRect(&target, &clip, &inside) || !SDL_RectEquals(&inside, &target))
        return false;
    key = {command.texture, source, target.w, target.h};
    opaqueDraw = found->second.opaque && toSdl(command.color).a == 255;
    return true;
}

void SdlRenderBackend::findRepeatedStretches(const std::vector<DrawCommand>& commands)
{
    m_repeatedStretches.clear();
    if (m_stretching != Stretching::Shared || !m_software)
        return;
    const Affine canvasToPixels = m_box.canvasToPixels();
    std::vector<StretchKey> seen;
    for (const DrawCommand& command : commands) {
        StretchKey key;
        bool opaqueDraw = false;
        if (!stretchKey(command, canvasToPixels * command.transform, key, opaqueDraw) || !opaqueDraw)
            continue;
        if (std::find(seen.begin(), seen.end(), key) == seen.end())
            seen.push_back(key);
        else if (std::find(m_repeatedStretches.begin(), m_repeatedStretches.end(), key) == m_repeatedStretches.end())
            m_repeatedStretches.push_back(key);
    }
}

SdlRenderBackend::Scratch* SdlRenderBackend::keptStretch(const StretchKey& key, bool seeThrough)
{
    for (Scratch& scratch : m_scratch)
        if (scratch.valid && scratch.key == key && scratch.seeThrough == seeThrough)
            return &scratch;
    return nullptr;
}

SdlRenderBackend::Scratch& SdlRenderBackend::scratchForNewStretch(const Scratch* taken)
{
    // Lower is better: empty, then holding nothing the frame needs, then drawn longest ago.
    auto rank = [&](const Scratch& s) {
        const bool needed = std::find(m_frameStretches.begin(), m_frameStretches.end(), s.key) != m_frameStretches.end();
        return std::tuple {s.valid, s.valid && needed, s.drawnIn};
    };
    Scratch* best = nullptr;
    for (Scratch& scratch : m_scratch)
        if (&scratch != taken && (!best || rank(scratch) < rank(*best)))
            best = &scratch;
    return *best;
}

void SdlRenderBackend::forgetStretches(TextureId texture)
{
    for (Scratch& scratch : m_scratch)
        if (scratch.key.texture == texture)
            scratch.valid = false;
}

bool SdlRenderBackend::drawStretched(const TextureEntry& entry, const StretchKey& key, const SDL_Rect& target,
                                     SDL_Color tint, bool opaqueDraw)
{
    Scratch* scratch = keptStretch(key, !entry.opaque);
    if (scratch && scratch->drawnIn == m_frame) {
        ++m_stats.sharedStretches;
    } else if (scratch) {
        if (scratch->madeIn != m_frame)
            ++m_stats.keptStretches;
    } else {
        // An opaque picture drawn once is stretched straight onto the frame: a scratch would only add a copy.
        if (opaqueDraw && std::find(m_repeatedStretches.begin(), m_repeatedStretches.end(), key) == m_repeatedStretches.end())
            return false;
        std::vector<StretchJob> job {{&scratchForNewStretch(), &entry, key, !entry.opaque}};
        if (!beginStretch(job.front()))
            return false;
        runStretches(job);
        endStretch(job.front());
    }
    scratch = keptStretch(key, !entry.opaque);
    if (!scratch)
        return false;
    scratch->drawnIn = m_frame;
    SDL_SetTextureColorMod(scratch->texture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(scratch->texture, tint.a);
    if (opaqueDraw) {
        SDL_SetTextureBlendMode(scratch->texture, SDL_BLENDMODE_NONE);
        SDL_Rect whole {0, 0, key.width, key.height};
        SDL_RenderCopy(m_renderer, scratch->texture, &whole, &target);
        return true;
    }
    SDL_SetTextureBlendMode(scratch->texture, SDL_BLENDMODE_BLEND);
    for (const SDL_Rect& band : scratch->visible) {
        SDL_Rect to {target.x + band.x, target.y + band.y, band.w, band.h};
        SDL_RenderCopy(m_renderer, scratch->texture, &band, &to);
    }
    return true;
}

bool SdlRenderBackend::beginStretch(StretchJob& job)
{
    Scratch& scratch = *job.scratch;
    // Copies already queued from this scratch must land before it is rewritten.
    SDL_RenderFlush(m_renderer);
    scratch.valid = false;
    if (!fitScratch(scratch, job.key.width, job.key.height))
        return false;
    void* sourcePixels = nullptr;
    int sourcePitch = 0;
    if (SDL_LockTexture(job.entry->texture, nullptr, &sourcePixels, &sourcePitch) != 0)
        return false;
    void* pixels = nullptr;
    if (SDL_LockTexture(scratch.texture, nullptr, &pixels, &job.pitch) != 0) {
        SDL_UnlockTexture(job.entry->texture);
        return false;
    }
    job.sourcePitch = sourcePitch;
    job.source = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(sourcePixels) +
                                                        static_cast<size_t>(job.key.source.y) * static_cast<size_t>(sourcePitch)) +
                 job.key.source.x;
    job.pixels = static_cast<std::uint32_t*>(pixels);
    return true;
}

bool SdlRenderBackend::fitScratch(Scratch& scratch, int width, int height)
{
    if (scratch.texture && scratch.width >= width && scratch.height >= height)
        return true;
    if (scratch.texture)
        SDL_DestroyTexture(scratch.texture);
    scratch.valid = false;
    ++m_stats.madeScratches;
    scratch.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    scratch.width = scratch.texture ? width : 0;
    scratch.height = scratch.texture ? height : 0;
    if (!scratch.texture)
        return false;
    SDL_SetTextureScaleMode(scratch.texture, SDL_ScaleModeNearest);
    return true;
}

void SdlRenderBackend::preparePictureDraw(const Rect& canvas)
{
    if (m_stretching != Stretching::Shared || !m_software)
        return;
    refreshGeometry();
    const Rect p = m_box.toPixels(canvas);
    const SDL_Rect target = snap(p.x, p.y, p.x + p.w, p.y + p.h);
    // What stretchKey would refuse is drawn straight and needs no scratch.
    if (target.w * target.h < kMinStretchArea || target.w > m_box.outputWidth || target.h > m_box.outputHeight)
        return;
    const int width = std::min(target.w + kScratchSlack, m_box.outputWidth);
    const int height = std::min(target.h + kScratchSlack, m_box.outputHeight);
    for (Scratch& scratch : m_scratch)
        (void)fitScratch(scratch, width, height);
}

void SdlRenderBackend::runStretches(std::vector<StretchJob>& jobs)
{
    // Each job in bands of whole kBandRows rows, so that a visible band never spans two of them.
    struct Band {
        const StretchJob* job;
        const LinearStretch* stretch;
        int from, to;
        std::vector<SDL_Rect> visible;
    };
    std::vector<LinearStretch> stretches;
    stretches.reserve(jobs.size());
    std::vector<Band> bands;
    for (const StretchJob& job : jobs) {
        stretches.emplace_back(job.key.source.w, job.key.source.h, job.key.width, job.key.height);
        const int groups = (job.key.height + kBandRows - 1) / kBandRows;
        const int count = std::min(kStretchThreads, groups);
        for (int b = 0; b < count; ++b)
            bands.push_back({&job, &stretches.back(), std::min(job.key.height, groups * b / count * kBandRows),
                             std::min(job.key.height, groups * (b + 1) / count * kBandRows), {}});
    }
    // Pixels only, each band on memory of its own: the scratch's rows [from, to).
    auto make = [](Band& band) {
        const StretchJob& job = *band.job;
        if (!job.seeThrough) {
            band.stretch->rows(job.source, job.sourcePitch, job.pixels, job.pitch, band.from, band.to);
            return;
        }
        std::vector<LinearStretch::Span> computed;
        band.stretch->sparseRows(job.source, job.sourcePitch, job.pixels, job.pitch, band.from, band.to, &computed);
        // Cut to the columns between the first and the last pixel with alpha of its rows; outside the
        // computed spans every pixel is 0.
        for (int top = band.from; top < band.to; top += kBandRows) {
            const int bottom = std::min(band.to, top + kBandRows);
            int left = job.key.width, right = 0;
            for (int y = top; y < bottom; ++y) {
                const LinearStretch::Span& span = computed[static_cast<size_t>(y - band.from)];
                const auto* row = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(job.pixels) +
                                                                         static_cast<size_t>(y) * static_cast<size_t>(job.pitch));
                for (int x = span.from; x < std::min(span.to, left); ++x)
                    if (row[x] >> 24) {
                        left = x;
                        break;
                    }
                for (int x = span.to; x > std::max(span.from, right); --x)
                    if (row[x - 1] >> 24) {
                        right = x;
                        break;
                    }
            }
            if (right > left)
                band.visible.push_back({left, top, right - left, bottom - top});
        }
    };
    // Taken in turn by this thread and the frame workers.
    workers().runPieces(static_cast<int>(bands.size()), kStretchThreads - 1,
                        [&](int b) { make(bands[static_cast<size_t>(b)]); });
    for (StretchJob& job : jobs) {
        Scratch& scratch = *job.scratch;
        scratch.visible.clear();
        if (!job.seeThrough)
            scratch.visible.push_back({0, 0, job.key.width, job.key.height});
        for (const Band& band : bands)
            if (band.job == &job)
                scratch.visible.insert(scratch.visible.end(), band.visible.begin(), band.visible.end());
    }
}

void SdlRenderBackend::endStretch(StretchJob& job)
{
    SDL_UnlockTexture(job.scratch->texture);
    SDL_UnlockTexture(job.entry->texture);
    Scratch& scratch = *job.scratch;
    scratch.key = job.key;
    scratch.seeThrough = job.seeThrough;
    scratch.madeIn = m_frame;
    scratch.drawnIn = 0;
    scratch.valid = true;
    ++m_stats.stretches;
}

void SdlRenderBackend::prepareStretches(const std::vector<DrawCommand>& commands)
{
    m_frameStretches.clear();
    if (m_stretching != Stretching::Shared || !m_software)
        return;
    // The stretches drawStretched would make, in the order it would make them, as many as there are
    // scratches: what is hidden, clear or drawn straight onto the frame is left out.
    std::vector<StretchJob> jobs;
    const Affine canvasToPixels = m_box.canvasToPixels();
    for (size_t i = 0; i < commands.size() && m_frameStretches.size() < std::size(m_scratch); ++i) {
        const DrawCommand& command = commands[i];
        if (command.kind != DrawKind::Texture || toSdl(command.color).a == 0 || command.local.w == 0 || command.local.h == 0)
            continue;
        auto found = m_textures.find(command.texture);
        if (found == m_textures.end())
            continue;
        m_laterFrom = i + 1;
        if (hiddenByLater(command))
            continue;
        settle(found->second); // its pixels are needed now (and whether it is opaque)
        StretchKey key;
        bool opaqueDraw = false;
        if (!stretchKey(command, canvasToPixels * command.transform, key, opaqueDraw))
            continue;
        if (opaqueDraw && std::find(m_repeatedStretches.begin(), m_repeatedStretches.end(), key) == m_repeatedStretches.end())
            continue;
        if (std::find(m_frameStretches.begin(), m_frameStretches.end(), key) != m_frameStretches.end())
            continue;
        m_frameStretches.push_back(key);
        // One texture is locked once at a time: a second stretch of it waits for its draw.
        if (!keptStretch(key, !found->second.opaque) &&
            std::none_of(jobs.begin(), jobs.end(), [&](const StretchJob& j) { return j.key.texture == key.texture; }))
            jobs.push_back({nullptr, &found->second, key, !found->second.opaque});
    }
    m_laterFrom = 0;
    static_assert(std::extent_v<decltype(m_scratch)> == 2, "a frame prepares at most two stretches, each into a scratch of its own");
    std::vector<StretchJob> begun;
    for (StretchJob& job : jobs) {
        job.scratch = &scratchForNewStretch(jobs.front().scratch);
        if (beginStretch(job))
            begun.push_back(job);
    }
    if (begun.empty())
        return;
    runStretches(begun);
    for (StretchJob& job : begun)
        endStretch(job);
}

void SdlRenderBackend::drawSolid(const DrawCommand& command, const Affine& toPixels, SDL_Color tint)
{
    if (!isAxisAligned(toPixels)) {
        drawQuad(nullptr, toPixels, command.local, {0, 0, 1, 1}, tint);
        return;
    }
    PixelBox box = pixelBox(toPixels, command.local);
    fillRect(snap(box.left, box.top, box.right, box.bottom), tint);
}

void SdlRenderBackend::drawRoundedRect(const DrawCommand& command, const Affine& toPixels, SDL_Color tint)
{
    float radius = std::max(0.f, command.radius * m_box.scale);
    if (!isAxisAligned(toPixels)) {
        drawMaskShape(command, toPixels, tint);
        return;
    }
    PixelBox box = pixelBox(toPixels, command.local);
    SDL_Rect rect = snap(box.left, box.top, box.right, box.bottom);
    int r = std::min({static_cast<int>(std::lround(radius)), rect.w / 2, rect.h / 2});
    if (r <= 0) {
        fillRect(rect, tint);
        return;
    }
    // Nine-slice: the corners come from one cached circle of radius r (its four quadrants), the rest
    // is three plain fills. The pieces tile without overlap, so translucent panels blend evenly, and an
    // animated panel size costs no new mask.
    SDL_Texture* circle = shapeMask({ShapeMask::RoundedRect, 2 * r, 2 * r, 4 * r}, tint);
    if (!circle) {
        fillRect(rect, tint);
        return;
    }
    int right = rect.x + rect.w - r, bottom = rect.y + rect.h - r;
    const SDL_Rect corners[4][2] = {
        {{0, 0, r, r}, {rect.x, rect.y, r, r}},
        {{r, 0, r, r}, {right, rect.y, r, r}},
        {{0, r, r, r}, {rect.x, bottom, r, r}},
        {{r, r, r, r}, {right, bottom, r, r}},
    };
    for (const auto& [source, target] : corners)
        SDL_RenderCopy(m_renderer, circle, &source, &target);
    fillRect({rect.x + r, rect.y, rect.w - 2 * r, rect.h}, tint);
    fillRect({rect.x, rect.y + r, r, rect.h - 2 * r}, tint);
    fillRect({right, rect.y + r, r, rect.h - 2 * r}, tint);
}

// The software renderer modulates a blit pixel by pixel in a slow generic loop, and every change of
// a shared mask's colour rebuilds its blit set-up; a mask made in the shape's own colour blends through
// its fast per-pixel-alpha path instead. A GPU modulates for free, so there the one white mask serves.
SDL_Texture* SdlRenderBackend::shapeMask(ShapeKey key, SDL_Color tint)
{
    bool coloured = m_software;
    if (coloured)
        key.tint = std::uint32_t {tint.a} << 24 | std::uint32_t {tint.r} << 16 | std::uint32_t {tint.g} << 8 | tint.b;
    SDL_Texture* mask = m_masks->mask(key);
    if (!mask)
        return nullptr;
    if (coloured) {
        SDL_SetTextureColorMod(mask, 255, 255, 255);
        SDL_SetTextureAlphaMod(mask, 255);
    } else {
        SDL_SetTextureColorMod(mask, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(mask, tint.a);
    }
    SDL_SetTextureBlendMode(mask, SDL_BLENDMODE_BLEND);
    return mask;
}

void SdlRenderBackend::drawMaskShape(const DrawCommand& command, const Affine& toPixels, SDL_Color tint)
{
    ShapeMask kind = command.kind == DrawKind::Ring          ? ShapeMask::Ring
                     : command.kind == DrawKind::RoundedRect ? ShapeMask::RoundedRect
                                                             : ShapeMask::Ellipse;
    int radius = static_cast<int>(std::lround(std::max(0.f, command.radius * m_box.scale) * 4));
    if (isAxisAligned(toPixels)) {
        PixelBox box = pixelBox(toPixels, command.local);
        SDL_Rect target = snap(box.left, box.top, box.right, box.bottom);
        SDL_Texture* mask = shapeMask({kind, target.w, target.h, radius}, tint);
        if (!mask)
            return;
        SDL_RenderCopy(m_renderer, mask, nullptr, &target);
        return;
    }
    // Rotated or sheared: a mask at the size of the quad's sides, mapped onto the quad.
    float sideX = toPixels.applyVector({command.local.w, 0}).length();
    float sideY = toPixels.applyVector({0, command.local.h}).length();
    int width = static_cast<int>(std::lround(sideX)), height = static_cast<int>(std::lround(sideY));
    SDL_Texture* mask = m_masks->mask({kind, width, height, radius});
    if (mask)
        drawQuad(mask, toPixels, command.local, {0, 0, 1, 1}, tint);
}

// =============================================================================================
// Screenshots; input and system services are handed on
// =============================================================================================

Status SdlRenderBackend::saveScreenshot(const std::filesystem::path& file)
{
    if (!m_drewFrame)
        return Status::failure("no frame has been drawn yet to save as '" + file.string() + "'");
    refreshGeometry();
    // The software renderer's surface still holds the presented frame; GL's back buffer does not
    // after a present, so the frame is drawn again (same commands, same pixels) and read unpresented.
    if (!m_software || m_frameWidth != m_box.outputWidth || m_frameHeight != m_box.outputHeight)
        render(m_lastCommands, m_lastClear);
    int width = m_box.outputWidth, height = m_box.outputHeight;
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0)
        return Status::failure("cannot read the frame for '" + file.string() + "': " + SDL_GetError());
    return PngWriter::writeRgb(file, pixels.data(), width, height, width * 4);
}

void SdlRenderBackend::pollEvents(std::vector<InputEvent>& out) { m_events.poll(out); }

void SdlRenderBackend::waitForEvents(double seconds)
{
    if (m_window->headless()) {
        RenderBackend::waitForEvents(seconds);
        return;
    }
    SDL_WaitEventTimeout(nullptr, std::max(0, static_cast<int>(seconds * 1000)));
}

bool SdlRenderBackend::openUrl(const std::string& url) { return m_urls.open(url); }

void SdlRenderBackend::setClipboardText(const std::string& text) { m_clipboard.setText(text); }

} // namespace spotdiff
