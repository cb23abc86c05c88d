/*
 * Builds an SVG picture of a played run and returns it as a string: money, tier and stage over
 * game time, with the waits between purchases in a second plot below. ProgressPlotSvg derives its
 * scales from the data first, since every coordinate depends on them, then writes axes, lines and
 * purchase marks so that later parts lie on top. PurchaseWaits gives one value per purchase, and
 * the same index serves the circles above and the bars below.
 */
#include "app/reports/ProgressPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace quarrow {
namespace {

// Apostrophes pass unchanged, so the result fits the content of an element, where it is used here,
// but not an attribute in single quotes.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

// Rounds to whole seconds before splitting them, so 59.6 reads 1:00 and not 0:60. Minutes run on
// past the hour: 3600 reads 60:00.
std::string Clock(double seconds) {
    char text[32];
    const int s = static_cast<int>(std::lround(seconds));
    std::snprintf(text, sizeof text, "%d:%02d", s / 60, s % 60);
    return text;
}

// Amounts from 10000 are given in thousands, so 12500 reads 12.5k while 9500 stays as it is.
std::string Money(double v) {
    char text[32];
    if (v >= 10000)
        std::snprintf(text, sizeof text, "%gk", v / 1000.0);
    else
        std::snprintf(text, sizeof text, "%g", v);
    return text;
}

} // namespace

// Needs the purchases in order of time, or waits turn negative. The first wait counts from the
// start of the game: times of 30, 75 and 80 give 30, 45 and 5.
std::vector<double> PurchaseWaits(const std::vector<PurchaseMark>& purchases) {
    std::vector<double> waits;
    double last = 0.0;
    for (const auto& p : purchases) {
        waits.push_back(p.time - last);
        last = p.time;
    }
    return waits;
}

double TickStep(double range, int maxTicks) {
    // Written as a negation so that a range that is not a number is caught along with zero and
    // negative ones, before the logarithm.
    if (!(range > 0.0)) return 1.0;
    // Looks for the smallest 1, 2 or 5 times a power of ten that needs no more than maxTicks
    // steps. For 900 and 6 ticks the scale starts at 100: 900 / 100 = 9 is too many, 900 / 200 =
    // 4.5 fits, so the step is 200.
    for (double scale = std::pow(10.0, std::floor(std::log10(range / maxTicks))); scale < range * 10;
         scale *= 10.0)
        for (double m : {1.0, 2.0, 5.0})
            if (range / (m * scale) <= maxTicks) return m * scale;
    return range;
}

double TimeTickStep(double seconds, int maxTicks) {
    // Steps that read well on a clock, smallest first. For 3600 s and 10 ticks, 300 s would need
    // 12 steps and 600 s needs 6, so ticks stand ten minutes apart.
    for (double s : {10.0, 15.0, 30.0})
        if (seconds / s <= maxTicks) return s;
    for (double m : {1.0, 2.0, 5.0, 10.0, 15.0, 20.0, 30.0, 60.0})
        if (seconds / (m * 60.0) <= maxTicks) return m * 60.0;
    // Past the table the choice is made in hours, so ticks stay on full hours for long runs: 24
    // hours with 10 ticks give a step of 5.
    return TickStep(seconds / 3600.0, maxTicks) * 3600.0;
}

