#pragma once

#include "app/autoplay/Autoplay.h"
#include "engine/Object.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace engine {
class Component;
}
namespace Vantrel::Quarrow {
class TaskUpgradeUI;
}

namespace quarrow {

// A careless player, through the same pointer path as Autoplay: it never reads the tutorial and picks at
// random among the places where something can happen now (pick-up areas, schools, mines, output areas,
// refineries, sell points, pads it can or cannot afford, its own and the spawners' upgrade panels), walks
// there with a drag of random length, sometimes just waits, now and then walks off before it is done (a
// pad half paid, an area half emptied), and taps screens and panel buttons after random delays. Its
// choices come from a generator of its own, seeded, so a seed is a replayable game.
class RandomPlayer : public Autoplay {
public:
    RandomPlayer(Options options, std::uint64_t seed);

protected:
    bool Choose() override;
    double ScreenDelay() override;
    void AtGoal() override;
    float DragLength(float distance) override;

private:
    double Uniform();
    double Between(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    bool Chance(double p) { return Uniform() < p; }

    // Walks to a spot inside the component's volume and stays until done, or leaves after a while there.
    void Visit(std::string what, const engine::Component* where, std::function<bool()> done, double stay);
    // Stays about as long as the errand needs, or now and then much less.
    double CarelessStay();
    void VisitPanel(std::string what, Vantrel::Quarrow::TaskUpgradeUI* panel);
    void TapPanel(Vantrel::Quarrow::TaskUpgradeUI& panel);

    std::mt19937_64 random_;
    float drag_ = 1.0f; // of the joystick's reach, for the current goal
    // The panel being visited: taps left, and when the next one comes once it is open.
    engine::Ref<Vantrel::Quarrow::TaskUpgradeUI> panel_;
    int panelTaps_ = 0;
    double nextPanelTap_ = -1.0;
    bool panelDone_ = false;
};

} // namespace quarrow
