// The amp channel colour palette: its swatches and marks, what counts as a dismissal and
// listeners that delete it while they are told.

#include "controls/blocks/AmpChannelColorPalette.h"
#include "controls/buttons/RectTextButton.h"
#include "support/skin/ShippedEditorSkin.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Writes each choice down as "channel:index", so channel 3 with colour 5 becomes "3:5", and counts
// dismissals. The note is made before onCall runs, because a test may hang a callback there that
// deletes the palette in the middle of the call.
class RecordingPaletteListener : public AmpChannelColorPalette::Listener
{
public:
    void channelColourChosen (int channel, int colourIndex) override
    {
        chosen.add (juce::String (channel) + ":" + juce::String (colourIndex));
        if (onCall)
            onCall();
    }
    void paletteDismissed() override
    {
        ++dismissals;
        if (onCall)
            onCall();
    }

    juce::StringArray chosen;
    int dismissals = 0;
    std::function<void()> onCall;
};

/** A press on `component` as every global mouse listener hears it. */
juce::MouseEvent pressOn (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    // The component is given both as the event's component and as its originator, so either one
    // names what was pressed. The trailing 1 and false are the click count and the dragged flag.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f}, {}, 1.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, &component, &component, now, {2.0f, 2.0f}, now, 1, false);
}

int countSelected (const AmpChannelColorPalette& palette)
{
    int n = 0;
    for (int i = 0; i < AmpChannelColorPalette::numColours; ++i)
        n += palette.getSwatch (i)->getToggleState() ? 1 : 0;
    return n;
}
} // namespace

TEST (AmpChannelColorPalette, SevenSwatchesInARowAndOnlyATableIndexIsMarked)
{
    AmpChannelColorPalette palette (&shippedEditorSkin());
    EXPECT_EQ (palette.getWidth(), 218);
    EXPECT_EQ (palette.getHeight(), 32);
    for (int i = 0; i < 7; ++i)
    {
        // Swatches are 20 wide at a pitch of 30 behind a margin of 6: the last one, i = 6, starts
        // at 186 and ends at 206.
        EXPECT_EQ (palette.getSwatch (i)->getBounds(), juce::Rectangle<int> (6 + 30 * i, 6, 20, 20)) << i;
        EXPECT_EQ (palette.getSwatch (i)->getRecord (RectTextButton::normalRecord).shapes[1].colour,
                   AmpChannelColorPalette::colours[i])
            << i;
        EXPECT_EQ (palette.getSwatch (i)->getRecord (RectTextButton::downRecord).images.size(), 1)
            << "the check mark of a selected swatch";
    }

    // 7 is one past the last swatch. The palette keeps the number as given but marks nothing.
    palette.setSelection (2, 7);
    EXPECT_EQ (palette.getChannel(), 2);
    EXPECT_EQ (palette.getSelectedIndex(), 7);
    EXPECT_EQ (countSelected (palette), 0);

    palette.setSelection (1, 4);
    EXPECT_TRUE (palette.getSwatch (4)->getToggleState());
    palette.setSelection (1, 5);
    EXPECT_TRUE (palette.getSwatch (5)->getToggleState());
    EXPECT_EQ (countSelected (palette), 1) << "one radio group";
}

TEST (AmpChannelColorPalette, APressOutsideDismissesItAndOneOnASwatchDoesNot)
{
    juce::Component editor;
    AmpChannelColorPalette palette;
    RecordingPaletteListener listener;
    palette.addListener (&listener);

    // The handler is called directly; a press on a swatch and one on the palette's own background
    // both count as inside.
    palette.mouseDown (pressOn (*palette.getSwatch (3)));
    palette.mouseDown (pressOn (palette));
    EXPECT_EQ (listener.dismissals, 0);

    palette.mouseDown (pressOn (editor));
    EXPECT_EQ (listener.dismissals, 1);

    // Focus moving away dismisses it too, also to nothing.
    palette.globalFocusChanged (palette.getSwatch (0));
    EXPECT_EQ (listener.dismissals, 1);
    palette.globalFocusChanged (&editor);
    palette.globalFocusChanged (nullptr);
    EXPECT_EQ (listener.dismissals, 3);

    palette.removeListener (&listener);
    palette.mouseDown (pressOn (editor));
    EXPECT_EQ (listener.dismissals, 3);
}

TEST (AmpChannelColorPalette, TheSelectedSwatchReportsAgain)
{
    AmpChannelColorPalette palette;
    RecordingPaletteListener listener;
    palette.addListener (&listener);
    palette.setSelection (3, 5);

    // triggerClick only posts a message, so nothing is reported until the dispatch loop below has
    // run. Swatch 5 is already selected and must still report.
    palette.getSwatch (5)->triggerClick();
    palette.getSwatch (1)->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (listener.chosen, juce::StringArray ({"3:5", "3:1"}));
    EXPECT_TRUE (palette.getSwatch (1)->getToggleState());

    // Neither a button of its own that is off nor a stranger is a choice.
    juce::TextButton stranger;
    // Switched on, so that it is turned down for being a stranger and not for being off.
    stranger.setToggleState (true, juce::dontSendNotification);
    palette.buttonClicked (&stranger);
    // Swatch 5 went off when the click on swatch 1 took over the radio group.
    palette.buttonClicked (palette.getSwatch (5));
    EXPECT_EQ (listener.chosen.size(), 2);
}

TEST (AmpChannelColorPalette, AListenerMayDeleteThePaletteWhileItIsTold)
{
    for (const bool byChoice : {true, false})
    {
        auto palette = std::make_unique<AmpChannelColorPalette>();
        RecordingPaletteListener first, second;
        // Later listeners are called first; the one added first deletes the palette.
        palette->addListener (&first);
        palette->addListener (&second);
        // The pointer is captured by reference, so the palette dies inside its own notification
        // and must not touch its members once the callback returns.
        first.onCall = [&palette] { palette.reset(); };

        if (byChoice)
        {
            // The swatch has to be on before buttonClicked, since a button that is off is no
            // choice.
            palette->setSelection (0, 2);
            palette->buttonClicked (palette->getSwatch (2));
        }
        else
            palette->dismiss();

        EXPECT_EQ (palette, nullptr);
        // One of the two counters stays 0 depending on the path, so the sum shows that each
        // listener was told exactly once.
        EXPECT_EQ (first.chosen.size() + first.dismissals, 1);
        EXPECT_EQ (second.chosen.size() + second.dismissals, 1);
    }

    // A palette deleted while a dismissal is under way stops calling the rest.
    auto palette = std::make_unique<AmpChannelColorPalette>();
    RecordingPaletteListener a, b;
    palette->addListener (&a);
    palette->addListener (&b);
    b.onCall = [&palette] { palette.reset(); }; // b is told first
    palette->dismiss();
    EXPECT_EQ (b.dismissals, 1);
    EXPECT_EQ (a.dismissals, 0);
}
