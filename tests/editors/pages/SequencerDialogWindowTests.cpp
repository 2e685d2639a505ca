// The sequencer dialog in a real window: a Control-block editor asked for its "Sequencer"
// page hands it to the dialog, which fills itself from the shipped layout file and closes
// on ESC or its close button.

#include "editors/parameter/ParameterEditorTestSupport.h"

#include "editors/pages/SequencerDialog.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/skin/ShippedEditorSkin.h"
#include "support/skin/ShippedLayouts.h"
#include "support/windows/WindowTestSupport.h"

using namespace editortest;

namespace
{
// Two different kinds of number that happen to be equal: this one is the block id given to
// setEffect, the next is the effect type used to look up parameter ids in the layouts.
constexpr juce::uint16 controlBlock = 2;
constexpr int controllersType = 2;

/** A host whose sequencer dialog is the fixture's. */
class SequencerHost : public TestHost
{
public:
    // False tells the caller that no dialog took the page. That is the answer until the fixture
    // has created its dialog and stored it here.
    bool showSequencerDialog (const juce::String& variantName, const juce::String& pageName,
                              ParameterEditor& opener) override
    {
        if (dialog == nullptr)
            return false;
        // Set before each show, because a closed dialog no longer wants the keyboard focus; the
        // Escape test checks that.
        dialog->setWantsKeyboardFocus (true);
        dialog->show (variantName, pageName, &opener);
        return true;
    }
    // Not owned. The fixture's unique_ptr holds the dialog, and the host is declared before it, so
    // the host outlives it.
    SequencerDialog* dialog = nullptr;
};

/** The Control block's editor as the controller editor is: no selectors. */
class ControlBlockEditor : public TestParameterEditor
{
public:
    using TestParameterEditor::TestParameterEditor;

    // With -1 for both, the block has no parameter that selects its type or its variant.
    void getSpecialParameterIds (juce::uint16, juce::int16& typeParameter, juce::int16& variantParameter) override
    {
        typeParameter = -1;
        variantParameter = -1;
    }
};

class SequencerDialogWindow : public ::testing::Test
{
protected:
    SequencerDialogWindow()
    {
        manager.setEffectManager (&comm.effects);
        devicetest::setVersion (manager, 21, ShippedLayouts::firmwareMajor, ShippedLayouts::firmwareMinor);

        // The context is filled completely before panels.get() hands it to the dialog and the
        // editor below.
        panels.controlFactory = &factory;
        panels.deviceManager = &manager;
        panels.layouts = &layouts.manager;
        panels.skin = &shippedEditorSkin();
        panels.useComm (comm.services());

        dialog = std::make_unique<SequencerDialog> (panels.get(), host);
        // The host learns of the dialog before the asking editor is created, so a request from
        // that editor finds it.
        host.dialog = dialog.get();
        asking = std::make_unique<ControlBlockEditor> (panels.get(), host);
        asking->createPageButtons();
        asking->setViewBounds ({0, 0, 1200, 400});

        screen.setSize (SequencerDialog::dialogWidth, SequencerDialog::dialogHeight);
        asking->setBounds (0, 500, 1538, 420);
        // The editor is added first and the dialog after it, which puts the dialog on top.
        // addChildComponent leaves the dialog hidden until the host shows it.
        screen.addAndMakeVisible (*asking);
        screen.addChildComponent (*dialog);
        EXPECT_TRUE (showFocusedTestWindow (screen));
    }