std::string ProgressPlotSvg(const std::vector<ProgressSample>& samples,
                            const std::vector<PurchaseMark>& purchases, double endTime, int topTier) {
    // The plot over the game, and under it the waits between purchases.
    const double w = 960, h = 700, left = 70, right = 60, top = 50, plotBottom = 430;
    const double x0 = left, x1 = w - right, y0 = plotBottom, y1 = top;
    const double waitTop = 490, waitBottom = h - 50;
    // At least one second, as X divides by it; money and tiers have a floor of 1 for the same
    // reason.
    const double tMax = std::max(1.0, endTime);
    double moneyTop = 1.0;
    for (const auto& s : samples)
        moneyTop = std::max(moneyTop, static_cast<double>(s.money));
    const double moneyStep = TickStep(moneyTop, 6);
    // Rounded up to a whole step, so the top of the axis carries a tick: a peak of 900 with steps
    // of 200 gives 1000.
    moneyTop = std::ceil(moneyTop / moneyStep) * moneyStep;
    const double tiers = std::max(1, topTier);
    // The stage that fills the full height. The legend states the same 19 in its text, so the two
    // must change together.
    constexpr double kStages = 19.0;
    auto X = [&](double t) { return x0 + (x1 - x0) * t / tMax; };
    // Takes a share from 0 to 1 instead of a value, which lets money, tier and stage use one plot:
    // 0 lies at 430, 0.5 at 240 and 1 at 50.
    auto Y = [&](double share) { return y0 - (y0 - y1) * share; };

    std::ostringstream out;
    out << "<svg xmlns='http://www.w3.org/2000/svg' width='" << w << "' height='" << h
        << "' font-family='sans-serif' font-size='12'>\n<rect width='100%' height='100%' fill='white'/>\n";
    out << "<text x='" << x0 << "' y='20' font-size='14'>Autoplay: money, tier and tutorial stage over "
        << Clock(tMax) << " of game time</text>\n";
    // Legend.
    out << "<g font-size='12'>"
        << "<line x1='" << x0 << "' y1='36' x2='" << x0 + 20
        << "' y2='36' stroke='#e6a817' stroke-width='3'/>"
        << "<text x='" << x0 + 25 << "' y='40'>money (left axis)</text>"
        << "<line x1='" << x0 + 150 << "' y1='36' x2='" << x0 + 170
        << "' y2='36' stroke='#2e86de' stroke-width='2'/>"
        << "<text x='" << x0 + 175 << "' y='40'>tier (right axis)</text>"
        << "<line x1='" << x0 + 290 << "' y1='36' x2='" << x0 + 310
        << "' y2='36' stroke='#27ae60' stroke-width='2' stroke-dasharray='5,3'/>"
        << "<text x='" << x0 + 315 << "' y='40'>tutorial stage (0 to 19, full height)</text>"
        << "<circle cx='" << x0 + 545 << "' cy='36' r='4' fill='white' stroke='#c0392b' stroke-width='2'/>"
        << "<text x='" << x0 + 555 << "' y='40'>purchase (hover for what)</text></g>\n";

    // Axes, ticks and grid.
    out << "<g class='axis' stroke='#333' fill='none'><line x1='" << x0 << "' y1='" << y0 << "' x2='" << x1
        << "' y2='" << y0 << "'/><line x1='" << x0 << "' y1='" << y0 << "' x2='" << x0 << "' y2='" << y1
        << "'/><line x1='" << x1 << "' y1='" << y0 << "' x2='" << x1 << "' y2='" << y1 << "'/></g>\n";
    const double timeStep = TimeTickStep(tMax, 10);
    // The small allowance keeps the last tick when repeated adding ends a hair above tMax.
    for (double t = 0.0; t <= tMax + 1e-6; t += timeStep) {
        out << "<line x1='" << X(t) << "' y1='" << y1 << "' x2='" << X(t) << "' y2='" << y0
            << "' stroke='#eee'/><line x1='" << X(t) << "' y1='" << y0 << "' x2='" << X(t) << "' y2='"
            << y0 + 5 << "' stroke='#333'/><text class='tick' x='" << X(t) << "' y='" << y0 + 18
            << "' text-anchor='middle'>" << Clock(t) << "</text>\n";
    }
    out << "<text x='" << (x0 + x1) / 2 << "' y='" << y0 + 36
        << "' text-anchor='middle'>game time (minutes:seconds)</text>\n";
    for (double m = 0.0; m <= moneyTop + 1e-6; m += moneyStep) {
        const double y = Y(m / moneyTop);
        out << "<line x1='" << x0 << "' y1='" << y << "' x2='" << x1 << "' y2='" << y
            << "' stroke='#eee'/><line x1='" << x0 - 5 << "' y1='" << y << "' x2='" << x0 << "' y2='" << y
            << "' stroke='#333'/><text class='tick' x='" << x0 - 8 << "' y='" << y + 4
            << "' text-anchor='end'>" << Money(m) << "</text>\n";
    }
    out << "<text x='16' y='" << (y0 + y1) / 2 << "' transform='rotate(-90 16 " << (y0 + y1) / 2
        << ")' text-anchor='middle'>money (coins)</text>\n";
    for (int t = 0; t <= static_cast<int>(tiers); ++t) {
        const double y = Y(t / tiers);
        out << "<line x1='" << x1 << "' y1='" << y << "' x2='" << x1 + 5 << "' y2='" << y
            << "' stroke='#333'/><text class='tick' x='" << x1 + 8 << "' y='" << y + 4 << "' fill='#2e86de'>"
            << t << "</text>\n";
    }
    out << "<text x='" << w - 14 << "' y='" << (y0 + y1) / 2 << "' transform='rotate(90 " << w - 14 << " "
        << (y0 + y1) / 2 << ")' text-anchor='middle' fill='#2e86de'>tier</text>\n";

    // The lines: money as sampled, tier and stage as steps.
    auto line = [&](const char* colour, double width, const char* dash, auto share, bool steps) {
        out << "<polyline fill='none' stroke='" << colour << "' stroke-width='" << width << "'"
            << (*dash ? std::string(" stroke-dasharray='") + dash + "'" : std::string()) << " points='";
        double last = -1.0;
        for (const auto& s : samples) {
            // For steps, the value before is repeated at the new time, so the line runs flat and
            // then jumps: tier 1 at 10 s and tier 2 at 20 s give the points (10, 1), (20, 1), (20,
            // 2). The -1 in last means that there is no earlier value yet.
            if (steps && last >= 0.0) out << X(s.time) << "," << Y(last) << " ";
            last = share(s);
            out << X(s.time) << "," << Y(last) << " ";
        }
        out << "'/>\n";
    };
    // A negative stage is drawn as 0, which also keeps the share out of the range that line takes
    // for no earlier value.
    line(
        "#27ae60", 2, "5,3", [&](const ProgressSample& s) { return std::max(0, s.stage) / kStages; }, true);
    line(
        "#2e86de", 2, "", [&](const ProgressSample& s) { return s.tier / tiers; }, true);
    // Money is drawn last of the three, so it stays visible where the lines meet.
    line(
        "#e6a817", 2.5, "", [&](const ProgressSample& s) { return s.money / moneyTop; }, false);

    const std::vector<double> waits = PurchaseWaits(purchases);
    for (std::size_t i = 0; i < purchases.size(); ++i) {
        const PurchaseMark& p = purchases[i];
        // The axis is scaled to the samples alone, so the money noted at a purchase can exceed it;
        // such a circle is held at the upper edge.
        out << "<circle class='purchase' cx='" << X(p.time) << "' cy='"
            << Y(std::min(1.0, p.money / moneyTop))
            << "' r='4' fill='white' stroke='#c0392b' stroke-width='2'><title>" << Escape(p.what) << " at "
            << Clock(p.time) << ", " << p.money << " coins left, " << Clock(waits[i])
            << " after the one before</title></circle>\n";
    }

    // The waits: one bar a purchase, at its time, as high as the wait before it.
    double waitMax = 60.0;
    for (double v : waits)
        waitMax = std::max(waitMax, v);
    // The scale covers at least a minute, so a run of short waits does not fill the height. A
    // longest wait of 100 s gets steps of 30 and a top of 120.
    const double waitStep = TimeTickStep(waitMax, 4);
    waitMax = std::ceil(waitMax / waitStep) * waitStep;
    auto WaitY = [&](double v) { return waitBottom - (waitBottom - waitTop) * v / waitMax; };
    out << "<text x='" << x0 << "' y='" << waitTop - 14
        << "' font-size='14'>Game time since the purchase before, at each purchase</text>\n";
    out << "<g stroke='#333' fill='none'><line x1='" << x0 << "' y1='" << waitBottom << "' x2='" << x1
        << "' y2='" << waitBottom << "'/><line x1='" << x0 << "' y1='" << waitBottom << "' x2='" << x0
        << "' y2='" << waitTop << "'/></g>\n";
    for (double v = 0.0; v <= waitMax + 1e-6; v += waitStep)
        out << "<line x1='" << x0 << "' y1='" << WaitY(v) << "' x2='" << x1 << "' y2='" << WaitY(v)
            << "' stroke='#eee'/><text class='tick' x='" << x0 - 8 << "' y='" << WaitY(v) + 4
            << "' text-anchor='end'>" << Clock(v) << "</text>\n";
    // Uses the time step and X of the plot above, so a bar stands directly under its purchase
    // circle.
    for (double t = 0.0; t <= tMax + 1e-6; t += timeStep)
        out << "<text class='tick' x='" << X(t) << "' y='" << waitBottom + 18 << "' text-anchor='middle'>"
            << Clock(t) << "</text>\n";
    // Each bar is 4 pixels wide and starts 2 to the left, which centres it on the purchase. SVG
    // rectangles grow downwards, so it starts at the wait's height and reaches down to the
    // baseline.
    for (std::size_t i = 0; i < purchases.size(); ++i)
        out << "<rect class='wait' x='" << X(purchases[i].time) - 2 << "' y='" << WaitY(waits[i])
            << "' width='4' height='" << waitBottom - WaitY(waits[i]) << "' fill='#8e44ad'><title>"
            << Escape(purchases[i].what) << ": " << Clock(waits[i])
            << " after the one before</title></rect>\n";
    out << "</svg>\n";
    return out.str();
}

} // namespace quarrow
