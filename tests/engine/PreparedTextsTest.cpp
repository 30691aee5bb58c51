// A screen's texts made ahead of its first frame: once prepared, showing the screen rasterises none
// of them again, wrapped texts included, and a text changed since is made anew.
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneRenderer.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace spotdiff {
namespace {

// The headless SDL back end, with every text it is asked to rasterise written down.
class TextRecorder final : public RenderBackend {
public:
    // Takes ownership of the real back end, so the recorder is handed on in its place and the real
    // one lives as long as the recorder.
    explicit TextRecorder(std::unique_ptr<RenderBackend> inner) : m_inner(std::move(inner)) {}
    // Requests in the order they came, held as copies; a test may clear it to count from a given
    // moment.
    std::vector<TextRequest> rendered;

    TextureInfo renderText(const TextRequest& request) override
    {
        // Written down before it is passed on, so a request counts even when the real back end
        // fails to make a texture of it.
        rendered.push_back(request);
        return m_inner->renderText(request);
    }
    // From here down calls go straight to the real back end, so the scene gets real sizes and
    // textures and the recording changes nothing it sees.
    Result<TextureInfo> loadPicture(const std::filesystem::path& file, PictureHint hint) override
    {
        return m_inner->loadPicture(file, hint);
    }
    Result<TextureInfo> textureFromPixels(const std::uint8_t* rgba, int width, int height) override
    {
        return m_inner->textureFromPixels(rgba, width, height);
    }
    void releaseTexture(TextureId id) override { m_inner->releaseTexture(id); }
    void drawFrame(const std::vector<DrawCommand>& commands, Color clear) override { m_inner->drawFrame(commands, clear); }
    Status saveScreenshot(const std::filesystem::path& file) override { return m_inner->saveScreenshot(file); }
    void pollEvents(std::vector<InputEvent>& out) override { m_inner->pollEvents(out); }
    int outputWidth() const override { return m_inner->outputWidth(); }
    int outputHeight() const override { return m_inner->outputHeight(); }
    std::string description() const override { return m_inner->description(); }
    bool openUrl(const std::string& url) override { return m_inner->openUrl(url); }
    void setClipboardText(const std::string& text) override { m_inner->setClipboardText(text); }

private:
    std::unique_ptr<RenderBackend> m_inner;
};

Text& addText(GameObject& parent, const std::string& name, const std::string& text, float width, bool wrap = false)
{
    GameObject& o = parent.addChild(name);
    // With both anchors at one point the width is the size itself; with the anchors spread it is
    // added to the parent's span, so a negative width makes the text narrower than its parent.
    o.rect().sizeDelta = {width, 60};
    Text& t = o.addComponent<Text>();
    t.setText(text);
    t.setWrap(wrap);
    return t;
}

TEST(PreparedTexts, AScreenPreparedWhileHiddenRasterisesNothingWhenShownButWhatChanged)
{
    setLogQuiet(true);
    auto created = createSdlBackend({WindowMode::Headless});
    ASSERT_TRUE(created.ok()) << created.error();
    TextRecorder backend(std::move(created.value()));
    Scene scene;
    scene.root().rect().sizeDelta = {1080, 1920};
    GameObject& menu = scene.root().addChild("Menu");
    addText(menu, "Title", "Menu", 400);
    GameObject& screen = scene.root().addChild("Screen");
    GameObject& bar = screen.addChild("Bar");
    bar.rect().anchorMin = {0, 0};
    bar.rect().anchorMax = {1, 0}; // stretched across the screen: its texts' wrap width comes from the root
    bar.rect().sizeDelta = {-80, 200};
    addText(bar, "Caption", "Level 2", 300);
    Text& count = addText(bar, "Count", "0/5", 200);
    Text& help = addText(bar, "Help", "Find the five differences between the pictures before the time runs out", -40, true);
    help.gameObject().rect().anchorMin = {0, 0}; // as wide as the bar, less 40: wrapped at a width from the root down
    help.gameObject().rect().anchorMax = {1, 1};
    GameObject& later = bar.addChild("Later");
    later.setActive(false); // shown later by the game
    addText(later, "Bonus", "+10", 120);
    screen.setActive(false);

    std::vector<DrawCommand> commands;
    SceneRenderer renderer;
    renderer.build(scene, backend, commands);
    // One text so far: the hidden screen's four must not be made by drawing the menu, or the
    // preparing below would have nothing left to prove.
    ASSERT_EQ(backend.rendered.size(), 1u) << "only the shown menu's text";

    // Preparing takes the subtree and the back end but no renderer, so what it makes must be found
    // again later by a renderer it never met. The count goes from 1 to 5 with Caption, Count, Help
    // and Bonus.
    SceneRenderer::prepareTexts(screen, backend);
    EXPECT_EQ(backend.rendered.size(), 5u) << "every text under the screen, shown or not";

    // Emptied so that the checks below count just what showing the screen asks for.
    backend.rendered.clear();
    screen.setActive(true);
    menu.setActive(false);
    later.setActive(true);
    renderer.build(scene, backend, commands);
    EXPECT_TRUE(backend.rendered.empty()) << backend.rendered.size() << " texts rasterised again on showing the screen";
    // At least one command for each of the four texts: without this the empty list above would
    // also pass if nothing had been drawn.
    EXPECT_GE(commands.size(), 4u);

    count.setText("1/5");
    renderer.build(scene, backend, commands);
    // Must stop the test on failure, since the next line reads element 0. A count of one also
    // shows that the three unchanged texts were left alone.
    ASSERT_EQ(backend.rendered.size(), 1u);
    EXPECT_EQ(backend.rendered[0].runs.at(0).utf8, "1/5");
}

} // namespace
} // namespace spotdiff
