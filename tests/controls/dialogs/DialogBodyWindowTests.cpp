/*
 * Opens the dialog body in a real modal window and checks that keys, a mouse click and a link work
 * there. Launching, closing and link clicks take effect later on the message loop, so the tests
 * pump the loop until a condition holds before going on.
 */
#include "DialogBodyFixture.h"
#include "controls/ControlTestSupport.h"
#include "controls/buttons/ORBToggleButton.h"
#include "controls/dialogs/GenericDialogContent.h"
#include "support/fakes/RecordingShell.h"
#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

// The X atoms are interned once for this runner by ControlsWindowTests.cpp.

namespace
{
// Shows the body in a modal dialog window, as the information dialogs do.
void showModally (GenericDialogContent& body)
{
    juce::DialogWindow::LaunchOptions options;
    // The body lives on the test's stack, so the window must not delete it.
    options.content.setNonOwned (&body);
    options.dialogTitle = "Message";
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.launchAsync();
}

TEST (DialogBodyWindow, KeysAndTheCloseButtonCloseTheModalDialog)
{
    const struct
    {
        const char* what;
        int key; // 0: click the Close button
    } cases[] = {{"Enter", juce::KeyPress::returnKey},
                 {"Escape", juce::KeyPress::escapeKey},
                 {"Space", juce::KeyPress::spaceKey},
                 {"Close button", 0}};
    for (const auto& c : cases)
    {
        GenericDialogContent body (dialogBodyProps());
        body.setMessage ("Preset saved.");
        showModally (body);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return body.isShowing(); })) << c.what;
        EXPECT_TRUE (body.isCurrentlyBlockedByAnotherModalComponent() == false) << c.what;

        if (c.key == 0)
        {
            ControlTest::click (*body.getCloseButton(), {10.0f, 10.0f});
        }
        else
        {
            // Key presses go from the peer to the focused component, so the focus is put inside
            // the dialog first.
            body.getCloseButton()->grabKeyboardFocus();
            auto* peer = body.getPeer();
            ASSERT_NE (peer, nullptr);
            // Space is a printing key and carries its character along with the key code.
            peer->handleKeyPress (juce::KeyPress (c.key, {}, c.key == juce::KeyPress::spaceKey ? ' ' : 0));
        }
        // The body must be out of the window, and no dialog left modal, before this body is
        // destroyed and the next case opens its own.
        EXPECT_TRUE (runMessageLoopUntil ([&] { return body.getParentComponent() == nullptr; })) << c.what;
        EXPECT_TRUE (runMessageLoopUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; }))
            << c.what;
    }
}

TEST (DialogBodyWindow, HyperlinkOpensThroughTheShell)
{
    RecordingShell shell;
    GenericDialogContent body (dialogBodyProps());
    body.setMessage ("ZQ3-Edit");
    body.setHyperlink ("Product page", "https://example.com/zq3");
    showModally (body);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return body.isShowing(); }));

    body.getLinkButton()->triggerClick();
    // triggerClick only posts the click, so the call shows up once the loop has run.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return !shell.calls.empty(); }));
    EXPECT_EQ (shell.calls[0].kind, "url");
    EXPECT_EQ (shell.calls[0].target, "https://example.com/zq3");

    // Closes the dialog, so no modal state is left for later tests.
    body.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (runMessageLoopUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; }));
    // The dialog window lets go of the body when it is deleted.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return body.getParentComponent() == nullptr; }));
}
} // namespace
