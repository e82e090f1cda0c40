#pragma once
// Information, warning and error lines as plain strings, written through spdlog. Tests
// capture what was logged with LogCapture.
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    static void Info(const std::string& message);
    static void Warning(const std::string& message);
    static void Error(const std::string& message);
    static void Write(LogLevel level, const std::string& message);
    /// Silences console output (captures still see every line).
    static void SetConsoleEnabled(bool enabled);
};

/// Records every line logged while it lives (nested captures all record).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return _entries; }
    std::vector<std::string> Messages() const;
    std::vector<std::string> Messages(LogLevel level) const;
    bool Contains(const std::string& text) const;
    size_t Count(const std::string& text) const;
    void Clear() { _entries.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> _entries;
};

} // namespace engine
