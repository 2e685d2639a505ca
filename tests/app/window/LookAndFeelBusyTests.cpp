/*
 * Checks that the look and feel replaces a component's own mouse cursor with the wait cursor while
 * its busy flag is set, and gives the component's cursor back afterwards.
 */
#include "app/window/ZQ3LookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
TEST (LookAndFeelBusyFlag, WaitCursorOnlyWhileBusy)
{
    ZQ3LookAndFeel look;
    juce::Component component;
    // A cursor other than the default, so handing back a plain arrow would fail.
    component.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    component.setLookAndFeel (&look);

    EXPECT_FALSE (look.isBusy());
    EXPECT_EQ (look.getMouseCursorFor (component), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    BusyFlag& flag = look;
    flag.setBusy (true);
    EXPECT_EQ (look.getMouseCursorFor (component), juce::MouseCursor (juce::MouseCursor::WaitCursor));

    flag.setBusy (false);
    EXPECT_EQ (look.getMouseCursorFor (component), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    component.setLookAndFeel (nullptr);
}
} // namespace
