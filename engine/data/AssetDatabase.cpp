/*
 * Reads JSON data files and builds templates, assets, materials and scenes from them, recording
 * problems as a file, a JSON pointer and a message. ReadFile parses a document, then a FileLoader
 * works in two passes: it builds the objects and registers their ids, and afterwards ApplyFields
 * reads the queued fields, so a field can refer to an object that stands later in the file.
 * Resolve keeps templates and assets by path and remembers failures, MaterialAt keeps materials,
 * and LoadScene builds new objects on each call. Template instances and references can start the
 * load of another file while one is still being loaded.
 */
#include "engine/data/AssetDatabase.h"

#include "engine/Cloner.h"
#include "engine/Component.h"
#include "engine/Reflection.h"
#include "engine/math/Math.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace engine {

using nlohmann::json;

namespace {
AssetDatabase* current = nullptr;

// Escapes one step of a JSON pointer, where '/' separates steps and '~' starts an escape: "a/b~c"
// becomes "a~1b~0c". Going character by character keeps the '~' written for a slash from being
// escaped again.
std::string Escape(const std::string& token) {
    std::string out;
    for (char c : token) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}
} // namespace

// Builds the objects of one file and reads their fields. Ids are local to the file; objects inside an
// instance of a template are named "instanceId/idInTemplate".
class FileLoader : public FieldReader {
public:
    FileLoader(AssetDatabase& db, std::string file) : db_(db), file_(std::move(file)) {}

    // The place comes from path_ at this moment, so each Push needs its Pop on every way out, or
    // later errors would name the wrong place.
    void Error(const std::string& message) override { db_.AddError({file_, Pointer(), message}); }
    void Push(const std::string& key) override { path_.push_back(key); }
    void Pop() override { path_.pop_back(); }

    // Takes three forms: "#id" for an object of this file, "path#id" for an object inside a
    // template, and a bare path for a template's root or an asset. An instance's inner objects are
    // reached by their joined ids, as in "#e1/gun".
    Object* Resolve(const std::string& reference) override {
        if (reference.empty()) {
            Error("empty reference");
            return nullptr;
        }
        if (reference[0] == '#') {
            auto it = ids_.find(reference.substr(1));
            if (it == ids_.end()) {
                Error("reference to nothing: \"" + reference + "\"");
                return nullptr;
            }
            return it->second;
        }
        const auto hash = reference.find('#');
        if (hash != std::string::npos) {
            const std::string path = reference.substr(0, hash);
            // This call also loads the template; TemplateObject below only searches templates that
            // are already there.
            if (!db_.Template(path)) {
                Error("missing template \"" + path + "\"");
                return nullptr;
            }
            Object* o = db_.TemplateObject(path, reference.substr(hash + 1));
            if (!o) Error("reference to nothing: \"" + reference + "\"");
            return o;
        }
        return db_.Resolve(reference, file_, Pointer());
    }

    bool LoadMaterial(const std::string& path, Material& out) override {
        return db_.MaterialAt(path, out, file_, Pointer());
    }

    // Joins the steps from the document's root to the value being read: "root", "children", "0"
    // gives "/root/children/0". With no steps the result is empty, which stands for the whole
    // document.
    std::string Pointer() const {
        std::string p;
        for (const auto& t : path_) {
            p += '/';
            p += Escape(t);
        }
        return p;
    }

