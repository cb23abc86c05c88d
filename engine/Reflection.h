#pragma once

#include "engine/Material.h"
#include "engine/Object.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Component;
class TypeInfo;

// Maps objects of a template onto their copies while a tree is copied; anything outside stays as it is.
class CloneMap {
public:
    void Add(const Object* from, Object* to) { map_[from] = to; }
    Object* Map(Object* o) const {
        auto it = map_.find(o);
        return it == map_.end() ? o : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

// What a field reader needs from the loader: where it is (for messages) and how to find what a reference
// names.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    virtual void Error(const std::string& message) = 0;
    virtual void Push(const std::string& key) = 0;
    virtual void Pop() = 0;
    // "#id" names an object or component of this file; anything else is the path of an asset under data/
    // (a template, optionally "path#id" for an object inside it). Null with an error when nothing matches.
    virtual Object* Resolve(const std::string& reference) = 0;
    virtual bool LoadMaterial(const std::string& path, Material& out) = 0;
};

// Enumerations are written by name in data files.
class EnumRegistry {
public:
    template <class E> static void Register(std::vector<std::pair<std::string, int>> names) {
        Table()[std::type_index(typeid(E))] = std::move(names);
    }
    template <class E> static const std::vector<std::pair<std::string, int>>* Names() {
        auto it = Table().find(std::type_index(typeid(E)));
        return it == Table().end() ? nullptr : &it->second;
    }
    template <class E> static std::string Name(E value) {
        if (auto* names = Names<E>())
            for (auto& [n, v] : *names)
                if (v == static_cast<int>(value)) return n;
        return std::to_string(static_cast<int>(value));
    }

private:
    static std::map<std::type_index, std::vector<std::pair<std::string, int>>>& Table();
};

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Element = T; };

// Defined in ReflectionComponents.h, which sees the complete object classes.
template <class T> Object* ComponentOf(GameObject& g);

// isWanted tells whether an object is of the wanted class; it decides for classes that are not registered
// (Component itself, interfaces), where names cannot.
Object* CastReference(Object* found, const std::type_info& wanted, bool wantsGameObject,
                      const std::function<Object*(GameObject&)>& componentOf,
                      const std::function<bool(Object*)>& isWanted, FieldReader& r);

