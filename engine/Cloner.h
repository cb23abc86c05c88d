#pragma once

#include "engine/GameObject.h"
#include "engine/Reflection.h"

#include <memory>

namespace engine {

// Copies an object tree: names, tags, active flags, local poses, and every component with the fields data
// can set. References into the copied tree are remapped to the copy. The copy is loose (in no scene).
class Cloner {
public:
    static std::unique_ptr<GameObject> Clone(const GameObject& original, CloneMap* mapOut = nullptr);

private:
    static std::unique_ptr<GameObject> CopyTree(const GameObject& src, CloneMap& map,
                                                std::vector<std::pair<const Component*, Component*>>& pairs);
};

} // namespace engine
