/*
 * Builds a row of colour swatches that act as radio buttons, and reports a picked one together
 * with the channel last given to setSelection. From construction to destruction it also listens to
 * the whole desktop, so presses and focus changes outside it end in a dismissal. Neither a choice
 * nor a dismissal hides the palette here; that is left to the listeners.
 */
#include "AmpChannelColorPalette.h"

#include "controls/buttons/RectTextButton.h"
#include "skin/SkinManager.h"

AmpChannelColorPalette::AmpChannelColorPalette (const SkinManager* skin)
{
    setSize (paletteWidth, paletteHeight);

    const auto* check = skin != nullptr ? skin->getDrawable (checkMarkEntry, false) : nullptr;

    for (int i = 0; i < numColours; ++i)
    {
        auto* swatch = swatches.add (new RectTextButton());
        // Swatches are 20 pixels wide and start every 30 pixels: the last one, index 6, begins at
        // 186 and ends at 206, inside the width of 218.
        swatch->setBounds (6 + 30 * i, 6, 20, 20);
        swatch->addListener (this);
        swatch->setClickingTogglesState (true);
        swatch->setRadioGroupId (1);

        RectTextButtonShape outer;
        outer.bounds = {0.0f, 0.0f, 20.0f, 20.0f};
        outer.cornerRadius = 6.0f;
        RectTextButtonShape inner;
        inner.bounds = {2.0f, 2.0f, 16.0f, 16.0f};
        inner.cornerRadius = 4.0f;
        // The inner shape sits 2 pixels inside the outer one, leaving a rim that is black in the
        // normal state and white in the others.
        inner.colour = colours[i];

        // Normal, over, down and down-on.
        for (const auto& [state, on] :
             {std::pair{RectTextButton::stateNormal, false}, std::pair{RectTextButton::stateOver, false},
              std::pair{RectTextButton::stateDown, false}, std::pair{RectTextButton::stateDown, true}})
        {
            outer.colour = state == RectTextButton::stateNormal ? 0xFF000000 : 0xFFFFFFFF;
            outer.mouseOver = on ? 1 : 0;
            inner.mouseOver = on ? 1 : 0;
            swatch->addStateShape (state, outer);
            swatch->addStateShape (state, inner);
        }

        if (check != nullptr)
        {
            swatch->addStateImage (RectTextButton::stateDown, check, {5.0f, 5.0f, 10.0f, 10.0f}, 1.0f, false);
            swatch->addStateImage (RectTextButton::stateDown, check, {5.0f, 5.0f, 10.0f, 10.0f}, 1.0f, true);
        }

        addAndMakeVisible (swatch);
    }

    auto& desktop = juce::Desktop::getInstance();
    desktop.addGlobalMouseListener (this);
    desktop.addFocusChangeListener (this);
}

AmpChannelColorPalette::~AmpChannelColorPalette()
{
    auto& desktop = juce::Desktop::getInstance();
    // The desktop keeps plain pointers to its listeners, so both registrations must end before
    // this object does.
    desktop.removeGlobalMouseListener (this);
    desktop.removeFocusChangeListener (this);
    swatches.clear();
}

void AmpChannelColorPalette::setSelection (int newChannel, int colourIndex)
{
    channel = newChannel;
    selectedIndex = colourIndex;
    // The radio group switches the previous swatch off. No notification is sent, so this is not
    // reported as a user's choice. An index such as -1 is stored but changes no swatch.
    if (juce::isPositiveAndBelow (colourIndex, numColours))
        swatches[colourIndex]->setToggleState (true, juce::dontSendNotification);
}

void AmpChannelColorPalette::dismiss()
{
    // A listener may delete the palette in its callback; the checker then stops the remaining
    // calls.
    const juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [] (Listener& l) { l.paletteDismissed(); });
}

bool AmpChannelColorPalette::isOwnComponent (const juce::Component* component) const noexcept
{
    // A null component counts as outside, so the focus leaving for no component at all also
    // dismisses the palette.
    return component != nullptr && (component == this || component->getParentComponent() == this);
}

void AmpChannelColorPalette::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xFF191919));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (juce::Colour (0xFF303030));
    // The stroke is centred on the edge, so only half of its 2 pixels falls inside the component.
    g.drawRoundedRectangle (area, 4.0f, 2.0f);
}

void AmpChannelColorPalette::mouseDown (const juce::MouseEvent& event)
{
    // Presses arrive from everywhere through the global listener, so the component they hit
    // decides.
    if (!isOwnComponent (event.eventComponent))
        dismiss();
}

void AmpChannelColorPalette::buttonClicked (juce::Button* button)
{
    // A click leaves its swatch on; the radio group switching the previous one off reports
    // that one too, which is no choice.
    if (button == nullptr || !button->getToggleState())
        return;

    for (int i = 0; i < swatches.size(); ++i)
    {
        if (swatches[i] == button)
        {
            const juce::Component::BailOutChecker checker (this);
            // The channel is copied first, so a listener that calls setSelection does not change
            // what the later listeners are told.
            const int context = channel;
            listeners.callChecked (checker, [context, i] (Listener& l) { l.channelColourChosen (context, i); });
            return;
        }
    }
}

void AmpChannelColorPalette::globalFocusChanged (juce::Component* focusedComponent)
{
    if (!isOwnComponent (focusedComponent))
        dismiss();
}