    ~SequencerDialogWindow() override
    {
        screen.removeFromDesktop();
        screen.removeAllChildren();
        // Both are destroyed here and not left to the members' own destruction, which would run
        // after this body. That way they are gone before the link is released and the retired
        // requests are purged.
        asking.reset();
        dialog.reset();
        comm.link.releaseAll();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    /** Opens the Control block's Sequencer page in the asking editor. */
    void askForSequencerPage()
    {
        // Setting the block again on each call lets a test ask for the page a second time from a
        // freshly set editor.
        asking->setEffect (controlBlock, false);
        const int index = asking->findPageButtonByName (SequencerDialog::pageName);
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // check for themselves that the dialog is visible.
        ASSERT_GE (index, 0) << "the Control block has a Sequencer page";
        asking->selectPage (asking->getPageButton (index).button.get());
    }

    // Steps are recognised by names made of digits alone, such as "1" or "32". JUCE's containsOnly
    // is also true for an empty string, so a control without a name would be counted too.
    juce::StringArray stepNames (const ParameterEditor& editor) const
    {
        juce::StringArray names;
        for (auto* c : editor.getControls())
            if (c->getName().containsOnly ("0123456789"))
                names.add (c->getName());
        return names;
    }

    ManualClock clock;
    // Refers to the clock above and so has to be declared after it. The manager further down
    // depends in the same way on its link and configuration.
    ScopedClock scopedClock{clock};
    CommFixture comm;
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    devicetest::FakeManagerLink managerLink;
    ZQ3DeviceManager manager{managerLink, config};
    ShippedLayouts::LoadedFile layouts{ZQ3EffectLayoutManager::standardLayoutEntry};
    TestControlFactory factory;
    SequencerHost host;
    TestPanelContext panels;
    std::unique_ptr<SequencerDialog> dialog;
    std::unique_ptr<ControlBlockEditor> asking;
    // Declared last and so destroyed first. By then the destructor has already taken the editor
    // and the dialog out of it.
    juce::Component screen;
};
} // namespace

TEST_F (SequencerDialogWindow, TheSkinPlacesTheTitleAndTheCloseButtonOnTheBox)
{
    ASSERT_TRUE (layouts.loaded);
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (0, 0, 1538, 922));
    EXPECT_EQ (dialog->getUnscaledBounds(), juce::Rectangle<int> (0, 0, 1538, 922));
    EXPECT_FALSE (dialog->isVisible());

    auto* close = dialog->getCloseButton();
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->getPosition(), juce::Point<int> (1341, 230));
    EXPECT_EQ (close->getTooltip(), "Close");
    // The button stays out of the keyboard focus; Escape is handled by the dialog's own
    // keyPressed.
    EXPECT_FALSE (close->getWantsKeyboardFocus());

    ASSERT_NE (dialog->getTitle(), nullptr);
    EXPECT_EQ (dialog->getTitle()->getText(), "Sequencer");
    EXPECT_EQ (dialog->getTitle()->getBounds(), juce::Rectangle<int> (167, 224, 1204, 28));
    EXPECT_EQ (dialog->getEditor().getBounds(), SequencerDialog::getEditorBounds());
}

TEST_F (SequencerDialogWindow, TheSequencerPageOpensInTheDialogWithTheSameVariant)
{
    ASSERT_TRUE (layouts.loaded);
    askForSequencerPage();

    ASSERT_TRUE (dialog->isVisible());
    // Focus may arrive with a later window message, so the test runs the message loop until it
    // does instead of checking once.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return dialog->hasKeyboardFocus (true); }));

    // The asking editor built nothing for the page and keeps its block and variant.
    EXPECT_TRUE (asking->getControls().isEmpty());
    EXPECT_EQ (asking->getBlockId(), controlBlock);
    ASSERT_NE (asking->getVariant(), nullptr);
    ASSERT_NE (asking->getPage(), nullptr);
    // The asking editor still names the Sequencer as its page, even though it holds no controls
    // for it.
    EXPECT_EQ (asking->getPage()->name, SequencerDialog::pageName);

    auto& embedded = dialog->getEditor();
    EXPECT_EQ (embedded.getBlockId(), controlBlock);
    // Pointers are compared, so the dialog must use the very same variant object and not one that
    // merely looks alike.
    ASSERT_EQ (embedded.getVariant(), asking->getVariant()) << "the variant of the asking editor";
    ASSERT_NE (embedded.getPage(), nullptr);
    EXPECT_EQ (embedded.getPage()->name, SequencerDialog::pageName);

    // The 32 steps, bound to their own parameters, with the value, "Set All" and "Grid Highlight".
    const auto steps = stepNames (embedded);
    ASSERT_EQ (steps.size(), 32);
    for (int step = 1; step <= 32; ++step)
    {
        // The expected ids are looked up by name, from CONTROLLERS_SEQ1 to CONTROLLERS_SEQ32, so
        // the test follows the layout file and holds no numbers of its own.
        const auto parameter =
            layouts.manager.getParameterId (controllersType, "CONTROLLERS_SEQ" + juce::String (step));
        ASSERT_GE (parameter, 0) << step;
        bool found = false;
        // Name and parameter must match on the same control. Two steps with swapped parameters
        // would pass a check of the names alone.
        for (auto* c : embedded.getControls())
            found = found || (c->getName() == juce::String (step) && c->getParameterId() == parameter);
        EXPECT_TRUE (found) << "step " << step;
    }
    juce::StringArray names;
    for (auto* c : embedded.getControls())
        names.add (c->getName());
    for (auto* name : {"Value", "Set All", "Grid Highlight"})
        EXPECT_TRUE (names.contains (name)) << name;
}

