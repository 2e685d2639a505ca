// The scene manager in a real window: typing a scene name into its field (run under Xvfb).

#include "tools/ToolPanelTestSupport.h"

#include "controls/readouts/VekFxReadout.h"
#include "support/windows/WindowTestSupport.h"

namespace scenewindow
{
// Puts the panel on a host component in a focused desktop window, types into a name field through
// its real text editor, and follows the name to the device. The editor limits what can be entered,
// Return confirms it, and the message loop must then run, with the panel polled, before the
// request shows up in the device's log.
class SceneManagerWindow : public tooltest::ToolPanelFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (connect());
        panels.skin = &shippedEditorSkin();
        panels.deviceManager = &manager;
        panels.settings = &config;
        panels.useComm (commServices());
        panel = std::make_unique<SceneManagerPanel> (panels.get(), screen);
        // The panel lies at y = 507 and is 415 high, so the host needs 507 + 415 = 922 to hold it.
        host.setSize (1538, 922);
        host.addAndMakeVisible (*panel);
        panel->show();
        ASSERT_TRUE (showFocusedTestWindow (host));
    }

    void TearDown() override
    {
        // The host does not own the panel, so it lets go of it before the panel is destroyed.
        host.removeFromDesktop();
        host.removeAllChildren();
        panel.reset();
    }

    /** Types into scene `row`'s field as a user would and confirms with Return; the text
        the field's editor accepted. */
    juce::String type (int row, const juce::String& text)
    {
        auto* field = panel->getNameField (row);
        field->beginTextEntry();
        auto* editor = field->getLabel()->getCurrentTextEditor();
        if (editor == nullptr)
            return "<no editor>";
        // The insertion replaces the selection, so the old name goes and an empty text clears the
        // field.
        editor->selectAll();
        editor->insertTextAtCaret (text);
        // Copied before Return is pressed, because confirming closes the label's editor.
        const auto accepted = editor->getText();
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        return accepted;
    }

    /** The names the device was sent for a scene, as their 32 bytes. */
    juce::StringArray sentNames (int scene)
    {
        juce::StringArray names;
        for (const auto& c : commands (206, 55 + scene, 12))
            if (c.data.size() == 36)
                names.add (juce::String (reinterpret_cast<const char*> (c.data.data() + 4), 32));
        return names;
    }

    devicetest::OperationsManager manager{managerLink, config};
    juce::Component host;
    TestPanelContext panels;
    TestScreenHost screen;
    std::unique_ptr<SceneManagerPanel> panel;
};

TEST_F (SceneManagerWindow, ATypedNameHoldsAtMost31PrintableCharactersAndGoesOutPadded)
{
    // 52 characters, two of them not printable, so the text is too long even without those two.
    const juce::String typed = juce::String ("Lead ") + juce::String::charToString (0x00E9) + "\tsolo " +
                               juce::String::repeatedString ("x", 40);
    const auto accepted = type (1, typed);
    EXPECT_EQ (accepted.length(), 31);
    for (auto c : accepted)
        EXPECT_TRUE (c >= ' ' && c <= '~') << (int)c;

    ASSERT_TRUE (
        runMessageLoopUntil ([&] { return sentNames (1).size() == 1; }, windowTimeoutMs, [&] { panel->poll(); }));
    EXPECT_EQ (sentNames (1)[0], accepted + " ");
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.getEditBuffer().sceneNames[1]; }), accepted);

    type (1, {});
    ASSERT_TRUE (
        runMessageLoopUntil ([&] { return sentNames (1).size() == 2; }, windowTimeoutMs, [&] { panel->poll(); }));
    EXPECT_EQ (sentNames (1)[1], juce::String::repeatedString (" ", 32));
}
} // namespace scenewindow