    // Returns null only when the value is no object or its template cannot be instanced. Other
    // problems are reported and the build goes on, so one pass can find several. Component fields
    // are only queued here; the caller must run ApplyFields once the whole file is built.
    std::unique_ptr<GameObject> BuildObject(const json& j, const std::string& prefix) {
        if (!j.is_object()) {
            Error("expected an object");
            return nullptr;
        }
        std::unique_ptr<GameObject> object;
        std::string id;
        if (j.contains("id")) {
            Push("id");
            if (j["id"].is_string())
                id = j["id"].get<std::string>();
            else
                Error("expected a string");
            Pop();
        }
        // An object without an id keeps an empty full id and is not registered, so no reference
        // can name it.
        const std::string fullId = id.empty() ? std::string() : prefix + id;

        // The object must exist before the loop over the keys, because the loop writes into it.
        // For an instance, that makes a name, position or active flag given here replace what was
        // copied from the template.
        if (j.contains("template")) {
            Push("template");
            object = Instance(j["template"], fullId);
            Pop();
            if (!object) return nullptr;
        } else {
            object = std::make_unique<GameObject>(id.empty() ? "GameObject" : id);
        }
        if (!fullId.empty()) Register(fullId, object.get());

        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            Push(key);
            // These keys are handled outside the loop; the empty branch keeps them from being
            // reported as unknown.
            if (key == "id" || key == "template" || key == "overrides") {
            } else if (key == "name") {
                if (v.is_string())
                    object->SetName(v.get<std::string>());
                else
                    Error("expected a string");
            } else if (key == "tag") {
                if (v.is_string())
                    object->SetTag(v.get<std::string>());
                else
                    Error("expected a string");
            } else if (key == "active") {
                if (v.is_boolean())
                    object->SetActive(v.get<bool>());
                else
                    Error("expected true or false");
            } else if (key == "position" || key == "rotation" || key == "scale") {
                glm::vec3 value(0.0f);
                FieldCodec<glm::vec3>::Read(value, v, *this);
                if (key == "position")
                    object->SetLocalPosition(value);
                else if (key == "rotation")
                    object->SetLocalRotation(FromEuler(value));
                else
                    object->SetLocalScale(value);
            } else if (key == "components") {
                if (!v.is_array())
                    Error("expected an array");
                else
                    for (std::size_t i = 0; i < v.size(); ++i) {
                        Push(std::to_string(i));
                        BuildComponent(*object, v[i], prefix);
                        Pop();
                    }
            } else if (key == "children") {
                if (!v.is_array())
                    Error("expected an array");
                else
                    for (std::size_t i = 0; i < v.size(); ++i) {
                        Push(std::to_string(i));
                        // A child that could not be built is left out, and its siblings are still
                        // built.
                        if (auto child = BuildObject(v[i], prefix)) {
                            GameObject* raw = child.release();
                            Attach(*object, raw);
                        }
                        Pop();
                    }
            } else {
                Error("unknown key \"" + key + "\"");
            }
            Pop();
        }
        // Overrides come after the loop so that they can also find components added by this
        // object's own "components". Their fields are queued later than those of the components,
        // so where both set the same field the override is applied last and wins.
        if (j.contains("overrides")) {
            Push("overrides");
            Overrides(*object, j["overrides"], fullId);
            Pop();
        }
        return object;
    }

    // The second pass: run it when all objects of the file are registered, since reading a field
    // may look up any id. The JSON document must still be alive, because the queue points into it.
    void ApplyFields() {
        for (auto& p : pending_) {
            Object* target = p.target.Get();
            if (!target) continue;
            // Errors in the field should name where it stands in the file, so the path saved when
            // the fields were queued is put back.
            path_ = p.path;
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                // A component's queued fields are its whole JSON record, including these two keys,
                // which BuildComponent has already used. The same skip applies to overrides and
                // asset fields, so a reflected field with one of these names is not set from data.
                if (it.key() == "type" || it.key() == "id") continue;
                Push(it.key());
                const FieldInfo* f = p.type->FindField(it.key());
                if (!f)
                    Error("unknown field \"" + it.key() + "\" of " + p.type->name);
                else
                    f->read(*target, it.value(), *this);
                Pop();
            }
        }
        pending_.clear();
        path_.clear();
    }

    const std::map<std::string, Object*>& Ids() const { return ids_; }
    std::vector<std::string>& Path() { return path_; }

    // Saves the current path along with the fields, so call it while the path still leads to them.
    // The JSON is not copied.
    void QueueFields(Object& target, const TypeInfo& type, const json& fields) {
        pending_.push_back({Ref<Object>(&target), &type, &fields, path_});
    }

