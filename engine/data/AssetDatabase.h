#pragma once

#include "engine/Asset.h"
#include "engine/GameObject.h"
#include "engine/Material.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

// A problem in a data file: the file, the place inside it (a JSON pointer) and what was expected.
struct LoadError {
    std::string file;
    std::string pointer;
    std::string message;
    std::string Format() const { return file + ": " + (pointer.empty() ? "/" : pointer) + ": " + message; }
};

// Loads the data files under data/: templates (kept as dormant object trees), assets such as the tuning
// record, materials and scenes. Everything is loaded once and kept for the life of the database. Loading
// never throws: every problem becomes a LoadError and loading goes on where it can.
class AssetDatabase {
public:
    explicit AssetDatabase(std::string dataDir);
    ~AssetDatabase();

    static AssetDatabase* Current();
    static void SetCurrent(AssetDatabase* db);

    const std::string& DataDir() const { return dataDir_; }

    // What a path names: a template's root object or an asset. Null (and an error) when it cannot load.
    Object* Resolve(const std::string& path, const std::string& fromFile = "",
                    const std::string& pointer = "");
    GameObject* Template(const std::string& path);
    // An object inside a template by its id in that file.
    Object* TemplateObject(const std::string& path, const std::string& id);
    bool MaterialAt(const std::string& path, Material& out, const std::string& fromFile = "",
                    const std::string& pointer = "");

    struct SceneData {
        std::string name;
        std::vector<std::unique_ptr<GameObject>> roots;
    };
    // Builds a scene file's top-level objects as loose trees, to be adopted by a scene.
    std::optional<SceneData> LoadScene(const std::string& path);

    // The scene list (data/scenes.json), boot scene first.
    std::vector<std::string> SceneList();

    // Everything loaded so far, by path (for the data check).
    std::vector<std::pair<std::string, Asset*>> Assets() const {
        std::vector<std::pair<std::string, Asset*>> out;
        for (const auto& [path, a] : assets_)
            out.emplace_back(path, a.get());
        return out;
    }
    std::vector<std::pair<std::string, GameObject*>> Templates() const {
        std::vector<std::pair<std::string, GameObject*>> out;
        for (const auto& [path, t] : templates_)
            out.emplace_back(path, t.root.get());
        return out;
    }

    const std::vector<LoadError>& Errors() const { return errors_; }
    void ClearErrors() { errors_.clear(); }
    void AddError(LoadError e) { errors_.push_back(std::move(e)); }

    // Loads every data file under the folder, for the data check.
    void LoadEverything();

private:
    friend class FileLoader;
    struct TemplateEntry {
        std::unique_ptr<GameObject> root;
        std::map<std::string, Object*> ids;
    };

    std::string dataDir_;
    std::map<std::string, TemplateEntry> templates_;
    std::map<std::string, std::unique_ptr<Asset>> assets_;
    std::map<std::string, Material> materials_;
    std::set<std::string> loading_;
    std::set<std::string> failed_;
    std::vector<LoadError> errors_;
};

} // namespace engine
