/*
 * Owns the trees of game objects and drives them through a frame: queued starts, fixed steps with
 * physics and triggers, updates, routines, tweens, late updates, then destruction. An object
 * enters through Adopt or AdoptAll, which link it into the tree before Lifecycle::Refresh
 * activates it. Registered components sit in flat lists that the passes walk by index. Since
 * callbacks may add or remove components in the middle of a pass, removal only nulls an entry, and
 * Compact closes the gaps when the frame ends. A separate index by class answers type lookups.
 */
#include "engine/Scene.h"

#include "engine/Cloner.h"
#include "engine/Lifecycle.h"
#include "engine/Log.h"
#include "engine/PhysicsSystem.h"
#include "engine/Reflection.h"
#include "engine/Time.h"
#include "engine/TweenSystem.h"

#include <algorithm>

namespace engine {
namespace {
Scene* activeScene = nullptr;
}

Scene::Scene(std::string name)
    : name_(std::move(name)), physics_(std::make_unique<PhysicsSystem>(*this)),
      tweens_(std::make_unique<TweenSystem>()) {}

Scene::~Scene() {
    // Every tree is torn down while routines, tweens and the other trees still exist, so callbacks
    // run by the teardown can still reach them. The objects themselves are freed last.
    for (auto& root : roots_)
        Lifecycle::TearDown(*root);
    // A coroutine handle does not own its frame, so clearing the list alone would leak the
    // suspended routines.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    tweens_->KillAll();
    roots_.clear();
    if (activeScene == this) activeScene = nullptr;
}

Scene* Scene::Active() {
    return activeScene;
}
void Scene::SetActive(Scene* scene) {
    activeScene = scene;
}

GameObject* Scene::CreateObject(const std::string& name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(name);
    return Adopt(std::move(object), parent);
}

GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent) {
    return Adopt(Cloner::Clone(original), parent);
}

GameObject* Scene::Instantiate(const GameObject& original, GameObject* parent, glm::vec3 worldPosition,
                               glm::quat worldRotation) {
    auto copy = Cloner::Clone(original);
    GameObject* raw = copy.get();
    // Place before activation so that Awake and OnEnable see the final pose.
    raw->parent_ = parent;
    // The parent is set only for these two calls, so that the world pose is converted against it.
    // It is cleared again because the real link, including the entry in the parent's child list,
    // is made by Adopt.
    raw->SetPosition(worldPosition);
    raw->SetRotation(worldRotation);
    raw->parent_ = nullptr;
    return Adopt(std::move(copy), parent);
}

// Takes ownership of the tree and puts it under parent, or among the roots when parent is null.
// Refresh must come last: it can run component code, which should find the object already in its
// scene, in its list and with its pose marked as changed.
GameObject* Scene::Adopt(std::unique_ptr<GameObject> tree, GameObject* parent) {
    GameObject* raw = tree.get();
    raw->parent_ = parent;
    Lifecycle::MoveToScene(*raw, this);
    if (parent)
        parent->children_.push_back(std::move(tree));
    else
        roots_.push_back(std::move(tree));
    raw->MarkPoseChanged();
    Lifecycle::Refresh(*raw);
    return raw;
}

// Works in two passes: all trees become roots of the scene before the first one is refreshed, so
// an Awake in the first tree can already find objects of the last.
void Scene::AdoptAll(std::vector<std::unique_ptr<GameObject>> trees) {
    std::vector<Ref<GameObject>> adopted;
    for (auto& tree : trees) {
        GameObject* o = tree.get();
        o->parent_ = nullptr;
        Lifecycle::MoveToScene(*o, this);
        o->MarkPoseChanged();
        roots_.push_back(std::move(tree));
        adopted.emplace_back(o);
    }
    // An early Awake may destroy a later object.
    for (auto& r : adopted)
        if (GameObject* o = r.Get()) Lifecycle::Refresh(*o);
}

