#include "app/autoplay/RunnerAutoplay.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/components/Collider.h"
#include "engine/components/Ui.h"
#include "level/LevelBehaviour.h"
#include "runner/RunnerPlayerBehaviour.h"
#include "runner/RunnerPlayerController.h"
#include "runner/content/Barrier.h"
#include "runner/content/CoinCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace quarrow {

using Kestrum::Runner::RunnerPlayerBehaviour;
using Kestrum::Runner::RunnerPlayerController;

namespace {

// A thumb's drags, in pixels of a 540-wide screen: the shortest a person makes on purpose, the longest
// at first try, and the longest after dragging farther because the runner drifted too slowly.
constexpr double kShortestDrag = 30.0;
constexpr double kLongestDrag = 100.0;
constexpr double kLongestPush = 140.0;
// A thumb brought back to where it went down lands this close to it.
constexpr double kReturnSpread = 8.0;
// The runner's centre stays this far inside a gap, past its own radius.
constexpr float kGapMargin = 0.05f;
// Close enough to the spot aimed at: the thumb comes back.
constexpr float kOnSpot = 0.1f;
// Once still, the thumb stays still while the runner is this close.
constexpr float kStillBand = 0.2f;

bool Shown(const engine::Component* c) {
    return c && !c->Owner()->Destroying() && c->Owner()->ActiveInHierarchy();
}

float RunnerRadius(const RunnerPlayerBehaviour& runner) {
    const auto* capsule = runner.GetComponent<engine::CapsuleCollider>();
    return capsule ? capsule->Radius * runner.Object().LossyScale().x : 0.35f;
}

std::string TrackName() {
    engine::Scene* scene = engine::Scene::Active();
    const auto* level = scene ? scene->FindObjectOfType<Kestrum::LevelBehaviour>() : nullptr;
    return level ? level->Object().Name() : std::string("?");
}

} // namespace

RunnerAutoplay::RunnerAutoplay(int runs, double seconds, std::uint64_t seed)
    : runs_(std::max(runs, 1)), seconds_(seconds), random_(seed ^ 0x2545f4914f6cdd1dULL) {}

double RunnerAutoplay::Uniform() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

void RunnerAutoplay::Press(glm::vec2 at) {
    engine::Input::SetPointer(true, false, true, at);
    held_ = true;
    pressAt_ = pointer_ = from_ = to_ = at;
    moveStart_ = engine::Time::Now();
}

void RunnerAutoplay::Hold() {
    const double t = std::clamp((engine::Time::Now() - moveStart_) / moveSeconds_, 0.0, 1.0);
    pointer_ = from_ + (to_ - from_) * static_cast<float>(t);
    engine::Input::SetPointer(false, false, true, pointer_);
}

void RunnerAutoplay::Lift() {
    engine::Input::SetPointer(false, held_, false, pointer_);
    held_ = false;
}

void RunnerAutoplay::Tap(glm::vec2 at) {
    tapPending_ = true;
    tapAt_ = at;
}

engine::UiButton* RunnerAutoplay::EndCardButton() const {
    for (const auto& ref : buttons_)
        if (engine::UiButton* b = ref.Get(); Shown(b) && b->IsActiveAndEnabled() && b->Method == "LoadButton")
            return b;
    return nullptr;
}

void RunnerAutoplay::StartRun(double now) {
    engine::Scene* scene = engine::Scene::Active();
    barriers_.clear();
    if (scene)
        for (auto* b : scene->FindObjectsOfType<Vantrel::Quarrow::Barrier>())
            barriers_.emplace_back(b);
    runnerSeen_ = now;
    // A moment to look at the track before the thumb goes down.
    startAt_ = now + Between(0.6, 1.6);
    recorded_ = false;
    doing_ = pending_ = Intent{};
    pendingAt_ = -1.0;
    rowZ_ = -1e9f;
    driftX_ = 0.0f;
    speedZ_ = 0.0f;
    anticipation_ = static_cast<float>(Between(0.3, 0.5));
}

