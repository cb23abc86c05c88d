/*
 * Checks that the world position, rotation, scale and matrix of an object equal those worked out
 * from the local poses along its parent chain, after writes, new parents and copying. The Chain
 * functions do that working out from local values alone, so a stale cached world value cannot leak
 * into the expectation. The tests build a small tree, read world values so that they are cached,
 * make a change and compare. The early reads matter: without them there would be no old value to
 * go stale.
 */
#include "support/SceneFixture.h"

#include "engine/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The world pose worked out from the local poses alone, with the same operations in the same order as an
// uncached read, so cached values must match it exactly.
std::vector<const GameObject*> ChainFromRoot(const GameObject& o) {
    // Each ancestor is inserted at the front, so the root comes first and o last. The list holds
    // at least o itself, which is why callers may use front() unchecked.
    std::vector<const GameObject*> chain;
    for (const GameObject* p = &o; p; p = p->Parent())
        chain.insert(chain.begin(), p);
    return chain;
}

glm::vec3 ChainPosition(const GameObject& o) {
    if (!o.Parent()) return o.LocalPosition();
    // Climbs from the object to the root, and at each ancestor scales, then rotates, then
    // translates. With a parent at (1, 2, 3), scale (2, 1, 0.5) and no rotation, a child at (0.5,
    // 0, -1.5) lands at (2, 2, 2.25).
    glm::vec3 p = o.LocalPosition();
    for (const GameObject* a = o.Parent(); a; a = a->Parent())
        p = a->LocalPosition() + a->LocalRotation() * (a->LocalScale() * p);
    return p;
}

glm::quat ChainRotation(const GameObject& o) {
    const auto chain = ChainFromRoot(o);
    // Multiplies from the root downwards. Quaternion products do not commute, and floating-point
    // rounding depends on grouping, so (root * mid) * leaf must stay in that form for the exact
    // comparison.
    glm::quat r = chain.front()->LocalRotation();
    for (std::size_t i = 1; i < chain.size(); ++i)
        r = r * chain[i]->LocalRotation();
    return r;
}

glm::vec3 ChainScale(const GameObject& o) {
    const auto chain = ChainFromRoot(o);
    // A plain product per axis that ignores rotations: (2, 1, 0.5), (1, 1, 1) and (1.5, 1.5, 1.5)
    // give (3, 1.5, 0.75).
    glm::vec3 s = chain.front()->LocalScale();
    for (std::size_t i = 1; i < chain.size(); ++i)
        s = s * chain[i]->LocalScale();
    return s;
}

glm::mat4 ChainMatrix(const GameObject& o) {
    glm::mat4 m(1.0f);
    bool first = true;
    for (const GameObject* a : ChainFromRoot(o)) {
        // Vectors are multiplied on the right, so scale applies first and translation last.
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), a->LocalPosition()) *
                                glm::mat4_cast(a->LocalRotation()) *
                                glm::scale(glm::mat4(1.0f), a->LocalScale());
        // The root's matrix is taken as it is, which leaves out a product with the identity.
        m = first ? local : m * local;
        first = false;
    }
    return m;
}

void ExpectMatchesChain(const GameObject& o) {
    SCOPED_TRACE(o.Name());
    // Equality is exact on purpose: a tolerance could hide a value left over from before a small
    // move.
    EXPECT_EQ(o.Position(), ChainPosition(o));
    EXPECT_EQ(o.Rotation(), ChainRotation(o));
    EXPECT_EQ(o.LossyScale(), ChainScale(o));
    EXPECT_EQ(o.LocalToWorld(), ChainMatrix(o));
}

// Calls the getters for their effect on the caches and discards the results.
void ReadAll(const std::vector<GameObject*>& objects) {
    for (const GameObject* o : objects) {
        (void)o->Position();
        (void)o->Rotation();
        (void)o->LossyScale();
        (void)o->LocalToWorld();
        (void)o->PoseStamp();
        (void)o->InverseTransformPoint(glm::vec3(1.0f, 2.0f, 3.0f));
    }
}