namespace {
// Indexed by step number like steps_ and stepIndex_, so the order here must match kFixedStep,
// kUpdateStep and kLateStep.
constexpr unsigned char kStepBits[3] = {Component::kFixedUpdate, Component::kUpdate, Component::kLateUpdate};
// With 4, the pass at entry 0 asks for component 8 and for the pose belonging to component 4,
// which was itself asked for four entries earlier.
constexpr std::size_t kPrefetchAhead = 4;
} // namespace

// An index of -1 marks a component that is not registered, which makes a second call harmless. The
// component joins only the step lists it has code for, so a class without FixedUpdate costs
// nothing in the fixed pass.
void Scene::Register(Component* c) {
    if (c->sceneIndex_ != static_cast<std::size_t>(-1)) return;
    c->sceneIndex_ = components_.size();
    components_.push_back(c);
    for (int k = 0; k < 3; ++k)
        if (!(c->unusedSteps_ & kStepBits[k])) {
            c->stepIndex_[k] = steps_[k].size();
            steps_[k].push_back(c);
        }
}

// Entries are nulled, not erased, because a pass may be walking these lists by index and the
// stored indices of the other components must stay valid until Compact.
void Scene::Unregister(Component* c) {
    if (c->sceneIndex_ < components_.size() && components_[c->sceneIndex_] == c) {
        components_[c->sceneIndex_] = nullptr;
        dirty_ = true;
    }
    c->sceneIndex_ = static_cast<std::size_t>(-1);
    for (int k = 0; k < 3; ++k) {
        const std::size_t i = c->stepIndex_[k];
        if (i < steps_[k].size() && steps_[k][i] == c) steps_[k][i] = nullptr;
        c->stepIndex_[k] = static_cast<std::size_t>(-1);
    }
    if (c->startQueued_) {
        // The waiting list is not being iterated and can shrink at once, while the batch may be in
        // the middle of RunStarts and must keep its positions.
        std::erase(pendingStart_, c);
        std::replace(startingBatch_.begin(), startingBatch_.end(), c, static_cast<Component*>(nullptr));
    }
}

void Scene::QueueStart(Component* c) {
    if (c->startQueued_) return;
    c->startQueued_ = true;
    pendingStart_.push_back(c);
}

void Scene::StartNow(Component* c) {
    c->startQueued_ = false;
    if (c->started_ || !c->inScene_) return;
    // Set before the call, so that nothing Start does can lead to a second Start.
    c->started_ = true;
    c->Start();
}

void Scene::RunStarts() {
    startingBatch_.clear();
    // The swap leaves pendingStart_ empty, so components queued by a Start of this batch wait for
    // the next call instead of extending the loop.
    startingBatch_.swap(pendingStart_);
    if (reverseStart_) std::reverse(startingBatch_.begin(), startingBatch_.end());
    for (std::size_t i = 0; i < startingBatch_.size(); ++i) {
        // Unregister nulls the entries of components destroyed by an earlier Start of this batch.
        Component* c = startingBatch_[i];
        if (!c) continue;
        if (!c->inScene_) {
            c->startQueued_ = false; // hidden before it started: it starts when next active
            continue;
        }
        StartNow(c);
    }
    startingBatch_.clear();
}

template <class Fn> void Scene::ForEachComponent(int step, Fn&& fn) {
    // Components registered during the pass wait for the next one.
    std::vector<Component*>& list = steps_[step];
    // The loop uses indices and a size read once, because fn may register components and make the
    // vector reallocate.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Components and their objects lie all over the heap; asking for them a few places ahead hides
        // most of the wait for memory when there are thousands: the component first, its object's pose
        // once the component has arrived.
        if (i + 2 * kPrefetchAhead < n) __builtin_prefetch(list[i + 2 * kPrefetchAhead]);
        if (i + kPrefetchAhead < n)
            if (const Component* ahead = list[i + kPrefetchAhead]; ahead && ahead->owner_)
                __builtin_prefetch(&ahead->owner_->localPosition_);
        Component* c = list[i];
        // The state is checked at the moment of the call, so a component hidden or removed by an
        // earlier one in the same pass is skipped, as is one whose Start has not run.
        if (c && c->inScene_ && c->started_) fn(*c);
    }
}

