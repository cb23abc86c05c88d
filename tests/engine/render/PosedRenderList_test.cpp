// Humanoid models in the render list: the pose moves what is drawn, never the game's transforms.
#include "support/SceneFixture.h"

#include "engine/components/Cameras.h"
#include "engine/components/Rendering.h"
#include "engine/render/HumanoidPose.h"
#include "engine/render/SceneRenderer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;

glm::vec3 At(const glm::mat4& m);

// A humanoid built the way level data builds one: limbs at their joints, meshes hanging below them.
struct Humanoid {
    GameObject* worker = nullptr;
    engine::Animator* animator = nullptr;
    GameObject* body = nullptr;
    GameObject* armR = nullptr;
    GameObject* legL = nullptr;
    GameObject* legR = nullptr;
    GameObject* tool = nullptr;
    std::map<std::string, GameObject*> meshes; // by name, each with a colour of its own
};

// Builds humanoids out of plain objects, runs the scene and compares the render list with the
// objects' own transforms. Each mesh has its own colour, which is how a draw is matched to its
// object.
class PosedRenderListTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        GameObject* cam = scene->CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetPosition({0.0f, 4.0f, -8.0f});
        cam->SetEulerAngles({20.0f, 0.0f, 0.0f});
        cam->AddComponent<engine::Camera>();
    }

    GameObject* Mesh(const std::string& name, GameObject* parent, glm::vec3 at, glm::vec3 scale,
                     Humanoid& h) {
        GameObject* o = scene->CreateObject(name, parent);
        o->SetLocalPosition(at);
        o->SetLocalScale(scale);
        auto* r = o->AddComponent<engine::MeshRenderer>();
        r->Mesh = "Capsule";
        // Dividing these small counts by 256 is exact in a float, so each mesh gets a distinct red
        // that DrawOf can compare for equality.
        r->GetMaterial(0).color = glm::vec4(static_cast<float>(colours_++) / 256.0f, 0.5f, 0.5f, 1.0f);
        h.meshes[name] = o;
        return o;
    }

    Humanoid MakeHumanoid(glm::vec3 at, bool toolInHand = false) {
        Humanoid h;
        h.worker = scene->CreateObject("Worker");
        h.worker->SetPosition(at);
        GameObject* model = scene->CreateObject("Model", h.worker);
        h.animator = model->AddComponent<engine::Animator>();
        h.body = Mesh("Body", model, {0.0f, 0.8f, 0.0f}, {0.4f, 0.3f, 0.3f}, h);
        // The head is a child of the body and so takes its scale: 1.4 along y becomes 0.42, which
        // puts it at a height of 1.22 in the model.
        Mesh("Head", h.body, {0.0f, 1.4f, 0.0f}, {0.8f, 0.8f, 0.8f}, h);
        // The joint object carries no mesh; its mesh hangs 0.25 below, so turning the joint swings
        // the mesh around it. A level leg has its mesh 0.25 in front of the hip.
        const auto limb = [&](const std::string& name, glm::vec3 joint) {
            GameObject* o = scene->CreateObject(name, model);
            o->SetLocalPosition(joint);
            Mesh(name + " Mesh", o, {0.0f, -0.25f, 0.0f}, {0.1f, 0.25f, 0.1f}, h);
            return o;
        };
        limb("ArmL", {-0.3f, 1.0f, 0.0f});
        h.armR = limb("ArmR", {0.3f, 1.0f, 0.0f});
        h.legL = limb("LegL", {-0.12f, 0.5f, 0.0f});
        h.legR = limb("LegR", {0.12f, 0.5f, 0.0f});
        // In the hand the tool is a child of the arm and is carried by it; otherwise it sits under
        // the model beside the arm and moves by its own pose.
        h.tool = scene->CreateObject("Pickaxe", toolInHand ? h.armR : model);
        h.tool->SetLocalPosition(toolInHand ? glm::vec3(0.0f, -0.5f, 0.0f) : glm::vec3(0.35f, 0.8f, 0.2f));
        Mesh("Handle", h.tool, {0.0f, 0.3f, 0.0f}, {0.05f, 0.3f, 0.05f}, h);
        return h;
    }

    engine::RenderList Build() {
        engine::RenderList list;
        engine::BuildRenderList(*scene, list);
        return list;
    }

    // The draw of a mesh object, found by its colour.
    static const engine::MeshDraw* DrawOf(const engine::RenderList& list, const GameObject& mesh) {
        // The returned pointer points into the list, so the list must outlive it.
        const glm::vec4 colour = mesh.GetComponent<engine::MeshRenderer>()->Materials[0].color;
        for (const auto& d : list.meshes)
            if (d.color == colour) return &d;
        return nullptr;
    }

    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
    };
    static std::vector<Pose> Transforms(const Humanoid& h) {
        std::vector<Pose> out;
        h.worker->Visit([&](GameObject& o) {
            out.push_back({o.LocalPosition(), o.LocalRotation()});
            return true;
        });
        return out;
    }

    int colours_ = 1;
};

glm::vec3 At(const glm::mat4& m) {
    return glm::vec3(m[3]);
}

