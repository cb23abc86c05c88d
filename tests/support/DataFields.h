#pragma once

#include "engine/Object.h"
#include "engine/Reflection.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

// Sets fields of components built in code through the names data files use, so a test also checks those
// names. References are "#id" strings looked up among the objects given to Name().
class DataFields : public engine::FieldReader {
public:
    void Name(const std::string& id, engine::Object* object) { ids_[id] = object; }

    void Set(engine::Object& object, const std::string& field, const nlohmann::json& value) {
        const engine::TypeInfo* type = engine::TypeRegistry::Of(object);
        ASSERT_NE(type, nullptr) << object.PrintName() << " is not registered";
        const engine::FieldInfo* info = type->FindField(field);
        ASSERT_NE(info, nullptr) << type->name << " has no data field " << field;
        info->read(object, value, *this);
        ASSERT_TRUE(errors_.empty()) << field << ": " << errors_.front();
    }

    void Error(const std::string& message) override { errors_.push_back(message); }
    void Push(const std::string&) override {}
    void Pop() override {}
    engine::Object* Resolve(const std::string& reference) override {
        auto it = ids_.find(reference.starts_with('#') ? reference.substr(1) : reference);
        if (it != ids_.end()) return it->second;
        Error("nothing named " + reference);
        return nullptr;
    }
    bool LoadMaterial(const std::string& path, engine::Material&) override {
        Error("no material files here: " + path);
        return false;
    }

private:
    std::map<std::string, engine::Object*> ids_;
    std::vector<std::string> errors_;
};