void Scene::RunFixedSteps(float deltaTime) {
    const float step = Time::FixedDeltaTime();
    fixedAccumulator_ += deltaTime;
    int steps = 0;
    // With a step of 0.02 and a frame of 0.05, two steps run, if the cap allows them, and 0.01 is
    // carried into the next frame. The small tolerance lets a step run when rounding leaves the
    // sum just short of it.
    while (fixedAccumulator_ + 1e-7 >= step && steps < maxFixedSteps_) {
        Time::inFixedStep_ = true;
        ForEachComponent(kFixedStep, [](Component& c) { c.FixedUpdate(); });
        physics_->Step(step);
        physics_->DispatchTriggers();
        Time::inFixedStep_ = false;
        fixedAccumulator_ -= step;
        ++steps;
    }
    // A slow frame must not spiral: what the cap leaves over is dropped.
    if (steps == maxFixedSteps_ && fixedAccumulator_ > step) fixedAccumulator_ = 0.0;
}

// The clock advances first, so all callbacks see the new time. Starts precede the passes, so a
// component started here gets its updates in the same frame. Compact runs last, when no pass is
// walking the lists.
void Scene::Frame(float deltaTime) {
    Time::deltaTime_ = deltaTime;
    Time::time_ += deltaTime;
    ++Time::frameCount_;

    RunStarts();
    RunFixedSteps(deltaTime);
    ForEachComponent(kUpdateStep, [](Component& c) { c.Update(); });
    RunRoutines();
    tweens_->Step(deltaTime);
    ForEachComponent(kLateStep, [](Component& c) { c.LateUpdate(); });
    if (afterLateUpdate) afterLateUpdate(*this);
    RunDestructions();
    Compact();
}

// Runs the body up to its first wait before returning. An empty routine gives 0; one that finishes
// at once still gives its id, though nothing is left to stop.
Routine::Id Scene::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    const Routine::Id id = nextRoutineId_++;
    routines_.push_back({Ref<Component>(&owner), id, h, false});
    // Routines can start others: if routine 5 starts routine 6, runningRoutine_ goes from 5 to 6
    // and back to 5.
    const Routine::Id outer = runningRoutine_;
    runningRoutine_ = id;
    h.resume();
    runningRoutine_ = outer;
    for (auto& r : routines_)
        if (r.id == id && (r.handle.done() || r.cancelled)) {
            r.cancelled = true;
            // Inside another routine the finished one is only marked, and RunRoutines frees it
            // after its loop.
            if (runningRoutine_ == 0) {
                r.handle.destroy();
                r.handle = {};
            }
        }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
    return id;
}

void Scene::StopRoutine(Routine::Id id) {
    for (auto& r : routines_)
        if (r.id == id && !r.cancelled) {
            r.cancelled = true;
            // A coroutine must not be destroyed while it is executing, so the running one is only
            // marked and its frame is freed later.
            if (r.id != runningRoutine_ && r.handle) {
                r.handle.destroy();
                r.handle = {};
            }
        }
}

void Scene::StopRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (!r.cancelled && r.owner.Get() == &owner) {
            r.cancelled = true;
            if (r.id != runningRoutine_ && r.handle) {
                r.handle.destroy();
                r.handle = {};
            }
        }
}

void Scene::RunRoutines() {
    // Routines started during this pass lie beyond n and have already run to their first wait, so
    // they are left for the next pass.
    const std::size_t n = routines_.size();
    const double now = Time::Now();
    const auto frame = Time::FrameCount();
    for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineEntry& r = routines_[i];
        if (r.cancelled || !r.handle) continue;
        Component* owner = r.owner.Get();
        // A routine whose owner is gone or inactive is cancelled for good, not paused; activating
        // the object again does not bring it back.
        if (!owner || !owner->Owner()->ActiveInHierarchy()) {
            r.cancelled = true;
            continue;
        }
        auto& p = r.handle.promise();
        // Both conditions must hold: the frame has been reached and the timed wait is over, with a
        // tolerance for rounding.
        if (p.resumeFrame > frame || now + 1e-9 < p.resumeAt) continue;
        // Id and handle are copied out because resuming may add routines and leave r dangling.
        const Routine::Id id = r.id;
        Routine::Handle h = r.handle;
        runningRoutine_ = id;
        h.resume();
        runningRoutine_ = 0;
        // The vector may have grown while it ran.
        RoutineEntry& after = routines_[i];
        if (h.done()) after.cancelled = true;
    }
    for (auto& r : routines_)
        if (r.cancelled && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

// Only queues the request; the object lives on at least until RunDestructions. A negative delay
// counts as zero.
void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    pendingDestroy_.push_back({Ref<GameObject>(object), {}, Time::Now() + std::max(0.0f, delaySeconds)});
}