void ExpectNear(const glm::mat4& a, const glm::mat4& b, float eps = 1e-4f) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(a[c][r], b[c][r], eps) << "column " << c << " row " << r;
}

TEST_F(PosedRenderListTest, ObjectsOutsideAPoseDrawAtTheirOwnTransforms) {
    GameObject* crate = scene->CreateObject("Crate");
    crate->SetPosition({1.0f, 0.5f, 2.0f});
    // Rotation and uneven scale on the parent make the lid's matrix wrong unless the whole chain
    // of parents is applied.
    crate->SetEulerAngles({0.0f, 30.0f, 10.0f});
    crate->SetLocalScale({2.0f, 1.0f, 0.5f});
    GameObject* lid = scene->CreateObject("Body", crate); // a part's name, but no Animator above it
    lid->SetLocalPosition({0.0f, 1.0f, 0.3f});
    lid->SetLocalEulerAngles({15.0f, 0.0f, 0.0f});
    lid->AddComponent<engine::MeshRenderer>()->GetMaterial(0).color = {0.9f, 0.1f, 0.1f, 1.0f};
    Humanoid idle = MakeHumanoid({-1.0f, 0.0f, 1.0f});
    idle.worker->SetEulerAngles({0.0f, 90.0f, 0.0f});
    Frames(10);

    const engine::RenderList list = Build();
    // Seven humanoid meshes and the lid make eight; the crate has no renderer.
    EXPECT_EQ(list.meshes.size(), idle.meshes.size() + 1);
    for (const auto& d : list.meshes)
        if (d.color == glm::vec4(0.9f, 0.1f, 0.1f, 1.0f)) ExpectNear(d.model, lid->LocalToWorld());
    for (const auto& [name, mesh] : idle.meshes) {
        SCOPED_TRACE(name);
        const engine::MeshDraw* d = DrawOf(list, *mesh);
        ASSERT_NE(d, nullptr);
        ExpectNear(d->model, mesh->LocalToWorld());
    }
}

TEST_F(PosedRenderListTest, SittingDrawsTheModelLowerWithLegsForwardButLeavesTheGameTransformsAlone) {
    Humanoid h = MakeHumanoid({0.0f, 0.0f, 0.0f});
    // Taken before the pose starts, to be compared exactly afterwards: posing must not write to
    // the objects.
    const std::vector<Pose> before = Transforms(h);
    h.animator->SetBool("Sitting", true);
    Frames(30);

    const engine::RenderList list = Build();
    const glm::vec3 body = At(DrawOf(list, *h.meshes["Body"])->model);
    EXPECT_NEAR(body.y, At(h.body->LocalToWorld()).y - engine::kSitDrop, 1e-4f);
    // The object's transform does not include the pose, so the drop of the seated model is
    // subtracted by hand.
    const glm::vec3 hip = At(h.legL->LocalToWorld()) - glm::vec3(0.0f, engine::kSitDrop, 0.0f);
    const glm::vec3 knee = At(DrawOf(list, *h.meshes["LegL Mesh"])->model);
    EXPECT_GT(knee.z - hip.z, 0.2f) << "the leg reaches forward";
    EXPECT_NEAR(knee.y, hip.y, 0.05f);

    const std::vector<Pose> after = Transforms(h);
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].position, after[i].position);
        EXPECT_EQ(before[i].rotation, after[i].rotation);
    }
}

TEST_F(PosedRenderListTest, APoseEasesInOverTheBlendTime) {
    Humanoid h = MakeHumanoid({0.0f, 0.0f, 0.0f});
    h.animator->SetBool("Sitting", true);
    const float standing = At(h.body->LocalToWorld()).y;
    Frames(3); // 0.05 s: a third of the blend
    // The temporary list lives to the end of the statement, long enough for At to copy the
    // position out of the draw.
    EXPECT_NEAR(At(DrawOf(Build(), *h.meshes["Body"])->model).y, standing - engine::kSitDrop / 3.0f, 1e-3f);
    // Nine frames in total make 0.15 s, the whole blend; standing up again takes nine more.
    Frames(6);
    EXPECT_NEAR(At(DrawOf(Build(), *h.meshes["Body"])->model).y, standing - engine::kSitDrop, 1e-4f);
    h.animator->SetBool("Sitting", false);
    Frames(9);
    EXPECT_NEAR(At(DrawOf(Build(), *h.meshes["Body"])->model).y, standing, 1e-4f);
}

