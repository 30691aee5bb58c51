#pragma once
// The SDL2 drawing behind RenderBackend: pictures and texts as textures, the frame's draw list
// turned into pixels on the canvas letterboxed into the output, screenshots. The window (or the
// headless frame) is SdlWindow's, the input SdlEventPump's, the browser and the clipboard
// SdlUrlOpener's and SdlClipboard's; this class hands the RenderBackend calls on to them.
#include "platform/RenderBackend.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/FrameWorkers.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/SdlClipboard.h"
#include "platform/sdl/SdlEventPump.h"
#include "platform/sdl/SdlUrlOpener.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/ShapeMaskCache.h"

#include <SDL.h>

#include <future>
#include <memory>
#include <unordered_map>

namespace spotdiff {

class SdlRenderBackend final : public RenderBackend {
public:
    static Result<std::unique_ptr<RenderBackend>> create(const BackendOptions& options);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    Result<TextureInfo> loadPicture(const std::filesystem::path& file, PictureHint hint) override;
    // Each file decodes straight into its texture's memory: the first on the calling thread, each
    // other one on a thread of its own, which its texture's first use waits for.
    std::vector<Result<TextureInfo>> loadPictures(const std::vector<std::filesystem::path>& files,
                                                  PictureHint hint) override;
    // Decodes the files once into textures kept as spares (SDL makes and zeroes new textures, 2 ms for a
    // level's picture, off the frame that opens it), warming the workers and decoders on the way.
    // Also readies the inflate buffer of an RGBA PNG of each size (a downloaded level's layer).
    void preparePictures(const std::vector<std::filesystem::path>& files, PictureHint hint) override;
    void preparePictureDraw(const Rect& canvas) override;
    Result<TextureInfo> textureFromPixels(const std::uint8_t* rgba, int width, int height) override;
    TextureInfo renderText(const TextRequest& request) override;
    void releaseTexture(TextureId id) override;

    void drawFrame(const std::vector<DrawCommand>& commands, Color clear) override;
    bool drawFrameIfChanged(const std::vector<DrawCommand>& commands, Color clear) override;
    Status saveScreenshot(const std::filesystem::path& file) override;

    void pollEvents(std::vector<InputEvent>& out) override;
    void waitForEvents(double seconds) override;

    int outputWidth() const override { return m_box.outputWidth; }
    int outputHeight() const override { return m_box.outputHeight; }
    std::string description() const override;

    // Headless, these only log: a scripted run must not open browsers or overwrite the clipboard.
    bool openUrl(const std::string& url) override;
    void setClipboardText(const std::string& text) override;

    // The colour of the bars around a letterboxed canvas.
    static constexpr SDL_Color kBarColor {18, 18, 22, 255};

    // Occlusion culling (see render) is on by default; tests and benchmarks turn it off to draw the
    // same list the plain way and compare.
    enum class Occlusion : std::uint8_t { Cull, DrawAll };
    void setOcclusion(Occlusion occlusion) { m_occlusion = occlusion; }
    // Big scaled pictures are stretched once into a scratch texture and copied from it (see
    // drawStretched); Direct hands every one to SDL to scale straight onto the frame.
    enum class Stretching : std::uint8_t { Shared, Direct };
    void setStretching(Stretching stretching) { m_stretching = stretching; }
    struct FrameStats {
        int skipped = 0;         // commands left out as wholly covered by later opaque draws
        int splitFills = 0;      // times a fill was cut around a later opaque draw
        int stretches = 0;       // big pictures stretched into a scratch texture
        int sharedStretches = 0; // draws served by a stretch the frame drew before
        int keptStretches = 0;   // first draws in the frame served by a stretch kept from an earlier frame
        int madeScratches = 0;   // scratch textures made (or made larger) for the frame's stretches
    };
    const FrameStats& lastFrameStats() const { return m_stats; }

private:
    explicit SdlRenderBackend(std::unique_ptr<SdlWindow> window);
    void refreshGeometry();