private:
    // Fields waiting for the second pass. The target is held through a Ref and checked again
    // before use, while the fields are a plain pointer into the caller's document.
    struct Pending {
        Ref<Object> target;
        const TypeInfo* type;
        const json* fields;
        std::vector<std::string> path;
    };

    // On a repeated id the first object keeps it: emplace changes nothing when the key exists, and
    // the second object stays in the tree but cannot be referred to by that id.
    void Register(const std::string& id, Object* o) {
        if (!ids_.emplace(id, o).second) Error("duplicate id \"" + id + "\"");
    }

    static void Attach(GameObject& parent, GameObject* child) {
        // Loose trees: the child joins its parent without any lifecycle calls.
        parent.AdoptLooseChild(std::unique_ptr<GameObject>(child));
    }

    // Creates the component and attaches it at once, so that Overrides can find it, but leaves its
    // fields to ApplyFields. An unknown type adds nothing to the object.
    void BuildComponent(GameObject& object, const json& j, const std::string& prefix) {
        if (!j.is_object()) return Error("expected an object");
        if (!j.contains("type") || !j["type"].is_string()) return Error("a component needs a \"type\"");
        const std::string typeName = j["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type || !type->isComponent || !type->create) {
            Push("type");
            Error("unknown component type \"" + typeName + "\"");
            Pop();
            return;
        }
        std::unique_ptr<Object> made = type->create();
        // The cast relies on the isComponent check above. Ownership goes from the created object
        // to the owner through the raw pointer, which stays usable for registering the id and
        // queueing the fields.
        auto* c = static_cast<Component*>(made.release());
        object.AddComponent(std::unique_ptr<Component>(c));
        if (j.contains("id")) {
            if (j["id"].is_string())
                Register(prefix + j["id"].get<std::string>(), c);
            else {
                Push("id");
                Error("expected a string");
                Pop();
            }
        }
        QueueFields(*c, *type, j);
    }

    // Makes a copy of a template and gives the copy's inner objects ids of this file. If the
    // instance is "e1" and the template has an object "gun", the copy of that object is registered
    // as "e1/gun"; an instance nested in the template just adds a step, as in "e1/gun/muzzle".
    std::unique_ptr<GameObject> Instance(const json& v, const std::string& instanceId) {
        if (!v.is_string()) {
            Error("expected the path of a template");
            return nullptr;
        }
        const std::string path = v.get<std::string>();
        // Checked before loading so that a missing file is reported here, at the "template" key
        // that names it. Template passes no referring file on, so its own error would name only
        // the missing path.
        if (!std::filesystem::is_regular_file(std::filesystem::path(db_.DataDir()) / path)) {
            Error("missing template \"" + path + "\"");
            return nullptr;
        }
        GameObject* t = db_.Template(path);
        // Also reached when the path names an asset, or a template whose tree is still being
        // built, as when a template contains an instance of itself.
        if (!t) {
            Error("template \"" + path + "\" has errors");
            return nullptr;
        }
        // The clone map leads from each original to its copy; without it the ids would point at
        // the template's own objects and overrides would change the template.
        CloneMap map;
        auto copy = Cloner::Clone(*t, &map);
        // An instance without an id registers none of its inner objects, so overrides can then
        // reach only the components of its root.
        if (!instanceId.empty())
            for (auto& [tid, obj] : db_.templates_[path].ids)
                Register(instanceId + "/" + tid, map.Map(obj));
        instancePaths_[copy.get()] = path;
        return copy;
    }

    // Each key is a component type, with an optional child id before the last slash. In instance
    // "e1" the key "gun/muzzle/UiText" looks up "e1/gun/muzzle" and overrides its UiText; the key
    // "UiText" alone means the root of the instance. A key that fails is reported and the next
    // ones still count.
    void Overrides(GameObject& object, const json& v, const std::string& instanceId) {
        if (!v.is_object()) return Error("expected an object");
        for (auto it = v.begin(); it != v.end(); ++it) {
            Push(it.key());
            std::string key = it.key();
            GameObject* target = &object;
            std::string typeName = key;
            const auto slash = key.rfind('/');
            if (slash != std::string::npos) {
                const std::string childId = instanceId + "/" + key.substr(0, slash);
                typeName = key.substr(slash + 1);
                auto found = ids_.find(childId);
                target = nullptr;
                if (found != ids_.end()) {
                    // The id may belong to a component of the template instead of an object; its
                    // owner is then the object to search.
                    if (auto* g = dynamic_cast<GameObject*>(found->second))
                        target = g;
                    else if (auto* c = dynamic_cast<Component*>(found->second))
                        target = c->Owner();
                }
                if (!target) {
                    Error("reference to nothing: \"" + key.substr(0, slash) + "\" in the template");
                    Pop();
                    continue;
                }
            }
            const TypeInfo* type = TypeRegistry::Find(typeName);
            Component* comp = nullptr;
            if (type)
                for (const auto& c : target->Components())
                    if (c->Type() && c->Type()->IsA(*type)) {
                        comp = c.get();
                        break;
                    }
            if (!comp)
                Error("no " + typeName + " to override here");
            else if (!it.value().is_object())
                Error("expected an object of fields");
            else
                QueueFields(*comp, *comp->Type(), it.value());
            Pop();
        }
    }

    AssetDatabase& db_;
    std::string file_;
    // The keys and array indices from the document's root to the value being read.
    std::vector<std::string> path_;
    // Does not own the objects: the trees and the database do, so these pointers are good only as
    // long as those live.
    std::map<std::string, Object*> ids_;
    std::vector<Pending> pending_;
    std::map<GameObject*, std::string> instancePaths_;
};

