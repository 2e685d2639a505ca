#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/** The skin's description of one text label: the attribute vocabulary that every skinned
    record showing text shares. A plain value; the font and image are shared framework
    values, the drawable belongs to the skin manager.

    Conventions other widgets follow:
    - Text colour: "fontColor" sets the text colour of every state without switching state
      colours on; "normalTextColor" (read after it) also switches them on. Without either,
      the text is fully transparent.
    - Font: "font" picks a typeface of the skin at height 14, "fontSize" then sets the height
      (limited to 0.1..10000).
    - Drop shadow: "useDropshadow" with "dropshadowColor" (opaque black when absent),
      "dropshadowOffset" (the first two numbers) and "dropshadowRadius" (0 when absent from
      an element, limited to 0..maxDropShadowRadius). */
struct LabelProps
{
    /** Radii beyond this blur huge images for no visible gain. */
    static constexpr int maxDropShadowRadius = 64;

    bool valid = false;
    juce::Rectangle<int> bounds;
    juce::String text;
    juce::String tooltip;
    juce::String accessibilityLabel;
    juce::Font font{14.0f};
    float fontSize = 0.0f;
    juce::uint32 fontColour = 0;
    int justification = 0;
    double minHorzScale = 0.7;
    int maxLineCount = -1;
    int borderSize = -1;
    juce::Image backgroundImage;
    juce::Drawable* backgroundDrawable = nullptr; // the skin manager's; the label takes a copy
    juce::Rectangle<int> backgroundPlacement;
    bool hasBackgroundColour = false;
    juce::uint32 backgroundColour = 0;
    bool groupLines = false;
    int groupLinesStyle = 0;
    juce::uint32 groupLinesColour = 0;
    float groupLinesWidth = 0.0f;
    bool stateColours = false;
    juce::uint32 normalTextColour = 0, normalBackgroundColour = 0;
    juce::uint32 selectedTextColour = 0, selectedBackgroundColour = 0;
    juce::uint32 mouseOverTextColour = 0, mouseOverBackgroundColour = 0;
    bool backgroundField = false;
    juce::Rectangle<int> backgroundFieldBounds;
    float backgroundFieldRadius = 0.0f;
    bool useAlpha = false;
    float alpha = 1.0f;
    bool useCharMask = false;
    int charMaskIndex = 0;
    float charMaskAlpha = 1.0f;
    float emptyTextAlpha = 1.0f;
    juce::String emptyText;
    bool useDropShadow = false;
    juce::uint32 dropShadowColour = 0xFF000000;
    juce::Point<int> dropShadowOffset;
    int dropShadowRadius = 4;
};

/** Resets `out`, then fills it from the element's attributes. `valid` becomes true only
    when both the skin manager and the element are given. */
void readLabelProps (const SkinManager* skin, const juce::XmlElement* element, LabelProps& out);

/** Limits a font height as every label does before it reaches a font. */
inline float limitFontHeight (float height) noexcept
{
    return std::isfinite (height) ? juce::jlimit (0.1f, 10000.0f, height) : 0.1f;
}
