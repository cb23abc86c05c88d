/*
 * Holds the registered classes and answers questions about them by name, by C++ type or by object.
 * Registration fills a TypeInfo with fields, methods and a link to its base, and the lookups
 * follow that link from the class upwards. The last two functions serve the loading of data: one
 * fits a referenced object to the type a field wants, the other reads a material's fields. Both
 * report problems through the FieldReader.
 */
#include "engine/Reflection.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {
namespace {
// byName owns the entries and byType only points at them. Each TypeInfo has its own allocation, so
// its address holds while the maps grow; base links rely on that too.
struct Types {
    std::map<std::string, std::unique_ptr<TypeInfo>> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};
Types& AllTypes() {
    static Types t;
    return t;
}
} // namespace

// Created on first use, so enumerations can be registered during static start-up.
std::map<std::type_index, std::vector<std::pair<std::string, int>>>& EnumRegistry::Table() {
    static std::map<std::type_index, std::vector<std::pair<std::string, int>>> table;
    return table;
}

TypeInfo& TypeRegistry::Add(const std::string& name, std::type_index type) {
    auto& t = AllTypes();
    auto& slot = t.byName[name];
    // Registering a name again empties the existing entry instead of replacing it, so pointers to
    // it stay valid and its fields are not listed twice.
    if (!slot) slot = std::make_unique<TypeInfo>();
    *slot = TypeInfo{};
    slot->name = name;
    t.byType[type] = slot.get();
    return *slot;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto& t = AllTypes();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    auto& t = AllTypes();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Of(const Object& object) {
    // typeid sees the object's actual class, and only an exact match counts: an unregistered
    // subclass of a registered class gives null.
    return Find(std::type_index(typeid(object)));
}

// The class itself is searched before its base, so a field of the same name in the derived class
// hides the base's.
const FieldInfo* TypeInfo::FindField(const std::string& field) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

nlohmann::json TypeInfo::Read(const Object& object, const std::string& field) const {
    const FieldInfo* f = FindField(field);
    return f && f->write ? f->write(object) : nlohmann::json(nullptr);
}

const std::function<void(Object&)>* TypeInfo::FindMethod(const std::string& method) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        auto it = t->methods.find(method);
        if (it != t->methods.end()) return &it->second;
    }
    return nullptr;
}

// Both objects must be of this type or derived from it, because the copy functions cast without
// checking. The map redirects references inside the copied tree to their copies.
void TypeInfo::CopyFields(const Object& src, Object& dst, const CloneMap& map) const {
    if (base) base->CopyFields(src, dst, map);
    for (const auto& f : fields)
        f.copy(src, dst, map);
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    // Compared by address, which works because each registered name has a single TypeInfo. A type
    // counts as its own kind.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// The found object must not be null. FieldCodec casts the result to the wanted class without a
// check, so each path returns either an object known to fit or null after an error.
Object* CastReference(Object* found, const std::type_info& wanted, bool wantsGameObject,
                      const std::function<Object*(GameObject&)>& componentOf,
                      const std::function<bool(Object*)>& isWanted, FieldReader& r) {
    if (wantsGameObject) {
        if (auto* g = dynamic_cast<GameObject*>(found)) return g;
        // A component may stand in for its object: naming one where an object is wanted yields its
        // owner.
        if (auto* c = dynamic_cast<Component*>(found)) return c->Owner();
        r.Error("expected a reference to an object");
        return nullptr;
    }
    const TypeInfo* wantedInfo = TypeRegistry::Find(std::type_index(wanted));
    const std::string wantedName = wantedInfo ? wantedInfo->name : std::string("a component");
    if (auto* g = dynamic_cast<GameObject*>(found)) {
        if (Object* c = componentOf(*g)) return c;
        r.Error("object \"" + g->Name() + "\" has no " + wantedName);
        return nullptr;
    }
    const TypeInfo* foundInfo = TypeRegistry::Of(*found);
    // A reference to a component by its id means that very component.
    if (isWanted(found)) return found;
    // Types that are not registered (interfaces) still match through the object's components.
    if (auto* c = dynamic_cast<Component*>(found))
        if (Object* m = componentOf(*c->Owner())) return m;
    r.Error("expected a reference to " + wantedName + ", found " +
            (foundInfo ? foundInfo->name : "something else"));
    return nullptr;
}

// Needs a JSON object, as it goes by keys. Fields the data leaves out keep the value they had in
// the material.
void ReadMaterialFields(Material& out, const nlohmann::json& v, FieldReader& r) {
    for (auto it = v.begin(); it != v.end(); ++it) {
        // Entered before the value is read, so that an error message can name this key; the Pop
        // below has to match it on every path.
        r.Push(it.key());
        if (it.key() == "name")
            FieldCodec<std::string>::Read(out.name, it.value(), r);
        else if (it.key() == "color")
            FieldCodec<glm::vec4>::Read(out.color, it.value(), r);
        else if (it.key() == "texture")
            FieldCodec<std::string>::Read(out.texture, it.value(), r);
        else if (it.key() == "textureOffset")
            FieldCodec<glm::vec2>::Read(out.textureOffset, it.value(), r);
        else if (it.key() == "emissive")
            FieldCodec<bool>::Read(out.emissive, it.value(), r);
        else
            r.Error("unknown material field \"" + it.key() + "\"");
        r.Pop();
    }
}

} // namespace engine