void Scene::Destroy(Component* component) {
    if (!component) return;
    pendingDestroy_.push_back({{}, Ref<Component>(component), Time::Now()});
}

void Scene::DestroyImmediate(GameObject* object) {
    DestroyNow(object);
}

void Scene::DestroyNow(GameObject* object) {
    if (!object || object->destroying_) return;
    // Teardown comes before the search, so the list is searched as the callbacks have left it.
    Lifecycle::TearDown(*object);
    auto erase = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == object; });
        if (it == list.end()) return false;
        // Ownership moves out before the entry is erased, so the destructor runs when the list is
        // consistent again.
        std::unique_ptr<GameObject> doomed = std::move(*it);
        list.erase(it);
        doomed.reset();
        return true;
    };
    if (object->parent_)
        erase(object->parent_->children_);
    else
        erase(roots_);
}

void Scene::RunDestructions() {
    const double now = Time::Now();
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : pendingDestroy_)
        (p.at <= now + 1e-9 ? due : later).push_back(p);
    // The queue is replaced before any callback runs, so a Destroy called from OnDisable or
    // OnDestroy goes into the new queue and is handled by the next call.
    pendingDestroy_ = std::move(later);
    for (auto& p : due) {
        if (GameObject* o = p.object.Get()) DestroyNow(o);
        if (Component* c = p.component.Get()) {
            GameObject* o = c->Owner();
            // Follows the order disable, stop routines, destroy. OnDisable is skipped for a
            // component that is not active, and OnDestroy for one that never awoke.
            if (c->inScene_) {
                c->inScene_ = false;
                c->OnDisable();
            }
            StopRoutines(*c);
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
            std::erase_if(o->components_, [c](auto& u) { return u.get() == c; });
        }
    }
}

void Scene::Compact() {
    if (!dirty_) return;
    std::erase(components_, nullptr);
    for (std::size_t i = 0; i < components_.size(); ++i)
        components_[i]->sceneIndex_ = i;
    for (int k = 0; k < 3; ++k) {
        std::erase(steps_[k], nullptr);
        for (std::size_t i = 0; i < steps_[k].size(); ++i)
            steps_[k][i]->stepIndex_[k] = i;
    }
    dirty_ = false;
}

// Orders components as a walk of the tree meets them: parents before children, siblings by list
// position, and components of one object by their place in it. A component does not come before
// itself.
bool Scene::ComesBefore(const Component& a, const Component& b) const {
    const GameObject* oa = a.Owner();
    const GameObject* ob = b.Owner();
    if (oa == ob) {
        for (const auto& c : oa->components_) {
            if (c.get() == &b) return false;
            if (c.get() == &a) return true;
        }
        return false;
    }
    auto depth = [](const GameObject* o) {
        int d = 0;
        for (; o->parent_; o = o->parent_)
            ++d;
        return d;
    };
    int da = depth(oa), db = depth(ob);
    // Both owners are brought to the same depth: with a at depth 3 and b at depth 1, a climbs two
    // levels. Arriving at b's owner means b is above a and comes first.
    for (; da > db; --da)
        oa = oa->parent_;
    // An object's components come before everything under it.
    if (oa == ob) return false;
    for (; db > da; --db)
        ob = ob->parent_;
    if (ob == oa) return true;
    // Climbs in step until the two are siblings. Two roots count as siblings, since both have a
    // null parent, and are compared by their order in roots_.
    while (oa->parent_ != ob->parent_) {
        oa = oa->parent_;
        ob = ob->parent_;
    }
    for (const auto& o : oa->parent_ ? oa->parent_->children_ : roots_) {
        if (o.get() == ob) return false;
        if (o.get() == oa) return true;
    }
    return false;
}