TEST_F (SequencerDialogWindow, EscapeHidesTheDialogAndIsUsedOtherKeysPassOn)
{
    askForSequencerPage();
    ASSERT_TRUE (dialog->isVisible());

    // Returning false lets JUCE offer the key to the parent components; true, as for Escape below,
    // ends its way here.
    EXPECT_FALSE (dialog->keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (dialog->isVisible());

    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_FALSE (dialog->getWantsKeyboardFocus());
}

// The dialog stands in for the page only while it shows: closed by ESC, by its close button
// or with the modal panels, it leaves the asking editor on the page it showed before.
TEST_F (SequencerDialogWindow, ClosingTheDialogBringsBackThePageShownBefore)
{
    ASSERT_TRUE (layouts.loaded);
    asking->setEffect (controlBlock, false);
    const int sequencer = asking->findPageButtonByName (SequencerDialog::pageName);
    ASSERT_GE (sequencer, 0);
    // The search takes the first visible button that is neither the Sequencer nor index 0. Leaving
    // out the first page matters: an editor that simply fell back to it on closing would otherwise
    // look as if it had restored the page.
    int other = -1;
    for (int i = 0; i < ParameterEditor::numPageButtons && other < 0; ++i)
        if (i != sequencer && i > 0 && asking->getPageButton (i).button != nullptr &&
            asking->getPageButton (i).button->isVisible())
            other = i;
    ASSERT_GT (other, 0) << "a page other than the first and the Sequencer";
    asking->selectPage (asking->getPageButton (other).button.get());
    // Remembered before the dialog opens; each way of closing has to bring back this same page
    // object and the same number of controls.
    const auto* shown = asking->getPage();
    const auto controlsShown = asking->getControls().size();
    ASSERT_GT (controlsShown, 0);

    // Escape and hide() act through direct calls, but triggerClick posts its click to the message
    // loop. The wait after close() therefore serves all three.
    const std::function<void()> closers[] = {[&] { dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); },
                                             [&] { dialog->getCloseButton()->triggerClick(); },
                                             [&] { dialog->hide(); }};
    for (const auto& close : closers)
    {
        // Each round relies on the one before having restored the other page, since that page is
        // not selected again here.
        asking->selectPage (asking->getPageButton (sequencer).button.get());
        ASSERT_TRUE (dialog->isVisible());
        EXPECT_TRUE (asking->getControls().isEmpty());

        close();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !dialog->isVisible(); }));
        EXPECT_EQ (asking->getPage(), shown);
        EXPECT_EQ (asking->getControls().size(), controlsShown);
        EXPECT_TRUE (asking->getPageButton (other).button->getToggleState());
        EXPECT_FALSE (asking->getPageButton (sequencer).button->getToggleState());
        // Opening the Sequencer must not be remembered as the block's last page, or the dialog
        // would be requested again when the block is next opened.
        EXPECT_EQ (asking->getLastPageIndex(), other) << "the block opens on that page next time";
    }
}

TEST_F (SequencerDialogWindow, TheCloseButtonHidesTheDialogAndTheNextShowRefillsIt)
{
    askForSequencerPage();
    ASSERT_TRUE (dialog->isVisible());
    const auto built = dialog->getEditor().getControls().size();

    dialog->getCloseButton()->triggerClick();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return !dialog->isVisible(); }));

    askForSequencerPage();
    EXPECT_TRUE (dialog->isVisible());
    // An equal count shows that the second show replaces the earlier controls and doesn't add to
    // them.
    EXPECT_EQ (dialog->getEditor().getControls().size(), built);
}

TEST_F (SequencerDialogWindow, AnotherBlocksSequencerNamedPageStaysInItsEditor)
{
    // Only the Control block hands its page over; the dialog stays hidden otherwise.
    asking->setEffect (amp1, false);
    ASSERT_NE (asking->getPage(), nullptr);
    // Building the page directly, without a button, must not reach the dialog either: the amp's
    // controls stay in the editor itself.
    asking->buildPage();
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_FALSE (asking->getControls().isEmpty());
}
