// A frame's preference writes commit behind the frame's work, and none is still syncing when the frame
// is shown or when frame() returns, whether the frame is drawn or not; writes between frames commit in
// the call.
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Scene.h"
#include "platform/Services.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace spotdiff {
namespace {

namespace fs = std::filesystem;

// Runs real engine frames whose step hook writes a rising number to a preference store in queue
// mode, then reads the file through a second, read-only opening to see whether the number has
// arrived. PresentRecorder takes that reading inside drawFrame, and the test takes it again after
// frame() returns. An unreadable store gives INT_MIN, which no expected level equals.
int storedInt(const fs::path& file, const std::string& key)
{
    auto opened = PreferenceStore::openReadOnly(file);
    return opened.ok() ? opened.value()->getInt(key) : INT_MIN;
}

// The headless SDL back end; at each frame's showing it writes down what the store has in the file.
class PresentRecorder final : public RenderBackend {
public:
    // Takes over the inner back end but only refers to the store, which must therefore outlive the
    // recorder.
    PresentRecorder(std::unique_ptr<RenderBackend> inner, PreferenceStore& store, fs::path file)
        : m_inner(std::move(inner)), m_store(store), m_file(std::move(file))
    {
    }
    int presents = 0;
    bool committingAtPresent = false;
    int storedAtPresent = INT_MIN;

    void drawFrame(const std::vector<DrawCommand>& commands, Color clear) override
    {
        m_inner->drawFrame(commands, clear);
        // The readings must follow beforePresent(); taken earlier, they could catch a commit that
        // is still allowed to be under way.
        beforePresent();
        ++presents;
        committingAtPresent = m_store.committing();
        storedAtPresent = storedInt(m_file, "CurrentLevel");
    }
    // From here on calls pass straight to the inner back end, so only drawFrame differs from using
    // it directly.
    Result<TextureInfo> loadPicture(const std::filesystem::path& file, PictureHint hint) override
    {
        return m_inner->loadPicture(file, hint);
    }
    Result<TextureInfo> textureFromPixels(const std::uint8_t* rgba, int width, int height) override
    {
        return m_inner->textureFromPixels(rgba, width, height);
    }
    TextureInfo renderText(const TextRequest& request) override { return m_inner->renderText(request); }
    void releaseTexture(TextureId id) override { m_inner->releaseTexture(id); }
    Status saveScreenshot(const std::filesystem::path& file) override { return m_inner->saveScreenshot(file); }
    void pollEvents(std::vector<InputEvent>& out) override { m_inner->pollEvents(out); }
    int outputWidth() const override { return m_inner->outputWidth(); }
    int outputHeight() const override { return m_inner->outputHeight(); }
    std::string description() const override { return m_inner->description(); }
    bool openUrl(const std::string& url) override { return m_inner->openUrl(url); }
    void setClipboardText(const std::string& text) override { m_inner->setClipboardText(text); }

private:
    std::unique_ptr<RenderBackend> m_inner;
    PreferenceStore& m_store;
    fs::path m_file;
};

// Clears the global pointer when the scope ends, even if a fatal assertion returns early. Declared
// after the store, it is destroyed first, so the services do not keep a pointer to a closed store.
struct StoreInServices {
    explicit StoreInServices(PreferenceStore& store) { Services::get().prefs = &store; }
    ~StoreInServices() { Services::get().prefs = nullptr; }
};

TEST(FrameWrites, AFramesWritesSyncBehindItAndAreDurableBeforeItIsShownAndWhenItEnds)
{
    setLogQuiet(true);
    struct Case {
        const char* what;
        bool headless; // headless frames are not drawn: the frame's end settles
    };
    for (const Case& c : {Case {"a drawn frame", false}, Case {"a frame not drawn", true}}) {
        SCOPED_TRACE(c.what);
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char folderName[] = "/tmp/spotdiff-frame-writes-XXXXXX";
        ASSERT_NE(::mkdtemp(folderName), nullptr);
        const fs::path folder = folderName, file = folder / "prefs.sqlite";
        {
            // The inner block closes the engine, back end and store before the folder under them
            // is removed.
            auto opened = PreferenceStore::open(file);
            ASSERT_TRUE(opened.ok()) << opened.error();
            PreferenceStore& store = *opened.value();
            store.setWriteMode(PreferenceStore::WriteMode::Queue);
            StoreInServices services(store);
            auto created = createSdlBackend({WindowMode::Headless});
            ASSERT_TRUE(created.ok()) << created.error();
            PresentRecorder backend(std::move(created.value()), store, file);
            Scene scene;
            scene.root().rect().sizeDelta = {1080, 1920};
            // The back end is passed in the headless case as well, so a count of 0 presents shows
            // that drawing was skipped, not that nothing could draw.
            Engine engine(scene, &backend, {.fixedStep = true, .headless = c.headless});

            int level = 0;
            bool committingAfterWrite = false;
            // The hook runs once a frame and raises the level first, so frame 2 must find 2 in the
            // file. A fatal assertion in here leaves only the lambda; the checks after frame()
            // still run.
            engine.setBeforeStep([&] {
                ASSERT_TRUE(store.setInt("CurrentLevel", ++level).ok());
                committingAfterWrite = store.committing();
            });
            for (int frame = 1; frame <= 3; ++frame) {
                engine.frame();
                EXPECT_TRUE(committingAfterWrite) << "frame " << frame << ": the write did not wait for its sync";
                EXPECT_FALSE(store.committing()) << "frame " << frame;
                EXPECT_EQ(storedInt(file, "CurrentLevel"), frame);
                if (!c.headless) {
                    EXPECT_EQ(backend.presents, frame);
                    EXPECT_FALSE(backend.committingAtPresent) << "frame " << frame << " was shown before its write was durable";
                    EXPECT_EQ(backend.storedAtPresent, frame);
                }
            }
            EXPECT_EQ(backend.presents, c.headless ? 0 : 3);

            // The store is still in queue mode, so committing at once here comes from being
            // outside a frame. The value 40 cannot be confused with the 1 to 3 the frames wrote.
            ASSERT_TRUE(store.setInt("CurrentLevel", 40).ok());
            EXPECT_FALSE(store.committing()) << "a write between frames commits in the call";
            EXPECT_EQ(storedInt(file, "CurrentLevel"), 40);
        }
        // The error_code form keeps a failed cleanup from throwing and failing a test that has
        // passed.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
}

} // namespace
} // namespace spotdiff
