// The tuner overlay: what it shows for the device's readings, and its traffic with the
// simulated device (mode selects, the eight throttled requests, Settings and Mute).

#include "tools/ToolPanelTestSupport.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "editors/parameter/FixedBlockEditor.h"
#include "editors/parameter/ParameterEditorTestSupport.h"
#include "model/catalogues/BlockCatalogue.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/skin/ShippedLayouts.h"

#include <cmath>
#include <limits>
#include <set>

namespace tunertests
{
using namespace tooltest;

// Passed as the third argument of commands() below, to pick out of the simulated device's request
// log the requests of one kind for a block and parameter.
constexpr int getKnobValue = 16, getParam = 14, toggle = 7;

// The integer part defaults to 0, which suits the measured values read as floats. A value that is
// read as an integer, such as the mute state, has to be given explicitly.
ParameterValueInfo reading (int block, int parameter, float value, int intValue = 0)
{
    ParameterValueInfo info;
    info.effectId = static_cast<juce::int16> (block);
    info.parameterId = static_cast<juce::int16> (parameter);
    info.floatValue = value;
    info.intValue = intValue;
    return info;
}

juce::String textOf (const ORBLabelComponent* label) { return label != nullptr ? label->getText() : "<none>"; }

/** A tuner on the shipped skin without a device: readings are handed to its reply hooks. */
class TunerDisplay : public ::testing::Test
{
protected:
    // The skin has to be in the context before the content is built from it: the tests expect
    // labels, buttons and arrows to exist directly after construction.
    TunerDisplay()
    {
        panels.skin = &shippedEditorSkin();
        tuner = std::make_unique<TunerContent> (panels.get(), host);
    }

    // Block 35 carries what the tuner measures: parameter 1 is the note, 2 the frequency, 3 the
    // cents and 4 the string. The display settings, such as the notation below, belong to block 1.
    void cents (float value) { tuner->onParameterValue (reading (35, 3, value)); }
    void note (float value) { tuner->onParameterValue (reading (35, 1, value)); }
    void frequency (float hz) { tuner->onParameterValue (reading (35, 2, hz)); }
    // The number goes into both the float and the integer field, so the tests do not depend on
    // which of the two the tuner reads.
    void notation (int value) { tuner->onParameterValue (reading (1, 104, (float)value, value)); }

    // The context and the host are declared before the tuner that is built from them. Members are
    // destroyed in reverse order, so the tuner goes first.
    TestPanelContext panels;
    TestScreenHost host;
    std::unique_ptr<TunerContent> tuner;
};

TEST_F (TunerDisplay, SkinPlacesTheWidgetsInTheDialog)
{
    ASSERT_NE (tuner->getTitleLabel(), nullptr);
    EXPECT_EQ (tuner->getTitleLabel()->getBounds(), TunerContent::titleBounds);
    // Each widget is checked for null before its bounds are used, since an ASSERT leaves the test
    // at once while an EXPECT would run on into the null pointer.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             tuner->getNoteLabel(), tuner->getStringLabel(), tuner->getFrequencyLabel(), tuner->getCentsLabel(),
             tuner->getOffsetsLabel(), tuner->getSettingsButton(), tuner->getMuteButton(), tuner->getCloseButton()})
    {
        ASSERT_NE (c, nullptr);
        EXPECT_TRUE (TunerContent::dialogBounds.contains (c->getBounds())) << c->getName();
    }
    // The offsets label starts hidden and appears when block 1, parameter 16 reports a nonzero
    // value, as StringAndFrequencyLabels shows.
    EXPECT_FALSE (tuner->getOffsetsLabel()->isVisible());
    EXPECT_TRUE (TunerContent::dialogBounds.toFloat().contains (tuner->getTunerField().bounds));
    EXPECT_GT (tuner->getTunerField().bounds.getWidth(), 0.0f);
    // The arrows' points come shifted by the dialog's origin.
    for (const auto& p : tuner->getFlatArrow().points)
        EXPECT_TRUE (TunerContent::dialogBounds.toFloat().contains (p));
    EXPECT_EQ (tuner->getSettingsEditor()->getBounds(), TunerContent::settingsBounds);
    EXPECT_FALSE (tuner->getSettingsEditor()->isVisible());
    EXPECT_FALSE (tuner->isVisible());
}