void RunnerAutoplay::BeforeFrame() {
    const double now = engine::Time::Now();
    if (tapPending_) {
        // A tap is a press and a release within one frame, on the button.
        if (held_) {
            Lift();
            return;
        }
        engine::Input::SetPointer(true, true, false, tapAt_);
        tapPending_ = false;
        return;
    }
    engine::Scene* scene = engine::Scene::Active();
    if (!scene) {
        Lift();
        return;
    }
    if (buttonsOf_ != scene) {
        buttonsOf_ = scene;
        buttons_.clear();
        for (auto* b : scene->FindObjectsOfType<engine::UiButton>(true))
            buttons_.emplace_back(b);
    }
    if (engine::UiButton* button = EndCardButton()) {
        Lift();
        if (cardSeen_ < 0.0) {
            cardSeen_ = now;
            // Reading the card.
            tapAtTime_ = now + Between(1.5, 3.0);
        }
        if (static_cast<int>(results_.size()) < runs_ && now >= tapAtTime_) {
            if (const auto* rect = button->Owner()->GetComponent<engine::UiRect>())
                Tap(rect->Rect().Center());
            tapAtTime_ = now + 1.0;
        }
        return;
    }
    cardSeen_ = -1.0;

    RunnerPlayerBehaviour* runner = runner_.Get();
    if (!Shown(runner)) {
        runner = scene->FindObjectOfType<RunnerPlayerBehaviour>();
        runner_.Reset(runner);
        if (runner) StartRun(now);
    }
    if (!runner || runner->Finished()) {
        Lift();
        return;
    }
    if (!held_) {
        if (now < startAt_) {
            Lift();
            return;
        }
        // Somewhere in the lower half, where a thumb rests.
        const auto w = static_cast<float>(engine::Screen::Width());
        const auto h = static_cast<float>(engine::Screen::Height());
        Press({w * static_cast<float>(Between(0.35, 0.65)), h * static_cast<float>(Between(0.15, 0.4))});
        pressedAt_ = now;
        lastX_ = runner->Object().Position().x;
        lastZ_ = runner->Object().Position().z;
        return;
    }
    Steer(now, *runner);
    Hold();
}

std::vector<RunnerAutoplay::Row> RunnerAutoplay::RowsAhead(const RunnerPlayerBehaviour& runner) const {
    const glm::vec3 p = runner.Object().Position();
    const float reach = RunnerRadius(runner) + kGapMargin;
    std::map<float, Row> rows; // by depth
    for (const auto& ref : barriers_) {
        const Vantrel::Quarrow::Barrier* barrier = ref.Get();
        if (!Shown(barrier)) continue;
        const auto* box = barrier->GetComponent<engine::BoxCollider>();
        if (!box) continue;
        const glm::vec3 at = barrier->Object().Position();
        const glm::vec3 scale = barrier->Object().LossyScale();
        const float halfWidth = 0.5f * box->Size.x * scale.x;
        const float halfDepth = 0.5f * box->Size.z * scale.z;
        // Passed once the runner is beyond its far side.
        if (p.z - reach > at.z + halfDepth) continue;
        auto near = std::find_if(rows.begin(), rows.end(),
                                 [&](const auto& r) { return std::abs(r.first - at.z) < 0.5f; });
        Row& row = near != rows.end() ? near->second : rows[at.z];
        row.z = near != rows.end() ? row.z : at.z;
        row.spans.emplace_back(at.x - halfWidth - reach, at.x + halfWidth + reach);
    }
    std::vector<Row> out;
    for (auto& [z, row] : rows)
        out.push_back(std::move(row));
    return out;
}