    struct TextureEntry {
        SDL_Texture* texture = nullptr;
        int width = 0; // pixels
        int height = 0;
        bool opaque = false;
        bool streaming = false; // its pixels can be read through SDL_LockTexture (software renderer)
        bool picture = false;   // made by loadPictures: kept as a spare when released
        TextureId id = 0;
        // While valid, a thread is still decoding into the locked texture (see loadPictures).
        std::future<Result<bool>> decoding;
    };
    // Waits for a pending picture's pixels and unlocks its texture; nothing reads or frees a texture
    // before this.
    FrameWorkers& workers();
    void settle(TextureEntry& entry);
    // A released picture's texture, for the next picture of the same size (a level's picture and
    // layer share one size): no new texture for SDL to make and zero, no fresh pages to fault in.
    // The decoder overwrites every pixel. At most kMaxSpares are kept, the largest.
    SDL_Texture* takeSpare(int width, int height);
    void keepSpare(SDL_Texture* texture, int width, int height);
    struct Spare {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };
    std::vector<Spare> m_spares;
    static constexpr size_t kMaxSpares = 4;
    Result<TextureInfo> addTexture(const std::uint32_t* argb, int width, int height, bool opaque);
    TextureInfo registerTexture(SDL_Texture* texture, int width, int height, bool opaque, bool streaming = false);

    void render(const std::vector<DrawCommand>& commands, Color clear);
    void draw(const DrawCommand& command);
    void drawTexture(const DrawCommand& command, const Affine& toPixels, SDL_Color tint);
    void drawSolid(const DrawCommand& command, const Affine& toPixels, SDL_Color tint);
    void drawRoundedRect(const DrawCommand& command, const Affine& toPixels, SDL_Color tint);
    void drawMaskShape(const DrawCommand& command, const Affine& toPixels, SDL_Color tint);
    // The mask of a shape ready to blit in tint.
    SDL_Texture* shapeMask(ShapeKey key, SDL_Color tint);
    // Any quad under any affine, textured or not.
    void drawQuad(SDL_Texture* texture, const Affine& toPixels, const Rect& local, const Rect& uv, SDL_Color tint);
    void fillRect(const SDL_Rect& rect, SDL_Color color);
    void setClip(const SDL_Rect& clip);
    // The pixels a command may touch: the canvas, narrowed by the command's own clip.
    SDL_Rect commandClip(const DrawCommand& command) const;
    struct PixelFlip {
        bool flipX = false;
        bool flipY = false;
    };
    // Where an axis-aligned texture command lands and which part of the texture it shows.
    bool textureTarget(const DrawCommand& command, const Affine& toPixels, const TextureEntry& entry, SDL_Rect& source,
                       SDL_Rect& target, PixelFlip& flip) const;

    // Occlusion (see render): opaque axis-aligned draws of at least kMinOccluderArea pixels, with
    // the pixels they overwrite; earlier commands wholly under a later one are skipped, and fills
    // leave out what a later one covers.
    struct Occluder {
        SDL_Rect rect;
        size_t index; // in the frame's command list
    };
    static constexpr int kMinOccluderArea = 128 * 128;
    void findOccluders(const std::vector<DrawCommand>& commands);
    bool hiddenByLater(const DrawCommand& command) const;
    void fillVisible(const SDL_Rect& rect, SDL_Color color, size_t from);
    std::vector<Occluder> m_occluders;
    Occlusion m_occlusion = Occlusion::Cull;
    FrameStats m_stats;