TEST_F (TunerDisplay, ArrowsFollowTheCents)
{
    struct Case
    {
        float cents;
        bool flat, sharp;
    };
    // The limit is probed from both sides: 2.9 lights both arrows, 3.0 just one. The values of
    // 1.0e30 are far outside any scale and must still end up on the side of their sign.
    const Case cases[] = {
        {2.9f, true, true},    {-2.9f, true, true},    {0.0f, true, true},
        {-3.0f, true, false},  {3.0f, false, true},    {73.0f, false, true},
        {-73.0f, true, false}, {1.0e30f, false, true}, {-1.0e30f, true, false},
    };
    for (const auto& c : cases)
    {
        bool flat = false, sharp = false;
        TunerContent::arrowStates (c.cents, flat, sharp);
        EXPECT_EQ (flat, c.flat) << c.cents;
        EXPECT_EQ (sharp, c.sharp) << c.cents;
    }
}

// The field spans 50 cents to either side of its centre, and the indicator moves in whole cents.
// The label shows the reading itself with one decimal, so the two may differ.
TEST_F (TunerDisplay, IndicatorStopsAtTheScaleEndsWhileTheLabelShowsTheReading)
{
    const auto& field = tuner->getTunerField().bounds;
    const auto centre = field.getCentreX();

    // 73 is beyond the scale, so the indicator is held at step 50, the right edge, while the label
    // still says 73.0.
    cents (73.0f);
    EXPECT_FLOAT_EQ (tuner->getIndicatorCentreX(), field.getRight());
    EXPECT_EQ (textOf (tuner->getCentsLabel()), "73.0 C");

    // -0.9 is cut towards zero to step 0, which is the centre. Rounding would give -1 and move the
    // indicator off it.
    cents (-0.9f);
    EXPECT_FLOAT_EQ (tuner->getIndicatorCentreX(), centre);
    EXPECT_EQ (textOf (tuner->getCentsLabel()), "-0.9 C");

    // Step -25 is half of the 50 on that side, and a side is half the field wide, so the indicator
    // sits a quarter of the width left of centre.
    cents (-25.0f);
    EXPECT_FLOAT_EQ (tuner->getIndicatorCentreX(), centre - field.getWidth() / 4.0f);
}

// The notation selects the spelling of the names, and the note number selects the name, counted in
// semitones from A at 0. The stored note is checked as well, because it must be right even where
// no name can be shown.
TEST_F (TunerDisplay, NoteNamesFollowTheNotation)
{
    struct Case
    {
        int notation;
        float note;
        const char* shown;
        int stored;
    };
    // A note of 13 wraps at twelve to 1, and 11.7 is cut to 11. Notations 3 and -1 are outside the
    // known range: the label is empty, yet the note is stored. Natural notes carry a trailing
    // space, as in "A ".
    const Case cases[] = {
        {0, 13.0f, "Bb", 1}, {1, 4.0f, "Db", 4}, {2, 1.0f, "A#", 1}, {2, 11.7f, "G#", 11},
        {0, 0.0f, "A ", 0},  {3, 1.0f, "", 1},   {-1, 2.0f, "", 2},
    };
    // Without a nonzero frequency the note label stays empty whatever note arrives, so one is
    // given before the table runs.
    frequency (440.0f);
    for (const auto& c : cases)
    {
        notation (c.notation);
        note (c.note);
        EXPECT_EQ (textOf (tuner->getNoteLabel()), c.shown) << c.notation << " " << c.note;
        EXPECT_EQ (tuner->getNote(), c.stored);
    }
}

