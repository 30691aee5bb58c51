#pragma once
// The boundary between the engine and the machine's window, pixels, sound and input. The engine walks
// the scene tree, turns it into DrawCommands in canvas units and hands them over once a frame; the
// back end (src/platform/sdl) turns them into pixels and turns the machine's input into InputEvents.
// Nothing above this boundary includes SDL.
#include "Geometry.h"
#include "Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace spotdiff {

inline constexpr float kCanvasWidth = 1080.f;
inline constexpr float kCanvasHeight = 1920.f;

using TextureId = std::uint32_t; // 0 is "no texture"

struct TextureInfo {
    TextureId id = 0;
    int width = 0;  // pixels of the decoded picture; for text, canvas units
    int height = 0;
};

enum class DrawKind : std::uint8_t {
    Texture,     // a picture or text texture, tinted by color
    Solid,       // a plain rectangle
    RoundedRect, // radius in canvas units
    Ellipse,     // fills the local rectangle
    Ring,        // an ellipse outline, radius = line width in canvas units
};

struct DrawCommand {
    DrawKind kind = DrawKind::Solid;
    Affine transform;          // local units -> canvas units (y-up)
    Rect local;                // the quad in local units
    Color color;               // tint with the final opacity already multiplied in
    TextureId texture = 0;
    Rect uv {0, 0, 1, 1};      // source rectangle in 0..1 texture coordinates (y-down, as textures are)
    float radius = 0;
    bool clipped = false;
    Rect clip;                 // canvas units (y-up), axis-aligned; only when clipped
    bool operator==(const DrawCommand&) const = default;
};

// One run of text in one colour; markup has already been split into runs by the engine.
struct TextRun {
    std::string utf8;
    Color color;
};

enum class TextAlign : std::uint8_t { Left, Center, Right };

struct TextRequest {
    std::vector<TextRun> runs;
    float size = 40;           // canvas units (the height of a line of text)
    bool bold = false;
    float wrapWidth = 0;       // canvas units; 0 = no wrapping
    TextAlign align = TextAlign::Center;
};

struct InputEvent {
    enum class Type : std::uint8_t { PointerDown, PointerMove, PointerUp, Wheel, KeyDown, Quit, Resized };
    Type type = Type::PointerMove;
    int pointer = 0;   // 0 = mouse; touches get 1, 2, ... by finger
    Vec2 position;     // canvas units (y-up)
    float wheel = 0;   // wheel notches, positive = away from the player (zoom in)
    std::string key;   // SDL key name for KeyDown ("Escape", "W", ...)
    int tapCount = 1;  // PointerDown: 2 for the second press of a double tap (set by Input::feed)
};

enum class WindowMode : std::uint8_t { Windowed, Headless };

struct PictureHint {
    int maxWidth = 0; // 0 = full size; otherwise the decoder may decode at a smaller power-of-two scale
    int maxHeight = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // Pictures. Decoding happens on the calling thread; the texture lives until released.
    virtual Result<TextureInfo> loadPicture(const std::filesystem::path& file, PictureHint hint = {}) = 0;
    // Several pictures that are shown together, one result per file in order. A back end may decode
    // them side by side on threads of its own; the textures are always made on the calling thread.
    // A texture may come back while its pixels are still decoding: the back end waits for them when
    // the texture is first drawn, and a fault found only in the pixels (the header was sound) is
    // logged then and leaves the picture clear.
    virtual std::vector<Result<TextureInfo>> loadPictures(const std::vector<std::filesystem::path>& files,
                                                          PictureHint hint = {})
    {
        std::vector<Result<TextureInfo>> out;
        out.reserve(files.size());
        for (const auto& file : files)
            out.push_back(loadPicture(file, hint));
        return out;
    }
    // Makes ready, ahead of time, what loading these pictures together will need (a back end may make
    // textures of their sizes and keep them for them, and decode the pictures once to have its
    // decoders ready), so that the frame that later shows pictures like them does not pay for it.
    // Nothing is shown; a file it cannot read is passed over.
    virtual void preparePictures(const std::vector<std::filesystem::path>& files, PictureHint hint = {})
    {
        (void)files;
        (void)hint;
    }
    // Makes ready, ahead of time, what drawing a picture scaled into this rect of the canvas will need
    // (a back end that stretches pictures through memory of its own may make it now), so that the
    // frame that first draws one there does not pay for it.
    virtual void preparePictureDraw(const Rect& canvas) { (void)canvas; }
    virtual Result<TextureInfo> textureFromPixels(const std::uint8_t* rgba, int width, int height) = 0;
    virtual TextureInfo renderText(const TextRequest& request) = 0;
    virtual void releaseTexture(TextureId id) = 0;

    // One frame: clear, draw the list in order, show it.
    virtual void drawFrame(const std::vector<DrawCommand>& commands, Color clear) = 0;
    // The same, unless the frame would show exactly what is shown already: the list and clear colour
    // of the last frame drawn, with no texture made, changed or released since and the output not
    // exposed or resized. True when it drew.
    virtual bool drawFrameIfChanged(const std::vector<DrawCommand>& commands, Color clear)
    {
        drawFrame(commands, clear);
        return true;
    }
    // Writes a PNG of exactly what the last drawFrame produced.
    virtual Status saveScreenshot(const std::filesystem::path& file) = 0;

    // Machine input since the last call, converted to canvas units.
    virtual void pollEvents(std::vector<InputEvent>& out) = 0;
    // Returns when the machine has input for pollEvents or after that many seconds, whichever is first.
    virtual void waitForEvents(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

    // Output size in pixels (the letterboxed canvas is fitted into it).
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;
    virtual std::string description() const = 0; // e.g. "software 540x960"

    // System services the window system gives.
    virtual bool openUrl(const std::string& url) = 0;
    virtual void setClipboardText(const std::string& text) = 0;

    // Runs on the frame thread each time a frame has been drawn, right before it is shown.
    void setBeforePresent(std::function<void()> hook) { m_beforePresent = std::move(hook); }

protected:
    void beforePresent() const
    {
        if (m_beforePresent)
            m_beforePresent();
    }

private:
    std::function<void()> m_beforePresent;
};

struct BackendOptions {
    WindowMode mode = WindowMode::Windowed;
    int windowWidth = 540;
    int windowHeight = 960;
    std::string title = "Spotdiff";
    std::filesystem::path icon; // PNG set as the window's icon; none when empty or unreadable
};

// Made by src/platform/sdl. Fails with a readable message when no window can be made.
Result<std::unique_ptr<RenderBackend>> createSdlBackend(const BackendOptions& options);

// Sound. Every call is harmless when there is no audio device.
using ClipId = std::uint32_t;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual ClipId loadClip(const std::filesystem::path& file) = 0; // 0 when it cannot be loaded
    virtual void playClip(ClipId clip, float volume) = 0;
    virtual void playMusic(const std::filesystem::path& file, float volume) = 0; // loops
    virtual void stopMusic() = 0;
    virtual void setMusicPaused(bool paused) = 0;
    virtual bool hasDevice() const = 0;
};

std::unique_ptr<AudioBackend> createSdlAudio();

} // namespace spotdiff
