/*
 * Makes a row of four buttons from one skin element, each a button's width to the right of the
 * last.
 */
#include "ChannelButtons.h"

#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/SkinButtonFactories.h"

void createChannelButtons (const SkinManager* skin, const juce::XmlElement* element, juce::Button::Listener* listener,
                           juce::OwnedArray<RectTextButton>& buttons)
{
    for (int i = 0; i < 4; ++i)
    {
        auto button = createRectTextButtonFromSkin (skin, element);
        // Stops at the first failure; buttons already appended stay in the array.
        if (button == nullptr)
            return;

        const auto origin = button->getBounds();
        button->setBounds (origin.withX (origin.getX() + i * origin.getWidth()));

        const auto letter = juce::String::formatted ("%c", 'A' + i);
        for (int state = RectTextButton::stateNormal; state <= RectTextButton::stateDown; ++state)
            button->setStateLabelText (state, letter, false);

        button->setWantsKeyboardFocus (true);
        if (listener != nullptr)
            button->addListener (listener);
        // The array takes ownership here, so the unique_ptr has to let go.
        buttons.add (button.release());
    }
}
