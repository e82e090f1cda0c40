#include "services/SettingsFile.h"

#include "core/Log.h"
#include "services/LogEscape.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
// Counting '\r' as blank lets files with Windows line endings parse, since lines are split at '\n'
// only.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}
bool IsKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}
// The cast matters where char is signed: without it, UTF-8 bytes would be negative and count as
// control characters.
bool HasControl(std::string_view s) {
    for (char c : s)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) return true;
    return false;
}
} // namespace

SettingLookup EnvironmentLookup() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* v = std::getenv(name.c_str());
        if (!v || !*v) return std::nullopt;
        return std::string(v);
    };
}

std::optional<SettingsFile> SettingsFile::Parse(const std::string& name, std::string_view text,
                                                std::string& error) {
    SettingsFile file;
    int lineNumber = 0;
    auto fail = [&](const std::string& what) {
        error = name + ":" + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    if (text.size() > MaxBytes) {
        error = name + ": larger than " + std::to_string(MaxBytes) + " bytes";
        return std::nullopt;
    }
    // Editors that save UTF-8 with a byte-order mark put one at the start.
    static constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark) text.remove_prefix(ByteOrderMark.size());
    while (!text.empty()) {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == '#') continue;
        if (HasControl(line)) return fail("a control character in the line");
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return fail("expected key = value");
        std::string_view key = Trim(line.substr(0, eq));
        std::string_view value = Trim(line.substr(eq + 1));
        if (key.empty()) return fail("no key before '='");
        for (char c : key)
            if (!IsKeyChar(c)) return fail("a key is letters, digits, '_' and '.'");
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        else if (!value.empty() && (value.front() == '"' || value.back() == '"'))
            return fail("an unbalanced double quote around the value of " + std::string(key));
        if (const Entry* first = file.Find(std::string(key)))
            return fail(std::string(key) + " is set twice (first on line " + std::to_string(first->line) +
                        ")");
        file._entries.push_back({std::string(key), std::string(value), lineNumber});
    }
    return file;
}

std::optional<SettingsFile> SettingsFile::Load(const std::filesystem::path& path, std::string& error,
                                               bool& exists) {
    const std::string name = EscapeForLog(path.string());
    std::error_code ec;
    exists = std::filesystem::exists(path, ec);
    if (!exists) {
        std::error_code linkError;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, linkError))) {
            std::error_code targetError;
            const std::filesystem::path target = std::filesystem::read_symlink(path, targetError);
            Log::Warning("[Settings] " + name + ": a symbolic link to " + EscapeForLog(target.string()) +
                         ", which leads to no file; no settings read from it");
        }
        return SettingsFile();
    }
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = name + ": not a regular file";
        return std::nullopt;
    }
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > MaxBytes) {
        error = ec ? name + ": cannot read its size"
                   : name + ": larger than " + std::to_string(MaxBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = name + ": cannot be opened";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(name, text.str(), error);
}

const SettingsFile::Entry* SettingsFile::Find(const std::string& key) const {
    for (const Entry& e : _entries)
        if (e.key == key) return &e;
    return nullptr;
}

} // namespace engine
