/*
 * Sends mouse input through a window's peer to three controls and checks what they report. A press
 * and release on a drop-down opens its popup, a picker answers the menu, and the control holds a
 * requested value while its shown selection waits for confirmation. The pad is dragged by moves
 * with the button held. The tests first wait until the window shows, because the mouse helper
 * needs its peer.
 */
#include "controls/ControlTestSupport.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/cabinet/FlexiCabControl.h"
#include "controls/dropdowns/ORBPaintedDropDown.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "platform/UiServices.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
// A real top-level window with a painted drop-down, a device drop-down and a mic pad.
class ControlWindow : public juce::Component
{
public:
    ControlWindow()
    {
        PaintedDropDownProps p;
        p.bounds = {10, 10, 180, 36};
        p.valueLabel.valid = true;
        p.valueLabel.bounds = {42, 1, 103, 34};
        p.valueLabel.fontColour = 0xFF000000;
        painted = createPaintedDropDown (p);
        // Index 0 is selected, so the second entry that the picker chooses, id 20, is a real
        // change.
        painted->setItems ({}, {"Clean", "Crunch", "Lead"}, {10, 20, 30}, {}, 0);
        addAndMakeVisible (*painted);

        ZQ3DropDownCtrlProps d;
        d.bounds = {200, 10, 120, 30};
        d.dropdown.bounds = {0, 0, 120, 30};
        device = createZQ3DropDownCtrl (d);
        device->setValueLabels ({"Off", "On", "Auto"}, {0, 1, 2});
        // The device starts at value 0, shown as "Off".
        device->updateFromDevice (0, 0, {});
        addAndMakeVisible (*device);

        pad = std::make_unique<FlexiCabControl>();
        pad->setBounds (10, 60, 200, 130);
        pad->setupMic (juce::Colours::red, 12, 7, {8, 59, 184, 56}, true);
        addAndMakeVisible (*pad);

        setSize (340, 200);
        // Creates the peer through which mouse() sends its events.
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
        toFront (true);
    }

    ~ControlWindow() override { removeFromDesktop(); }

    /** A press or a release (or a move with the button held) through the window's peer. */
    void mouse (juce::Point<float> at, bool down)
    {
        // The position is relative to the window. A second call with the button still down is
        // taken as a drag, not as another press.
        getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                     down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)
                                          : juce::ModifierKeys(),
                                     0.0f, 0.0f, juce::Time::currentTimeMillis());
    }

    std::unique_ptr<ORBPaintedDropDown> painted;
    std::unique_ptr<ZQ3DropDownCtrl> device;
    std::unique_ptr<FlexiCabControl> pad;
};

class DropDownWindow : public ::testing::Test
{
protected:
    // Installed globally by pointer, and taken out again in the destructor body, before the
    // services member itself is destroyed.
    DropDownWindow() { UiServices::install (&services); }
    ~DropDownWindow() override { UiServices::install (nullptr); }

    JuceUiServices services;
};

TEST_F (DropDownWindow, PaintedDropDownOpensItsPopupUnderTheMouseAndRequestsTheChoice)
{
    ControlWindow window;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.getPeer() != nullptr && window.isShowing(); }));
    // Declared after the window, so it is destroyed before the control it refers to.
    EventRecorder events (*window.painted);

    // Created before the click so that it is there when the popup opens.
    PopupMenuPicker picker;
    // Screen position minus the window's own gives the window coordinates that mouse() takes,
    // however deeply the label is nested.
    const auto onValue =
        window.painted->getValueLabel()->getScreenBounds().getCentre().toFloat() - window.getScreenPosition().toFloat();
    window.mouse (onValue, true);
    window.mouse (onValue, false);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return picker.picked && events.waitForEvent(); }));
    EXPECT_EQ (events.takeCodes().back(), ORBEvent::valueChanged);
    EXPECT_EQ (window.painted->getRequestedIndex(), 1);
    EXPECT_EQ (window.painted->getSelectedId(), 20);
    EXPECT_EQ (window.painted->getSelectedIndex(), 0); // until the owner confirms
}

TEST_F (DropDownWindow, DeviceDropDownBoxClickOpensThePopup)
{
    ControlWindow window;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.getPeer() != nullptr && window.isShowing(); }));
    EventRecorder events (*window.device);

    PopupMenuPicker picker;
    const auto onBox =
        window.device->getBox()->getScreenBounds().getCentre().toFloat() - window.getScreenPosition().toFloat();
    window.mouse (onBox, true);
    window.mouse (onBox, false); // the click opens the menu; the picker answers it

    ASSERT_TRUE (runMessageLoopUntil ([&] { return picker.picked && events.waitForEvent(); }));
    EXPECT_EQ (events.takeCodes().back(), ORBEvent::valueChanged);
    // Value 1 is "On"; the box keeps showing "Off" because the device has not answered.
    EXPECT_EQ (window.device->getPendingValue(), 1);
    EXPECT_EQ (window.device->getDisplayedText(), "Off");
}

TEST_F (DropDownWindow, MicHandleFollowsADragAndReportsTheFractions)
{
    ControlWindow window;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.getPeer() != nullptr && window.isShowing(); }));
    EventRecorder events (*window.pad);

    const auto padOrigin = window.pad->getPosition().toFloat();
    // The handle starts at the travel origin: (8, 59) in the pad plus the pad's (10, 60) is (18,
    // 119) in the window.
    const auto handleCentre = window.pad->getHandle()->getBounds().getCentre().toFloat() + padOrigin;
    window.mouse (handleCentre, true);
    EXPECT_TRUE (window.pad->isHandleHeld());
    window.mouse (padOrigin + juce::Point<float> (100.0f, 87.0f), true);
    window.mouse (padOrigin + juce::Point<float> (146.0f, 73.0f), true);

    // The last move decides: (146 - 8) / 184 = 0.75 and (73 - 59) / 56 = 0.25.
    EXPECT_FLOAT_EQ (window.pad->getAxisValue (false), 0.75f);
    EXPECT_FLOAT_EQ (window.pad->getAxisValue (true), 0.25f);
    EXPECT_EQ (window.pad->getHandle()->getBounds().getCentre(), juce::Point<int> (146, 73));
    // Two moves give one event, as pending events merge.
    EXPECT_EQ (events.takeCodes(), std::vector<int>{ORBEvent::valueChanged});

    // While held the device does not move it.
    window.pad->setAxisFromDevice (window.pad->getParameterId(), 0.0f);
    EXPECT_EQ (window.pad->getHandle()->getBounds().getCentre(), juce::Point<int> (146, 73));

    window.mouse (padOrigin + juce::Point<float> (146.0f, 73.0f), false);
    EXPECT_FALSE (window.pad->isHandleHeld());
}
} // namespace