RunnerAutoplay::Intent RunnerAutoplay::Want(const RunnerPlayerBehaviour& runner) {
    const std::vector<Row> rows = RowsAhead(runner);
    if (rows.empty()) return {};
    const Row& row = rows.front();
    const glm::vec3 p = runner.Object().Position();
    const auto* controller = runner.GetComponent<RunnerPlayerController>();
    const float c = controller ? controller->ClampX() : 3.0f;
    if (row.z != rowZ_) {
        // A new row in front: the way through nearest to the runner, chosen once.
        rowZ_ = row.z;
        std::vector<glm::vec2> free{{-c, c}};
        for (const glm::vec2 span : row.spans) {
            std::vector<glm::vec2> next;
            for (const glm::vec2 f : free) {
                if (span.y <= f.x || span.x >= f.y) {
                    next.push_back(f);
                    continue;
                }
                if (span.x > f.x) next.emplace_back(f.x, span.x);
                if (span.y < f.y) next.emplace_back(span.y, f.y);
            }
            free = std::move(next);
        }
        const auto away = [&](glm::vec2 f) { return p.x < f.x ? f.x - p.x : p.x > f.y ? p.x - f.y : 0.0f; };
        std::sort(free.begin(), free.end(), [&](glm::vec2 a, glm::vec2 b) { return away(a) < away(b); });
        // Two ways about as near: either will do.
        if (free.size() > 1 && away(free[1]) - away(free[0]) < 0.3f && Uniform() < 0.5)
            std::swap(free[0], free[1]);
        if (free.empty()) {
            aim_ = 0.0f;
            aimAtEdge_ = false;
        } else {
            const glm::vec2 gap = free.front();
            // The middle of a narrow gap; in a wide one, the nearest spot well inside it.
            const float margin = std::min(0.5f, 0.5f * (gap.y - gap.x));
            aim_ = std::clamp(p.x, gap.x + margin, gap.y - margin);
            slack_ = std::max(0.5f * (gap.y - gap.x) - 0.5f * margin, 0.1f);
            // A gap along the track's edge: push all the way, the edge stops the runner.
            aimAtEdge_ = false;
            if (gap.y >= c - 1e-3f && aim_ >= gap.y - margin - 1e-3f && p.x < aim_) {
                aim_ = c;
                aimAtEdge_ = true;
            } else if (gap.x <= -c + 1e-3f && aim_ <= gap.x + margin + 1e-3f && p.x > aim_) {
                aim_ = -c;
                aimAtEdge_ = true;
            }
        }
    }
    const float e = aim_ - p.x;
    const Thumb towards = e < 0.0f ? Thumb::Left : Thumb::Right;
    const float onSpot = aimAtEdge_ ? 0.08f : std::max(kOnSpot, 0.3f * slack_);
    if (std::abs(e) <= onSpot) return {};
    if (doing_.thumb == Thumb::Still && std::abs(e) <= std::max(kStillBand, 0.6f * slack_) && !aimAtEdge_)
        return {};
    // Watching it come: the thumb comes back a little before the runner is there.
    if (!aimAtEdge_ && driftX_ * e > 0.0f && std::abs(e) <= std::abs(driftX_) * anticipation_) return {};
    Intent want{towards, 0};
    if (doing_.thumb == towards) {
        want.push = doing_.push;
        // Drifting too slowly to be there in time: drag farther.
        const float toRow = row.z - p.z;
        const float secondsLeft = toRow / std::max(speedZ_, 0.5f);
        const float needed = std::abs(e) / std::max(secondsLeft - 0.4f, 0.2f);
        if (std::abs(driftX_) < 0.7f * needed && doing_.push < 3) want.push = doing_.push + 1;
    }
    return want;
}

