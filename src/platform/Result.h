#pragma once
// A small explicit result for operations that can fail (files, the store, decoding, downloads).
// The caller must look at ok() before using value(); the error is a sentence for the log.
#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace spotdiff {

template <class T>
class [[nodiscard]] Result {
public:
    static Result success(T value) { return Result(std::move(value), {}); }
    static Result failure(std::string error) { return Result(std::nullopt, std::move(error)); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() { assert(ok()); return *m_value; }
    const T& value() const { assert(ok()); return *m_value; }
    const std::string& error() const { return m_error; }

private:
    Result(std::optional<T> value, std::string error) : m_value(std::move(value)), m_error(std::move(error)) {}
    std::optional<T> m_value;
    std::string m_error;
};

// A result without a value.
class [[nodiscard]] Status {
public:
    static Status success() { return Status({}); }
    static Status failure(std::string error) { return Status(error.empty() ? "failed" : std::move(error)); }

    bool ok() const { return m_error.empty(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return m_error; }

private:
    explicit Status(std::string error) : m_error(std::move(error)) {}
    std::string m_error;
};

} // namespace spotdiff
