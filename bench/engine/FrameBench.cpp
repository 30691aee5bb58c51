// One frame of a busy screen (about 300 objects: a level grid with labels and badges), logic and
// render, headless — against the bare draw of the same draw list, which is what any engine must pay
// to put those pictures on screen. Run: bench_frame [rounds]
#include "platform/Engine.h"
#include "platform/Layout.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Services.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

using namespace spotdiff;

namespace {

// Five chapters of twenty levels give 100 buttons of three objects each, plus five chapter nodes
// and a background: 306 objects from the text. The name formula numbers the buttons without gaps,
// so c = 3, k = 7 gives btnLevel47; main looks them up by those names, 1 to 100.
const char* kScreen = R"({
  "templates": {
    "Level": {"name": "btnLevel{(c-1)*20+k}", "size": [180, 180], "pos": [0, 0],
              "image": {"color": "#FFFFFF", "shape": "round", "radius": 30}, "button": true,
              "children": [
                {"name": "Label", "anchor": "stretch", "text": {"text": "{(c-1)*20+k}", "size": 60, "bold": true, "color": "#333333"}},
                {"name": "Completed", "anchor": "top-right", "size": [50, 50], "image": {"color": "#44BB66", "shape": "ellipse"}}
              ]}
  },
  "objects": [
    {"name": "Background", "anchor": "stretch", "image": {"color": "#F4EFE6"}},
    {"name": "Chapter{c}", "repeat": {"var": "c", "from": 1, "count": 5}, "anchor": "stretch",
     "children": [{"use": "Level", "repeat": {"var": "k", "from": 1, "count": 20}}]}
  ]})";

// Reads the clock once around the whole batch, so the result is a mean per call and clock overhead
// is spread over the batch. frames must be above zero, as it is the divisor.
double secondsPerFrame(int frames, const std::function<void()>& body)
{
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

} // namespace

int main(int argc, char** argv)
{
    // An argument that is not a number reads as 0 and is raised to 1, so the medians below always
    // have a sample.
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    setLogQuiet(true);
    BackendOptions options;
    options.mode = WindowMode::Headless;
    auto backend = createSdlBackend(options);
    if (!backend.ok()) {
        std::fprintf(stderr, "%s\n", backend.error().c_str());
        return 1;
    }
    RenderBackend& render = *backend.value();
    Services::get().render = &render;
    {
        Scene scene;
        Layout layout(scene);
        // Both steps share one status: build runs only if the text loaded, and s then holds the
        // error of whichever step failed.
        if (Status s = layout.loadText(kScreen, "bench.json"); !s || !(s = layout.build())) {
            std::fprintf(stderr, "%s\n", s.error().c_str());
            return 1;
        }
        // Spread the buttons out in a grid, as a level selection would.
        int i = 0;
        // Five columns 200 apart and twenty rows 85 apart: n = 8 gives i = 7, so x = 0 and y =
        // 715. Rows are closer than the buttons' 180 height, so neighbouring rows overlap.
        for (int n = 1; n <= 100; ++n, ++i)
            if (GameObject* b = scene.find("btnLevel" + std::to_string(n)))
                b->rect().anchoredPosition = {static_cast<float>((i % 5) * 200 - 400), static_cast<float>(800 - (i / 5) * 85)};
        Engine engine(scene, &render, EngineOptions {true, true});
        std::vector<DrawCommand> commands;
        // Built after the buttons have moved, and only once: the bare draw replays this fixed list
        // with no scene work.
        engine.renderer().build(scene, render, commands);
        for (int warm = 0; warm < 30; ++warm) {
            engine.frame();
            engine.render();
        }
        std::printf("objects: %zu, draw commands: %zu\n", scene.objectCount(), commands.size());

        std::vector<double> frame, bare;
        const int frames = 300;
        for (int r = 0; r < rounds; ++r) {
            // Both batches run in every round, so a slow spell of the machine tends to hit both
            // sides of the ratio.
            frame.push_back(secondsPerFrame(frames, [&] {
                engine.frame();
                engine.render();
            }));
            bare.push_back(secondsPerFrame(frames, [&] { render.drawFrame(commands, engine.renderer().clearColor); }));
        }
        std::sort(frame.begin(), frame.end());
        std::sort(bare.begin(), bare.end());
        // Middle of the sorted rounds: index 3 of 7, or the upper of the two middle values for an
        // even count.
        double f = frame[frame.size() / 2], b = bare[bare.size() / 2];
        std::printf("frame (logic + render): %.3f ms\n", f * 1e3);
        std::printf("bare draw of the same list: %.3f ms\n", b * 1e3);
        std::printf("ratio: %.2f (goal <= 1.25)\n", f / b);
    }
    // Cleared only after the inner block has destroyed the engine, layout and scene, while the
    // backend still exists.
    Services::get().render = nullptr;
    return 0;
}
