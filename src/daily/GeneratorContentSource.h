#pragma once
// The built-in content source: the game's own generator answering content paths on worker threads,
// behind the same ContentSource interface as a web server. Written against the generator's interface
// (request / takeFinished / inFlight), so any generator of that shape plugs in:
//
//     uint64_t request(std::string path, std::filesystem::path destination); // writes destination whole
//     struct Done { uint64_t id; bool ok; int status; std::string error; };
//     std::vector<Done> takeFinished();                                      // non-blocking
//     size_t inFlight() const;
#include "platform/ContentSource.h"

#include <thread>

namespace spotdiff {

template <class Generator>
class GeneratorContentSource : public ContentSource {
public:
    template <class... Args>
    explicit GeneratorContentSource(Args&&... args) : m_generator(std::forward<Args>(args)...) {}

    std::uint64_t request(const std::string& path, const std::filesystem::path& destination, ContentKind) override
    {
        return m_generator.request(path, destination);
    }
    std::vector<Done> takeFinished() override
    {
        std::vector<Done> out;
        for (auto& d : m_generator.takeFinished())
            out.push_back({d.id, d.ok, d.status, d.error});
        return out;
    }
    size_t inFlight() const override { return m_generator.inFlight(); }
    void waitForActivity(std::chrono::milliseconds limit) override
    {
        // The generator offers no wake-up; a short sleep keeps a waiting script from spinning.
        std::this_thread::sleep_for(std::min(limit, std::chrono::milliseconds(2)));
    }
    std::string address(const std::string& path) const override { return "built-in:" + path; }
    Generator& generator() { return m_generator; }

private:
    Generator m_generator;
};

} // namespace spotdiff
