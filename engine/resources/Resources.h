#pragma once
// Content loaded by resource path: "Levels/Level01" reads <content>/Levels/Level01.json once
// and caches it. Templates are object trees; files with an "asset" key are data assets.
// Failures log one error naming the file, the object path and the field, and return null.
#include "Asset.h"
#include "Template.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Resources {
public:
    // Limits that keep hand-made content from overflowing the stack or the memory: beyond
    // them a file is a content error like any other.
    /// Levels of objects one template instantiates (the root is level 1), nested instances included.
    static constexpr int MaxNesting = 64;
    /// Files loading files: templates including templates, assets naming assets.
    static constexpr int MaxIncludeDepth = 64;
    /// Objects one instantiation of a template builds.
    static constexpr size_t MaxTemplateObjects = 100000;
    /// Arrays and objects inside each other in one JSON file.
    static constexpr int MaxJsonDepth = 256;

    static void SetContentRoot(const std::filesystem::path& root);
    static const std::filesystem::path& contentRoot();

    static std::shared_ptr<const Template> LoadTemplate(const std::string& path);
    static std::shared_ptr<Asset> LoadAsset(const std::string& path);

    /// A data asset of type T, or a template whose root carries a component T.
    template <class T> static auto Load(const std::string& path) {
        if constexpr (std::is_base_of_v<Asset, T>) {
            auto a = LoadAsset(path);
            auto typed = std::dynamic_pointer_cast<T>(a);
            if (a && !typed) ReportError(path, "is not an asset of the requested type");
            return typed;
        } else {
            auto t = LoadTemplate(path);
            if (t && !t->RootHas(typeid(T))) {
                ReportError(path, "the root object carries no component of the requested type");
                return std::shared_ptr<const Template>();
            }
            return t;
        }
    }

    /// Reads a content file's bytes (nullopt, with an error logged, when it cannot).
    static std::optional<std::string> ReadText(const std::string& relativeFile);
    /// Reads a content file's bytes, or gives nullopt and why in `error`: a path outside the
    /// content folder, no such file, or not a regular file (a FIFO, device or folder is refused
    /// before it is opened). Every read of content goes through here.
    static std::optional<std::string> ReadFile(const std::string& relativeFile, std::string& error);
    /// The file behind a resource path, or nullopt for a path that leaves the content root: one
    /// with control characters, "..", "." or a backslash, or whose file (symbolic links
    /// followed) lies outside it.
    static std::optional<std::filesystem::path> Locate(const std::string& relativeFile);
    static void ClearCache();

    /// Makes `path` ("Builtin/Cube") name an asset built in code rather than read from a file.
    /// Built-in assets are made on first load and outlive ClearCache. Each path is registered
    /// once, with a way to make it (engine asserts).
    static void RegisterBuiltin(const std::string& path, std::function<std::shared_ptr<Asset>()> make);

    // Used by field codecs while loading nested content.
    static std::shared_ptr<const Template> LoadTemplate(const std::string& path, LoadContext& parent);
    static std::shared_ptr<Asset> LoadAsset(const std::string& path, LoadContext& parent);

private:
    static void ReportError(const std::string& path, const std::string& message);
};

} // namespace engine
