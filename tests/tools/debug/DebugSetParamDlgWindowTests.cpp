// The debug parameter dialog in a real window against the simulated device: a click on Send
// posts the typed message and the dialog's own timer prints the answer; the skinned dialog
// lays out and paints every child inside itself (run under Xvfb).

#include "device/comm/MidiProcessingLink.h"
#include "link/LinkFixture.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "support/skin/EmbeddedEditorSkin.h"
#include "support/windows/WindowTestSupport.h"
#include "tools/debug/DebugSetParamDlg.h"

namespace debugdlgwindowtest
{
// Runs the dialog on the desktop so that input and timers take their real route. A click enters
// through the window's peer and the message travels over the fixture's own link to the simulated
// device. The answer reaches the reply box only while the test pumps the message loop. The link is
// connected before each test body, and the dialog borrows the services and the skin by pointer, so
// they must outlive it.
class DebugSetParamWindowTest : public LinkFixture
{
protected:
    DebugSetParamWindowTest()
    {
        skin = std::make_unique<SkinManager>();
        EXPECT_EQ (loadEmbeddedEditorSkin (*skin), "");
        dialog = std::make_unique<DebugSetParamDlg> (
            ComponentCommServices{&panelLink, &effects, &configuration, nullptr}, skin.get());
        dialog->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        dialog->setVisible (true);
    }

    ~DebugSetParamWindowTest() override
    {
        // The order matters: the dialog goes while the services it points to still exist, then the
        // link, and the retired requests are purged last.
        dialog.reset();
        link.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    void SetUp() override { ASSERT_TRUE (connect()); }

    /** A click (press and release) through the dialog's peer. */
    void click (juce::Component& child)
    {
        // The peer expects positions relative to the window, so the centre of the child is first
        // converted to dialog coordinates.
        const auto where = dialog->getLocalArea (&child, child.getLocalBounds()).getCentre().toFloat();
        auto* peer = dialog->getPeer();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f,
                                juce::Time::currentTimeMillis());
        // The same position with no button held is what makes this the release; a JUCE button by
        // default fires on release, not on press.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, juce::ModifierKeys(), 0.0f, 0.0f,
                                juce::Time::currentTimeMillis());
    }

    MidiProcessingLink panelLink{*link};
    ZQ3EffectManager effects;
    ZQ3GlobalConfiguration configuration{"in", "out", "colors.dat"};
    std::unique_ptr<SkinManager> skin;
    std::unique_ptr<DebugSetParamDlg> dialog;
};

TEST_F (DebugSetParamWindowTest, AClickOnSendPrintsTheAnswerFromTheTimer)
{
    ASSERT_NE (dialog->getPeer(), nullptr);
    dialog->getEffectIdField().setText ("1");
    dialog->getParameterIdField().setText ("0");
    // Selected without a change notification, so that the click is the only trigger. Id 51 is
    // 0x33, the message number in the expected reply.
    dialog->getActionBox().setSelectedId (51, juce::dontSendNotification); // MESSAGE_LEARN_TEMPO
    dialog->getValueField().setText ("0");

    click (dialog->getSendButton());

    ASSERT_TRUE (runMessageLoopUntil ([&] { return dialog->getReplyBox().getText().isNotEmpty(); }));
    EXPECT_EQ (dialog->getReplyBox().getText(),
               "id: 0x0001\nparam: 0x0000\nmessage: 0x0033\nstatus: 0x0002\ncount: 0x0000\n");
    // One logged request and none pending: the click sent a single message and its answer was
    // taken in.
    EXPECT_EQ (device->getRequestLog().size(), 1u);
    EXPECT_EQ (dialog->getNumPendingRequests(), 0);
}

TEST_F (DebugSetParamWindowTest, EveryChildIsLaidOutInsideTheDialogAndPainted)
{
    const auto bounds = dialog->getLocalBounds();
    ASSERT_EQ (dialog->getNumChildComponents(), 11);

    for (auto* child : dialog->getChildren())
    {
        EXPECT_TRUE (child->isVisible());
        EXPECT_FALSE (child->getBounds().isEmpty()) << child->getComponentID();
        EXPECT_TRUE (bounds.contains (child->getBounds()));
    }

    // The typed rows sit above the reply box, which takes the rest.
    const auto reply = dialog->getReplyBox().getBounds();
    // The list names its element type because the fields are of different classes, from which no
    // common type could be deduced.
    for (juce::Component* field : std::initializer_list<juce::Component*>{
             &dialog->getEffectIdField(), &dialog->getParameterIdField(), &dialog->getActionBox(),
             &dialog->getValueField(), &dialog->getValueTypeBox(), &dialog->getSendButton()})
        EXPECT_LT (field->getBottom(), reply.getY());
    EXPECT_TRUE (dialog->getReplyBox().isReadOnly());
    EXPECT_TRUE (dialog->getReplyBox().isMultiLine());

    const auto image = dialog->createComponentSnapshot (bounds, false);
    EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xFF26292Eu);
}
} // namespace debugdlgwindowtest