// The right leg's mesh relative to its worker, after running for the given frames at a playback speed.
glm::mat4 LegAfterRunning(float speed, int frames, float walkingOffset = 0.0f) {
    // A new scene for each run starts the stride afresh, so runs can be compared. It is made the
    // active one while it runs, and the former one is put back before it goes away.
    engine::Scene scene("Run");
    engine::Scene* previous = engine::Scene::Active();
    engine::Scene::SetActive(&scene);
    GameObject* worker = scene.CreateObject("Worker");
    GameObject* model = scene.CreateObject("Model", worker);
    auto* animator = model->AddComponent<engine::Animator>();
    animator->SetSpeed(speed);
    animator->SetBool("Running", true);
    animator->SetFloat("WalkingOffset", walkingOffset);
    GameObject* leg = scene.CreateObject("LegR", model);
    leg->SetLocalPosition({0.12f, 0.5f, 0.0f});
    GameObject* mesh = scene.CreateObject("Mesh", leg);
    mesh->SetLocalPosition({0.0f, -0.25f, 0.0f});
    mesh->AddComponent<engine::MeshRenderer>();
    for (int i = 0; i < frames; ++i)
        scene.Frame(1.0f / 60.0f);
    engine::RenderList list;
    engine::BuildRenderList(scene, list);
    engine::Scene::SetActive(previous);
    // The leg's is the one mesh in the scene, and the worker stands at the origin, so its matrix
    // is already relative to the worker. A zero matrix means nothing was drawn.
    return list.meshes.empty() ? glm::mat4(0.0f) : list.meshes[0].model;
}

TEST(PosedRenderList, PlaybackSpeedAndWalkingOffsetMoveTheStride) {
    engine::Time::Reset();
    // Speed times frames is 40 in each run: 2 * 20, 1 * 40 and 0.5 * 80. Even the shortest
    // outlasts the blend of 9 frames, so the running weight is full when the poses are compared.
    ExpectNear(LegAfterRunning(2.0f, 20), LegAfterRunning(1.0f, 40));
    ExpectNear(LegAfterRunning(0.5f, 80), LegAfterRunning(1.0f, 40));
    // A quarter of a stride is 1 / (4 * 1.6) s: 9.375 frames; an offset of a quarter stands in for it.
    const glm::mat4 later = LegAfterRunning(1.0f, 40);
    const float quarterSeconds = 0.25f / engine::kStrideCyclesPerSecond;
    const glm::mat4 offset = LegAfterRunning(1.0f, 40, 0.25f);
    // The extra 9.375 frames are spread over 40: a speed of 1.234375 covers 49.375 frames of
    // stride in the same time.
    const glm::mat4 byTime = LegAfterRunning(1.0f + quarterSeconds * 60.0f / 40.0f, 40);
    ExpectNear(offset, byTime);
    EXPECT_GT(glm::length(At(offset) - At(later)), 0.05f) << "the offset changes the pose";
}

TEST_F(PosedRenderListTest, MiningSwingsTheToolOnceEvenWhenTheArmHoldsIt) {
    Humanoid free = MakeHumanoid({-1.0f, 0.0f, 0.0f});
    Humanoid held = MakeHumanoid({1.0f, 0.0f, 0.0f}, true);
    for (Humanoid* h : {&free, &held})
        h->animator->SetBool("Mining", true);

    // One frame far enough from rest will do, since the pose eases in and the first frames may
    // still be close to it.
    bool swung = false;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        const engine::RenderList list = Build();
        const glm::mat4 handle = DrawOf(list, *free.meshes["Handle"])->model;
        if (glm::length(At(handle) - At(free.meshes["Handle"]->LocalToWorld())) > 0.1f) swung = true;

        // Held: the handle is exactly where the posed arm carries it.
        const glm::mat4 arm = DrawOf(list, *held.meshes["ArmR Mesh"])->model;
        // LocalToWorld leaves the pose out, so this is where the mesh would be drawn at rest.
        const glm::mat4 armMeshLocal = held.meshes["ArmR Mesh"]->LocalToWorld();
        // The drawn matrix times the inverse of the resting one is the pose's movement in world
        // space; applied to the arm joint it gives the posed joint.
        const glm::mat4 armPosed = arm * glm::inverse(armMeshLocal) * held.armR->LocalToWorld();
        // The handle keeps its resting place relative to the arm. A swing applied to the tool as
        // well as the arm would break this match.
        const glm::mat4 handleExpected =
            armPosed * glm::inverse(held.armR->LocalToWorld()) * held.meshes["Handle"]->LocalToWorld();
        ExpectNear(DrawOf(list, *held.meshes["Handle"])->model, handleExpected, 1e-3f);
    }
    EXPECT_TRUE(swung);
}

TEST_F(PosedRenderListTest, MeshesOutOfSightAreLeftOut) {
    // The camera at height 4 looks along +z, tilted 20 degrees down: the first humanoid is in
    // front of it, the second far below the view and the third behind it.
    Humanoid shown = MakeHumanoid({0.0f, 0.0f, 0.0f});
    Humanoid hidden = MakeHumanoid({0.0f, -1000.0f, 0.0f}); // how a worker puts away its other body
    Humanoid behind = MakeHumanoid({0.0f, 0.0f, -30.0f});
    const engine::RenderList list = Build();
    EXPECT_EQ(list.meshes.size(), shown.meshes.size());
    for (const auto& [name, mesh] : shown.meshes)
        EXPECT_NE(DrawOf(list, *mesh), nullptr) << name;
    for (const Humanoid* h : {&hidden, &behind})
        for (const auto& [name, mesh] : h->meshes)
            EXPECT_EQ(DrawOf(list, *mesh), nullptr) << name;
}

} // namespace