// Enters the component in the list of its own class and of each base, storing its slot per level.
// A component without type information, or with too many levels for classSlot_, is counted in
// unindexed_ instead.
void Scene::Index(Component* c) {
    if (c->indexedLevels_ != 0 || c->unindexed_) return;
    int levels = 0;
    for (const TypeInfo* t = c->type_; t; t = t->base)
        ++levels;
    if (levels == 0 || levels > Component::kIndexedLevels) {
        c->unindexed_ = true;
        ++unindexed_;
        return;
    }
    int k = 0;
    for (const TypeInfo* t = c->type_; t; t = t->base, ++k) {
        std::vector<Component*>& list = byClass_[t];
        c->classSlot_[k] = static_cast<std::uint32_t>(list.size());
        list.push_back(c);
    }
    c->indexedLevels_ = static_cast<unsigned char>(levels);
}

void Scene::Unindex(Component* c) {
    if (c->unindexed_) {
        c->unindexed_ = false;
        --unindexed_;
        return;
    }
    int k = 0;
    for (const TypeInfo* t = c->type_; k < c->indexedLevels_; t = t->base, ++k) {
        std::vector<Component*>& list = byClass_[t];
        Component* last = list.back();
        const std::uint32_t slot = c->classSlot_[k];
        // Removes in constant time by moving the last entry into the gap: removing A from [A, B,
        // C] gives [C, B], so list order is not kept. This also works when the component is itself
        // the last.
        list[slot] = last;
        int lk = 0;
        // The moved component may be of another derived class, so this class can sit at a
        // different level of its chain, and that level's slot is the one to update.
        for (const TypeInfo* u = last->type_; u != t; u = u->base)
            ++lk;
        last->classSlot_[lk] = slot;
        list.pop_back();
    }
    c->indexedLevels_ = 0;
}

// Null means the index cannot answer, because some component is unindexed or the type is not
// registered, and the caller needs another way to search. An empty list means there are none.
const std::vector<Component*>* Scene::Indexed(const std::type_info& type) const {
    static const std::vector<Component*> none;
    if (unindexed_ != 0) return nullptr;
    const TypeInfo* info = TypeRegistry::Find(std::type_index(type));
    if (!info) return nullptr;
    auto it = byClass_.find(info);
    return it == byClass_.end() ? &none : &it->second;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    GameObject* found = nullptr;
    for (const auto& root : roots_) {
        root->Visit([&](GameObject& o) {
            // Returning true continues the walk, while false ends it for this tree only, hence the
            // second check after each root.
            if (!o.ActiveInHierarchy()) return true;
            if (o.CompareTag(tag)) {
                found = &o;
                return false;
            }
            return true;
        });
        if (found) break;
    }
    return found;
}

GameObject* Scene::Find(const std::string& name) const {
    GameObject* found = nullptr;
    for (const auto& root : roots_) {
        root->Visit([&](GameObject& o) {
            if (o.ActiveInHierarchy() && o.Name() == name) {
                found = &o;
                return false;
            }
            return true;
        });
        if (found) break;
    }
    return found;
}

// Walks all trees on each call and counts inactive objects too.
std::size_t Scene::ObjectCount() const {
    std::size_t n = 0;
    for (const auto& root : roots_)
        root->Visit([&](GameObject&) {
            ++n;
            return true;
        });
    return n;
}

void Scene::Pause(bool paused) {
    // The size is read again on each turn, so components registered by a handler are reached as
    // well.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->inScene_) c->OnApplicationPause(paused);
}

void Scene::NotifyQuit() {
    // Unlike Pause, this also reaches components that are not active.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]) c->OnApplicationQuit();
}

} // namespace engine
