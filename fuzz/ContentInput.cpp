#include "ContentInput.h"

#include "core/Random.h"
#include "resources/Resources.h"
#include "runtime/Application.h"
#include "runtime/HeadlessBackend.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fuzz {

namespace {

constexpr size_t MaxPathLength = 96;

// Dots are refused, so ".." cannot climb out of the root. A leading slash is refused because
// joining an absolute path to the root would replace the root.
bool PlainPath(const std::string& path) {
    if (path.empty() || path.size() > MaxPathLength || path.front() == '/' || path.back() == '/')
        return false;
    char previous = 0;
    for (char c : path) {
        bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!word && !(c == '/' && previous != '/')) return false;
        previous = c;
    }
    return true;
}

} // namespace

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// "== A/B\n{}\n== C\n[]" gives A/B with "{}" and C with "[]"; the newline before a marker belongs
// to neither text. Empty input gives one empty "Fuzz/Main".
std::vector<ContentFile> SplitInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<ContentFile> files;
    static const std::string Marker = "== ";
    size_t at = 0;
    std::string path = "Fuzz/Main";
    if (text.compare(0, Marker.size(), Marker) == 0) {
        size_t eol = text.find('\n');
        path = text.substr(Marker.size(), eol == std::string::npos ? std::string::npos : eol - Marker.size());
        at = eol == std::string::npos ? text.size() : eol + 1;
    }
    while (true) {
        size_t next = text.find("\n" + Marker, at);
        std::string body = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
        // A refused path drops its text too, while the files after it are still read.
        if (PlainPath(path)) files.push_back({path, std::move(body)});
        if (next == std::string::npos) break;
        size_t start = next + 1 + Marker.size();
        size_t eol = text.find('\n', start);
        path = text.substr(start, eol == std::string::npos ? std::string::npos : eol - start);
        at = eol == std::string::npos ? text.size() : eol + 1;
    }
    return files;
}

namespace {

const std::string SandboxPrefix = "rollpaint_fuzz_";

/// Removes the copies left under `scratch` by sandboxes whose process is gone: a fuzzer that
/// found something leaves through _Exit, which runs no destructor.
void RemoveOrphanedCopies(const std::filesystem::path& scratch) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(scratch, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, SandboxPrefix.size(), SandboxPrefix) != 0 ||
            name.size() == SandboxPrefix.size() || name.size() > SandboxPrefix.size() + 9)
            continue;
        const std::string digits = name.substr(SandboxPrefix.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code removed;
        std::filesystem::remove_all(it->path(), removed);
    }
}

} // namespace

ContentSandbox::ContentSandbox(const std::filesystem::path& content, const std::filesystem::path& scratch) {
    RemoveOrphanedCopies(scratch);
    _root = scratch / (SandboxPrefix + std::to_string(::getpid()));
    std::filesystem::remove_all(_root);
    std::filesystem::create_directories(_root);
    std::filesystem::copy(content, _root, std::filesystem::copy_options::recursive);
}

ContentSandbox::~ContentSandbox() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(_root, ec);
}

void ContentSandbox::Run(const uint8_t* data, size_t size, int frames) {
    std::vector<ContentFile> files = SplitInput(data, size);
    if (files.empty()) return;
    for (const ContentFile& f : files) {
        std::filesystem::path file = _root / (f.path + ".json");
        std::error_code ec;
        if (std::filesystem::is_directory(file, ec)) continue;
        if (!_originals.count(f.path) && std::filesystem::exists(file, ec))
            _originals[f.path] = ReadAll(file);
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) continue; // a file stands where a folder would go
        // The temporary stream closes at the end of the statement, so the text is written out
        // before anything loads it.
        std::ofstream(file, std::ios::binary) << f.text;
        _written.push_back(f.path);
    }

    {
        // The block destroys the application before Restore changes the files it loaded from.
        engine::Application app; // a fresh engine context for every input
        engine::Resources::SetContentRoot(_root);
        // The same seed each time keeps an input's result independent of the inputs run before it.
        engine::Random::InitState(1);
        const std::string& main = files.front().path;
        if (app.LoadScene(main))
            engine::HeadlessBackend::Run(app, frames);
        else
            engine::Resources::LoadAsset(main);
    }
    Restore();
}

void ContentSandbox::Restore() {
    for (const std::string& path : _written) {
        std::filesystem::path file = _root / (path + ".json");
        auto original = _originals.find(path);
        if (original != _originals.end()) {
            std::ofstream(file, std::ios::binary) << original->second;
        } else {
            // Folders created for the file are left in place.
            std::error_code ec;
            std::filesystem::remove(file, ec);
        }
    }
    _written.clear();
}

} // namespace fuzz