    // Stretching (see drawStretched). A stretch stays valid across frames while its key holds: a
    // texture's pixels never change under its id once it has settled, and whatever could change them
    // (settling, releasing the texture, the renderer losing its textures, remaking the scratch)
    // forgets the stretches made from it.
    struct StretchKey {
        TextureId texture = 0;
        SDL_Rect source {};
        int width = 0; // pixels of the target
        int height = 0;
        bool operator==(const StretchKey& o) const
        {
            return texture == o.texture && SDL_RectEquals(&source, &o.source) && width == o.width && height == o.height;
        }
    };
    struct Scratch {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        StretchKey key;
        bool valid = false;
        bool seeThrough = false;       // stretched from a picture that is not opaque: visible was looked for
        std::uint64_t madeIn = 0;      // the frame that made the stretch
        std::uint64_t drawnIn = 0;     // the last frame that drew it
        std::vector<SDL_Rect> visible; // bands of the stretch that hold any pixel with alpha
    };
    static constexpr int kMinStretchArea = 256 * 256;
    // Extra pixels a prepared scratch gets on each axis, so that the rounding of the rect it is
    // prepared for does not make the first stretch into it make a new one.
    static constexpr int kScratchSlack = 2;
    // Makes the scratch at least width x height (a larger one serves a smaller stretch from its top
    // left corner, so a smaller picture drawn in between does not make the next large one pay again).
    bool fitScratch(Scratch& scratch, int width, int height);
    static constexpr int kBandRows = 8;
    // The stretch a texture command needs when drawn through a scratch; false when it draws directly.
    bool stretchKey(const DrawCommand& command, const Affine& toPixels, StretchKey& key, bool& opaqueDraw) const;
    void findRepeatedStretches(const std::vector<DrawCommand>& commands);
    bool drawStretched(const TextureEntry& entry, const StretchKey& key, const SDL_Rect& target, SDL_Color tint,
                       bool opaqueDraw);
    Scratch* keptStretch(const StretchKey& key, bool seeThrough);
    // The scratch a new stretch goes into: one that holds none of the frame's stretches, else the
    // one drawn longest ago.
    Scratch& scratchForNewStretch(const Scratch* taken = nullptr);
    void forgetStretches(TextureId texture);
    // A stretch in three steps, so that the frame's stretches can be made in bands of rows on
    // several threads: begin and end (locking, SDL calls) on this thread, the bands (pixels only) on any.
    struct StretchJob {
        Scratch* scratch = nullptr;
        const TextureEntry* entry = nullptr;
        StretchKey key;
        bool seeThrough = false; // computed only where the source is not clear; visible bands looked for
        const std::uint32_t* source = nullptr; // the key's source rect's first pixel
        int sourcePitch = 0;
        std::uint32_t* pixels = nullptr; // the scratch's
        int pitch = 0;
    };
    bool beginStretch(StretchJob& job);
    void endStretch(StretchJob& job);
    // Makes the jobs' stretches (begun), their rows in bands on up to kStretchThreads threads (this one
    // and frame workers); each job's scratch then holds its key.
    void runStretches(std::vector<StretchJob>& jobs);
    static constexpr int kStretchThreads = 4;
    // The frame's stretches (one per scratch at most) that no scratch holds yet, made before its first
    // draw; those drawn later find them made.
    void prepareStretches(const std::vector<DrawCommand>& commands);
    Stretching m_stretching = Stretching::Shared;
    std::vector<StretchKey> m_repeatedStretches; // opaque stretches the frame needs more than once
    Scratch m_scratch[2];
    std::vector<StretchKey> m_frameStretches; // the stretches prepareStretches found the frame to need
    std::uint64_t m_frame = 0;                // frames rendered
    size_t m_laterFrom = 0; // occluders from this command index on are drawn after the current one

    std::unique_ptr<SdlWindow> m_window;
    SDL_Renderer* m_renderer = nullptr; // the window's
    bool m_software = true;             // the window's renderer draws in software
    int m_imageFormats = 0; // SDL_image readers set up by create()
    SdlEventPump m_events;
    SdlUrlOpener m_urls;
    SdlClipboard m_clipboard;

    Letterbox m_box;
    std::unique_ptr<ShapeMaskCache> m_masks;
    std::unique_ptr<FontLibrary> m_fonts;
    std::unique_ptr<FrameWorkers> m_workers; // made with the first picture to decode

    std::unordered_map<TextureId, TextureEntry> m_textures;
    TextureId m_nextId = 1;

    // The last frame, replayed for a screenshot when the renderer's buffer cannot be read after
    // presenting (GL) or the window changed size since.
    std::vector<DrawCommand> m_lastCommands;
    Color m_lastClear;
    bool m_drewFrame = false;
    bool m_contentChanged = false; // a texture made or released, or the window exposed, since the last frame
    int m_frameWidth = 0;
    int m_frameHeight = 0;

    SDL_Rect m_canvasClip {};
    SDL_Rect m_clip {};
    bool m_clipValid = false;
};

} // namespace spotdiff
