// The scene tree's contract with the game: what a search finds, when a destroy lands, and when
// delayed calls and tasks run in game time.
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace spotdiff {
namespace {

// Turns search results into names, so that one comparison checks both what was found and in which
// order, and a failure prints readable text.
std::vector<std::string> names(const std::vector<GameObject*>& objects)
{
    std::vector<std::string> out;
    for (auto* o : objects)
        out.push_back(o->name());
    return out;
}

// One frame at 60 a second; the frame numbers expected below all follow from it.
constexpr float kStep = 1.f / 60.f;

TEST(SceneSearch, FindsOnlyActiveObjectsInTreeOrder)
{
    Scene scene;
    GameObject& a = scene.root().addChild("A");
    GameObject& b = scene.root().addChild("B");
    GameObject& a1 = a.addChild("A1");
    GameObject& a2 = a.addChild("A2");
    GameObject& b1 = b.addChild("B1");
    for (GameObject* o : {&b1, &a2, &a1, &b, &a}) // tagged in reverse: the index must not keep that order
        o->setTag("Marker");
    b.setSiblingIndex(0); // B and its child now come first
    a2.setActive(false);

    // B comes before A because of the new sibling index, a child follows its parent, and A2 is
    // left out because it is switched off.
    EXPECT_EQ(names(scene.findAllWithTag("Marker")), (std::vector<std::string> {"B", "B1", "A", "A1"}));
    EXPECT_EQ(scene.findWithTag("Marker"), &b);

    b.setActive(false); // hides B1 too, though its own flag is on
    EXPECT_EQ(names(scene.findAllWithTag("Marker")), (std::vector<std::string> {"A", "A1"}));
    EXPECT_EQ(scene.find("B1"), nullptr);
    // The search that takes in hidden objects proves B1 is still in the tree, so the null above
    // comes from its parent being hidden.
    EXPECT_EQ(scene.findIncludingInactive("B1"), &b1);

    b.setActive(true);
    a1.setName("Renamed");
    // The old name must stop matching as soon as the object is renamed, not just the new one start
    // to.
    EXPECT_EQ(scene.find("A1"), nullptr);
    EXPECT_EQ(scene.find("Renamed"), &a1);
    a1.setTag("Other");
    // An object has one tag: taking "Other" removes A1 from the results for "Marker".
    EXPECT_EQ(names(scene.findAllWithTag("Marker")), (std::vector<std::string> {"B", "B1", "A"}));
    EXPECT_EQ(a.findChild("A2"), &a2); // a direct child is found shown or not
}

// Writes each lifecycle call into a log shared by the test's recorders, so one list shows the
// order across objects. The log is not owned and has to outlive the component; the tests declare
// it before the scene for that reason.
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    std::string id;
    std::function<void()> onUpdate;
    Recorder(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i))
    {
        // The action can be called by name through invoke(). It notes the frame it ran in, which
        // is how the timing tests tell when a call landed.
        bindAction("Ping", [this] { log->push_back(id + ".Ping@" + std::to_string(scene().frameCount())); });
    }
    void awake() override { log->push_back(id + ".awake"); }
    void onEnable() override { log->push_back(id + ".onEnable"); }
    void start() override { log->push_back(id + ".start"); }
    void update() override
    {
        if (onUpdate)
            onUpdate();
    }
    void onDisable() override { log->push_back(id + ".onDisable"); }
    void onDestroy() override { log->push_back(id + ".onDestroy"); }
};

TEST(SceneLifecycle, DeferredSubtreeWakesInTreeOrderThenStartsOnTheNextStep)
{
    std::vector<std::string> log;
    Scene scene;
    GameObject& parent = scene.root().addChild("P", Activation::Deferred);
    GameObject& child = parent.addChild("C");
    // Added to the child before the parent on purpose: the order expected below must come from the
    // tree, not from the order of adding.
    child.addComponent<Recorder>(&log, "child");
    parent.addComponent<Recorder>(&log, "parent");
    EXPECT_TRUE(log.empty()); // nothing runs while the subtree is being built
    scene.activateSubtree(parent);
    // Awake runs through the whole subtree before the first onEnable, so a component being enabled
    // may count on the others having woken.
    EXPECT_EQ(log, (std::vector<std::string> {"parent.awake", "child.awake", "parent.onEnable", "child.onEnable"}));
    log.clear();
    // Start is held back until a step, so it is not yet in the list above.
    scene.step(kStep);
    EXPECT_EQ(log, (std::vector<std::string> {"parent.start", "child.start"}));
    log.clear();
    parent.setActive(false);
    parent.setActive(true);
    scene.step(kStep);
    // No second start: switching an object off and on again repeats onDisable and onEnable, but
    // start runs once.
    EXPECT_EQ(log, (std::vector<std::string> {"parent.onDisable", "child.onDisable", "parent.onEnable", "child.onEnable"}));
}