AssetDatabase::AssetDatabase(std::string dataDir) : dataDir_(std::move(dataDir)) {}
// Keeps Current() from returning a database that no longer exists.
AssetDatabase::~AssetDatabase() {
    if (current == this) current = nullptr;
}

AssetDatabase* AssetDatabase::Current() {
    return current;
}
// Stores the pointer without taking ownership; null means that no database is current.
void AssetDatabase::SetCurrent(AssetDatabase* db) {
    current = db;
}

namespace {
// The parser keeps the last of two equal keys, so an edit of the first would change nothing: each repeat
// is named where it stands.
class DuplicateKeyWatch {
public:
    DuplicateKeyWatch(const std::string& file, std::vector<LoadError>& found) : file_(file), found_(found) {}

    // Called by the parser as it reads. It keeps one frame for each open object or array, so that
    // a repeat can be placed: in {"a":[1,{"b":2,"b":3}]} the second "b" is reported at "/a/1/b".
    // It returns true throughout, which tells the parser to keep the value.
    bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start:
            frames_.push_back({event == json::parse_event_t::array_start, 0, {}, {}});
            break;
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            // The closed container is itself an element of the one around it, so its frame must go
            // before the enclosing array is advanced.
            frames_.pop_back();
            NextElement();
            break;
        case json::parse_event_t::key: {
            Frame& f = frames_.back();
            // Set before the check for a repeat, because Pointer() takes the last step from it.
            f.key = parsed.get<std::string>();
            if (!f.keys.insert(f.key).second)
                found_.push_back({file_, Pointer(), "duplicate key \"" + f.key + "\""});
            break;
        }
        case json::parse_event_t::value:
            NextElement();
            break;
        }
        return true;
    }

private:
    struct Frame {
        bool array = false;
        std::size_t index = 0;
        std::string key;
        std::set<std::string> keys;
    };

    // Only arrays count their elements; in an object the key gives the step. After the outermost
    // value has ended there is no frame left to advance.
    void NextElement() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    }

    std::string Pointer() const {
        std::string out;
        for (const Frame& f : frames_)
            out += "/" + (f.array ? std::to_string(f.index) : Escape(f.key));
        return out;
    }

    std::string file_;
    // The caller's: the parser calls a copy of this watch.
    std::vector<LoadError>& found_;
    std::vector<Frame> frames_;
};

// Parses one file into out and returns false if it cannot be opened, is malformed or repeats a
// key. A file that cannot be opened is reported in the file that refers to it or, when no such
// file is given, under its own path.
bool ReadFile(const std::string& dataDir, const std::string& path, json& out, AssetDatabase& db,
              const std::string& fromFile, const std::string& pointer) {
    const std::filesystem::path full = std::filesystem::path(dataDir) / path;
    std::ifstream in(full);
    if (!in) {
        db.AddError({fromFile.empty() ? path : fromFile, pointer,
                     fromFile.empty() ? "cannot read the file" : "missing file \"" + path + "\""});
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<LoadError> duplicates;
    try {
        out = json::parse(ss.str(), DuplicateKeyWatch(path, duplicates));
    } catch (const json::exception& e) { // also a number too large for a double
        db.AddError({path, "", std::string("malformed JSON: ") + e.what()});
        return false;
    }
    // Reported only after a complete parse; for malformed JSON the exception is the one error. A
    // document with repeated keys has been parsed by now but still counts as failed, so callers
    // must not use it.
    for (LoadError& e : duplicates)
        db.AddError(std::move(e));
    return duplicates.empty();
}
} // namespace

