#pragma once

#include "app/autoplay/KillMoment.h"
#include "app/reports/ProgressPlot.h"
#include "engine/Object.h"
#include "navigation/WalkableRoute.h"
#include "navigation/WorkerState.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Component;
class GameObject;
} // namespace engine
namespace Vantrel::Quarrow {
class TaskUpgrade;
class TaskUpgradeUI;
} // namespace Vantrel::Quarrow

namespace quarrow {

// Reading the scene, for the policies.
namespace autoplay {
bool Shown(const engine::Component* c);
// Where to stand for a component: the middle of its object's trigger volume, else the object itself.
glm::vec3 At(const engine::Component* c);
// Distance on the ground.
float Flat(glm::vec3 a, glm::vec3 b);
} // namespace autoplay

// Plays the game through the real input path: it moves the primary pointer like a finger on a floating
// joystick and taps buttons, reading the game's state only to decide where to go. It follows the
// tutorial's markers, then a simple strategy: buy whatever the money pays, cheapest first (the upgrade
// panels too), keep every mine staffed, carry ore through refineries to the sell points. It resumes from
// whatever the store holds.
class Autoplay {
public:
    struct Options {
        std::string until;                // "complete", "everything", "tier:N", "stage:N" or empty
        double seconds = 0.0;             // stop after this much game time (0: no limit)
        std::string report;               // SVG plot of money, tier and stage over game time
        int carryOver = 0;                // ore pieces collected past the carry capacity
        std::optional<KillMoment> killAt; // dies there with SIGKILL, as a crash would
        std::optional<KillMoment> stopAt; // stops there once with SIGSTOP, until continued from outside
    };
    explicit Autoplay(Options options);
    virtual ~Autoplay() = default;

    // Writes the pointer for the coming frame.
    void BeforeFrame();
    // Records progress after a frame; true when the run's end condition is met.
    bool AfterFrame();
    // Prints when each stage and tier was reached; writes the report.
    void Finish();

protected:
    struct Goal {
        std::string what;
        glm::vec3 target{0.0f};
        float radius = 0.6f;
        std::function<bool()> done; // the goal is met (checked every frame)
        double until = 0.0;         // game time at which the goal is given up
        bool stand = true;          // stay inside once there, until done
    };

    // The policy: sets the next goal; false when there is nothing to do.
    virtual bool Choose();
    // Seconds a screen that waits for a button stays up before it is tapped away.
    virtual double ScreenDelay() { return 0.0; }
    // The pointer while the character stands at the goal; at an upgrade panel, taps its button.
    virtual void AtGoal();
    // Pixels from the joystick's anchor the pointer drags to, this far from the goal, on a stick of radius
    // 110 (scaled to the real radius).
    virtual float DragLength(float distance);

    void SetGoal(std::string what, glm::vec3 target, std::function<bool()> done, double seconds,
                 float radius = 0.6f);
    void Release();
    void Tap(glm::vec2 screen);

    bool hasGoal_ = false;
    Goal goal_;

private:
    using Sample = ProgressSample;

    bool ChooseTutorial();
    bool ChooseStrategy();
    bool ChooseWork();
    // An upgrade, paid now, of a bought place that takes a grade the player carries.
    bool ChooseRoomFor();
    bool ChooseEarning();
    // The cheapest thing for sale that the money pays now: a facility, a refinery, a level, an upgrade.
    bool ChoosePurchase();
    // Walks to a pad, first off it when standing on it: a pad sells its next level only to a player who
    // steps on it again.
    void GoToPad(std::string what, Vantrel::Quarrow::TaskUpgrade* pad, std::function<bool()> done);
    // Miners a bought mine of this grade still wants, less those on their way to it.
    int Shortfall(Vantrel::Quarrow::WorkerState grade) const;
    // Pushes the stick from `from` towards `to`, softer when the goal is `remaining` metres away.
    void Steer(glm::vec3 from, glm::vec3 to, float remaining);
    // Notes every level bought since the last frame, for the report.
    void RecordPurchases(double now, int money);
    // Adds up what pads took since the last frame while the character was not heading for them.
    void RecordStrayPayments(double now);
    struct Stray {
        double since = 0.0;
        std::int64_t paid = 0;
        std::string pad;
        std::string goal;
    };
    void PrintStray(Stray& stray);

    Options options_;
    Vantrel::Quarrow::WalkableRoute route_;
    const void* routeFor_ = nullptr; // the level the route's obstacles are of
    bool held_ = false;
    glm::vec2 anchor_{0.0f};
    glm::vec2 pointer_{0.0f};
    bool tapPending_ = false;
    glm::vec2 tapAt_{0.0f};
    double nextTap_ = 0.0;
    bool screenUp_ = false;
    // Unsticking: when the character makes no headway it steps aside for a moment.
    glm::vec3 lastPos_{0.0f};
    double lastProgress_ = 0.0;
    double sidestepUntil_ = 0.0;
    float sidestepSign_ = 1.0f;
    int stuckStage_ = -1;
    double stageSince_ = 0.0;
    int lastStage_ = -1;
    int lastTier_ = -1;
    int topTier_ = -1;
    std::vector<std::pair<int, double>> stageTimes_;
    std::vector<std::pair<int, double>> tierTimes_;
    std::vector<Sample> samples_;
    std::vector<PurchaseMark> purchases_;
    std::map<std::string, int> owned_; // what each facility and upgrade stood at, by name
    double nextSample_ = 0.0;
    bool earning_ = false;
    // The upgrade panel being visited and the button to tap once it is open.
    engine::Ref<Vantrel::Quarrow::TaskUpgradeUI> panel_;
    std::string panelButton_;
    double nextPanelTap_ = 0.0;
    double nextSiteCheck_ = 0.0;
    double finishedAt_ = -1.0; // game time the site was first seen finished
    // What each pad had taken at the last frame, and the pad the character was last heading for, which
    // stays its errand until the character has stepped off it.
    const void* padsFor_ = nullptr; // the level those pads are of
    std::map<const void*, std::int64_t> padTaken_;
    const void* errandPad_ = nullptr;
    std::int64_t strayPaid_ = 0;
    std::map<const void*, Stray> strays_; // a crossing still paying, by pad
};

} // namespace quarrow
