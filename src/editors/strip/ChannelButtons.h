#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class RectTextButton;
class SkinManager;

/** Builds the four channel buttons "A" to "D" from one skin Widget element: button i is
    made by createRectTextButtonFromSkin, placed at (x + i * width, y) with the element's
    size, labelled with its letter in its normal, over and down looks, wants keyboard focus
    and reports to `listener`. The buttons are appended to `buttons`, which owns them;
    nothing is appended without a skin or an element. Shared by the effect editor frame, the
    standard editor, the mix and routing panel and the scene manager. */
void createChannelButtons (const SkinManager* skin, const juce::XmlElement* element, juce::Button::Listener* listener,
                           juce::OwnedArray<RectTextButton>& buttons);
