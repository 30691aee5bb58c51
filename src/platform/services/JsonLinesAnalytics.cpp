#include "platform/services/JsonLinesAnalytics.h"

#include "platform/Clock.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace spotdiff {

namespace {

std::string isoTime(const LocalDateTime& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

} // namespace

std::string JsonLinesAnalytics::newSessionId()
{
    std::random_device device;
    std::uniform_int_distribution<unsigned> nibble(0, 15);
    std::string id(16, '0');
    for (char& c : id)
        c = "0123456789abcdef"[nibble(device)];
    return id;
}

JsonLinesAnalytics::JsonLinesAnalytics(std::filesystem::path file, std::string session, Clock::duration flushInterval)
    : m_file(std::move(file)), m_session(session.empty() ? newSessionId() : std::move(session)), m_interval(flushInterval),
      m_lastWrite(Clock::now())
{
}

JsonLinesAnalytics::~JsonLinesAnalytics() { flush(); }

void JsonLinesAnalytics::progression(ProgressionStatus status, const std::string& name, const std::string& levelType)
{
    nlohmann::ordered_json line = {{"time", isoTime(spotdiff::Clock::now())},
                           {"session", m_session},
                           {"status", progressionStatusName(status)},
                           {"name", name},
                           {"levelType", levelType}};
    // Replacement of invalid UTF-8 keeps a bad name from stopping the report.
    m_buffer += line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    m_buffer += '\n';
}

void JsonLinesAnalytics::poll()
{
    writeIfDue(Clock::now());
    if (m_upload)
        m_upload->poll();
}

void JsonLinesAnalytics::writeIfDue(Clock::time_point now)
{
    if (now - m_lastWrite < m_interval)
        return;
    flush();
    m_lastWrite = now;
}

void JsonLinesAnalytics::flush()
{
    if (m_buffer.empty())
        return;
    std::FILE* out = std::fopen(m_file.c_str(), "ab");
    if (out && !m_checkedTail) {
        // A run killed in the middle of a write leaves a line without its end: close it, so the
        // first line of this run stays a line of its own.
        m_checkedTail = true;
        std::FILE* in = std::fopen(m_file.c_str(), "rb");
        if (in && std::fseek(in, -1, SEEK_END) == 0 && std::fgetc(in) != '\n')
            m_buffer.insert(0, 1, '\n');
        if (in)
            std::fclose(in);
    }
    bool ok = out && std::fwrite(m_buffer.data(), 1, m_buffer.size(), out) == m_buffer.size();
    int error = errno;
    if (out && std::fclose(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        // Kept for the next try; a full disk or a missing folder may come right.
        if (!m_reportedFailure)
            logError("analytics: cannot append to " + m_file.string() + ": " + std::strerror(error));
        m_reportedFailure = true;
        return;
    }
    m_reportedFailure = false;
    m_buffer.clear();
}

} // namespace spotdiff
