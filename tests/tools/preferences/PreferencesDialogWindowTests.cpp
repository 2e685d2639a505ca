// The preferences dialog built from the shipped skin in a real window: its five rows, the
// selection by keys and clicks, closing, the device manager's job codes, the listeners and
// the knob and wheel modes they hand back (run under Xvfb).

#include "PreferencesTestSupport.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/knobs/ORBRotaryKnob.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "support/windows/PaintHelpers.h"
#include "tools/preferences/PrefsCacheContent.h"
#include "tools/preferences/PrefsPromptsContent.h"
#include "tools/preferences/PrefsWorkspaceContent.h"

using namespace prefs;

namespace
{
// Each test gets a fresh host, so the dialog starts unbuilt and tests that need its pages open it
// first.
class PreferencesDialogWindow : public ::testing::Test
{
protected:
    PreferencesDialog& dialog() { return host.dialog; }

    /** Delivers a job code as the main window does: the code taken, then the listeners told. */
    void deliverDeviceCode (int code)
    {
        auto& dm = *host.rig.context->deviceManager;
        dm.postNotification (code);
        // The code must be taken before the callback, because the dialog receives only the manager
        // and has to read the code from there.
        ASSERT_TRUE (dm.takePendingNotification());
        dialog().changeListenerCallback (&dm);
    }

    DialogHost host;
};

/** Counts the wheel-direction notifications of a control. */
struct WheelControl : ORBEffectParam_Impl
{
    void directionChanged() override { ++directionChanges; }
    void nameChanged() override {}
    int directionChanges = 0;
};

// onCall runs last, after the sender and count are stored, because a test may use it to remove
// listeners or delete the dialog. The stored senders are plain pointers and own nothing.
struct RecordingListener : PreferencesDialog::Listener
{
    void knobTrackingChanged (ControlModeTarget* d) override
    {
        senders.add (d);
        ++knob;
        if (onCall)
            onCall();
    }
    void mouseScrollingChanged (ControlModeTarget* d) override
    {
        senders.add (d);
        ++wheel;
        if (onCall)
            onCall();
    }
    juce::Array<ControlModeTarget*> senders;
    int knob = 0, wheel = 0;
    std::function<void()> onCall;
};
} // namespace