// root holds mid and mid holds leaf, while other stands alone at the top level as a second parent
// to move to.
struct Tree {
    GameObject* root;
    GameObject* mid;
    GameObject* leaf;
    GameObject* other;
};

} // namespace

class WorldTransformCacheTest : public SceneFixture {
protected:
    // The uneven root scale above a rotated mid makes a wrong order of scale and rotation visible
    // in the leaf. Repeated calls add further trees to the same scene, and the earlier ones stay.
    Tree Build() {
        Tree t{};
        t.root = scene->CreateObject("root");
        t.mid = scene->CreateObject("mid", t.root);
        t.leaf = scene->CreateObject("leaf", t.mid);
        t.other = scene->CreateObject("other");
        t.root->SetLocalPosition({1.0f, 2.0f, 3.0f});
        t.root->SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
        t.root->SetLocalScale({2.0f, 1.0f, 0.5f});
        t.mid->SetLocalPosition({0.5f, 0.0f, -1.5f});
        t.mid->SetLocalEulerAngles({10.0f, 0.0f, 45.0f});
        t.leaf->SetLocalPosition({0.0f, 0.25f, 2.0f});
        t.leaf->SetLocalScale({1.5f, 1.5f, 1.5f});
        t.other->SetLocalPosition({-4.0f, 0.0f, 7.0f});
        t.other->SetLocalEulerAngles({0.0f, -70.0f, 0.0f});
        return t;
    }
};

// Every kind of write, made after all world values were read and cached: every object must then read
// exactly what its chain of local poses gives, and the pose stamp of every moved object must change.
TEST_F(WorldTransformCacheTest, EveryWriteRefreshesCachedDescendants) {
    struct Case {
        std::string name;
        std::function<void(Tree&)> write;
        // Whether the leaf's pose stamp changes: at every write up its chain and every new parent there.
        bool leafMoves;
    };
    const std::vector<Case> cases = {
        {"root local position",
         [](Tree& t) {
             t.root->SetLocalPosition({5.0f, 0.0f, 1.0f});
         },
         true},
        {"root local rotation",
         [](Tree& t) {
             t.root->SetLocalEulerAngles({0.0f, 90.0f, 20.0f});
         },
         true},
        {"root local scale",
         [](Tree& t) {
             t.root->SetLocalScale({3.0f, 3.0f, 1.0f});
         },
         true},
        {"mid world position",
         [](Tree& t) {
             t.mid->SetPosition({-2.0f, 1.0f, 4.0f});
         },
         true},
        {"mid world rotation",
         [](Tree& t) {
             t.mid->SetEulerAngles({0.0f, 180.0f, 0.0f});
         },
         true},
        {"mid under other, keeping world", [](Tree& t) { t.mid->SetParent(t.other, true); }, true},
        {"mid under other, keeping local", [](Tree& t) { t.mid->SetParent(t.other, false); }, true},
        {"leaf to the top, keeping local", [](Tree& t) { t.leaf->SetParent(nullptr, false); }, true},
        {"other moves, tree untouched",
         [](Tree& t) {
             // The leaf is not below other here, so its stamp has to stay the same.
             t.other->SetLocalPosition({9.0f, 9.0f, 9.0f});
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tree t = Build();
        const std::vector<GameObject*> all = {t.root, t.mid, t.leaf, t.other};
        ReadAll(all);
        // Taken after the reads and before the write, so the comparison below measures the write
        // alone.
        const std::uint64_t leafStamp = t.leaf->PoseStamp();
        c.write(t);
        for (const GameObject* o : all)
            ExpectMatchesChain(*o);
        // Comparing with the flag catches both faults: a stamp that fails to change, and one that
        // changes without cause.
        EXPECT_EQ(t.leaf->PoseStamp() != leafStamp, c.leafMoves);
        // Read twice: a cached value equals the first read.
        ReadAll(all);
        for (const GameObject* o : all)
            ExpectMatchesChain(*o);
    }
}

TEST_F(WorldTransformCacheTest, MovingAParentMovesCachedChildren) {
    Tree t = Build();
    const glm::vec3 before = t.leaf->Position();
    t.root->SetLocalPosition(t.root->LocalPosition() + glm::vec3(0.0f, 10.0f, 0.0f));
    // The root has no parent, so its move is not scaled or turned on the way down and the leaf
    // rises by the same 10.
    EXPECT_NEAR(t.leaf->Position().y - before.y, 10.0f, 1e-4f);
    EXPECT_EQ(t.leaf->Position(), ChainPosition(*t.leaf));
}

TEST_F(WorldTransformCacheTest, ReparentKeepingWorldKeepsTheCachedPose) {
    Tree t = Build();
    const glm::vec3 position = t.leaf->Position();
    const glm::quat rotation = t.leaf->Rotation();
    t.leaf->SetParent(t.other, true);
    EXPECT_EQ(t.leaf->Parent(), t.other);
    const glm::vec3 moved = t.leaf->Position();
    // Keeping the world pose means solving for a new local one under other, which rounds, hence
    // the tolerance. The comparison with the chain further down stays exact because it starts from
    // that new local pose.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(moved[i], position[i], 1e-4f);
    // q and -q are the same rotation, so the dot product of two equal unit rotations may be 1 or
    // -1.
    EXPECT_NEAR(glm::abs(glm::dot(t.leaf->Rotation(), rotation)), 1.0f, 1e-5f);
    ExpectMatchesChain(*t.leaf);
    // The new parent now carries it.
    t.other->SetLocalEulerAngles({0.0f, 10.0f, 0.0f});
    ExpectMatchesChain(*t.leaf);
}

TEST_F(WorldTransformCacheTest, GrandchildReadBeforeAndAfterGrandparentRotates) {
    Tree t = Build();
    const glm::vec3 forward = t.leaf->Forward();
    const glm::vec3 position = t.leaf->Position();
    // Multiplying on the left turns the root about the world's y axis, on top of the rotation it
    // already has.
    t.root->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)) *
                             t.root->LocalRotation());
    EXPECT_NE(t.leaf->Forward(), forward);
    EXPECT_NE(t.leaf->Position(), position);
    EXPECT_EQ(t.leaf->Forward(), ChainRotation(*t.leaf) * glm::vec3(0, 0, 1));
    ExpectMatchesChain(*t.leaf);
    ExpectMatchesChain(*t.mid);
}