// Note 0 is a real note, A, so it cannot stand for silence by itself. The frequency decides: while
// it is 0 the label is empty, and each change of either value has to bring the label up to date.
TEST_F (TunerDisplay, NoNoteShowsWhileTheDeviceHearsNothing)
{
    notation (0);
    note (0.0f);
    EXPECT_EQ (textOf (tuner->getNoteLabel()), "") << "nothing heard yet";
    frequency (110.0f);
    EXPECT_EQ (textOf (tuner->getNoteLabel()), "A ");
    // The string stops: frequency 0 comes first, then note 0 again.
    frequency (0.0f);
    EXPECT_EQ (textOf (tuner->getNoteLabel()), "");
    note (0.0f);
    EXPECT_EQ (textOf (tuner->getNoteLabel()), "");
    // The note arrives here while the frequency is still 0. It is kept, so the frequency that
    // follows is enough to show "E ".
    note (7.0f);
    frequency (329.6f);
    EXPECT_EQ (textOf (tuner->getNoteLabel()), "E ");
}

// The string number is stored counting from 0 and shown counting from 1, so a reading of 5 becomes
// "6 String". The frequency is shown with one decimal: 110.04 becomes "110.0 Hz".
TEST_F (TunerDisplay, StringAndFrequencyLabels)
{
    tuner->onParameterValue (reading (35, 4, 5.0f));
    EXPECT_EQ (tuner->getStringNumber(), 5);
    EXPECT_EQ (textOf (tuner->getStringLabel()), "6 String");

    tuner->onParameterValue (reading (35, 2, 110.04f));
    EXPECT_EQ (textOf (tuner->getFrequencyLabel()), "110.0 Hz");

    tuner->onParameterValue (reading (1, 16, 1.0f, 1));
    EXPECT_TRUE (tuner->getOffsetsLabel()->isVisible());
    tuner->onParameterValue (reading (1, 16, 0.0f, 0));
    EXPECT_FALSE (tuner->getOffsetsLabel()->isVisible());
}

// Readings that no whole number can come from are ignored, not truncated (which would be
// undefined), and never reach the labels.
TEST_F (TunerDisplay, UnreadableReadingsAreIgnored)
{
    // A full set of good readings comes first, so that the checks below can tell a value that was
    // kept from one that was reset to 0.
    notation (0);
    frequency (293.7f);
    note (5.0f);
    tuner->onParameterValue (reading (35, 4, 2.0f));
    cents (4.0f);
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    // 1.0e20 is finite but far beyond the range of an int, so testing for NaN and infinity alone
    // would not be enough before the conversion.
    for (float bad : {nan, inf, -inf, 1.0e20f, -1.0e20f})
    {
        note (bad);
        tuner->onParameterValue (reading (35, 4, bad));
        EXPECT_EQ (tuner->getNote(), 5) << bad;
        EXPECT_EQ (textOf (tuner->getNoteLabel()), "D ") << bad;
        EXPECT_EQ (tuner->getStringNumber(), 2) << bad;
        EXPECT_EQ (textOf (tuner->getStringLabel()), "3 String") << bad;
    }
    // The NaN leaves the earlier 4.0 in place, in the stored value and on the label alike.
    cents (nan);
    EXPECT_FLOAT_EQ (tuner->getCents(), 4.0f);
    EXPECT_EQ (textOf (tuner->getCentsLabel()), "4.0 C");
    // The static step function copes with a NaN by itself and gives the centre, while a huge
    // finite value is limited to the end of the scale.
    EXPECT_EQ (TunerContent::indicatorStep (nan), 0);
    EXPECT_EQ (TunerContent::indicatorStep (1.0e30f), 50);
}

TEST_F (TunerDisplay, MuteLightsByStateAndType)
{
    struct Case
    {
        int state, type;
        bool lit;
    };
    // Types 2 and 3 light the button at state 1, and type 2 leaves it dark at state 0. Type 1
    // works the other way round: lit at 0, dark at 1. Type 0 is lit even at state 0, and type -1
    // stays dark in both states.
    const Case cases[] = {{1, 2, true}, {1, 3, true},  {0, 2, false},  {0, 0, true},
                          {0, 1, true}, {1, 1, false}, {1, -1, false}, {0, -1, false}};
    for (const auto& c : cases)
    {
        // State and type come in through the integer hook, matching the GET_PARAM requests that
        // ask for them. The button is looked at after a poll tick has followed both.
        tuner->onParameterIntValue (reading (1, 136, 0.0f, c.state));
        tuner->onParameterIntValue (reading (1, 14, 0.0f, c.type));
        tuner->pollDevice();
        EXPECT_EQ (tuner->getMuteButton()->getToggleState(), c.lit) << c.state << " " << c.type;
    }
}