TEST_F (PreferencesDialogWindow, FirstOpeningBuildsFiveRowsInTheirFixedOrder)
{
    // Construction sets the bounds but creates no rows or pages; the first open() does that.
    EXPECT_FALSE (dialog().isBuilt());
    EXPECT_EQ (dialog().getBounds(), juce::Rectangle<int> (0, 0, 1538, 922));

    dialog().open();
    ASSERT_EQ (dialog().getNumCategories(), 5);
    EXPECT_TRUE (dialog().isVisible());
    // Passing true also accepts focus held by a child of the dialog.
    EXPECT_TRUE (dialog().hasKeyboardFocus (true));

    const char* names[] = {"General", "Workspace", "Refresh", "Options", "Cabinet Import"};
    for (int i = 0; i < 5; ++i)
    {
        auto* label = dialog().getCategoryLabel (i);
        ASSERT_NE (label, nullptr) << i;
        EXPECT_EQ (label->getText(), names[i]);
        EXPECT_EQ (label->getComponentID(), juce::String (i));
        // Rows are 22 apart and 18 high, which leaves gaps of 4. Row 4 starts at 293 + 88 = 381.
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (362, 293 + 22 * i, 148, 18)) << i;
        auto* page = dialog().getPage (i);
        ASSERT_NE (page, nullptr) << i;
        EXPECT_EQ (page->getCategoryName(), names[i]);
        EXPECT_EQ (page->getBounds(), PreferencesDialog::getPageBounds());
        EXPECT_EQ (page->isVisible(), i == 0) << i;
    }
    // The casts tie each row to its page class, which the names and bounds above do not prove.
    EXPECT_NE (dynamic_cast<PrefsGeneralContent*> (dialog().getPage (0)), nullptr);
    EXPECT_NE (dynamic_cast<PrefsWorkspaceContent*> (dialog().getPage (1)), nullptr);
    EXPECT_NE (dynamic_cast<PrefsCacheContent*> (dialog().getPage (2)), nullptr);
    EXPECT_NE (dynamic_cast<PrefsPromptsContent*> (dialog().getPage (3)), nullptr);
    EXPECT_NE (dynamic_cast<PrefsCabImport*> (dialog().getPage (4)), nullptr);
    EXPECT_EQ (dialog().getSelectedCategory(), 0);

    ASSERT_NE (dialog().getTitleLabel(), nullptr);
    EXPECT_EQ (dialog().getTitleLabel()->getText(), "Preferences");
    EXPECT_EQ (dialog().getTitleLabel()->getBounds(), juce::Rectangle<int> (340, 215, 858, 36));
    ASSERT_NE (dialog().getDescriptionLabel(), nullptr);
    EXPECT_EQ (dialog().getDescriptionLabel()->getText(), "Select a category below to display preferences");
    EXPECT_EQ (dialog().getDescriptionLabel()->getPosition(), juce::Point<int> (348, 258));
    EXPECT_GT (dialog().getDescriptionLabel()->getWidth(), 0);
    EXPECT_EQ (dialog().getCategoryField().bounds, juce::Rectangle<float> (360, 289, 152, 393));
    EXPECT_EQ (dialog().getCloseSlot().bounds, juce::Rectangle<float> (1167, 222, 21, 21));
    ASSERT_NE (dialog().getCloseButton(), nullptr);
    // The button sits one pixel inside its slot on both axes: 1168, 223 against 1167, 222.
    EXPECT_EQ (dialog().getCloseButton()->getPosition(), juce::Point<int> (1168, 223));
    EXPECT_EQ (dialog().getCloseButton()->getTooltip(), "Close");
}

TEST_F (PreferencesDialogWindow, OpeningAgainKeepsThePagesAndTheSelectionAndRefreshesEveryPage)
{
    dialog().open();
    // Pointers are kept from the first opening so that the second can be shown to reuse the same
    // objects.
    auto* general = dialog().getGeneralPage();
    ASSERT_NE (general, nullptr);
    auto* cab = dynamic_cast<PrefsCabImport*> (dialog().getPage (4));
    ASSERT_NE (cab, nullptr);
    auto* firstLabel = dialog().getCategoryLabel (0);
    dialog().highlightCategory (3);
    dialog().close();
    EXPECT_FALSE (dialog().isVisible());

    // Settings changed elsewhere while the dialog was closed show on the next opening.
    host.settings().knobTracking = 2;
    host.settings().irOutputFormat = 1;
    dialog().open();
    EXPECT_EQ (dialog().getNumCategories(), 5);
    EXPECT_EQ (dialog().getCategoryLabel (0), firstLabel); // not rebuilt
    EXPECT_EQ (dialog().getGeneralPage(), general);
    EXPECT_EQ (dialog().getSelectedCategory(), 3);
    EXPECT_EQ (captionOf (general->getKnobButton()), "Circular Knob Mode");
    // Category 3 is selected here, so both captions belong to hidden pages: opening refreshes more
    // than the visible page.
    EXPECT_EQ (captionOf (cab->getIrOutputButton()), "Normal");

    host.settings().knobTracking = 1;
    // The dialog is already open at this point; calling open() again still reloads the settings.
    dialog().open();
    EXPECT_EQ (captionOf (general->getKnobButton()), "Linear Knob Mode");
}

