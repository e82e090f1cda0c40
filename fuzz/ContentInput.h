#pragma once
// One fuzz input is a set of content files: each starts with a line "== Resource/Path" and
// runs to the next such line (text before the first is the file "Fuzz/Main"). The files are
// written over a copy of the game's content, the first is loaded (a template into a scene
// that then runs a few frames, or a data asset) and the copy is put back as it was.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fuzz {

struct ContentFile {
    std::string path; // resource path, without ".json"
    std::string text;
};

/// Splits an input into files. Paths that are not plain names ("Levels/Level01": letters,
/// digits and underscores between single slashes, at most 96 characters) are skipped: the
/// input decides what is written where, so it gets no say beyond the copy's folder.
std::vector<ContentFile> SplitInput(const uint8_t* data, size_t size);

/// The whole file as bytes (empty when it cannot be read).
std::string ReadAll(const std::filesystem::path& file);

class ContentSandbox {
public:
    /// Copies `content` into a fresh folder under `scratch`, which becomes the content root; the
    /// destructor removes it. Copies under `scratch` that outlived their process go first.
    ContentSandbox(const std::filesystem::path& content, const std::filesystem::path& scratch);
    ~ContentSandbox();
    ContentSandbox(const ContentSandbox&) = delete;
    ContentSandbox& operator=(const ContentSandbox&) = delete;

    /// Writes the input's files, loads the first and steps `frames` frames, then restores the
    /// copy. Bad content must end in a logged error, never in a crash or a hang.
    void Run(const uint8_t* data, size_t size, int frames = 3);

    const std::filesystem::path& root() const { return _root; }

private:
    void Restore();

    std::filesystem::path _root;
    std::map<std::string, std::string> _originals; // resource path -> the copy's text
    std::vector<std::string> _written;
};

} // namespace fuzz
