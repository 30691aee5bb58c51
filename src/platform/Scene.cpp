/*
 * Runs a tree of objects frame by frame: step advances the clock, then runs starts, updates,
 * delayed calls and tasks, and last frees what was queued for destruction. Objects and components
 * register here under ids, and work that waits across callbacks mostly keeps the id and looks it
 * up again, because a callback may have removed the target. Name and tag indexes serve the
 * searches, which restore tree order themselves. Coroutines reach the scene through the
 * current-scene pointer when they suspend, and come back through the task list.
 */
#include "platform/Scene.h"

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/RenderBackend.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace spotdiff {

namespace {
Scene* g_current = nullptr;
// Slack for rounding in summed frame times: a deadline up to this far ahead already counts as due.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

Scene::Scene()
{
    // Scenes nest like a stack: each remembers the one before it and puts it back when destroyed,
    // so they must be destroyed in reverse order of creation.
    m_previous = g_current;
    g_current = this;
    m_root = std::make_unique<GameObject>(*this, "Canvas");
    m_root->m_live = true;
    RectTransform& r = m_root->rect();
    // Anchors and pivot at zero put the canvas origin at the lower-left corner, so the root's
    // local rectangle runs from 0,0 to 1080,1920.
    r.anchorMin = r.anchorMax = {0, 0};
    r.pivot = {0, 0};
    r.sizeDelta = {kCanvasWidth, kCanvasHeight};
}

Scene::~Scene()
{
    // Suspended coroutine frames go first, while the objects their locals may refer to still
    // exist.
    for (auto& t : m_tasks)
        t.handle.destroy();
    m_tasks.clear();
    m_delayed.clear();
    // Must be set before the root goes: unregisterObject then skips the index upkeep for every
    // object in the tree.
    m_tearingDown = true;
    m_root.reset();
    g_current = m_previous;
}

Scene* Scene::current()
{
    return g_current;
}

// ---------------------------------------------------------------------------------------------
// Index and searches

void Scene::indexAdd(Index& index, const std::string& key, GameObject& object, size_t GameObject::*slot)
{
    auto it = index.find(key);
    if (it == index.end())
        it = index.emplace(key, std::vector<GameObject*> {}).first;
    // The object remembers its position in the list, so indexRemove needs no search.
    object.*slot = it->second.size();
    it->second.push_back(&object);
}

void Scene::indexRemove(Index& index, const std::string& key, GameObject& object, size_t GameObject::*slot)
{
    auto it = index.find(key);
    if (it == index.end())
        return;
    auto& list = it->second;
    size_t at = object.*slot;
    if (at >= list.size() || list[at] != &object)
        return;
    // The last entry fills the gap and learns its new slot: removing A from A, B, C leaves C, B
    // with C at slot 0. List order therefore means nothing, and searches must compare by tree
    // position.
    list[at] = list.back();
    list[at]->*slot = at;
    list.pop_back();
    if (list.empty())
        index.erase(it);
}

const std::vector<GameObject*>* Scene::indexed(const Index& index, std::string_view key) const
{
    auto it = index.find(key);
    return it == index.end() ? nullptr : &it->second;
}

ObjectId Scene::registerObject(GameObject& object)
{
    ObjectId id = m_nextObjectId++;
    m_objects.emplace(id, &object);
    indexAdd(m_byName, object.name(), object, &GameObject::m_nameSlot);
    return id;
}

void Scene::unregisterObject(GameObject& object)
{
    m_objects.erase(object.id()); // handles must stop answering even while the scene goes
    if (m_tearingDown)
        return; // the whole tree goes; the name and tag indexes go with the scene
    indexRemove(m_byName, object.name(), object, &GameObject::m_nameSlot);
    if (!object.tag().empty())
        indexRemove(m_byTag, object.tag(), object, &GameObject::m_tagSlot);
}

void Scene::indexName(GameObject& object, const std::string& oldName)
{
    // Call this after the name has changed. The old entry must go before the new one is added,
    // since both use the same slot field and adding overwrites it.
    indexRemove(m_byName, oldName, object, &GameObject::m_nameSlot);
    indexAdd(m_byName, object.name(), object, &GameObject::m_nameSlot);
}

void Scene::indexTag(GameObject& object, const std::string& oldTag)
{
    if (!oldTag.empty())
        indexRemove(m_byTag, oldTag, object, &GameObject::m_tagSlot);
    if (!object.tag().empty())
        indexAdd(m_byTag, object.tag(), object, &GameObject::m_tagSlot);
}

// Orders objects as a depth-first walk meets them, parents before children and siblings by index.
// Equal pointers give false, as std::sort requires of a strict ordering.
bool Scene::treeLess(const GameObject* a, const GameObject* b)
{
    if (a == b)
        return false;
    // Walk both to the same depth, then up together until the parents meet.
    auto depth = [](const GameObject* o) {
        int d = 0;
        for (; o->parent(); o = o->parent())
            ++d;
        return d;
    };
    int da = depth(a), db = depth(b);
    const GameObject* x = a;
    const GameObject* y = b;
    while (da > db) {
        x = x->parent();
        --da;
    }
    while (db > da) {
        y = y->parent();
        --db;
    }
    if (x == y)
        return a == x; // one is an ancestor of the other: the ancestor comes first
    // Climbs until both are siblings. For root/P/a and root/Q/b it stops at P and Q, whose sibling
    // indexes decide.
    while (x->parent() != y->parent()) {
        x = x->parent();
        y = y->parent();
    }
    return x->siblingIndex() < y->siblingIndex();
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const
{
    std::vector<GameObject*> result;
    if (auto* list = indexed(m_byTag, tag))
        for (GameObject* o : *list)
            if (!o->destroyed() && o->m_live && o->activeInHierarchy())
                result.push_back(o);
    std::sort(result.begin(), result.end(), treeLess);
    return result;
}

GameObject* Scene::findWithTag(std::string_view tag) const
{
    auto all = findAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> Scene::findAll(std::string_view name) const
{
    std::vector<GameObject*> result;
    if (auto* list = indexed(m_byName, name))
        for (GameObject* o : *list)
            if (!o->destroyed() && o->m_live && o->activeInHierarchy())
                result.push_back(o);
    std::sort(result.begin(), result.end(), treeLess);
    return result;
}

GameObject* Scene::find(std::string_view name) const
{
    // A single pass keeps the earliest match in tree order, the same object that findAll would put
    // first, without building or sorting a list.
    GameObject* best = nullptr;
    const auto* list = indexed(m_byName, name);
    if (!list)
        return nullptr;
    for (GameObject* o : *list) {
        if (o->destroyed() || !o->m_live || !o->activeInHierarchy())
            continue;
        if (!best || treeLess(o, best))
            best = o;
    }
    return best;
}

GameObject* Scene::findIncludingInactive(std::string_view name) const
{
    GameObject* best = nullptr;
    const auto* list = indexed(m_byName, name);
    if (!list)
        return nullptr;
    for (GameObject* o : *list) {
        // Unlike find, this also accepts objects that are inactive or not yet live; those marked
        // destroyed are still skipped.
        if (o->destroyed())
            continue;
        if (!best || treeLess(o, best))
            best = o;
    }
    return best;
}

GameObject* Scene::object(ObjectId id) const
{
    auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void Scene::registerComponent(Component& component)
{
    // Ids rise with registration, so a lower id means an earlier component; actionIndex relies on
    // that.
    component.m_componentId = m_nextComponentId++;
    m_components.emplace(component.m_componentId, &component);
    if (component.m_process)
        m_processing.push_back(&component);
}

void Scene::unregisterComponent(Component& component)
{
    m_components.erase(component.m_componentId);
    if (component.m_process) {
        auto it = std::find(m_processing.begin(), m_processing.end(), &component);
        // The slot is cleared, not erased, because this can happen inside runUpdates, where
        // erasing would shift the entries and make the loop skip one. The loop's end removes the
        // nulls.
        if (it != m_processing.end()) {
            *it = nullptr;
            m_processingDirty = true;
        }
    }
}

void Scene::setProcessing(Component& component, bool process)
{
    // The search prevents a double entry, which would mean two updates a frame. Switching off and
    // on again moves the component to the end of the update order.
    auto it = std::find(m_processing.begin(), m_processing.end(), &component);
    if (process && it == m_processing.end())
        m_processing.push_back(&component);
    else if (!process && it != m_processing.end()) {
        *it = nullptr;
        m_processingDirty = true;
    }
}

void Scene::componentBecameActive(Component& c)
{
    // The flag is set before the callback, so a nested activation cannot awaken the component
    // twice.
    if (!c.m_awoken) {
        c.m_awoken = true;
        c.awake();
    }
    // Checked after awake, which may itself have disabled the component or its object. Disabling
    // and enabling again before the first start queues the id twice; runStarts passes over the
    // second.
    if (c.m_enabled && !c.m_enabledCalled && c.isActiveAndEnabled()) {
        c.m_enabledCalled = true;
        c.onEnable();
        if (!c.m_started)
            m_pendingStartComponents.push_back(c.m_componentId);
    }
}

void Scene::componentBecameInactive(Component& c)
{
    // onDisable runs only to match an earlier onEnable, so repeated calls do nothing.
    if (c.m_enabledCalled) {
        c.m_enabledCalled = false;
        c.onDisable();
    }
}

std::unordered_map<std::string, Component*> Scene::actionIndex() const
{
    std::unordered_map<std::string, Component*> index;
    for (auto& [id, c] : m_components)
        for (auto& [name, action] : c->actions()) {
            auto [it, inserted] = index.emplace(name, c);
            // When several components offer the same action name the earliest registered wins,
            // whatever order the map is walked in.
            if (!inserted && c->m_componentId < it->second->m_componentId)
                it->second = c;
        }
    return index;
}

void Scene::activateSubtrees(const std::vector<GameObject*>& roots)
{
    // Everything becomes live first; then all awakes in tree order; then all onEnables.
    std::vector<Component*> active;
    auto walk = [&](auto& self, GameObject& o, bool parentActive) -> void {
        o.m_live = true;
        bool isActive = parentActive && o.m_active;
        if (isActive)
            for (auto& c : o.m_components)
                active.push_back(c.get());
        for (size_t i = 0; i < o.m_children.size(); ++i)
            self(self, *o.m_children[i], isActive);
    };
    for (GameObject* object : roots)
        walk(walk, *object, object->parent() ? object->parent()->activeInHierarchy() : true);
    // Ids replace the pointers because an awake or onEnable may destroy components further down
    // the list; a failed lookup then skips them.
    std::vector<std::uint64_t> ids;
    ids.reserve(active.size());
    for (Component* c : active)
        ids.push_back(c->m_componentId);
    for (std::uint64_t id : ids)
        if (auto it = m_components.find(id); it != m_components.end() && !it->second->m_awoken
            && it->second->gameObject().activeInHierarchy()) {
            it->second->m_awoken = true;
            it->second->awake();
        }
    for (std::uint64_t id : ids)
        if (auto it = m_components.find(id); it != m_components.end())
            componentBecameActive(*it->second);
}

void Scene::runStarts()
{
    if (m_pendingStartComponents.empty())
        return;
    // Swapped out first, so components queued by a start wait for the next call and cannot disturb
    // this loop.
    std::vector<std::uint64_t> pending;
    pending.swap(m_pendingStartComponents);
    for (std::uint64_t id : pending) {
        auto it = m_components.find(id);
        if (it == m_components.end())
            continue;
        Component* c = it->second;
        if (c->m_started)
            continue;
        if (!c->isActiveAndEnabled()) {
            m_pendingStartComponents.push_back(id); // starts when it first runs
            continue;
        }
        c->m_started = true;
        c->start();
    }
}

void Scene::runUpdates()
{
    // The loop goes by index because an update may append to the list and move its storage.
    size_t count = m_processing.size(); // components added during the loop update next frame
    for (size_t i = 0; i < count; ++i) {
        Component* c = m_processing[i];
        if (c && c->m_started && c->isActiveAndEnabled())
            c->update();
    }
    if (m_processingDirty) {
        std::erase(m_processing, nullptr);
        m_processingDirty = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Delayed calls and tasks

void Scene::invoke(Component& component, std::string action, float seconds)
{
    // The sequence number keeps calls with equal due times in the order they were made.
    m_delayed.push_back({m_time + seconds, m_seq++, component.m_componentId, std::move(action)});
}

void Scene::runDelayedCalls()
{
    if (m_delayed.empty())
        return;
    // Due calls leave the list before any runs, because an action may invoke again. Such a new
    // call waits for the next step, even with a delay of 0.
    std::vector<DelayedCall> due;
    for (auto it = m_delayed.begin(); it != m_delayed.end();) {
        if (it->due <= m_time + kTimeEpsilon) {
            due.push_back(std::move(*it));
            it = m_delayed.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (auto& call : due) {
        auto it = m_components.find(call.component);
        // A call whose component or object is gone is dropped; a merely disabled component still
        // gets it.
        if (it != m_components.end() && !it->second->gameObject().destroyed())
            it->second->runAction(call.action);
    }
}

void Scene::startTask(GameObject* owner, Task task)
{
    auto handle = task.handle();
    if (!handle || !owner)
        return;
    // A task that already finished has freed its frame; only a suspended one is in the list.
    for (auto& t : m_tasks)
        if (t.handle == handle)
            t.handle.promise().owner = owner->id();
}

void Scene::scheduleResume(std::coroutine_handle<Task::promise_type> handle, double at)
{
    m_tasks.push_back({handle, at, {}, m_seq++});
}

void Scene::scheduleResumeWhen(std::coroutine_handle<Task::promise_type> handle, std::function<bool()> done)
{
    // The 0 is a placeholder: with a condition set, runTasks does not look at the due time.
    m_tasks.push_back({handle, 0, std::move(done), m_seq++});
}

void Scene::runTasks()
{
    if (m_tasks.empty())
        return;
    std::vector<PendingTask> ready;
    for (auto it = m_tasks.begin(); it != m_tasks.end();) {
        // A condition is asked once per step. Ready tasks are moved out before any resumes, since
        // a resumed one may suspend again and append to this list.
        bool isReady = it->done ? it->done() : it->due <= m_time + kTimeEpsilon;
        if (isReady) {
            ready.push_back(std::move(*it));
            it = m_tasks.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& t : ready) {
        ObjectId owner = t.handle.promise().owner;
        // Without an owner a task runs on regardless. With one, its frame is destroyed instead of
        // resumed once the owner is gone or marked, even if an earlier task in this pass marked
        // it.
        if (owner) {
            GameObject* o = object(owner);
            if (!o || o->destroyed()) {
                t.handle.destroy();
                continue;
            }
        }
        t.handle.resume();
    }
}

void WaitSeconds::await_suspend(std::coroutine_handle<Task::promise_type> handle) const
{
    Scene* scene = Scene::current();
    assert(scene);
    scene->scheduleResume(handle, scene->time() + seconds);
}

void NextFrame::await_suspend(std::coroutine_handle<Task::promise_type> handle) const
{
    Scene* scene = Scene::current();
    assert(scene);
    // Twice the slack keeps it from being due at the current time: at 5 s it is due at 5.000002,
    // while runTasks accepts up to 5.000001. Any later step longer than the slack resumes it.
    scene->scheduleResume(handle, scene->time() + kTimeEpsilon * 2);
}

void WaitUntil::await_suspend(std::coroutine_handle<Task::promise_type> handle) const
{
    Scene* scene = Scene::current();
    assert(scene);
    scene->scheduleResumeWhen(handle, done);
}

// ---------------------------------------------------------------------------------------------
// Frame step and destroy sweep

void Scene::queueDestroy(GameObject& object)
{
    m_destroyQueue.push_back(&object);
}

void Scene::sweep()
{
    if (m_destroyQueue.empty())
        return;
    // Freeing one object may free others in the queue, so ids are taken while all pointers are
    // still valid. Clearing the queue now leaves anything that onDestroy queues for the next
    // sweep.
    std::vector<ObjectId> ids;
    for (GameObject* o : m_destroyQueue)
        ids.push_back(o->id());
    m_destroyQueue.clear();
    for (ObjectId id : ids) {
        GameObject* o = object(id);
        if (!o || !o->parent())
            continue; // gone with an ancestor, or the root
        auto notify = [&](auto& self, GameObject& g) -> void {
            for (auto& c : g.m_components) {
                componentBecameInactive(*c);
                c->onDestroy();
            }
            for (auto& child : g.m_children)
                self(self, *child);
        };
        // The whole subtree hears onDisable and onDestroy before any of it is freed, so callbacks
        // can still reach relatives. Erasing the child from its parent's list then frees it.
        notify(notify, *o);
        auto& siblings = o->parent()->m_children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == o; });
        if (it != siblings.end())
            siblings.erase(it);
    }
}

double Scene::nextDeadline() const
{
    // Infinity means nothing is timed. Tasks waiting on a condition are left out because they have
    // no known time, so a caller that sleeps until this deadline must still step for them.
    double next = std::numeric_limits<double>::infinity();
    for (const DelayedCall& call : m_delayed)
        next = std::min(next, call.due);
    for (const PendingTask& task : m_tasks)
        if (!task.done)
            next = std::min(next, task.due);
    return next;
}

void Scene::step(float deltaTime)
{
    m_deltaTime = deltaTime;
    // Time moves before anything runs: a call made at 1.0 with a delay of 0.25 runs, at steps of
    // 0.1, in the one that reaches 1.3.
    m_time += deltaTime;
    ++m_frame;
    runStarts();
    runUpdates();
    runDelayedCalls();
    runTasks();
    // Last, so an object queued for destruction during this step stays in memory until the other
    // phases are done.
    sweep();
}

} // namespace spotdiff