// The throttles age by the signed difference of the 32-bit counter: across its wrap too.
TEST_F (TunerDisplay, ThrottlesAgeAcrossTheCounterWrap)
{
    // No device is attached in this fixture, so nothing answers and the note request stays
    // outstanding for the whole test. Its recorded time changes only when it is asked again.
    ManualClock clock;
    ScopedClock scoped (clock);
    // This is 2048 ms before the 32-bit counter wraps. Advancing by 3000 therefore lands on 3000 -
    // 2048 = 952, which is 0x3B8.
    clock.setMs (0xFFFFF800u);
    tuner->setVisible (true);
    tuner->pollDevice();
    EXPECT_TRUE (tuner->isRequestOutstanding (TunerContent::noteValue));
    EXPECT_EQ (tuner->getRequestTime (TunerContent::noteValue), 0xFFFFF800u);

    clock.advance (3000); // the counter has wrapped to 0x000003B8
    tuner->pollDevice();
    // An age of exactly 3000 ms is not enough to ask again, so the old time stands. One
    // millisecond more, at 0x3B9, the request is renewed.
    EXPECT_EQ (tuner->getRequestTime (TunerContent::noteValue), 0xFFFFF800u);
    clock.advance (1);
    tuner->pollDevice();
    EXPECT_EQ (tuner->getRequestTime (TunerContent::noteValue), 0x000003B9u);
}

// The settings page is the Tuner block's page of the shipped layout file: the Global block's
// calibration, mute type, display mode, downtune and offset settings.
TEST (TunerSettingsPage, ShowsTheGlobalTunerSettingsOfTheShippedLayout)
{
    ShippedLayouts::LoadedFile layouts ("__block_layout.xml");
    ASSERT_TRUE (layouts.loaded);
    editortest::TestControlFactory factory;
    TestPanelContext panels;
    panels.controlFactory = &factory;
    panels.layouts = &layouts.manager;
    TestScreenHost host;
    FixedBlockEditor editor (panels.get(), host, FixedBlockEditor::tunerStyle());
    editor.createPageButtons();
    // The editor stands alone here instead of inside the tuner, so only the size of the settings
    // area is wanted and its origin is dropped.
    editor.setViewBounds (TunerContent::settingsBounds.withZeroOrigin());

    // Both start at 0, so finding -1 proves that the call wrote them. The tuner block has neither
    // a type nor a variant parameter to offer.
    juce::int16 type = 0, variant = 0;
    editor.getSpecialParameterIds (35, type, variant);
    EXPECT_EQ (type, -1);
    EXPECT_EQ (variant, -1);
    for (int n = 0; n < ParameterEditor::numPageButtons; ++n)
        EXPECT_FALSE (editor.getPageButton (n).button->isVisible());

    // The page is chosen by the Tuner block, but the controls sought on it belong to the Global
    // block, so they are filtered by their own block id and not by the page's.
    editor.setEffect (ID_TUNER, false);
    std::set<int> global;
    for (auto* control : editor.getControls())
        if (control->getBlockId() == ID_GLOBAL)
            global.insert (control->getParameterId());
    for (const char* name : {"GLOBAL_TUNINGREF", "GLOBAL_TUNERMUTE", "GLOBAL_TUNERACCIDENTALS", "GLOBAL_DOWNTUNE",
                             "GLOBAL_USETUNEOFFSETS", "GLOBAL_OFFSET1", "GLOBAL_OFFSET6"})
    {
        // The names are turned into ids through the layout vocabulary, so the test does not repeat
        // parameter numbers. An unknown name stops the test before the empty optional is read.
        const auto id = LayoutVocabulary::findId (LayoutVocabulary::parameterNames (1), name);
        ASSERT_TRUE (id.has_value()) << name;
        EXPECT_EQ (global.count (*id), 1u) << name;
    }

    // Effect 0 unbinds the editor and must take its controls away, which is also the state the
    // tuner returns to when its settings are hidden.
    editor.setEffect (0, false);
    EXPECT_TRUE (editor.getControls().isEmpty());
}

