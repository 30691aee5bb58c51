#pragma once
// The scene: one tree of GameObjects for the whole run, the indexes that searches use, the
// components' lifecycle, game time, delayed calls and tasks. One scene is current at a time
// (Scene::current()); the game's logic reaches it through that.
//
// A frame step (Engine::step) runs, in order: pending start() calls, update() of the per-frame list,
// due delayed calls, due tasks, then the destroy sweep.
#include "platform/GameObject.h"
#include "platform/Task.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace spotdiff {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* current();

    // The canvas: 1080x1920 units, pivot at its lower-left corner.
    GameObject& root() { return *m_root; }

    // Searches over the index. Only objects active in the hierarchy count; results in tree order.
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    GameObject* findWithTag(std::string_view tag) const;
    GameObject* find(std::string_view name) const;
    std::vector<GameObject*> findAll(std::string_view name) const;
    // Any object of that name, shown or not (first in tree order); for wiring, not for game rules.
    GameObject* findIncludingInactive(std::string_view name) const;
    GameObject* object(ObjectId id) const;
    size_t objectCount() const { return m_objects.size(); }

    // Brings a subtree into the scene: marks it live and runs awake/onEnable of its active parts.
    void activateSubtree(GameObject& object) { activateSubtrees({&object}); }
    void activateSubtrees(const std::vector<GameObject*>& roots);
    // The component (lowest id) offering a named operation, for wiring buttons.
    std::unordered_map<std::string, Component*> actionIndex() const;

    // Time (seconds of game time). In fixed-step mode every frame is exactly 1/60 s.
    double time() const { return m_time; }
    float deltaTime() const { return m_deltaTime; }
    std::uint64_t frameCount() const { return m_frame; }

    // One frame step: starts, updates, delayed calls, tasks, destroy sweep.
    void step(float deltaTime);
    // The destroy sweep on its own (the step ends with it).
    void sweep();

    // Delayed calls and tasks.
    void invoke(Component& component, std::string action, float seconds);
    void startTask(GameObject* owner, Task task);
    size_t pendingTasks() const { return m_tasks.size(); }

    // The game time of the earliest delayed call or timed task (infinity: none), for a frame loop that
    // waits while nothing changes. Tasks waiting on a condition are left out: they are checked at
    // whatever step comes.
    double nextDeadline() const;

    // The "currently selected" control: the last one pressed.
    GameObject* selected() const { return m_selected.get(); }
    void setSelected(GameObject* object) { m_selected = object; }

    // Tree order of two live objects (a before b).
    static bool treeLess(const GameObject* a, const GameObject* b);

    // Internal, for GameObject/Component/awaitables.
    ObjectId registerObject(GameObject& object);
    void unregisterObject(GameObject& object);
    void indexName(GameObject& object, const std::string& oldName);
    void indexTag(GameObject& object, const std::string& oldTag);
    void registerComponent(Component& component);
    void unregisterComponent(Component& component);
    void setProcessing(Component& component, bool process);
    void queueDestroy(GameObject& object);
    void scheduleResume(std::coroutine_handle<Task::promise_type> handle, double at);
    void scheduleResumeWhen(std::coroutine_handle<Task::promise_type> handle, std::function<bool()> done);
    void componentBecameActive(Component& component);
    void componentBecameInactive(Component& component);

private:
    struct DelayedCall {
        double due;
        std::uint64_t seq;
        std::uint64_t component;
        std::string action;
    };
    struct PendingTask {
        std::coroutine_handle<Task::promise_type> handle;
        double due;                 // resume at or after this time
        std::function<bool()> done; // or when this holds
        std::uint64_t seq;
    };

    void runStarts();
    void runUpdates();
    void runDelayedCalls();
    void runTasks();

    std::unique_ptr<GameObject> m_root;
    std::unordered_map<ObjectId, GameObject*> m_objects;
    // Name and tag indexes: each object knows its slot in its key's list, so adding, renaming and
    // removing are O(1) even with hundreds of objects of one name ("Label", "Locked", ...).
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view> {}(key); }
    };
    using Index = std::unordered_map<std::string, std::vector<GameObject*>, KeyHash, std::equal_to<>>;
    static void indexAdd(Index& index, const std::string& key, GameObject& object, size_t GameObject::*slot);
    static void indexRemove(Index& index, const std::string& key, GameObject& object, size_t GameObject::*slot);
    const std::vector<GameObject*>* indexed(const Index& index, std::string_view key) const;
    Index m_byName;
    Index m_byTag;
    bool m_tearingDown = false;
    std::unordered_map<std::uint64_t, Component*> m_components;
    std::vector<Component*> m_processing;
    bool m_processingDirty = false;
    std::vector<std::uint64_t> m_pendingStartComponents;
    std::vector<GameObject*> m_destroyQueue;
    std::vector<DelayedCall> m_delayed;
    std::vector<PendingTask> m_tasks;
    ObjectHandle m_selected;
    ObjectId m_nextObjectId = 1;
    std::uint64_t m_nextComponentId = 1;
    std::uint64_t m_seq = 0;
    double m_time = 0;
    float m_deltaTime = 0;
    std::uint64_t m_frame = 0;
    Scene* m_previous = nullptr;
};

} // namespace spotdiff