// Returns what is already loaded, refuses paths that failed or are still being built, and
// otherwise reads the file. The returned object stays owned by the database.
Object* AssetDatabase::Resolve(const std::string& path, const std::string& fromFile,
                               const std::string& pointer) {
    // Looked up before loading_ on purpose: an entry is stored before its fields are read, so a
    // field may refer back to the file it stands in, directly or through another file.
    if (auto it = templates_.find(path); it != templates_.end()) return it->second.root.get();
    if (auto it = assets_.find(path); it != assets_.end()) return it->second.get();
    if (failed_.count(path)) {
        // Its own errors were reported when it failed; a reference from another file adds where it is used.
        if (!fromFile.empty()) AddError({fromFile, pointer, "\"" + path + "\" could not be loaded"});
        return nullptr;
    }
    // A template that instances itself, directly or through another template, ends here instead of
    // recursing without end.
    if (loading_.count(path)) {
        AddError({fromFile, pointer, "\"" + path + "\" refers to itself"});
        return nullptr;
    }
    json doc;
    if (!ReadFile(dataDir_, path, doc, *this, fromFile, pointer)) {
        failed_.insert(path);
        return nullptr;
    }
    loading_.insert(path);
    Object* result = nullptr;
    // Nested loads add to the same list, so errors in a file pulled in from here raise the count
    // too. With 3 errors before and 4 after, this file fails as well.
    const std::size_t errorsBefore = errors_.size();
    if (doc.is_object() && doc.contains("root")) {
        FileLoader loader(*this, path);
        loader.Push("root");
        auto root = loader.BuildObject(doc["root"], "");
        loader.Pop();
        if (root) {
            // Stored before ApplyFields so that fields written as "path#id" with this file's own
            // path find it. The reference stays valid while nested loads add other templates,
            // since a std::map does not move its entries.
            auto& entry = templates_[path];
            entry.root = std::move(root);
            entry.ids = loader.Ids();
            loader.ApplyFields();
            result = entry.root.get();
        }
    } else if (doc.is_object() && doc.contains("asset")) {
        FileLoader loader(*this, path);
        const json& kind = doc["asset"];
        const TypeInfo* type = kind.is_string() ? TypeRegistry::Find(kind.get<std::string>()) : nullptr;
        if (!type || type->isComponent || !type->create) {
            loader.Push("asset");
            loader.Error("unknown asset type " + kind.dump());
        } else {
            std::unique_ptr<Object> made = type->create();
            auto* asset = dynamic_cast<Asset*>(made.get());
            if (asset) {
                (void)made.release();
                asset->SetPath(path);
                // As with templates, the asset must be in place before its fields are read, so
                // that a reference back to this path finds it. The slot takes over ownership.
                auto& slot = assets_[path];
                slot.reset(asset);
                if (doc.contains("fields")) {
                    loader.Push("fields");
                    if (!doc["fields"].is_object())
                        loader.Error("expected an object of fields");
                    else
                        loader.QueueFields(*asset, *type, doc["fields"]);
                    loader.Pop();
                }
                loader.ApplyFields();
                result = asset;
            }
        }
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "asset" && it.key() != "fields") {
                loader.Push(it.key());
                loader.Error("unknown key \"" + it.key() + "\"");
                loader.Pop();
            }
    } else {
        AddError({path, "", "expected an object with \"root\" (a template) or \"asset\""});
    }
    loading_.erase(path);
    // An unknown key or one bad field is enough to discard the whole result, and from now on the
    // path is answered from failed_ without reading the file again.
    if (!result || errors_.size() > errorsBefore) {
        // Nothing half-loaded is handed out: the game refuses to start on invalid data anyway.
        failed_.insert(path);
        templates_.erase(path);
        assets_.erase(path);
        return nullptr;
    }
    return result;
}

// Loads the template if needed. A path that names an asset gives null, through the cast.
GameObject* AssetDatabase::Template(const std::string& path) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second.root.get();
    return dynamic_cast<GameObject*>(Resolve(path));
}

// Searches loaded templates only and adds no error; the caller loads the template first and
// reports a miss.
Object* AssetDatabase::TemplateObject(const std::string& path, const std::string& id) {
    auto it = templates_.find(path);
    if (it == templates_.end()) return nullptr;
    auto found = it->second.ids.find(id);
    return found == it->second.ids.end() ? nullptr : found->second;
}

