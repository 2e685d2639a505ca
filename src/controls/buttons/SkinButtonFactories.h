#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class SkinManager;
class RectTextButton;
class ORBToggleButton;
class ORBCheckBox;
class ORBPaintedButton;
class ORBDrawableButton;

/** The skin factories with which dialogs and panels build their buttons from Widget
    elements. Each hands the caller a new button, or null without an element or a skin
    manager. */

std::unique_ptr<RectTextButton> createRectTextButtonFromSkin (const SkinManager* skin, const juce::XmlElement* element);
std::unique_ptr<ORBToggleButton> createToggleButtonFromSkin (const SkinManager* skin, const juce::XmlElement* element);
std::unique_ptr<ORBCheckBox> createCheckBoxFromSkin (const SkinManager* skin, const juce::XmlElement* element);
std::unique_ptr<ORBPaintedButton> createPaintedButtonFromSkin (const SkinManager* skin, const juce::XmlElement* element,
                                                               bool wantsKeyboardFocus);
std::unique_ptr<ORBDrawableButton> createDrawableButtonFromSkin (const SkinManager* skin,
                                                                 const juce::XmlElement* element,
                                                                 const juce::String& componentName,
                                                                 juce::Button::Listener* listener,
                                                                 bool anyMouseButtonClicks);

/** The eight drawables a drawable-button element names, in the order up, over, down,
    disabled, up-on, over-on, down-on, disabled-on, with the stand-ins for missing ones. */
using DrawableButtonImages = std::array<std::shared_ptr<juce::Drawable>, 8>;
DrawableButtonImages readDrawableButtonImages (const SkinManager& skin, const juce::XmlElement& element);

/** The drawable style a "style" text names: missing or empty ImageStretched, an unknown
    word ImageRaw. */
juce::DrawableButton::ButtonStyle drawableButtonStyleFromSkin (const juce::String& text);

/** A copy of the skin drawable named by "image" when it is a composite, placed with its
    own size at ("positionX", "positionY"); null otherwise. */
std::unique_ptr<juce::Drawable> createImageDrawableFromSkin (const SkinManager* skin, const juce::XmlElement* element);
