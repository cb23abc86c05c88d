// How particle pieces are drawn: confetti as bright tumbling paper that fades out, drops stretched along
// their flight, cubes as before.
#include "support/SceneFixture.h"

#include "engine/components/Cameras.h"
#include "engine/components/Rendering.h"
#include "engine/render/SceneRenderer.h"

#include <set>
#include <tuple>

namespace {

// Places the camera 8 units from the emitter at the same height, so the burst is in view and the
// tests can read the pieces from the render list.
class ParticleLookTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        engine::GameObject* cam = scene->CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetPosition({0.0f, 3.0f, -8.0f});
        cam->AddComponent<engine::Camera>();
    }

    // Returns an emitter that has not been started: a test sets colours or gravity first, then
    // calls Play. With 1 s of life and frames of 1/60 s, a piece lives for 60 frames.
    engine::ParticleSystem* Emitter(const std::string& shape) {
        engine::GameObject* o = scene->CreateObject("Effect");
        o->SetPosition({0.0f, 3.0f, 0.0f});
        auto* p = o->AddComponent<engine::ParticleSystem>();
        p->Shape = shape;
        p->Burst = 40;
        p->Lifetime = 1.0f;
        p->Size = 0.2f;
        return p;
    }

    engine::RenderList Build() {
        engine::RenderList list;
        engine::BuildRenderList(*scene, list);
        return list;
    }

    // The columns of a model matrix are its turned and scaled axes, so their lengths give the size
    // along each axis, whatever the rotation.
    static glm::vec3 AxisLengths(const glm::mat4& m) {
        return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
    }
};

TEST_F(ParticleLookTest, ConfettiIsFlatPaperInManyColoursThatTumbles) {
    engine::ParticleSystem* p = Emitter("Confetti");
    p->Play();
    Frames(1);
    const engine::RenderList first = Build();
    ASSERT_EQ(first.meshes.size(), 40u);
    EXPECT_TRUE(first.particles.empty());
    std::set<std::tuple<float, float, float>> colours;
    for (const auto& d : first.meshes) {
        const glm::vec3 axes = AxisLengths(d.model);
        EXPECT_LT(axes.y, axes.x * 0.2f) << "thin as paper";
        colours.insert({d.color.x, d.color.y, d.color.z});
    }
    EXPECT_GE(colours.size(), 4u) << "a bright mix when no colours are given";

    Frames(6);
    const engine::RenderList later = Build();
    ASSERT_EQ(later.meshes.size(), 40u);
    int turned = 0;
    for (std::size_t i = 0; i < later.meshes.size(); ++i) {
        const glm::mat3 a(first.meshes[i].model);
        const glm::mat3 b(later.meshes[i].model);
        // Compares the unit normals of the paper by list index, which relies on both lists holding
        // the pieces in the same order. A difference of 0.2 is a turn of about 11 degrees in 6
        // frames.
        if (glm::length(glm::normalize(a[1]) - glm::normalize(b[1])) > 0.2f) ++turned;
    }
    EXPECT_GT(turned, 30) << "pieces tumble as they fly";
}

TEST_F(ParticleLookTest, GivenColoursAreKeptAndPiecesFadeOverTheLastQuarterOfTheirLife) {
    engine::ParticleSystem* p = Emitter("Confetti");
    p->Colors = {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
    p->Play();
    Frames(30); // half their life: fully shown
    // Binding to a member of the returned list keeps the whole list alive for the loop.
    for (const auto& d : Build().meshes) {
        EXPECT_TRUE(d.color == glm::vec4(1.0f, 0.0f, 0.0f, 1.0f) ||
                    d.color == glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    }
    Frames(24); // 0.9 of their life: 40 % left of the fade
    // The fade starts at 0.75 of the life: (1 - 0.9) / 0.25 = 0.4.
    for (const auto& d : Build().meshes)
        EXPECT_NEAR(d.color.w, 0.4f, 0.03f);
    // Now 64 frames have passed, 4 more than a life.
    Frames(10);
    EXPECT_TRUE(Build().meshes.empty()) << "gone at the end of their life";
}

TEST_F(ParticleLookTest, DropsAreStretchedAlongTheirFlight) {
    engine::ParticleSystem* p = Emitter("Drop");
    p->Gravity = 20.0f;
    p->Play();
    Frames(20); // well past the top of their flight: falling
    const engine::RenderList list = Build();
    ASSERT_FALSE(list.meshes.empty());
    for (const auto& d : list.meshes) {
        EXPECT_EQ(d.mesh, engine::PrimitiveMesh::Sphere);
        const glm::vec3 axes = AxisLengths(d.model);
        EXPECT_GT(axes.y, axes.x * 1.4f) << "longer than wide";
        // The mesh's y axis follows the velocity, sign included, so it points down after the top
        // of the flight.
        EXPECT_LT(glm::normalize(glm::vec3(d.model[1])).y, -0.5f) << "pointing down as they fall";
    }
}

TEST_F(ParticleLookTest, CubesStayParticles) {
    engine::ParticleSystem* p = Emitter("Cube");
    p->Play();
    Frames(1);
    const engine::RenderList list = Build();
    // Cubes go to the list's particles, while confetti and drops go to its meshes, so one of the
    // two is empty here.
    EXPECT_TRUE(list.meshes.empty());
    EXPECT_EQ(list.particles.size(), 40u);
}

} // namespace