TEST_F (PreferencesDialogWindow, UpAndDownWalkTheCategoriesAndWrap)
{
    dialog().open();
    // With nothing selected the keys act as if row 0 were selected: up wraps to 4 and down goes to
    // 1, not 0.
    const struct
    {
        int from; // -1: none selected
        int key;
        int expected;
    } cases[] = {
        {-1, juce::KeyPress::upKey, 4},  {-1, juce::KeyPress::downKey, 1}, {0, juce::KeyPress::upKey, 4},
        {4, juce::KeyPress::downKey, 0}, {2, juce::KeyPress::upKey, 1},    {2, juce::KeyPress::downKey, 3},
    };
    for (const auto& c : cases)
    {
        // highlightCategory accepts -1 to clear the selection, which sets up the first two cases.
        dialog().highlightCategory (c.from);
        EXPECT_EQ (dialog().getSelectedCategory(), c.from);
        EXPECT_TRUE (host.press (c.key));
        EXPECT_EQ (dialog().getSelectedCategory(), c.expected) << c.from << " " << c.key;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (dialog().getPage (i)->isVisible(), i == c.expected) << i;
    }

    // A key the dialog does not use is reported as unhandled and leaves it open.
    EXPECT_FALSE (host.press (juce::KeyPress::leftKey));
    EXPECT_TRUE (dialog().isVisible());
    EXPECT_TRUE (host.press (juce::KeyPress::escapeKey));
    EXPECT_FALSE (dialog().isVisible());
    // Closing also gives up the wish for keyboard focus, so the hidden dialog does not attract it.
    EXPECT_FALSE (dialog().getWantsKeyboardFocus());
}

TEST_F (PreferencesDialogWindow, AClickOutsideThePanelClosesAndOneInsideDoesNot)
{
    // The points lie on both sides of the panel's edges. It covers x from 340 to 1197 and y from
    // 215 to 706; the right and bottom limits are exclusive, as 340 + 858 = 1198 is already
    // outside.
    const struct
    {
        juce::Point<int> at;
        bool closes;
    } cases[] = {
        {{1197, 400}, false}, {{1198, 400}, true}, {{340, 215}, false}, {{339, 400}, true},
        {{700, 706}, false},  {{700, 707}, true},  {{700, 214}, true},
    };
    for (const auto& c : cases)
    {
        // Needed in each round because the case before may have closed the dialog.
        dialog().open();
        dialog().mouseDown (mouseAt (dialog(), c.at));
        EXPECT_EQ (dialog().isVisible(), !c.closes) << c.at.toString();
    }

    dialog().open();
    auto* close = dialog().getCloseButton();
    ASSERT_NE (close, nullptr);
    close->triggerClick();
    EXPECT_TRUE (runMessageLoopUntil ([this] { return !dialog().isVisible(); }));
}

TEST_F (PreferencesDialogWindow, ClickingACategoryLabelSelectsItsPage)
{
    dialog().open();
    auto* label = dialog().getCategoryLabel (4);
    // mouseDown is called through juce::Component, where it is public, and virtual dispatch still
    // reaches the label's own handler.
    static_cast<juce::Component*> (label)->mouseDown (mouseAt (*label, {5, 5}));
    // The selection is awaited rather than checked at once, so it may arrive through the message
    // loop.
    EXPECT_TRUE (runMessageLoopUntil ([this] { return dialog().getSelectedCategory() == 4; }));
    EXPECT_TRUE (dialog().getPage (4)->isVisible());
    EXPECT_FALSE (dialog().getPage (0)->isVisible());
    EXPECT_TRUE (label->isSelected());
}

