#pragma once
// Information, warning and error lines as plain strings, written through spdlog. Tests
// capture what was logged with LogCapture. A line given as a literal costs no allocation on
// its way to the console, so a line logged in play keeps a steady frame free of them.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);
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