void RunnerAutoplay::Execute(const Intent& intent) {
    from_ = pointer_;
    moveStart_ = engine::Time::Now();
    moveSeconds_ = Between(0.08, 0.16);
    if (intent.thumb == Thumb::Still) {
        to_ = pressAt_ +
              glm::vec2(Between(-kReturnSpread, kReturnSpread), Between(-kReturnSpread, kReturnSpread));
        return;
    }
    if (intent.push == 0 || intent.thumb != doing_.thumb) {
        drag_ = static_cast<float>(Between(kShortestDrag, kLongestDrag));
        dragTilt_ = glm::vec2(1.0f, static_cast<float>(Between(-0.25, 0.25)));
    } else {
        drag_ = static_cast<float>(std::min(drag_ + Between(20.0, 40.0), kLongestPush));
    }
    const float sign = intent.thumb == Thumb::Left ? -1.0f : 1.0f;
    // A screen's pixels scale the thumb's reach: the same drag on a denser screen covers more of them.
    const float density = std::max(engine::Screen::Density(), 0.01f);
    to_ = pressAt_ + glm::vec2(sign * dragTilt_.x, dragTilt_.y) * drag_ * density;
}

void RunnerAutoplay::Steer(double now, const RunnerPlayerBehaviour& runner) {
    const float dt = std::max(engine::Time::DeltaTime(), 1e-4f);
    const glm::vec3 p = runner.Object().Position();
    const float k = std::min(1.0f, dt / 0.1f);
    driftX_ += ((p.x - lastX_) / dt - driftX_) * k;
    speedZ_ += ((p.z - lastZ_) / dt - speedZ_) * k;
    lastX_ = p.x;
    lastZ_ = p.z;
    const Intent want = Want(runner);
    // What the thumb does comes a reaction time after the runner was first seen to need it; a change of
    // mind meanwhile changes what it does, not when.
    if (want == doing_) {
        pendingAt_ = -1.0;
    } else {
        if (pendingAt_ < 0.0) pendingAt_ = now + Between(0.2, 0.3);
        pending_ = want;
    }
    if (std::getenv("QUARROW_RUNNER_TRACE") && engine::Time::FrameCount() % 6 == 0)
        std::fprintf(stderr, "[%.2f] x %.2f z %.1f aim %.2f%s thumb %d push %d drift %.2f pointer %+.0f\n",
                     now, p.x, p.z, aim_, aimAtEdge_ ? " edge" : "", static_cast<int>(doing_.thumb),
                     doing_.push, driftX_, pointer_.x - pressAt_.x);
    if (pendingAt_ >= 0.0 && now >= pendingAt_) {
        Execute(pending_);
        doing_ = pending_;
        pendingAt_ = -1.0;
    }
}

bool RunnerAutoplay::AfterFrame() {
    const double now = engine::Time::Now();
    const RunnerPlayerBehaviour* runner = runner_.Get();
    if (runner && runner->Finished() && !recorded_) {
        recorded_ = true;
        Result r;
        r.track = TrackName();
        r.won = runner->Succeeded();
        if (engine::Scene* scene = engine::Scene::Active())
            if (const auto* counter = scene->FindObjectOfType<Vantrel::Quarrow::CoinCounter>())
                r.coins = counter->Count();
        r.distance = runner->Progress();
        r.seconds = now - pressedAt_;
        results_.push_back(r);
        std::printf("runner: run %zu, %s: %s, %d coins, %.0f%% of the way, %.1f s\n", results_.size(),
                    r.track.c_str(), r.won ? "won" : "lost", r.coins, std::ceil(r.distance * 100.0f),
                    r.seconds);
        std::fflush(stdout);
    }
    if (static_cast<int>(results_.size()) >= runs_ && cardSeen_ >= 0.0 && now - cardSeen_ >= 2.0) return true;
    return seconds_ > 0.0 && now >= seconds_;
}

void RunnerAutoplay::Finish() const {
    std::map<std::string, std::pair<int, int>> byTrack; // won, played
    int won = 0;
    for (const Result& r : results_) {
        auto& t = byTrack[r.track];
        t.second++;
        if (r.won) {
            t.first++;
            won++;
        }
    }
    std::printf("runner: %d of %zu runs won", won, results_.size());
    const char* sep = " (";
    for (const auto& [track, t] : byTrack) {
        std::printf("%s%s: %d of %d", sep, track.c_str(), t.first, t.second);
        sep = ", ";
    }
    std::printf("%s\n", byTrack.empty() ? "" : ")");
}

} // namespace quarrow
