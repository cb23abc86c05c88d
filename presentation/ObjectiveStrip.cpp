#include "presentation/ObjectiveStrip.h"

#include "core/GameManager.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/components/Cameras.h"
#include "engine/components/Rendering.h"
#include "facilities/RefineryBehaviour.h"
#include "facilities/SiteCompletion.h"
#include "facilities/TaskActivate.h"
#include "facilities/TaskBehaviour.h"
#include "facilities/TaskUpgrade.h"
#include "player/PlayerBehaviour.h"
#include "presentation/SpokenName.h"
#include "presentation/TutorialArrow.h"
#include "presentation/TutorialController.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantrel::Quarrow {
namespace {

// The facility or refinery a pad belongs to.
const engine::GameObject* OwnerOf(const TaskUpgrade& pad) {
    for (const engine::GameObject* o = &pad.Object(); o; o = o->Parent())
        if (o->GetComponent<TaskBehaviour>() || o->GetComponent<RefineryBehaviour>()) return o;
    return nullptr;
}

float GroundDistance(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

bool OnSale(const TaskUpgrade& pad) {
    return !pad.Max() && pad.GetRemainingCost() > 0;
}

// The stages that end with a purchase; any other stage's marker may stand near a pad it does not buy.
bool Buys(TutorialStage stage) {
    switch (stage) {
    case TutorialStage::AcademyActivate:
    case TutorialStage::MineActivate:
    case TutorialStage::UpgradeMine:
    case TutorialStage::UpgradeFinished:
    case TutorialStage::RefineryActivate1:
    case TutorialStage::RefineryComplete1:
    case TutorialStage::RefineryActivate2:
        return true;
    default:
        return false;
    }
}

} // namespace

void ObjectiveStrip::Reflect(engine::TypeBuilder<ObjectiveStrip>& t) {
    t.Field("_text", &ObjectiveStrip::_text)
        .Field("_earnText", &ObjectiveStrip::_earnText)
        .Field("_arrow", &ObjectiveStrip::_arrow)
        .Field("_panel", &ObjectiveStrip::_panel)
        .Field("_arrowInset", &ObjectiveStrip::_arrowInset)
        .Field("_searchSeconds", &ObjectiveStrip::_searchSeconds)
        .Field("_markerReach", &ObjectiveStrip::_markerReach);
}

void ObjectiveStrip::OnEnable() {
    Kestrum::GameManager::LevelLoaded.Add(this, &ObjectiveStrip::OnLevelLoaded);
}

void ObjectiveStrip::OnDisable() {
    Kestrum::GameManager::LevelLoaded.Remove(this, &ObjectiveStrip::OnLevelLoaded);
    if (TutorialController* tutorial = _tutorial.Get()) tutorial->LeadTo(std::nullopt);
}

void ObjectiveStrip::OnLevelLoaded() {
    _searchNow = true;
    _way.Forget();
}

bool ObjectiveStrip::TutorialObjective(const TutorialController& tutorial, Objective& out) const {
    if (tutorial.Stage() >= TutorialStage::Complete) return false;
    const TutorialArrow* arrow = tutorial.CurrentArrow();
    if (!arrow || !arrow->Object().ActiveInHierarchy()) return false;
    const auto* words = arrow->Object().GetComponentInChildren<engine::TextLabel>();
    out.text = words ? words->GetText() : std::string();
    out.target = arrow->Object().Position();
    out.cost = 0;
    out.tutorial = true;
    if (const TaskUpgrade* pad = _pad.Get(); pad && Buys(tutorial.Stage()))
        out.cost = pad->GetRemainingCost();
    return !out.text.empty();
}

bool ObjectiveStrip::CheapestPurchase(Objective& out) const {
    const TaskUpgrade* pad = _pad.Get();
    if (!pad || !pad->Object().ActiveInHierarchy() || !OnSale(*pad)) return false;
    const engine::GameObject* owner = OwnerOf(*pad);
    const std::string name = owner ? SpokenName(owner->Name()) : std::string();
    const bool buys = dynamic_cast<const TaskActivate*>(pad) != nullptr;
    out.text = name.empty() ? std::string(buys ? "Buy the next building" : "Buy the next upgrade")
                            : (buys ? "Buy the " : "Upgrade the ") + name;
    out.target = pad->Object().Position();
    out.cost = pad->GetRemainingCost();
    out.tutorial = false;
    return true;
}

bool ObjectiveStrip::FinishedSite(Objective& out) const {
    if (!_finished) return false;
    out.text = FinishedText;
    out.cost = 0;
    out.point = false;
    out.tutorial = false;
    return true;
}

bool ObjectiveStrip::FindObjective(Objective& out) {
    engine::Scene* scene = Object().OwnerScene();
    if (!scene) return false;
    if (!_tutorial) _tutorial.Reset(scene->FindObjectOfType<TutorialController>());
    const TutorialController* tutorial = _tutorial.Get();
    const TutorialArrow* arrow =
        tutorial && tutorial->Stage() < TutorialStage::Complete ? tutorial->CurrentArrow() : nullptr;

    // Looking through every pad is kept off most frames: again after a while, and at once when the marker
    // moves on, the pad found is gone, or a level has just been restored (the pads it shows were hidden
    // a moment before). A search that found none waits too. It goes through the scene's pads alone, in no
    // particular order.
    _sinceSearch += engine::Time::DeltaTime();
    const TaskUpgrade* pad = _pad.Get();
    const bool padGone = _pad.WasSet() && (!pad || !pad->Object().ActiveInHierarchy());
    if (_sinceSearch >= _searchSeconds || padGone || _searchNow || !(_searchedArrow == arrow)) {
        _sinceSearch = 0.0f;
        if (_searchNow || !_acts.Gathered()) _acts.Gather(*scene);
        _searchNow = false;
        _searchedArrow.Reset(arrow);
        TaskUpgrade* best = nullptr;
        float bestScore = std::numeric_limits<float>::max();
        scene->ForEachObjectOfType<TaskUpgrade>(false, [&](TaskUpgrade* candidate) {
            if (!OnSale(*candidate)) return;
            // In the tutorial, the pad at the marker; afterwards, the cheapest.
            float score = static_cast<float>(candidate->GetRemainingCost());
            if (arrow) {
                score = GroundDistance(candidate->Object().Position(), arrow->Object().Position());
                if (score > _markerReach) return;
            }
            // Of equal pads the first in the scene wins.
            if (score < bestScore || (score == bestScore && best && scene->ComesBefore(*candidate, *best))) {
                bestScore = score;
                best = candidate;
            }
        });
        _pad.Reset(best);
        // Nothing on a pad: the site may be finished, or only waiting for its next tier or the panels.
        _finished = !best && !arrow && SiteCompletion::Of(*scene).Finished();
    }
    out.point = true;
    if (!_player) _player.Reset(scene->FindObjectOfType<PlayerBehaviour>());
    const PlayerBehaviour* player = _player.Get();
    const auto act = [&out](const NextAct::Act& a, bool inTutorial) {
        out.text = a.text;
        out.target = a.target;
        out.cost = 0;
        out.tutorial = inTutorial;
        return true;
    };
    const bool inTutorial = tutorial && tutorial->Stage() < TutorialStage::Complete;
    if (player)
        if (const auto full = _acts.AtFullRefinery(*player)) return act(*full, inTutorial);
    if (inTutorial) return TutorialObjective(*tutorial, out);
    // On a finished site nothing more is earned for: its end is what the strip says.
    if (_finished) return FinishedSite(out);
    if (player)
        if (const auto next = _acts.Find(*player)) return act(*next, false);
    const Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    Objective purchase;
    const bool onSale = CheapestPurchase(purchase);
    if (onSale && game && purchase.cost <= game->MoneyAmount()) {
        out = purchase;
        return true;
    }
    if (player) {
        if (const auto recruit = _acts.Recruit(*player)) return act(*recruit, false);
        if (const auto pile = _acts.CollectFullPile(*player)) return act(*pile, false);
    }
    if (onSale) {
        out = purchase;
        return true;
    }
    return FinishedSite(out);
}

void ObjectiveStrip::PlaceArrow(glm::vec3 target) {
    engine::UiImage* arrow = _arrow.Get();
    if (!arrow) return;
    const engine::Camera* camera = engine::Camera::Main();
    engine::UiRect* rect = _arrowRect.Get(arrow->Object());
    const engine::GameObject* panel = _panel.Get();
    const engine::UiRect* strip = panel ? _stripRect.Get(*panel) : nullptr;
    if (!camera || !rect) {
        arrow->Object().SetActive(false);
        return;
    }
    const engine::Canvas* canvas = _canvas.Get(Object());
    const float scale = std::max(canvas ? canvas->ScaleFactor() : 1.0f, 1e-4f);
    const glm::vec2 screen(static_cast<float>(engine::Screen::Width()),
                           static_cast<float>(engine::Screen::Height()));
    // The room below the strip: a target under the strip counts as off screen.
    const float top = strip && strip->Object().ActiveInHierarchy() ? strip->Rect().min.y : screen.y;
    const float inset = _arrowInset * scale;
    const glm::vec2 lo(inset), hi(screen.x - inset, std::max(top - inset, inset));
    const glm::vec2 centre = (lo + hi) * 0.5f;

    const auto onScreen = [&](glm::vec3 p) {
        const auto at = camera->WorldToScreenPoint(p);
        return at && at->x >= 0.0f && at->x <= screen.x && at->y >= 0.0f && at->y <= top;
    };
    // A mark half under the strip reads as hidden: its far rim must be in sight too.
    glm::vec3 away = camera->Object().Forward();
    away.y = 0.0f;
    if (glm::length(away) > 1e-4f) away = glm::normalize(away);
    if (onScreen(target) && onScreen(target + away * _markReach)) {
        arrow->Object().SetActive(false);
        return;
    }
    // The arrow points the way the character can walk, from where it stands: at the first corner of the way
    // round the buildings (the target itself when nothing is in between), the one point of that way in plain
    // sight of the character; a later one, off the screen or not, may lie behind a wall.
    glm::vec3 aim = target;
    glm::vec2 from = centre;
    if (const PlayerBehaviour* player = _player.Get())
        if (const engine::Scene* scene = Object().OwnerScene()) {
            const glm::vec3 at = player->Object().Position();
            const std::vector<glm::vec3>& walk = _way.To(*scene, at, target, engine::Time::DeltaTime());
            if (walk.size() > 1) aim = walk[1];
            if (const auto seen = camera->WorldToScreenPoint(at)) from = *seen;
        }
    target = aim;
    _aim = aim;
    glm::vec2 way(0.0f);
    if (const auto at = camera->WorldToScreenPoint(target)) {
        way = *at - from;
    } else {
        // Behind the camera: the way along the ground, as the camera sees it.
        const engine::GameObject& eye = camera->Object();
        glm::vec3 d = target - eye.Position();
        glm::vec3 forward = eye.Forward();
        forward.y = 0.0f;
        way = {glm::dot(d, eye.Right()), glm::dot(d, forward)};
    }
    if (glm::length(way) < 1e-4f) way = {0.0f, 1.0f};
    const glm::vec2 half = (hi - lo) * 0.5f;
    const float reach =
        std::min(half.x / std::max(std::abs(way.x), 1e-4f), half.y / std::max(std::abs(way.y), 1e-4f));
    const glm::vec2 at = centre + way * reach;
    const glm::vec2 size = (rect->OffsetMax - rect->OffsetMin) * 0.5f;
    rect->AnchorMin = rect->AnchorMax = glm::vec2(0.0f);
    rect->OffsetMin = at / scale - size;
    rect->OffsetMax = at / scale + size;
    arrow->IconAngle = glm::degrees(std::atan2(way.y, way.x));
    arrow->Object().SetActive(true);
}

void ObjectiveStrip::LateUpdate() {
    _hasObjective = FindObjective(_objective);
    if (engine::GameObject* panel = _panel.Get()) panel->SetActive(_hasObjective);
    TutorialController* tutorial = _tutorial.Get();
    if (!_hasObjective) {
        if (engine::UiImage* arrow = _arrow.Get()) arrow->Object().SetActive(false);
        if (tutorial) tutorial->LeadTo(std::nullopt);
        return;
    }
    // Texts are written only when they change: the same words every frame would be copied every frame.
    if (engine::UiText* text = _text.Get())
        if (text->GetText() != _objective.text) text->SetText(_objective.text);
    const Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    const int money = game ? game->MoneyAmount() : 0;
    const int more = _objective.cost - money;
    // Short of money, the way to it: the ore carried to a sell point, or the pile to collect; the line and
    // the arrow lead there too, in the tutorial as well, until the purchase can be paid.
    std::string words;
    _pointed = _objective.target;
    if (more > 0) {
        const PlayerBehaviour* player = _player.Get();
        const auto earn = player ? _acts.Earn(*player, more) : std::nullopt;
        words = "Earn " + std::to_string(more) + (earn ? " more: " + earn->text : " more at the sell point");
        if (earn) _pointed = earn->target;
    }
    if (engine::UiText* earn = _earnText.Get())
        if (earn->GetText() != words) earn->SetText(std::move(words));
    // One line sits in the middle of the strip; with a second it moves up to make room.
    if (engine::UiText* text = _text.Get())
        if (engine::UiRect* rect = _textRect.Get(text->Object())) rect->AnchorMin.y = more > 0 ? 0.5f : 0.0f;
    // The dashed line on the ground leads where the arrow points.
    if (tutorial) tutorial->LeadTo(_objective.point ? std::optional<glm::vec3>(_pointed) : std::nullopt);
    if (_objective.point) {
        PlaceArrow(_pointed);
    } else if (engine::UiImage* arrow = _arrow.Get()) {
        arrow->Object().SetActive(false);
    }
}

} // namespace Vantrel::Quarrow