TEST_F (PreferencesDialogWindow, WhileAJobReadsTheDeviceLabelsIgnoreClicksButKeysStillSwitch)
{
    dialog().open();
    auto* general = dialog().getGeneralPage();
    auto* cab = dynamic_cast<PrefsCabImport*> (dialog().getPage (4));
    ASSERT_NE (cab, nullptr);

    deliverDeviceCode (19); // "Refresh Preset Names" starts
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE (dialog().getCategoryLabel (i)->isEnabled()) << i;
    EXPECT_FALSE (general->getKnobButton()->isEnabled());
    EXPECT_FALSE (cab->getIrOutputButton()->isEnabled());
    EXPECT_TRUE (general->getResetButton()->isEnabled()); // not a device-reading control

    auto* label = dialog().getCategoryLabel (3);
    static_cast<juce::Component*> (label)->mouseDown (mouseAt (*label, {5, 5}));
    // Runs the loop for 50 ms so that a selection posted by the click would arrive before the
    // check. Without it the test could pass too early.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (dialog().getSelectedCategory(), 0);

    // The block applies to the labels only: the key moves the selection from 0 to 1 while the job
    // is still running.
    EXPECT_TRUE (host.press (juce::KeyPress::downKey));
    EXPECT_EQ (dialog().getSelectedCategory(), 1);

    // The end of the job enables the pages again and shows settings changed meanwhile.
    host.settings().wavImportFormat = 1;
    // Code 20 ends the job begun by 19. It also reloads the captions, so the format changed just
    // before shows without reopening the dialog.
    deliverDeviceCode (20);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (dialog().getCategoryLabel (i)->isEnabled()) << i;
    EXPECT_TRUE (general->getKnobButton()->isEnabled());
    EXPECT_EQ (captionOf (cab->getWavImportButton()), "Left Only");

    // The order of the rows matters: each enabling code follows a disabling one, so it has
    // something to change. Code 3 is ended by 1 in one place and by 4 in another. Code 5 comes
    // after 9 and the labels stay disabled, so it does not end that job.
    const struct
    {
        int code;
        bool enabledAfter;
    } codes[] = {{3, false},  {1, true},  {7, false}, {8, true}, {9, false}, {10, true},
                 {21, false}, {22, true}, {3, false}, {4, true}, {9, false}, {5, false}};
    for (const auto& c : codes)
    {
        deliverDeviceCode (c.code);
        EXPECT_EQ (dialog().getCategoryLabel (0)->isEnabled(), c.enabledAfter) << c.code;
    }
}

TEST_F (PreferencesDialogWindow, WheelModesSetBothFlagsInTurnAndReportRealChangesOnly)
{
    WheelControl control;
    // The first flag means that the wheel is enabled, the second that its direction is reversed.
    // The running totals below start from this state.
    EXPECT_TRUE (control.getFirstDisplayFlag());
    EXPECT_FALSE (control.getSecondDisplayFlag());

    // Each flag that really changes causes one notification. Going from mode 3 to 1 changes both
    // flags, so the total rises from 2 to 4. The last step changes only the enabled flag, because
    // reversed is already false, and gives 6.
    const struct
    {
        int mode;
        bool enabled, reversed;
        int notifications; // running total
    } steps[] = {
        {2, true, true, 1},   // reversed
        {3, false, true, 2},  // disabled, still reversed
        {1, true, false, 4},  // not reversed, enabled again
        {3, false, false, 5}, // disabled
        {3, false, false, 5}, // nothing changes
        {7, false, false, 5}, // unknown mode: left alone
        {1, true, false, 6},
    };
    for (const auto& s : steps)
    {
        host.settings().mouseScrolling = s.mode;
        dialog().applyMouseScrolling ({&control});
        EXPECT_EQ (control.getFirstDisplayFlag(), s.enabled) << s.mode;
        EXPECT_EQ (control.getSecondDisplayFlag(), s.reversed) << s.mode;
        EXPECT_EQ (control.directionChanges, s.notifications) << s.mode;
    }
}

