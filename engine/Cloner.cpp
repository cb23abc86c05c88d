/*
 * Copies a tree in two passes. CopyTree builds the objects and components and records each
 * original beside its copy; Clone then copies the fields with the finished map. A field may refer
 * to an object further down the tree, whose copy does not exist until the first pass ends.
 */
#include "engine/Cloner.h"

#include "engine/Log.h"

namespace engine {

std::unique_ptr<GameObject> Cloner::CopyTree(const GameObject& src, CloneMap& map,
                                             std::vector<std::pair<const Component*, Component*>>& pairs) {
    auto copy = std::make_unique<GameObject>(src.name_);
    copy->tag_ = src.tag_;
    copy->activeSelf_ = src.activeSelf_;
    copy->localPosition_ = src.localPosition_;
    copy->localRotation_ = src.localRotation_;
    copy->localScale_ = src.localScale_;
    map.Add(&src, copy.get());
    for (const auto& c : src.components_) {
        if (c->Destroyed()) continue;
        const TypeInfo* type = c->Type() ? c->Type() : TypeRegistry::Of(*c);
        if (!type || !type->create) {
            // Only this component is left out; the rest of the tree is still copied.
            Log::Error("cannot copy " + c->PrintName() + ": its type is not registered");
            continue;
        }
        std::unique_ptr<Object> made = type->create();
        auto* comp = dynamic_cast<Component*>(made.get());
        if (!comp) continue;
        (void)made.release();
        // From here the copy's component list owns the component, which is why made had to let go
        // of it first.
        comp->owner_ = copy.get();
        comp->type_ = type;
        comp->unusedSteps_ = type->unusedSteps;
        // Written directly, since SetEnabled would also call OnEnableRequested on the copy.
        comp->enabled_ = c->Enabled();
        copy->components_.emplace_back(comp);
        map.Add(c.get(), comp);
        pairs.emplace_back(c.get(), comp);
    }
    for (const auto& child : src.children_) {
        auto childCopy = CopyTree(*child, map, pairs);
        childCopy->parent_ = copy.get();
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

std::unique_ptr<GameObject> Cloner::Clone(const GameObject& original, CloneMap* mapOut) {
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    auto copy = CopyTree(original, map, pairs);
    for (auto& [from, to] : pairs)
        to->Type()->CopyFields(*from, *to, map);
    if (mapOut) *mapOut = std::move(map);
    return copy;
}

} // namespace engine
