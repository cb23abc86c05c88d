#pragma once

#include "engine/Object.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {
class UiButton;
} // namespace engine
namespace Kestrum::Runner {
class RunnerPlayerBehaviour;
} // namespace Kestrum::Runner
namespace Vantrel::Quarrow {
class Barrier;
} // namespace Vantrel::Quarrow

namespace quarrow {

// Plays the runner tracks like a person with a thumb on the screen, through the pointer alone: it holds
// the screen to run, looks at the next row of barriers, picks the way through nearest to the runner and
// drags towards it, a drag of random length, then brings the thumb back to stop. Everything it does comes
// a reaction time (0.2 to 0.3 s) after what it saw; a runner that drifts too slowly gets a longer drag,
// one that nears its spot gets the thumb back a little early, as a person who watches it coming would.
// It reads the end card, then taps its button after a while. Its choices come from a generator of its own,
// seeded, so a seed is a replayable series of runs.
class RunnerAutoplay {
public:
    struct Result {
        std::string track;
        bool won = false;
        int coins = 0;
        float distance = 0.0f; // share of the way to the finish line
        double seconds = 0.0;  // from the press to the end of the run
    };

    // Plays `runs` runs (one more track after each win, the same again after each loss), at most
    // `seconds` of game time.
    RunnerAutoplay(int runs, double seconds, std::uint64_t seed);

    // Writes the pointer for the coming frame.
    void BeforeFrame();
    // Notes a run that ended; true once every run is played and its end card has been read.
    bool AfterFrame();
    // Prints the tally.
    void Finish() const;

    const std::vector<Result>& Results() const { return results_; }

private:
    enum class Thumb { Still, Left, Right };
    struct Intent {
        Thumb thumb = Thumb::Still;
        int push = 0; // a longer drag each time the runner drifts too slowly
        bool operator==(const Intent&) const = default;
    };
    struct Row {
        float z = 0.0f;
        std::vector<glm::vec2> spans; // blocked x ranges for the runner's centre
    };

    double Uniform();
    double Between(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

    void Press(glm::vec2 at);
    void Hold();
    void Lift();
    void Tap(glm::vec2 at);
    void StartRun(double now);
    void Steer(double now, const Kestrum::Runner::RunnerPlayerBehaviour& runner);
    Intent Want(const Kestrum::Runner::RunnerPlayerBehaviour& runner);
    std::vector<Row> RowsAhead(const Kestrum::Runner::RunnerPlayerBehaviour& runner) const;
    void Execute(const Intent& intent);
    engine::UiButton* EndCardButton() const;

    int runs_;
    double seconds_;
    std::mt19937_64 random_;
    std::vector<Result> results_;

    engine::Ref<Kestrum::Runner::RunnerPlayerBehaviour> runner_;
    std::vector<engine::Ref<Vantrel::Quarrow::Barrier>> barriers_;
    std::vector<engine::Ref<engine::UiButton>> buttons_;
    const void* buttonsOf_ = nullptr; // the scene the buttons were found in

    // The thumb.
    bool held_ = false;
    glm::vec2 pressAt_{0.0f};
    glm::vec2 pointer_{0.0f};
    glm::vec2 from_{0.0f};
    glm::vec2 to_{0.0f};
    double moveStart_ = 0.0;
    double moveSeconds_ = 0.1;
    bool tapPending_ = false;
    glm::vec2 tapAt_{0.0f};

    // The run being played.
    double runnerSeen_ = -1.0; // when this runner was first seen
    double startAt_ = 0.0;
    double pressedAt_ = 0.0;
    bool recorded_ = false;
    double cardSeen_ = -1.0;
    double tapAtTime_ = 0.0;
    float anticipation_ = 0.4f; // seconds of drift the thumb comes back ahead of
    Intent doing_;
    Intent pending_;
    double pendingAt_ = -1.0;
    float drag_ = 0.0f;
    glm::vec2 dragTilt_{0.0f};
    float lastX_ = 0.0f;
    float lastZ_ = 0.0f;
    float driftX_ = 0.0f; // seen lateral speed, smoothed
    float speedZ_ = 0.0f; // seen forward speed, smoothed
    float rowZ_ = -1e9f;  // the row the current aim is for
    float aim_ = 0.0f;
    float slack_ = 0.1f; // how far from the aim the runner is still well inside the gap
    bool aimAtEdge_ = false;
    float tieSide_ = 1.0f;
};

} // namespace quarrow