// An object read under one parent and moved under a parent whose own values are out of date must not
// keep its old values, nor miss the next move of its new parent.
TEST_F(WorldTransformCacheTest, JoiningAParentThatHasNotBeenReadYet) {
    Tree t = Build();
    ReadAll({t.root, t.mid, t.leaf, t.other});
    t.other->SetLocalPosition({0.0f, -3.0f, 0.0f}); // other is out of date now
    t.leaf->SetParent(t.other, false);
    ExpectMatchesChain(*t.leaf);
    t.other->SetLocalEulerAngles({0.0f, 0.0f, 60.0f});
    ExpectMatchesChain(*t.leaf);
}

TEST_F(WorldTransformCacheTest, CopiesPlacedInTheWorldReadTheirOwnPose) {
    Tree t = Build();
    // The originals are cached before the copy is made, so a copy that took over their world
    // values would be caught.
    ReadAll({t.root, t.mid, t.leaf});
    GameObject* copy =
        scene->Instantiate(*t.mid, t.other, glm::vec3(3.0f, 0.0f, 3.0f), glm::quat(1, 0, 0, 0));
    // Stops the test here if the child is absent, since Child(0) is read next.
    ASSERT_EQ(copy->ChildCount(), 1u);
    ExpectMatchesChain(*copy);
    ExpectMatchesChain(*copy->Child(0));
    // The position given to Instantiate is in world space. Its parent sits at (-4, 0, 7) and is
    // turned, so the copy's local position differs, and converting it costs some rounding.
    EXPECT_NEAR(copy->Position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(copy->Position().z, 3.0f, 1e-4f);
    // The original keeps its own values.
    ExpectMatchesChain(*t.leaf);
}