// The settings page shares the screen with the effect editor frame but is none of its block
// pages: building it and editing on it leave the frame's library entry alone.
TEST (TunerSettingsPage, LeavesTheFramesLibraryEntryAlone)
{
    ShippedLayouts::LoadedFile layouts ("__block_layout.xml");
    ASSERT_TRUE (layouts.loaded);
    editortest::TestControlFactory factory;
    TestPanelContext panels;
    panels.controlFactory = &factory;
    panels.layouts = &layouts.manager;
    TestScreenHost host;
    FixedBlockEditor editor (panels.get(), host, FixedBlockEditor::tunerStyle());
    editor.createPageButtons();
    editor.setViewBounds (TunerContent::settingsBounds.withZeroOrigin());

    editor.setEffect (ID_TUNER, false);
    // The first control is dereferenced next, so an empty page has to end the test here.
    ASSERT_FALSE (editor.getControls().isEmpty());
    auto& control = *editor.getControls().getFirst();
    // Stands in for an edit by the user. The host records both kinds of library notification, and
    // neither may have been triggered by building the page or by this change.
    control.notify (ORBEvent::valueChanged, true, 0);
    EXPECT_TRUE (host.libraryUpdates.isEmpty());
    EXPECT_EQ (host.libraryChanges, 0);
}

//==============================================================================
class TunerOnDevice : public ToolPanelFixture
{
protected:
    void SetUp() override
    {
        // The order matters: the connection comes first, then the initialization, after which the
        // test manager must have a poller. The opening test reads its skip flags through that
        // pointer.
        ASSERT_TRUE (connect());
        manager.startInitialization();
        ASSERT_NE (manager.lastPoller, nullptr);

        // The context is filled completely before the tuner is built from it.
        panels.skin = &shippedEditorSkin();
        panels.deviceManager = &manager;
        panels.useComm (commServices());
        tuner = std::make_unique<TunerContent> (panels.get(), host);
    }

    // TearDown runs before the members and the base fixture are destroyed, so the tuner goes while
    // the manager and the services it was given still exist.
    void TearDown() override { tuner.reset(); }

    /** One tick of the main window while connected, then the answers are handed on. */
    void tick()
    {
        tuner->pollDevice();
        // A failing ASSERT returns from tick() only; the calling test carries on and reports its
        // own failures too.
        ASSERT_TRUE (settle (*tuner));
    }

    /** How many knob-value and GET_PARAM requests the device received for each value. */
    std::vector<size_t> requestCounts() const
    {
        // The order is fixed because the tests index into it: the four measured values, then
        // offsets, notation, mute state and, at index 7, the mute type. The last two are asked for
        // with GET_PARAM, the others as knob values.
        return {commands (35, 1, getKnobValue).size(), commands (35, 2, getKnobValue).size(),
                commands (35, 3, getKnobValue).size(), commands (35, 4, getKnobValue).size(),
                commands (1, 16, getKnobValue).size(), commands (1, 104, getKnobValue).size(),
                commands (1, 136, getParam).size(),    commands (1, 14, getParam).size()};
    }

    devicetest::TestManager manager{managerLink, config};
    TestPanelContext panels;
    TestScreenHost host;
    std::unique_ptr<TunerContent> tuner;
};

// Opening puts the device into mode 0x18 and makes the poller skip its preset and block polling;
// closing selects 0x08 and lifts both. The whole list of mode selects is compared, so a repeated
// one would fail too.
TEST_F (TunerOnDevice, OpeningAndClosingSwitchTheDeviceAndThePolling)
{
    tuner->showTuner();
    ASSERT_TRUE (settle (*tuner));
    EXPECT_TRUE (tuner->isVisible());
    EXPECT_EQ (modeSelects(), std::vector<int> ({0x18}));
    // The list shows what was sent; the device's own state shows that the mode was taken over.
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.mode; }), 0x18);
    EXPECT_TRUE (manager.lastPoller->presetSkipped);
    EXPECT_TRUE (manager.lastPoller->blockSkipped);

    tuner->closeTuner();
    ASSERT_TRUE (settle (*tuner));
    EXPECT_FALSE (tuner->isVisible());
    EXPECT_EQ (modeSelects(), std::vector<int> ({0x18, 0x08}));
    EXPECT_EQ (device->inspect ([] (SimDeviceState& s) { return s.mode; }), 0x08);
    EXPECT_FALSE (manager.lastPoller->presetSkipped);
    EXPECT_FALSE (manager.lastPoller->blockSkipped);

    // Closing a closed tuner sends nothing.
    tuner->closeTuner();
    ASSERT_TRUE (settle (*tuner));
    EXPECT_EQ (modeSelects().size(), 2u);
}

