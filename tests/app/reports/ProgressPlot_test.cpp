// The autoplay report's waits: each purchase gets the game time since the one before, the first the time
// since the start, and the plot draws one bar a purchase as high as its wait, on one scale for all.
#include "app/reports/ProgressPlot.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using quarrow::ProgressSample;
using quarrow::PurchaseMark;

TEST(ProgressPlot, EachPurchaseShowsTheWaitSinceTheOneBefore) {
    const std::vector<PurchaseMark> purchases = {{20.0, 10, "Stone School level 1"},
                                                 {50.0, 0, "Stone Mine level 1"},
                                                 {170.0, 5, "Iron School level 1"}};
    EXPECT_EQ(quarrow::PurchaseWaits(purchases), (std::vector<double>{20.0, 30.0, 120.0}));
    EXPECT_TRUE(quarrow::PurchaseWaits({}).empty());

    const std::vector<ProgressSample> samples = {{0.0, 100, 0, 0}, {170.0, 5, 3, 10}};
    const std::string svg = quarrow::ProgressPlotSvg(samples, purchases, 180.0, 6);
    // The hover text of each mark and bar names the wait.
    EXPECT_NE(svg.find("Stone Mine level 1 at 0:50, 0 coins left, 0:30 after the one before"),
              std::string::npos);
    EXPECT_NE(svg.find("Iron School level 1: 2:00 after the one before"), std::string::npos);
    // One bar a purchase, their heights in the ratio of the waits.
    std::vector<double> heights;
    const std::regex bar("<rect class='wait' x='[^']*' y='[^']*' width='[^']*' height='([^']*)'");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar); it != std::sregex_iterator(); ++it)
        heights.push_back(std::stod((*it)[1].str()));
    ASSERT_EQ(heights.size(), 3u);
    EXPECT_NEAR(heights[1] / heights[0], 1.5, 1e-3);
    EXPECT_NEAR(heights[2] / heights[0], 6.0, 1e-3);
}

} // namespace