// How one field type is read from JSON and copied from a template to its copy.
template <class M> struct FieldCodec {
    static void Read(M& out, const nlohmann::json& v, FieldReader& r) {
        if constexpr (std::is_same_v<M, bool>) {
            if (!v.is_boolean()) return r.Error("expected true or false");
            out = v.get<bool>();
        } else if constexpr (std::is_enum_v<M>) {
            auto* names = EnumRegistry::Names<M>();
            if (v.is_string() && names) {
                for (auto& [n, val] : *names)
                    if (n == v.get<std::string>()) {
                        out = static_cast<M>(val);
                        return;
                    }
                std::string list;
                for (auto& [n, val] : *names)
                    list += (list.empty() ? "" : ", ") + n;
                return r.Error("unknown name \"" + v.get<std::string>() + "\", expected one of " + list);
            }
            return r.Error("expected the name of an enumerator");
        } else if constexpr (std::is_integral_v<M>) {
            if (!v.is_number_integer()) return r.Error("expected an integer");
            const auto x = v.get<long long>();
            if (x < static_cast<long long>(std::numeric_limits<M>::min()) ||
                x > static_cast<long long>(std::numeric_limits<M>::max()))
                return r.Error("integer out of range");
            out = static_cast<M>(x);
        } else if constexpr (std::is_floating_point_v<M>) {
            if (!v.is_number()) return r.Error("expected a number");
            out = v.get<M>();
        } else if constexpr (std::is_same_v<M, std::string>) {
            if (!v.is_string()) return r.Error("expected a string");
            out = v.get<std::string>();
        } else if constexpr (std::is_same_v<M, glm::vec2> || std::is_same_v<M, glm::vec3> ||
                             std::is_same_v<M, glm::vec4>) {
            constexpr int n = M::length();
            if (!v.is_array() || static_cast<int>(v.size()) != n ||
                !std::all_of(v.begin(), v.end(), [](auto& e) { return e.is_number(); }))
                return r.Error("expected an array of " + std::to_string(n) + " numbers");
            for (int i = 0; i < n; ++i)
                out[i] = v[i].template get<float>();
        } else if constexpr (std::is_same_v<M, Material>) {
            if (v.is_string()) {
                r.LoadMaterial(v.get<std::string>(), out);
                return;
            }
            if (!v.is_object())
                return r.Error("expected a material (an object or the path of a material file)");
            ReadMaterial(out, v, r);
        } else if constexpr (IsRef<M>::value) {
            using T = typename IsRef<M>::Target;
            if (v.is_null()) {
                out.Reset();
                return;
            }
            if (!v.is_string()) return r.Error("expected a reference (\"#id\" or an asset path) or null");
            Object* found = r.Resolve(v.get<std::string>());
            if (!found) return;
            Object* cast = CastReference(
                found, typeid(T), std::is_same_v<T, GameObject>,
                [](GameObject& g) -> Object* { return ComponentOf<T>(g); },
                [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }, r);
            if (cast) out.Reset(static_cast<T*>(cast));
        } else if constexpr (IsVector<M>::value) {
            using E = typename IsVector<M>::Element;
            if (!v.is_array()) return r.Error("expected an array");
            out.clear();
            out.resize(v.size());
            for (std::size_t i = 0; i < v.size(); ++i) {
                r.Push(std::to_string(i));
                E e{};
                FieldCodec<E>::Read(e, v[i], r);
                out[i] = std::move(e);
                r.Pop();
            }
        } else {
            static_assert(sizeof(M) == 0, "no codec for this field type");
        }
    }

    static void Copy(const M& src, M& dst, const CloneMap& map) {
        if constexpr (IsRef<M>::value) {
            using T = typename IsRef<M>::Target;
            T* s = src.Get();
            dst.Reset(s ? static_cast<T*>(map.Map(s)) : nullptr);
        } else if constexpr (IsVector<M>::value) {
            using E = typename IsVector<M>::Element;
            dst.resize(src.size());
            for (std::size_t i = 0; i < src.size(); ++i)
                FieldCodec<E>::Copy(src[i], dst[i], map);
        } else {
            dst = src;
        }
    }

    static void ReadMaterial(Material& out, const nlohmann::json& v, FieldReader& r);

    // The value as data would write it (references as the referred object's name), for checks and dumps.
    static nlohmann::json Write(const M& v) {
        if constexpr (std::is_same_v<M, bool> || std::is_integral_v<M> || std::is_floating_point_v<M> ||
                      std::is_same_v<M, std::string>) {
            return v;
        } else if constexpr (std::is_enum_v<M>) {
            return EnumRegistry::Name(v);
        } else if constexpr (std::is_same_v<M, glm::vec2> || std::is_same_v<M, glm::vec3> ||
                             std::is_same_v<M, glm::vec4>) {
            nlohmann::json a = nlohmann::json::array();
            for (int i = 0; i < M::length(); ++i)
                a.push_back(v[i]);
            return a;
        } else if constexpr (std::is_same_v<M, Material>) {
            return nlohmann::json{{"name", v.name}, {"texture", v.texture}};
        } else if constexpr (IsRef<M>::value) {
            const Object* o = v.Get();
            return o ? nlohmann::json(o->PrintName()) : nlohmann::json(nullptr);
        } else if constexpr (IsVector<M>::value) {
            using E = typename IsVector<M>::Element;
            nlohmann::json a = nlohmann::json::array();
            for (const auto& e : v)
                a.push_back(FieldCodec<E>::Write(e));
            return a;
        } else {
            return nullptr;
        }
    }

    // Calls fn(index, object) for every object the field refers to (index within a list, else 0).
    static void VisitRefs(const M& value, const std::function<void(std::size_t, const Object*)>& fn) {
        if constexpr (IsRef<M>::value) {
            fn(0, value.Get());
        } else if constexpr (IsVector<M>::value) {
            using E = typename IsVector<M>::Element;
            if constexpr (IsRef<E>::value)
                for (std::size_t i = 0; i < value.size(); ++i)
                    fn(i, value[i].Get());
        }
    }
};