TEST_F (TunerOnDevice, ReadingsFromTheFrontPanelReachTheDisplay)
{
    // The readings are in the order note, frequency, cents, string. Note 13 wraps to 1 and shows
    // as "Bb", and string 1 shows as "2 String".
    device->frontPanelEdit ([] (SimDeviceState& s) { s.tunerReadings = {13.0f, 233.1f, -3.0f, 1.0f}; });
    tuner->showTuner();
    tick();
    tick(); // the answers of the first tick are in; the second asks again

    EXPECT_EQ (tuner->getNote(), 1);
    EXPECT_EQ (tuner->getNoteLabel()->getText(), "Bb");
    EXPECT_EQ (tuner->getStringLabel()->getText(), "2 String");
    EXPECT_EQ (tuner->getFrequencyLabel()->getText(), "233.1 Hz");
    EXPECT_EQ (tuner->getCentsLabel()->getText(), "-3.0 C");
    bool flat = false, sharp = false;
    TunerContent::arrowStates (tuner->getCents(), flat, sharp);
    EXPECT_TRUE (flat);
    EXPECT_FALSE (sharp);

    device->frontPanelEdit ([] (SimDeviceState& s) { s.tunerReadings = {7.0f, 329.6f, 0.5f, 0.0f}; });
    // With the tuner already running, a single tick must be enough to ask for the changed values
    // and show them.
    tick();
    EXPECT_EQ (tuner->getNote(), 7);
    EXPECT_EQ (tuner->getCentsLabel()->getText(), "0.5 C");
    EXPECT_EQ (tuner->getStringLabel()->getText(), "1 String");
}

TEST_F (TunerOnDevice, ASilentDeviceShowsNoNote)
{
    device->frontPanelEdit ([] (SimDeviceState& s) { s.tunerReadings = {0.0f, 0.0f, 0.0f, 0.0f}; });
    tuner->showTuner();
    tick();
    tick();
    EXPECT_EQ (tuner->getFrequencyLabel()->getText(), "0.0 Hz");
    EXPECT_EQ (tuner->getNoteLabel()->getText(), "");
}

TEST_F (TunerOnDevice, AnUnansweredValueIsAskedAgainOnlyAfter3000Ms)
{
    // The fault swallows one kind of request only, so the other seven are answered normally and
    // serve as the comparison.
    SimulatedZQ3::Fault drop;
    drop.kind = SimulatedZQ3::Fault::Kind::drop;
    drop.only = SimulatedZQ3::commandMatching (1, 14, getParam); // the mute type, asked last
    device->injectFault (0x01, drop);

    // The fixture's clock moves only when the test advances it, so this is also the exact time
    // recorded for the requests sent below.
    const auto t0 = Clock::nowMs();
    tuner->showTuner();
    tuner->pollDevice();
    // The count is taken once the device is idle and the mute type request, the last of the eight,
    // has reached it. Counting earlier could miss requests still on their way.
    EXPECT_TRUE (waitFor ([&] { return device->waitUntilIdle (0) && requestCounts()[7] == 1; }));
    EXPECT_EQ (requestCounts(), std::vector<size_t> (8, 1));
    // Everything but the dropped request is answered.
    ASSERT_TRUE (waitFor (
        [&]
        {
            tuner->poll();
            return tuner->getNumPendingRequests() == 1;
        }));
    EXPECT_TRUE (tuner->isRequestOutstanding (TunerContent::muteTypeValue));
    EXPECT_FALSE (tuner->isRequestOutstanding (TunerContent::noteValue));

    // The answered values go out again on the next tick; the unanswered one waits.
    tuner->pollDevice();
    // Seven renewed requests plus the one still unanswered make eight. The mute type must not have
    // been sent a second time.
    EXPECT_EQ (tuner->getNumPendingRequests(), 8);

    clock.advance (3000);
    tuner->pollDevice();
    EXPECT_EQ (tuner->getRequestTime (TunerContent::muteTypeValue), t0);

    clock.advance (1);
    tuner->pollDevice();
    EXPECT_EQ (tuner->getRequestTime (TunerContent::muteTypeValue), t0 + 3001);
}