// Setting 2 gives tracking mode 1, while 1 and the unknown 7 give 0. The 7 follows a 2, so its 0
// cannot be left over from the step before.
TEST_F (PreferencesDialogWindow, KnobTrackingReachesRotaryKnobsOnly)
{
    ORBRotaryKnob knob;
    WheelControl other;
    const auto otherFlags = std::make_pair (other.getFirstDisplayFlag(), other.getSecondDisplayFlag());

    for (const auto& [setting, mode] : {std::pair{2, 1}, std::pair{1, 0}, std::pair{2, 1}, std::pair{7, 0}})
    {
        host.settings().knobTracking = setting;
        // The list mixes a knob, a control of another kind and a null pointer. The null must be
        // skipped and the other control left as it was.
        dialog().applyKnobTracking ({&knob, &other, nullptr});
        EXPECT_EQ (knob.getTrackingMode(), mode) << setting;
    }
    EXPECT_EQ (std::make_pair (other.getFirstDisplayFlag(), other.getSecondDisplayFlag()), otherFlags);
    EXPECT_EQ (other.directionChanges, 0);
}

TEST_F (PreferencesDialogWindow, ListenersHearBothNotificationsWithTheDialog)
{
    RecordingListener a, b;
    // Notifying with an empty listener list must do nothing. The counts of 1 below also show that
    // listeners added later do not hear it.
    dialog().notifyKnobTrackingChanged(); // nobody yet
    dialog().addListener (&a);
    dialog().addListener (&b);
    dialog().notifyKnobTrackingChanged();
    dialog().notifyMouseScrollingChanged();
    EXPECT_EQ (a.knob, 1);
    EXPECT_EQ (a.wheel, 1);
    EXPECT_EQ (b.knob, 1);
    EXPECT_EQ (b.wheel, 1);
    // Each listener is handed the dialog itself, once for the knob call and once for the wheel
    // call.
    EXPECT_EQ (a.senders, (juce::Array<ControlModeTarget*>{&dialog(), &dialog()}));

    // A listener removed during the call is not called afterwards (whichever is called first
    // removes the other).
    a.onCall = [&] { dialog().removeListener (&b); };
    b.onCall = [&] { dialog().removeListener (&a); };
    dialog().notifyKnobTrackingChanged();
    // Both counts stood at 1. Whichever listener is called first removes the other, so this round
    // adds only one call: 2 + 1 = 3.
    EXPECT_EQ (a.knob + b.knob, 3);
    dialog().notifyKnobTrackingChanged();
    // One listener is left. It is called again and removes the absent one without effect, which
    // makes 4.
    EXPECT_EQ (a.knob + b.knob, 4);
}

TEST (PreferencesDialogLifetime, DeletingTheDialogDuringANotificationStopsIt)
{
    maincontent::Rig rig (maincontent::shippedArchive());
    TargetScreen screen (*rig.context);
    auto dialog = makeDialog (*rig.context, screen);
    RecordingListener first, second;
    // Both listeners delete the dialog, so the test does not depend on the order in which they are
    // called.
    first.onCall = [&] { dialog.reset(); };
    second.onCall = [&] { dialog.reset(); };
    dialog->addListener (&first);
    dialog->addListener (&second);
    // The dialog is destroyed inside its own member function. After the first listener returns,
    // the loop must not touch the dialog or its listener list again.
    dialog->notifyMouseScrollingChanged();
    EXPECT_EQ (dialog, nullptr);
    // A sum of 1 shows that the second listener was not called after the deletion.
    EXPECT_EQ (first.wheel + second.wheel, 1);
}

