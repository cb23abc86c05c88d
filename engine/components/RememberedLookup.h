#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"

#include <cstdint>
#include <vector>

namespace engine {

// Component look-ups asked every frame with the same answer nearly every time (an overlay element's
// canvas, the rectangle beside an image). Each remembers its last answer as a handle and gives it again
// only while nothing that could change the answer has changed; otherwise it looks again. The answer is
// always the one the look-up itself would give.

// The same as object.GetComponent<T>(). Components join an object only at the end of its list, so the
// first T found stays the first while it lives and is not destroyed. A missing T is looked for every time.
template <class T> class RememberedComponent {
public:
    T* Get(const GameObject& object) {
        if (T* t = found_.Get(); t && !t->Destroyed() && t->Owner() == &object) return t;
        T* t = object.GetComponent<T>();
        found_.Reset(t);
        return t;
    }

private:
    Ref<T> found_;
};

// The same as from.GetComponentInParent<T>(). The answer holds while the chain of objects from `from` up
// to the one it sits on (to the top when there was none) is the same objects, the answer lives and is not
// destroyed, and no component has joined an object since: only a T joining one of those objects, or an
// object moved into the chain, could come nearer. (What joins counts, not what is made: a component may
// be made long before it is added.)
template <class T> class RememberedComponentInParent {
public:
    T* Get(const GameObject& from) {
        if (added_ == GameObject::ComponentsAdded() && !chain_.empty())
            if (const GameObject* last = SameChain(from)) {
                if (!answered_) {
                    if (last->Parent() == nullptr) return nullptr;
                } else if (T* t = found_.Get(); t && !t->Destroyed() && t->Owner() == last) {
                    return t;
                }
            }
        return LookAgain(from);
    }

private:
    struct Id {
        std::uint32_t slot;
        std::uint32_t generation;
    };
    static Id IdOf(const GameObject& o) { return {o.Slot(), o.Generation()}; }

    // The last object of the remembered chain when `from`'s chain starts with the same objects.
    const GameObject* SameChain(const GameObject& from) const {
        const GameObject* o = &from;
        for (std::size_t i = 0;; ++i) {
            if (o->Slot() != chain_[i].slot || o->Generation() != chain_[i].generation) return nullptr;
            if (i + 1 == chain_.size()) return o;
            o = o->Parent();
            if (!o) return nullptr;
        }
    }

    T* LookAgain(const GameObject& from) {
        chain_.clear();
        added_ = GameObject::ComponentsAdded();
        answered_ = false;
        found_.Reset();
        // As GetComponentInParent looks: this object first, then each parent.
        for (const GameObject* o = &from; o; o = o->Parent()) {
            chain_.push_back(IdOf(*o));
            if (T* t = o->GetComponent<T>()) {
                answered_ = true;
                found_.Reset(t);
                return t;
            }
        }
        return nullptr;
    }

    std::vector<Id> chain_;
    std::uint64_t added_ = 0;
    bool answered_ = false;
    Ref<T> found_;
};

} // namespace engine