TEST_F (TunerOnDevice, SettingsStopsTheRequestsAndShowsTheTunerPage)
{
    tuner->showTuner();
    tick();
    device->clearRequestLog();

    auto* settings = tuner->getSettingsButton();
    settings->setToggleState (true, juce::dontSendNotification); // as the click toggles it
    // The handler is called directly and goes by the button's toggle state, so that state has to
    // be set first, silently, to avoid a second notification.
    tuner->buttonClicked (settings);
    EXPECT_TRUE (settings->getToggleState());
    EXPECT_TRUE (tuner->getSettingsEditor()->isVisible());
    EXPECT_EQ (tuner->getSettingsEditor()->getBlockId(), ID_TUNER);

    for (int n = 0; n < 3; ++n)
    {
        // 4000 ms is longer than the 3000 ms throttle, so any request that was merely waiting
        // would go out in one of these rounds.
        advance (4000);
        tick();
    }
    EXPECT_EQ (requestCounts(), std::vector<size_t> (8, 0));

    settings->setToggleState (false, juce::dontSendNotification);
    tuner->buttonClicked (settings);
    EXPECT_FALSE (tuner->getSettingsEditor()->isVisible());
    EXPECT_EQ (tuner->getSettingsEditor()->getBlockId(), 0);
    tick();
    EXPECT_EQ (requestCounts(), std::vector<size_t> (8, 1));

    // Closing unbinds the page and puts the button off.
    settings->setToggleState (true, juce::dontSendNotification);
    tuner->buttonClicked (settings);
    // The tuner is closed with the settings page still open, so closing itself has to reset the
    // page and the button.
    tuner->closeTuner();
    EXPECT_FALSE (settings->getToggleState());
    EXPECT_EQ (tuner->getSettingsEditor()->getBlockId(), 0);
    EXPECT_FALSE (tuner->getSettingsEditor()->isVisible());
}

TEST_F (TunerOnDevice, MuteTogglesTheGlobalMuteState)
{
    tuner->showTuner();
    tick();
    const auto before = device->inspect ([] (SimDeviceState& s) { return s.getValue (1, 136); });
    // Clearing the log after the first tick leaves only the traffic caused by the Mute click to be
    // counted.
    device->clearRequestLog();

    tuner->buttonClicked (tuner->getMuteButton());
    ASSERT_TRUE (settle (*tuner));
    const auto sent = commands (1, 136, toggle);
    ASSERT_EQ (sent.size(), 1u);
    // The click sends a single toggle message carrying 1.0. Its effect is judged by comparing the
    // device's stored value with the one taken before.
    EXPECT_FLOAT_EQ (SimWire::getFloat (sent[0].data, 0), 1.0f);
    EXPECT_NE (device->inspect ([] (SimDeviceState& s) { return s.getValue (1, 136); }), before);

    // The new state is read back on the next ticks.
    tick();
    tick();
    const auto state = device->inspect (
        [] (SimDeviceState& s)
        {
            // A continuous parameter is stored as a fraction of its range and has to be scaled
            // before comparing: 0.5 in a range from 0 to 4 would be 2. Other parameters hold the
            // value itself.
            const auto* def = SimContent::findParameter (1, 136);
            return (int)std::lround (def->isContinuous()
                                         ? def->minimum + (def->maximum - def->minimum) * s.getValue (1, 136)
                                         : s.getValue (1, 136));
        });
    EXPECT_EQ (tuner->getMuteState(), state);
}
} // namespace tunertests