TEST(SceneLifecycle, DestroyLandsAtTheEndOfTheFrame)
{
    std::vector<std::string> log;
    Scene scene;
    GameObject& victim = scene.root().addChild("Victim");
    victim.setTag("Bubble");
    victim.addComponent<Recorder>(&log, "victim");
    GameObject& killer = scene.root().addChild("Killer");
    auto& k = killer.addComponent<Recorder>(&log, "killer");
    // Watches the victim without keeping it alive, so its end can be checked without touching the
    // object.
    ObjectHandle handle(&victim);
    bool seenDuringFrame = false;
    k.setProcess(true);
    k.onUpdate = [&] {
        // Waits for the second frame, so the first step shows the victim alive and started before
        // it is destroyed.
        if (scene.frameCount() != 2)
            return;
        victim.destroy();
        // Still in the tree for the rest of this frame, but no longer found or shown.
        seenDuringFrame = victim.parent() == &scene.root() && scene.find("Victim") == nullptr && !victim.isShown();
    };
    scene.step(kStep);
    ASSERT_TRUE(handle);
    scene.step(kStep);
    EXPECT_TRUE(seenDuringFrame);
    // From here on the victim reference names an object that is gone; only the handle may be
    // asked.
    EXPECT_FALSE(handle);
    // The plain search already failed while the victim was still in the tree, so the one that
    // includes hidden objects is needed to prove it has left.
    EXPECT_EQ(scene.findIncludingInactive("Victim"), nullptr);
    EXPECT_TRUE(scene.findAllWithTag("Bubble").empty());
    EXPECT_EQ(log.back(), "victim.onDestroy");
    EXPECT_EQ(scene.root().childCount(), 1u);
}

// Goes through the three kinds of wait in turn, logging the frame of each return. Its references
// are kept while it is suspended, so what they name must outlive the task.
Task waiter(Scene& scene, std::vector<std::string>& log, bool& flag)
{
    co_await WaitSeconds {0.5f};
    log.push_back("task.half@" + std::to_string(scene.frameCount()));
    co_await NextFrame {};
    log.push_back("task.next@" + std::to_string(scene.frameCount()));
    co_await WaitUntil {[&] { return flag; }};
    log.push_back("task.until@" + std::to_string(scene.frameCount()));
}

TEST(SceneTime, DelayedCallsAndTasksRunOnGameTime)
{
    std::vector<std::string> log;
    Scene scene;
    GameObject& o = scene.root().addChild("O");
    auto& r = o.addComponent<Recorder>(&log, "r");
    // The later call is asked for first, so the log shows that the due time decides the order.
    r.invoke("Ping", 1.0f);  // due at t = 1.0: frame 60 of 1/60 s
    r.invoke("Ping", 0.0f);  // due at once: the first step
    bool flag = false;
    scene.startTask(&o, waiter(scene, log, flag));
    for (int frame = 1; frame <= 100; ++frame) {
        // Raised before step 80 runs, so the task must go on in that same step and not one later.
        if (frame == 80)
            flag = true;
        scene.step(kStep);
    }
    // Half a second at 60 frames a second is frame 30, the next frame is 31, and a full second is
    // frame 60. The 20 steps after frame 80 would show a call or task that ran twice.
    EXPECT_EQ(log, (std::vector<std::string> {"r.awake", "r.onEnable", "r.start", "r.Ping@1", "task.half@30", "task.next@31", "r.Ping@60",
                                              "task.until@80"}));
    EXPECT_EQ(scene.pendingTasks(), 0u);
}

Task neverResumed(bool& resumed)
{
    co_await WaitSeconds {0.1f};
    resumed = true;
}

TEST(SceneTime, TasksAndCallsOfADestroyedOwnerAreDropped)
{
    std::vector<std::string> log;
    Scene scene;
    GameObject& o = scene.root().addChild("O");
    auto& r = o.addComponent<Recorder>(&log, "r");
    // Due after 12 steps, and the task's wait after 6. The 30 steps below pass both times, so
    // neither can be quiet merely because it was not yet due.
    r.invoke("Ping", 0.2f);
    bool resumed = false;
    scene.startTask(&o, neverResumed(resumed));
    o.destroy();
    for (int i = 0; i < 30; ++i)
        scene.step(kStep);
    EXPECT_FALSE(resumed);
    // Looks for the action's entries alone, since the log may also hold the recorder's lifecycle
    // calls.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& l) { return l.starts_with("r.Ping"); }), 0);
    // The task must be dropped, not left waiting for an owner that is gone.
    EXPECT_EQ(scene.pendingTasks(), 0u);
}

} // namespace
} // namespace spotdiff
