#pragma once
// Frame-driven asynchronous steps written as C++20 coroutines:
//
//     Task gotogame() { co_await WaitSeconds{5}; InitAds(); splash->setActive(false); }
//     scene.startTask(gameObject(), gotogame());
//
// A task runs at once until its first co_await, then is resumed by the frame loop between frames
// (after the per-frame updates and delayed calls). A task started with an owner object is dropped,
// not resumed, once that object is destroyed. Nothing else cancels a task.
#include <coroutine>
#include <exception>
#include <functional>

namespace spotdiff {

class Task {
public:
    struct promise_type {
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); } // the game's logic raises nothing
        unsigned long long owner = 0; // ObjectId, 0 = none
        bool* doneFlag = nullptr;
        ~promise_type()
        {
            if (doneFlag)
                *doneFlag = true;
        }
    };

    Task() = default;
    Task(Task&& other) noexcept : m_handle(other.m_handle) { other.m_handle = {}; }
    Task& operator=(Task&& other) noexcept
    {
        m_handle = other.m_handle;
        other.m_handle = {};
        return *this;
    }
    // A Task object does not own its frame: a started coroutine lives until it finishes or is dropped.
    ~Task() = default;
    std::coroutine_handle<promise_type> handle() const { return m_handle; }

private:
    explicit Task(std::coroutine_handle<promise_type> handle) : m_handle(handle) {}
    std::coroutine_handle<promise_type> m_handle;
};

// co_await WaitSeconds{1.5f}: resumes once that much game time has passed.
struct WaitSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> handle) const;
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resumes at the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Task::promise_type> handle) const;
    void await_resume() const noexcept {}
};

// co_await until: resumes in the first frame the test holds.
//     WaitUntil until {[d] { return d->finished(); }};
//     co_await until;
// NOTE: keep it a named local. GCC 12 destroys a temporary awaiter with a non-trivial member twice
// when the coroutine is destroyed while suspended on it (the scene going away mid-download).
struct WaitUntil {
    std::function<bool()> done;
    bool await_ready() const { return done(); }
    void await_suspend(std::coroutine_handle<Task::promise_type> handle) const;
    void await_resume() const noexcept {}
};

} // namespace spotdiff
