#pragma once

#include "engine/Object.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Kestrum {
class LevelBehaviour;
}

namespace quarrow {

// Watches a played run frame by frame for what must never happen, whoever plays: money below zero, and a
// purchase or an upgrade of something that was not for sale the frame before (a facility, refinery or
// level that was not on offer, a level past the last). Each fault is printed as an "audit:" line.
class PlayAudit {
public:
    void AfterFrame();
    int Faults() const { return faults_; }

private:
    struct Offer {
        bool forSale = false; // on offer in that frame
        int level = 0;
    };
    struct Seen {
        int tier = 0;
        std::vector<Offer> taskPurchases; // level: 1 once bought
        std::vector<Offer> taskLevels;
        std::vector<Offer> refineries;
        std::vector<Offer> spawnLevels;
        std::vector<Offer> spawnSpeeds;
        Offer carry;
        Offer speed;
    };
    // Fills `into` (the lists of two frames ago, so that a frame allocates nothing); true when a level or
    // the tier differs from `before`, the only case in which Judge can find a fault.
    static bool Look(const Kestrum::LevelBehaviour& level, int tier, const Seen& before, Seen& into);
    void Judge(const Seen& before, const Seen& now);
    void Fault(const std::string& what);
    void Compare(const char* what, const std::vector<Offer>& before, const std::vector<Offer>& now);
    static constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
    // index names which of a list, or kNoIndex for a single offer.
    void Compare(const char* what, std::size_t index, const Offer& before, const Offer& now);

    engine::Ref<Kestrum::LevelBehaviour> level_;
    bool have_ = false;
    Seen seen_[2]; // the last frame's and the one before, taking turns
    int last_ = 0; // which of them is the last frame's
    int faults_ = 0;
};

} // namespace quarrow
