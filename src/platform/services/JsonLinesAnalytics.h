#pragma once
// The desktop's analytics sink: one JSON object a line appended to a file in the data folder,
// {"time":"2026-12-24T10:00:05","session":"…","status":"start","name":"Level_3_Started","levelType":"Internal"}.
// Events are buffered and written (appended and flushed, not synced) at least once per flush
// interval and at exit, so a killed game loses at most the events of the last interval and no
// event costs a write of its own. With an upload set, what is written is also sent to a collector.
#include "platform/services/AnalyticsSink.h"

#include "platform/services/AnalyticsUpload.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace spotdiff {

class JsonLinesAnalytics : public AnalyticsSink {
public:
    using Clock = std::chrono::steady_clock;

    // session: tells this run's events from other runs' (a fresh random id when empty).
    explicit JsonLinesAnalytics(std::filesystem::path file, std::string session = {},
                                Clock::duration flushInterval = std::chrono::seconds(1));
    ~JsonLinesAnalytics() override;

    void progression(ProgressionStatus status, const std::string& name, const std::string& levelType) override;
    void poll() override;
    void flush() override;

    // Writes the buffer out when the interval since the last write has passed at `now`.
    void writeIfDue(Clock::time_point now);
    const std::string& session() const { return m_session; }
    const std::filesystem::path& file() const { return m_file; }
    static std::string newSessionId();
    void setUpload(std::unique_ptr<AnalyticsUpload> upload) { m_upload = std::move(upload); }
    AnalyticsUpload* upload() const { return m_upload.get(); }

private:
    std::filesystem::path m_file;
    std::string m_session;
    Clock::duration m_interval;
    Clock::time_point m_lastWrite;
    std::string m_buffer;
    bool m_reportedFailure = false;
    bool m_checkedTail = false;
    std::unique_ptr<AnalyticsUpload> m_upload;
};

} // namespace spotdiff
