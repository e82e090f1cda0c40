/*
 * Copies each line to the live captures first, then writes it to stderr unless the console is
 * switched off. The capture list, the switch and the logger are function-local statics made on
 * first use, so a line logged during another file's static initialisation finds them ready.
 */
#include "Log.h"

#include <algorithm>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {

namespace {
std::vector<LogCapture*>& Captures() {
    // Never freed, so captures that end during static destruction still find the list.
    static auto* captures = new std::vector<LogCapture*>();
    return *captures;
}
bool& ConsoleEnabled() {
    static bool enabled = true;
    return enabled;
}
spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        // spdlog registers the logger under this name and throws if the name is taken, so it must
        // be created once only; the static initialiser sees to that. The pattern prints the level
        // as one coloured letter, as in "E message".
        auto l = spdlog::stderr_color_mt("rollpaint");
        l->set_pattern("%^%L%$ %v");
        return l;
    }();
    return *logger;
}
} // namespace

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    for (LogCapture* c : Captures())
        c->_entries.push_back({level, std::string(message)});
    if (!ConsoleEnabled()) return;
    // Written as it stands, never read as a format string.
    const spdlog::string_view_t line(message.data(), message.size());
    switch (level) {
    case LogLevel::Info:
        Logger().log(spdlog::level::info, line);
        break;
    case LogLevel::Warning:
        Logger().log(spdlog::level::warn, line);
        break;
    case LogLevel::Error:
        Logger().log(spdlog::level::err, line);
        break;
    }
}

void Log::SetConsoleEnabled(bool enabled) {
    ConsoleEnabled() = enabled;
}

LogCapture::LogCapture() {
    Captures().push_back(this);
}
LogCapture::~LogCapture() {
    // Removed by address, not popped, so captures may end in any order.
    std::erase(Captures(), this);
}

std::vector<std::string> LogCapture::Messages() const {
    std::vector<std::string> out;
    for (const auto& e : _entries)
        out.push_back(e.message);
    return out;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& e : _entries)
        if (e.level == level) out.push_back(e.message);
    return out;
}

bool LogCapture::Contains(const std::string& text) const {
    return Count(text) > 0;
}

size_t LogCapture::Count(const std::string& text) const {
    // Counts entries, not occurrences: a line holding the text twice adds one.
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [&](const LogEntry& e) {
        return e.message.find(text) != std::string::npos;
    }));
}

} // namespace engine
