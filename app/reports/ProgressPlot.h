#pragma once

#include <string>
#include <vector>

namespace quarrow {

// How a run went, for the autoplay report: samples of money, tier and tutorial stage over game time, and
// every purchase (a facility bought or raised a level, a refinery, an upgrade of the player or a spawner).
struct ProgressSample {
    double time = 0.0;
    int money = 0;
    int tier = 0;
    int stage = 0;
};
struct PurchaseMark {
    double time = 0.0;
    int money = 0; // after paying
    std::string what;
};

// An SVG plot: money against a time axis and a money axis with ticks, tier and stage on their own scale,
// a mark at each purchase (its name on hover); under it, on the same time axis, a bar at each purchase as
// high as the game time since the one before, so that a pace that sags shows as bars that grow.
std::string ProgressPlotSvg(const std::vector<ProgressSample>& samples,
                            const std::vector<PurchaseMark>& purchases, double endTime, int topTier);

// Game seconds from each purchase to the one before it (the first: from the start), in their order.
std::vector<double> PurchaseWaits(const std::vector<PurchaseMark>& purchases);

// Round steps for axis ticks: the smallest of 1, 2 or 5 times a power of ten (or, for seconds, a whole
// number of minutes from 1 minute on) that gives at most maxTicks ticks over the range.
double TickStep(double range, int maxTicks);
double TimeTickStep(double seconds, int maxTicks);

} // namespace quarrow