// Hands out a copy and leaves out unchanged when it returns false. Unlike in Resolve, an error
// recorded while the material's fields are read does not discard it: the material is still kept
// and returned.
bool AssetDatabase::MaterialAt(const std::string& path, Material& out, const std::string& fromFile,
                               const std::string& pointer) {
    if (auto it = materials_.find(path); it != materials_.end()) {
        out = it->second;
        return true;
    }
    json doc;
    if (!ReadFile(dataDir_, path, doc, *this, fromFile, pointer)) return false;
    FileLoader loader(*this, path);
    if (!doc.is_object() || !doc.contains("material") || !doc["material"].is_object()) {
        loader.Error("expected an object with \"material\"");
        return false;
    }
    loader.Push("material");
    Material m;
    ReadMaterialFields(m, doc["material"], loader);
    materials_[path] = m;
    out = m;
    return true;
}

// Gives ownership of the new trees to the caller. An empty result means that the file could not be
// read or has no "objects" array; other errors still return the scene with what could be built, so
// check Errors() as well.
std::optional<AssetDatabase::SceneData> AssetDatabase::LoadScene(const std::string& path) {
    json doc;
    if (!ReadFile(dataDir_, path, doc, *this, "", "")) return std::nullopt;
    FileLoader loader(*this, path);
    SceneData data;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        loader.Error("expected an object with \"scene\" and an \"objects\" array");
        return std::nullopt;
    }
    // Without a "scene" key the path serves as the name.
    data.name = doc.value("scene", path);
    loader.Push("objects");
    // One loader serves all top-level objects, so they share one set of ids and can refer to each
    // other, and an id may occur only once in the scene.
    for (std::size_t i = 0; i < doc["objects"].size(); ++i) {
        loader.Push(std::to_string(i));
        if (auto o = loader.BuildObject(doc["objects"][i], "")) data.roots.push_back(std::move(o));
        loader.Pop();
    }
    loader.Pop();
    loader.ApplyFields();
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scene" && it.key() != "objects") {
            loader.Push(it.key());
            loader.Error("unknown key \"" + it.key() + "\"");
            loader.Pop();
        }
    return data;
}

// Keeps the order of the file. Entries that are not strings are reported and left out, so
// positions in the result can differ from those in the file.
std::vector<std::string> AssetDatabase::SceneList() {
    json doc;
    std::vector<std::string> out;
    if (!ReadFile(dataDir_, "scenes.json", doc, *this, "", "")) return out;
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        AddError({"scenes.json", "", "expected an object with a \"scenes\" array"});
        return out;
    }
    for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
        if (doc["scenes"][i].is_string())
            out.push_back(doc["scenes"][i].get<std::string>());
        else
            AddError({"scenes.json", "/scenes/" + std::to_string(i), "expected a string"});
    }
    return out;
}

void AssetDatabase::LoadEverything() {
    std::vector<std::string> files;
    std::error_code ec;
    // The error code overload turns a folder that cannot be opened into an empty walk instead of
    // an exception. Paths are made relative with forward slashes so that they match the paths
    // written in data files, which are the keys of the caches.
    for (auto& e : std::filesystem::recursive_directory_iterator(dataDir_, ec))
        if (e.is_regular_file() && e.path().extension() == ".json")
            files.push_back(std::filesystem::relative(e.path(), dataDir_).generic_string());
    // Directory order is unspecified; sorting gives the same load order, and so the same order of
    // errors, for the same set of files.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        if (f == "scenes.json") {
            SceneList();
            continue;
        }
        // A file that failed as another's reference has been reported already.
        if (failed_.count(f)) continue;
        // Parsed here only to see which kind of file it is; the function chosen below reads or
        // looks up the file itself. A file that fails here is skipped so that its errors are not
        // added twice.
        json doc;
        if (!ReadFile(dataDir_, f, doc, *this, "", "")) continue;
        if (doc.is_object() && doc.contains("material")) {
            Material m;
            MaterialAt(f, m);
        } else if (doc.is_object() && doc.contains("objects")) {
            // The scene is built for its errors alone, and its objects are destroyed right away.
            LoadScene(f);
        } else {
            Resolve(f);
        }
    }
}

} // namespace engine