TEST (PreferencesDialogLifetime, WithoutTheSkinSectionNothingIsBuiltAndEachOpeningRetries)
{
    maincontent::Rig rig (maincontent::archiveWith ("<MainContent/>"));
    TargetScreen screen (*rig.context);
    PreferencesDialog dialog (*rig.context->getPanelContext(), screen, rig.context->midiProcessing);
    dialog.open();
    EXPECT_FALSE (dialog.isBuilt());
    EXPECT_EQ (dialog.getNumCategories(), 0);
    // The dialog still becomes visible when there is nothing to build, so visibility does not
    // imply that rows or pages exist.
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.getSelectedCategory(), -1);
    // With no rows there is no index to wrap to, so stepping must cope with a count of 0. The port
    // update must likewise cope without pages.
    dialog.selectAdjacentCategory (true); // nothing to walk
    dialog.updateMidiPortStatus();

    // A skin without some pages keeps the rows of the others and consecutive ids.
    ASSERT_EQ (
        maincontent::loadSkin (*rig.context->skinManager,
                               maincontent::archiveWith ("<PreferencesDialog><Widget name=\"fieldCategory\" "
                                                         "bounds=\"20,38,152,393\"/><Widget name=\"labelCategory\""
                                                         " bounds=\"0,0,148,18\" fontColor=\"FF000000\"/>"
                                                         "</PreferencesDialog><PreferencesPrompts name=\"O\"/>"
                                                         "<PreferencesCabImport name=\"C\"/>")),
        "");
    // Because the first attempt left the dialog unbuilt, this opening builds it from the skin
    // loaded just before.
    dialog.open();
    ASSERT_EQ (dialog.getNumCategories(), 2);
    // Rows keep their fixed places when others are absent: these two stand at 359 and 381, where
    // Options and Cabinet Import stand in the full list. Their ids close up to 0 and 1, so an id
    // does not give the vertical position.
    EXPECT_EQ (dialog.getCategoryLabel (0)->getBounds().getY(), 293 + 3 * 22);
    EXPECT_EQ (dialog.getCategoryLabel (1)->getBounds().getY(), 293 + 4 * 22);
    EXPECT_EQ (dialog.getCategoryLabel (1)->getComponentID(), "1");
    // Code that uses the General page must allow for null when the skin has no section for it.
    EXPECT_EQ (dialog.getGeneralPage(), nullptr);
    dialog.selectAdjacentCategory (true);
    // Stepping goes by the two existing rows, not the five places, so the next step wraps from 1
    // to 0.
    EXPECT_EQ (dialog.getSelectedCategory(), 1);
    dialog.selectAdjacentCategory (true);
    EXPECT_EQ (dialog.getSelectedCategory(), 0);
}

TEST_F (PreferencesDialogWindow, PaintsTheDimmedScreenThePanelAndTheCategoryFieldAndZooms)
{
    dialog().open();
    const auto image = PaintHelpers::paintToImage (dialog());
    // This point is outside the panel, where only black at about half opacity is painted. The
    // alpha survives because nothing opaque lies beneath it in the image.
    EXPECT_EQ (image.getPixelAt (100, 100), juce::Colour (0x7F000000));
    EXPECT_EQ (image.getPixelAt (700, 230), juce::Colour (0xFFCCCCCC)); // title strip, beside the title text
    EXPECT_EQ (image.getPixelAt (345, 256), juce::Colour (0xFFEDEDED)); // square upper corner of the inner area
    EXPECT_EQ (image.getPixelAt (1100, 680), juce::Colour (0xFFEDEDED));
    // x = 360 is the left edge of the field. The surrounding EDEDED has a brightness of about
    // 0.93, so a value below 0.8 means that a line was drawn there.
    EXPECT_LT (image.getPixelAt (360, 500).getBrightness(), 0.8f);      // the field's outline
    EXPECT_EQ (image.getPixelAt (440, 600), juce::Colour (0xFFFFFFFF)); // inside the field

    dialog().setScale (0.5, true);
    // Scaling leaves the logical bounds alone; the size on screen changes through the transform
    // checked next.
    EXPECT_EQ (dialog().getUnscaledBounds(), juce::Rectangle<int> (0, 0, 1538, 922));
    EXPECT_FLOAT_EQ (dialog().getTransform().mat00, 0.5f);
    EXPECT_DOUBLE_EQ (dialog().getTitleLabel()->getScale(), 0.5);
    // The label knows the scale but has no transform of its own. The dialog's transform already
    // covers its children, and a second one would shrink the label to 0.25.
    EXPECT_TRUE (dialog().getTitleLabel()->getTransform().isIdentity());
}