void ReadMaterialFields(Material& out, const nlohmann::json& v, FieldReader& r);

template <class M> void FieldCodec<M>::ReadMaterial(Material& out, const nlohmann::json& v, FieldReader& r) {
    ReadMaterialFields(out, v, r);
}

struct FieldInfo {
    std::string name;
    std::function<void(Object&, const nlohmann::json&, FieldReader&)> read;
    std::function<void(const Object&, Object&, const CloneMap&)> copy;
    // Visits the objects the field refers to, for tools that draw or check data (null entries included).
    std::function<void(const Object&, const std::function<void(std::size_t, const Object*)>&)> visitRefs;
    bool isList = false;
    std::function<nlohmann::json(const Object&)> write;
};

// What the engine knows of a class: its name in data files, its base, how to create one, its fields and
// the operations a button may be bound to.
class TypeInfo {
public:
    std::string name;
    const TypeInfo* base = nullptr;
    bool isComponent = false;
    std::function<std::unique_ptr<Object>()> create;
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Object&)>> methods;
    // Per-frame steps the class leaves to the base (Component::kUpdate...), found when it is registered.
    unsigned char unusedSteps = 0;

    const FieldInfo* FindField(const std::string& field) const;
    // A field's value as data would write it; null when there is no such field.
    nlohmann::json Read(const Object& object, const std::string& field) const;
    const std::function<void(Object&)>* FindMethod(const std::string& method) const;
    // Copies every field that data can set, base class first.
    void CopyFields(const Object& src, Object& dst, const CloneMap& map) const;
    bool IsA(const TypeInfo& other) const;
};

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M> TypeBuilder& Field(const std::string& name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](Object& o, const nlohmann::json& v, FieldReader& r) {
            FieldCodec<M>::Read(static_cast<T&>(o).*member, v, r);
        };
        f.copy = [member](const Object& s, Object& d, const CloneMap& map) {
            FieldCodec<M>::Copy(static_cast<const T&>(s).*member, static_cast<T&>(d).*member, map);
        };
        f.visitRefs = [member](const Object& o, const std::function<void(std::size_t, const Object*)>& fn) {
            FieldCodec<M>::VisitRefs(static_cast<const T&>(o).*member, fn);
        };
        f.isList = IsVector<M>::value;
        f.write = [member](const Object& o) {
            return FieldCodec<M>::Write(static_cast<const T&>(o).*member);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R> TypeBuilder& Method(const std::string& name, R (T::*method)()) {
        info_.methods[name] = [method](Object& o) { (static_cast<T&>(o).*method)(); };
        return *this;
    }

private:
    TypeInfo& info_;
};

class TypeRegistry {
public:
    // Registers T under its data-file name; Base must be registered first (or be void). T::Reflect, when
    // present, lists its fields.
    template <class T, class Base = void> static TypeInfo& Register(const std::string& name) {
        auto& info = Add(name, std::type_index(typeid(T)));
        if constexpr (!std::is_void_v<Base>) info.base = Find(std::type_index(typeid(Base)));
        info.isComponent = std::is_base_of_v<Component, T>;
        if constexpr (std::is_base_of_v<Component, T>) info.unusedSteps = UnusedSteps<T>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.create = [] { return std::unique_ptr<Object>(new T()); };
        if constexpr (requires(TypeBuilder<T> & b) { T::Reflect(b); }) {
            TypeBuilder<T> builder(info);
            T::Reflect(builder);
        }
        return info;
    }

    static const TypeInfo* Find(const std::string& name);
    static const TypeInfo* Find(std::type_index type);
    // A step is unused when the class inherits it unchanged from Component.
    template <class T> static unsigned char UnusedSteps();
    static const TypeInfo* Of(const Object& object);

private:
    static TypeInfo& Add(const std::string& name, std::type_index type);
};

} // namespace engine

#include "engine/ReflectionComponents.h"
