#pragma once
// Resources: content addressed by path ("OutDoor/Animal", "CoinBurst", "PuzzleTexture/7").
//
// Templates are JSON files under <content>/resources/ and instantiate into the scene;
// other assets (pictures, sounds) sit beside them and are loaded by their modules through
// FilePath. A resource path never leaves the content tree: absolute paths, "..", ".",
// empty segments, backslashes, colons and control characters are refused.
#include "engine/core/FieldTraits.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

namespace qb {

class Engine;
class GameObject;
class Transform;

class Resources {
public:
    Resources(Engine& engine, std::string contentRoot);

    /// True if `path` is a well-formed resource path that stays inside the content tree.
    static bool IsSafePath(std::string_view path);
    const std::string& contentRoot() const { return root_; }

    /// File of resource `path` with extension `ext` (".json", ".png"), if it exists and the
    /// path is safe. Unsafe paths are logged as errors.
    std::optional<std::string> FilePath(std::string_view path, std::string_view ext) const;
    bool Exists(std::string_view path) const;

    /// Creates the template at `path` under `parent` (or at the scene root). Returns the new
    /// root object, or nullptr (with one error in the log) if it is missing or malformed.
    GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
    /// Same, then placed at a world position and rotation.
    GameObject* Instantiate(std::string_view path, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);

    /// Parsed template JSON (cached), or nullptr after logging why.
    std::shared_ptr<const Json> LoadTemplate(std::string_view path);

    /// Typed asset cache for modules: loads once with `load(filePath)` and keeps the result.
    template <class A>
    std::shared_ptr<A>
    LoadAsset(std::string_view path, std::string_view ext,
              const std::function<std::shared_ptr<A>(const std::string& file)>& load);
    /// LoadAsset for callers that report failures themselves: `load(file, error)` builds the
    /// asset; on failure returns nullptr with `error` set to the loader's message, or to
    /// "refused the KIND path '…'" for a path leaving the content tree, or to
    /// "no KIND at resource path '…'" + `missingHint` when there is no such file.
    template <class A>
    std::shared_ptr<A> LoadAssetReported(
        std::string_view path, std::string_view ext, std::string_view kind,
        const std::function<std::shared_ptr<A>(const std::string& file, std::string& error)>& load,
        std::string& error, std::string_view missingHint = "");
    /// LoadAssetReported for loaders with no caller to hand the error to (an animator's
    /// controller, an animation's clip): a failure is logged as one error, "WHO: " + the
    /// message, and remembered, so later loads of that path return nullptr without reading
    /// the file or logging again.
    template <class A>
    std::shared_ptr<A> LoadAssetLogged(
        std::string_view who, std::string_view path, std::string_view ext, std::string_view kind,
        const std::function<std::shared_ptr<A>(const std::string& file, std::string& error)>& load);
    /// Registers an asset made in code under a path (procedural art, tests).
    template <class A> void AddAsset(std::string_view path, std::shared_ptr<A> asset);
    template <class A> std::shared_ptr<A> FindAsset(std::string_view path) const;

private:
    template <class A> struct FailedLoad {};
    static void LogLoadFailure(std::string_view who, const std::string& error);
    Engine& engine_;
    std::string root_;
    std::map<std::string, std::shared_ptr<const Json>, std::less<>> templates_;
    mutable std::mutex assetMutex_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> assets_;
};

template <class A>
std::shared_ptr<A>
Resources::LoadAsset(std::string_view path, std::string_view ext,
                     const std::function<std::shared_ptr<A>(const std::string&)>& load) {
    if (auto found = FindAsset<A>(path))
        return found;
    auto file = FilePath(path, ext);
    if (!file)
        return nullptr;
    auto a = load(*file);
    if (a)
        AddAsset<A>(path, a);
    return a;
}

template <class A>
std::shared_ptr<A> Resources::LoadAssetReported(
    std::string_view path, std::string_view ext, std::string_view kind,
    const std::function<std::shared_ptr<A>(const std::string&, std::string&)>& load,
    std::string& error, std::string_view missingHint) {
    if (auto found = FindAsset<A>(path))
        return found;
    if (!IsSafePath(path)) {
        error = "refused the " + std::string(kind) + " path '" + std::string(path) +
                "' (it must stay inside the content folder)";
        return nullptr;
    }
    std::string why;
    auto asset = LoadAsset<A>(path, ext, [&](const std::string& file) { return load(file, why); });
    if (!asset)
        error = why.empty() ? "no " + std::string(kind) + " at resource path '" +
                                  std::string(path) + "'" + std::string(missingHint)
                            : why;
    return asset;
}

template <class A>
std::shared_ptr<A> Resources::LoadAssetLogged(
    std::string_view who, std::string_view path, std::string_view ext, std::string_view kind,
    const std::function<std::shared_ptr<A>(const std::string&, std::string&)>& load) {
    if (auto found = FindAsset<A>(path))
        return found;
    if (FindAsset<FailedLoad<A>>(path))
        return nullptr;
    std::string error;
    auto asset = LoadAssetReported<A>(path, ext, kind, load, error);
    if (!asset) {
        LogLoadFailure(who, error);
        AddAsset<FailedLoad<A>>(path, std::make_shared<FailedLoad<A>>());
    }
    return asset;
}

template <class A> void Resources::AddAsset(std::string_view path, std::shared_ptr<A> asset) {
    std::lock_guard lock(assetMutex_);
    assets_[{typeid(A), std::string(path)}] = std::move(asset);
}

template <class A> std::shared_ptr<A> Resources::FindAsset(std::string_view path) const {
    std::lock_guard lock(assetMutex_);
    auto it = assets_.find({typeid(A), std::string(path)});
    return it == assets_.end() ? nullptr : std::static_pointer_cast<A>(it->second);
}

/// Static facade (Resources.Load / Instantiate) over the current engine.
struct Res {
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
};

} // namespace qb
