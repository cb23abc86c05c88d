/*
 * Presses keys through the static Input state and checks the stick vector computed from them. A
 * table pairs held keys with the expected axis, and one test runs once per row; a separate test
 * follows a key down and up again. The held keys outlive a test, so they are cleared before any
 * are pressed.
 */
#include "engine/Input.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::Input;
using engine::Key;

struct KeyCase {
    const char* name;
    std::vector<Key> held;
    glm::vec2 axis;
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class KeyAxisTest : public ::testing::TestWithParam<KeyCase> {
protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }
};

// One over the square root of two: two full axes would give (1, 1) with length 1.414, so each is
// scaled to 0.7071.
constexpr float kDiagonal = 0.70710678f;

TEST_P(KeyAxisTest, KeysMakeAStickOfAtMostUnitLength) {
    for (Key k : GetParam().held)
        Input::SetKey(k, true);
    const glm::vec2 axis = Input::KeyAxis();
    EXPECT_NEAR(axis.x, GetParam().axis.x, 1e-6f);
    EXPECT_NEAR(axis.y, GetParam().axis.y, 1e-6f);
    // A diagonal's rounded length may land just above 1, hence the slack.
    EXPECT_LE(glm::length(axis), 1.0f + 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyAxisTest,
    ::testing::Values(KeyCase{"Nothing", {}, {0.0f, 0.0f}}, KeyCase{"Right", {Key::Right}, {1.0f, 0.0f}},
                      KeyCase{"A", {Key::A}, {-1.0f, 0.0f}}, KeyCase{"W", {Key::W}, {0.0f, 1.0f}},
                      KeyCase{"Down", {Key::Down}, {0.0f, -1.0f}},
                      KeyCase{"ArrowAndLetterCountOnce", {Key::Up, Key::W}, {0.0f, 1.0f}},
                      KeyCase{"OppositesCancel", {Key::Left, Key::D}, {0.0f, 0.0f}},
                      KeyCase{"UpRight", {Key::W, Key::Right}, {kDiagonal, kDiagonal}},
                      KeyCase{"DownLeft", {Key::S, Key::A}, {-kDiagonal, -kDiagonal}},
                      KeyCase{"CancelledSideLeavesAStraightStick", {Key::A, Key::D, Key::S}, {0.0f, -1.0f}},
                      KeyCase{"EscapeIsNoDirection", {Key::Escape}, {0.0f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyAxis, ReleasingTheKeysCentresTheStick) {
    // No fixture here, so the test clears the keys itself.
    Input::Reset();
    Input::SetKey(Key::D, true);
    ASSERT_EQ(Input::KeyAxis(), glm::vec2(1.0f, 0.0f));
    Input::SetKey(Key::D, false);
    EXPECT_EQ(Input::KeyAxis(), glm::vec2(0.0f));
}

} // namespace
