#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Reflection.h"
#include "engine/components/RememberedLookup.h"

#include <cstdint>
#include <string>

namespace engine {

struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
};

// The root of a screen overlay. Children lay out in reference pixels, scaled to the real screen so that
// the overlay keeps its look in portrait, landscape and on dense displays: the screen's shorter side
// against the reference's, so that a phone turned on its side keeps the sizes it has upright, and never
// below MinScale, under which text is too small to read.
class Canvas : public Component {
public:
    glm::vec2 ReferenceResolution{540.0f, 960.0f};
    int SortOrder = 0;
    float MinScale = 0.0f;
    float ScaleFactor() const;

    static void Reflect(TypeBuilder<Canvas>& t) {
        t.Field("ReferenceResolution", &Canvas::ReferenceResolution)
            .Field("SortOrder", &Canvas::SortOrder)
            .Field("MinScale", &Canvas::MinScale);
    }
};

// A rectangle anchored to its parent's edges: anchors are fractions of the parent rectangle, offsets are
// reference pixels added to the anchored corners (origin bottom left, y up).
class UiRect : public Component {
public:
    glm::vec2 AnchorMin{0.5f};
    glm::vec2 AnchorMax{0.5f};
    glm::vec2 OffsetMin{-50.0f};
    glm::vec2 OffsetMax{50.0f};
    // Extra shift in reference pixels; animations move this (a panel sliding in).
    glm::vec2 Shift{0.0f};
    // Blocks presses on buttons below it.
    bool BlocksPresses = false;
    // While shown, no world label is drawn over it.
    bool KeepsLabelsOut = false;

    ScreenRect Rect() const;
    glm::vec2 GetShift() const { return Shift; }
    void SetShift(glm::vec2 s) { Shift = s; }

    static void Reflect(TypeBuilder<UiRect>& t) {
        t.Field("AnchorMin", &UiRect::AnchorMin)
            .Field("AnchorMax", &UiRect::AnchorMax)
            .Field("OffsetMin", &UiRect::OffsetMin)
            .Field("OffsetMax", &UiRect::OffsetMax)
            .Field("Shift", &UiRect::Shift)
            .Field("BlocksPresses", &UiRect::BlocksPresses)
            .Field("KeepsLabelsOut", &UiRect::KeepsLabelsOut);
    }

private:
    // Rect() is asked for many times a frame, each time up the whole chain of parents.
    mutable RememberedComponentInParent<Canvas> canvas_;
    mutable RememberedComponentInParent<UiRect> parentRect_;
};

enum class ImageFill { Horizontal, Vertical, Radial };

// A coloured image (or panel) with a fill amount.
class UiImage : public Component {
public:
    glm::vec4 Color{1.0f};
    float FillAmount = 1.0f;
    ImageFill Fill = ImageFill::Horizontal;
    float CornerRadius = 0.0f;
    std::string Icon;       // "", "coin", "gem", "arrow", "chevrons", "bars"
    float IconAngle = 0.0f; // degrees, anticlockwise: the way an arrow points

    glm::vec4 GetColor() const { return Color; }
    void SetColor(glm::vec4 c) { Color = c; }
    float GetFillAmount() const { return FillAmount; }
    void SetFillAmount(float f) { FillAmount = f; }

    static void Reflect(TypeBuilder<UiImage>& t);
};

enum class TextAlign { Left, Center, Right };

class UiText : public Component {
public:
    std::string Text;
    float FontSize = 32.0f;
    glm::vec4 Color{1.0f};
    glm::vec4 OutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float OutlineWidth = 0.0f;
    TextAlign Align = TextAlign::Center;
    // Drawn smaller, or on two lines, where it would run out of its rect.
    bool ShrinkToFit = false;

    const std::string& GetText() const { return Text; }
    void SetText(std::string text) { Text = std::move(text); }

    static void Reflect(TypeBuilder<UiText>& t);
};

// A button bound to an operation of a component (by name, from data) or to listeners in code. It takes a
// press that lands on it unless an element marked to block presses lies above it.
class UiButton : public Component {
public:
    Ref<Component> Target;
    std::string Method;
    Event<> OnClick;

    void Click();
    static void Reflect(TypeBuilder<UiButton>& t) {
        t.Field("Target", &UiButton::Target).Field("Method", &UiButton::Method);
    }
};

// Finds the button a press at this screen point lands on, if any.
UiButton* ButtonAt(glm::vec2 screenPoint);

// The frame's press, if a button lies under it: the button takes the press (the game does not see it, see
// Input) and is clicked. Called by the platform after it has written the pointer, before the frame runs.
UiButton* PressButtons();

} // namespace engine
