// The standard effect editor against the simulated ZQ3: its page-button column, the amp
// channel selector of the Output page, the MIDI/Remote panel of the Global page, and the
// special parameters by which both editors choose a layout variant.

#include "editors/frame/EffectEditorTestSupport.h"

#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/picker/PickerWindow.h"
#include "model/state/ObjectSetCnt.h"
#include "skin/widgets/ORBControlField.h"
#include "skin/widgets/ORBLabelComponent.h"

using namespace effecttest;

namespace
{
// Runs the standard editor, and for the variants the expert one too, against a simulated device or
// cached values, and checks what it shows and sends for different blocks and pages. A typical test
// sets the preset's state, chooses a block with setEffect, selects a page by its button's index
// and runs an update cycle before it looks, since the amp selector follows the preset on such a
// cycle. Clicks and choices travel as messages, so they have to be delivered before the device can
// show their effect.
bool isShownAndEnabled (const juce::Component* c) { return c != nullptr && c->isVisible() && c->isEnabled(); }
} // namespace

TEST_F (EffectEditorsOnDevice, TheStandardEditorHasAColumnOfTenPageButtons)
{
    auto& editor = makeStandard();

    for (int i = 0; i < ParameterEditor::numPageButtons; ++i)
    {
        SCOPED_TRACE (i);
        auto* button = editor.getPageButton (i).button.get();
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (buttonText (editor, i), juce::String::formatted ("Page %d", i + 1));
        // The step of 38 equals the height, so each button begins where the one above ends. The
        // tenth ends at 6 + 9 * 38 + 38 = 386, within the editor's height of 415.
        EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (4, 6 + i * 38, 100, 38)) << "a column without gaps";
        EXPECT_FALSE (button->getWantsKeyboardFocus());
        // No block has been chosen yet, so there is no page to show a button for.
        EXPECT_FALSE (button->isVisible()) << "the base shows the pages a block has";
    }
    EXPECT_EQ (buttonText (editor, 9), "Page 10");

    // The view takes the whole editor, behind the column (the pages' grid starts right of it);
    // the divider stands at the mixer column.
    EXPECT_EQ (editor.getViewport().getBounds(), juce::Rectangle<int> (0, 0, 1302, 415));
    // The divider takes its place from the layout of the shown page, so a block has to be chosen
    // first.
    editor.setEffect (ID_DISTORT1, false);
    ASSERT_TRUE (editor.isMixerDividerVisible());
    auto* pageLayout = ShippedLayouts::standard().manager.getPageLayout (editor.getPage()->layoutType);
    ASSERT_NE (pageLayout, nullptr);
    // The divider stands 10 pixels left of the layout's mixerX: a mixerX of 1000 would put it at
    // 990.
    EXPECT_EQ (editor.getMixerDivider().bounds.getX(), -10 + pageLayout->mixerX);
}

TEST_F (EffectEditorsOnDevice, TheAmpChannelSelectorShowsTheAmpsChannelOnTheOutputsFirstPageOnly)
{
    // The amp is on channel 1, so of the four buttons the one with index 1 must be lit below.
    presetWithAmp (1);
    auto& editor = makeStandard();
    ASSERT_EQ (editor.getNumChannelButtons(), 4);
    ASSERT_NE (editor.getChannelField(), nullptr);
    ASSERT_NE (editor.getChannelLabel(), nullptr);
    EXPECT_FALSE (editor.getChannelField()->isVisible());

    editor.setEffect (outputBlock, false);
    editor.updateFromDevice();
    ASSERT_NE (editor.getPage(), nullptr);
    EXPECT_EQ (editor.getPage()->pageNum, 0);
    EXPECT_TRUE (isShownAndEnabled (editor.getChannelField()));
    EXPECT_TRUE (editor.getChannelLabel()->isVisible());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (editor.getChannelButton (i)->getToggleState(), i == 1) << i;
        EXPECT_EQ (editor.getChannelButton (i)->getParentComponent(), editor.getChannelField());
    }
    for (const char* name : {"Amp Level", "Out Boost", "Out Boost Level"})
    {
        // These controls stand on the Output block's page but carry the amp's block id, so they
        // are looked up under ID_DISTORT1.
        const auto found = controlsNamed (editor, ID_DISTORT1, name);
        ASSERT_EQ (found.size(), 1u) << name;
        EXPECT_TRUE (dynamic_cast<juce::Component*> (found[0])->isEnabled()) << name;
    }

    // "Preset EQ" is the second page: no selector there, even with an amp.
    const int eqPage = editor.findPageButtonByName ("Preset EQ");
    ASSERT_EQ (eqPage, 1);
    ASSERT_TRUE (editor.selectPageByIndex (eqPage));
    editor.updateFromDevice();
    EXPECT_FALSE (editor.getChannelField()->isVisible());
    EXPECT_FALSE (editor.getChannelLabel()->isVisible());

    // Another block's first page has none either.
    editor.setEffect (ID_DISTORT1, false);
    editor.updateFromDevice();
    EXPECT_FALSE (editor.getChannelField()->isVisible());
}

TEST_F (EffectEditorsOnDevice, WithoutAnAmpTheSelectorAndTheAmpsControlsAreDisabled)
{
    // This state leaves the amp out. The selector then stays visible on the Output page but is
    // disabled, with no button lit.
    manager.setPresetState (1, false, {118, 66});
    auto& editor = makeStandard();
    editor.setEffect (outputBlock, false);
    editor.updateFromDevice();

    EXPECT_TRUE (editor.getChannelField()->isVisible());
    EXPECT_FALSE (editor.getChannelField()->isEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (editor.getChannelButton (i)->getToggleState()) << i;
    for (const char* name : {"Amp Level", "Out Boost", "Out Boost Level"})
    {
        const auto found = controlsNamed (editor, ID_DISTORT1, name);
        ASSERT_EQ (found.size(), 1u) << name;
        EXPECT_FALSE (dynamic_cast<juce::Component*> (found[0])->isEnabled()) << name;
    }
    // Controls are disabled by the block they belong to, not by the page they stand on.
    const auto level = controlsNamed (editor, outputBlock, "Level");
    ASSERT_EQ (level.size(), 1u);
    EXPECT_TRUE (dynamic_cast<juce::Component*> (level[0])->isEnabled()) << "the Output block's own controls stay";

    // The amp arrives: everything follows on the next cycle. Without a valid state it goes again.
    presetWithAmp (3);
    editor.updateFromDevice();
    EXPECT_TRUE (editor.getChannelField()->isEnabled());
    EXPECT_TRUE (editor.getChannelButton (3)->getToggleState());
    EXPECT_TRUE (dynamic_cast<juce::Component*> (controlsNamed (editor, ID_DISTORT1, "Amp Level")[0])->isEnabled());

    // An invalid state counts like a preset without an amp, although the amp was present a cycle
    // earlier.
    manager.invalidatePresetState();
    editor.updateFromDevice();
    EXPECT_FALSE (editor.getChannelField()->isEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE (editor.getChannelButton (i)->getToggleState()) << i;
    EXPECT_FALSE (dynamic_cast<juce::Component*> (controlsNamed (editor, ID_DISTORT1, "Amp Level")[0])->isEnabled());
}

TEST_F (EffectEditorsOnDevice, OnlyAnAmpChannelOfZeroToThreeTogglesAButton)
{
    auto& editor = makeStandard();
    editor.setEffect (outputBlock, false);

    struct Case
    {
        int channel;
        int toggled; // -1: none
    };
    // Channels 0 to 3 light the button of the same index. From 4 up findAmpChannel() gives -1, and
    // as no button has that index, the loop below expects all four to be off.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, -1}, {0x7FFF, -1}, {0xFFFF, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.channel);
        presetWithAmp (c.channel);
        editor.updateFromDevice();
        EXPECT_EQ (editor.findAmpChannel(), c.toggled);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (editor.getChannelButton (i)->getToggleState(), i == c.toggled) << i;
        EXPECT_TRUE (editor.getChannelField()->isEnabled()) << "the amp is there all the same";
    }
}

TEST_F (EffectEditorsOnDevice, ChannelCSetsTheAmpsChannelNotTheOutputBlocks)
{
    presetWithAmp (0);
    auto& editor = makeStandard();
    editor.setEffect (outputBlock, false);
    editor.updateFromDevice();
    ASSERT_EQ (deviceChannel (ID_DISTORT1), 0);
    // Kept so that the check after the click can show that the Output block's own channel did not
    // move, although the button stands on its page.
    const int outputChannel = deviceChannel (outputBlock);

    editor.getChannelButton (2)->triggerClick();
    // The click arrives through the message loop and the request goes out as the editor is polled,
    // so each try has to run both before it reads the device's channel.
    ASSERT_TRUE (waitFor (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            editor.poll();
            return deviceChannel (ID_DISTORT1) == 2;
        }));
    EXPECT_EQ (deviceChannel (outputBlock), outputChannel);

    // The log also holds the reads made while the page was filled. They are passed over, and each
    // SET found must address the amp.
    for (const auto& r : device->getRequestLog())
    {
        SimWire::Command c;
        if (SimWire::decodeCommand (r.bytes, c) && c.action == DeviceAction::set)
        {
            EXPECT_EQ (c.effectId, ID_DISTORT1) << "the only SET is the amp's channel";
        }
    }
}

// A choice in one of the remote panel's drop-downs reaches the device like any page control's.
TEST_F (EffectEditorsOnDevice, AChoiceInTheRemotePanelReachesTheDevice)
{
    auto& editor = makeStandard();
    editor.setEffect (globalBlock, false);
    const int remotePage = editor.findPageButtonByName (EffectStandardEditor::remotePageName);
    ASSERT_GE (remotePage, 0);
    ASSERT_TRUE (editor.selectPageByIndex (remotePage));
    ASSERT_NE (editor.getRemoteView(), nullptr);

    juce::Array<ORBEffectParam*> tab;
    // The panel's widgets are asked for by tab, and the first drop-down bound to a parameter is
    // taken; a negative id means that there is none.
    editor.getRemoteView()->getCurrentTabControls (tab);
    ZQ3DropDownCtrl* dropDown = nullptr;
    for (auto* w : tab)
        if (auto* d = dynamic_cast<ZQ3DropDownCtrl*> (w);
            dropDown == nullptr && d != nullptr && w->getParameterId() >= 0)
            dropDown = d;
    ASSERT_NE (dropDown, nullptr);
    const int parameter = dropDown->getParameterId();
    // Requests from opening the page must be finished first, so that the starting value is not
    // taken while one is still under way.
    ASSERT_TRUE (tickUntil (editor, [&] { return editor.getNumPendingRequests() == 0; }));
    const float before = deviceValue (globalBlock, parameter);

    // An entry, as the list window hands a choice to it; its notice is delivered as the
    // message loop would.
    const auto chosen = static_cast<juce::int16> (juce::roundToInt (before) + 7);
    dropDown->setPendingValueAndNotify (chosen);
    // The cast picks the base class whose pending messages are to be delivered.
    static_cast<ORBEffectParam*> (dropDown)->dispatchPendingMessages();
    EXPECT_TRUE (tickUntil (editor, [&] { return deviceValue (globalBlock, parameter) == chosen; }))
        << "parameter " << parameter << " never reached the device";
}

TEST_F (EffectEditorsOnDevice, TheRemotePanelLivesOnTheGlobalMidiRemotePageOnly)
{
    // The picker is in place before the panel is built, so that the panel's drop-downs can be
    // given it.
    host.picker = std::make_unique<PickerWindow> (1538, 922, "PickerWindow", nullptr, &shippedEditorSkin(), nullptr);
    auto& editor = makeStandard();
    editor.setEffect (globalBlock, false);
    EXPECT_EQ (editor.getRemoteView(), nullptr) << "the first page is not MIDI/Remote";

    const int remotePage = editor.findPageButtonByName (EffectStandardEditor::remotePageName);
    ASSERT_GE (remotePage, 0);
    ASSERT_TRUE (editor.selectPageByIndex (remotePage));
    auto* view = editor.getRemoteView();
    ASSERT_NE (view, nullptr);
    // A SafePointer turns null when its component is deleted. The test can thus ask later whether
    // the panel is gone, while the plain view pointer must not be used after the page changes.
    juce::Component::SafePointer<juce::Component> panel (&view->getComponent());
    EXPECT_EQ (panel->getPosition(), juce::Point<int> (750, 8));
    // The panel is a child of the editor itself, not of the scrolled view.
    EXPECT_EQ (panel->getParentComponent(), &editor);
    EXPECT_TRUE (panel->isVisible());

    // Replies and polls reach the current tab's widgets; their long lists open in the screen's
    // picker.
    juce::Array<ORBEffectParam*> tab;
    view->getCurrentTabControls (tab);
    ASSERT_FALSE (tab.isEmpty());
    int dropDowns = 0;
    for (auto* w : tab)
        if (auto* dropDown = dynamic_cast<ZQ3DropDownCtrl*> (w))
        {
            EXPECT_EQ (dropDown->getPicker(), host.picker.get()) << w->getName();
            ++dropDowns;
        }
    EXPECT_GT (dropDowns, 0);
    ORBEffectParam* first = nullptr;
    for (auto* w : tab)
        if (first == nullptr && w->getParameterId() >= 0)
            first = w;
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getBlockId(), globalBlock);
    juce::Array<ORBEffectParam*> found;
    // A reply is matched to its controls by block and parameter, so this search has to find the
    // panel's widgets as well as those of the page.
    editor.findControlsForParameter (first->getBlockId(), static_cast<juce::uint16> (first->getParameterId()), found);
    EXPECT_TRUE (found.contains (first));
    juce::Array<ORBEffectParam*> polled;
    editor.hook (polled);
    // The arrays compare element by element: hook() must add exactly the current tab's widgets, in
    // the same order.
    EXPECT_EQ (polled, tab);

    // A tab change makes every tracked block count as changed again.
    auto& tracker = editor.getChangeCounters();
    // With everything committed, a change reported for the block further down can come only from
    // switching the tab.
    tracker.commitAll();
    ASSERT_FALSE (tracker.hasChanged (globalBlock));
    auto* tabs = dynamic_cast<juce::TabbedComponent*> (panel.getComponent());
    ASSERT_NE (tabs, nullptr);
    // Moves from tab 0 to 1 and from any other to 0, so the index really changes. Setting the tab
    // that is already current would cause no tab change.
    tabs->setCurrentTabIndex (tabs->getCurrentTabIndex() == 0 ? 1 : 0);
    EXPECT_TRUE (tracker.hasChanged (globalBlock));

    // Leaving the page deletes the panel; the next polls reach nothing of it.
    ASSERT_TRUE (editor.selectPageByIndex (remotePage == 0 ? 1 : 0));
    EXPECT_EQ (panel.getComponent(), nullptr);
    EXPECT_EQ (editor.getRemoteView(), nullptr);
    polled.clear();
    editor.hook (polled);
    EXPECT_TRUE (polled.isEmpty());
    // Several cycles with the clock moving on, so that a widget of the deleted panel still kept in
    // a list for polling would be reached here.
    for (int i = 0; i < 5; ++i)
    {
        editor.updateFromDevice();
        advance (100);
    }

    // Coming back builds a new one at the same place.
    ASSERT_TRUE (editor.selectPageByIndex (remotePage));
    ASSERT_NE (editor.getRemoteView(), nullptr);
    EXPECT_EQ (editor.getRemoteView()->getComponent().getPosition(), juce::Point<int> (750, 8));

    // Another block clears the page and the panel with it.
    editor.setEffect (ID_DISTORT1, false);
    EXPECT_EQ (editor.getRemoteView(), nullptr);
}

TEST_F (EffectEditorsOnDevice, WithoutAPanelMakerTheRemotePageShowsItsLayoutOnly)
{
    // Built directly from the context instead of through makeStandard(), so no maker for the panel
    // is set. The page must then open all the same, with a null remote view.
    standard = std::make_unique<EffectStandardEditor> (context(), host);
    standard->setBounds (0, 0, 1302, 415);
    standard->setEffect (globalBlock, false);
    const int remotePage = standard->findPageButtonByName (EffectStandardEditor::remotePageName);
    ASSERT_GE (remotePage, 0);
    ASSERT_TRUE (standard->selectPageByIndex (remotePage));
    EXPECT_EQ (standard->getRemoteView(), nullptr);
}

//==============================================================================
TEST_F (EffectEditorsOnDevice, EachEditorNamesTheParametersThatChooseItsVariant)
{
    auto& std_ = makeStandard();
    auto& exp_ = makeExpert();

    const auto firstOf = [] (int type) { return static_cast<juce::uint16> (firstBlockIdOfType (type)); };
    // With a block id of 0 the row would repeat the first one, which expects -1 throughout.
    ASSERT_GT (firstOf (15), 0);

    struct Case
    {
        juce::uint16 block;
        int type, standardVariant, expertVariant;
    };
    // The columns are the block, its type parameter, and the parameter that chooses the variant in
    // the standard and in the expert editor, with -1 for none. The two editors differ for types
    // 13, 14 and 15: type 13, for example, goes by parameter 10 in the standard editor and by 11
    // in the expert one.
    const Case cases[] = {
        {0, -1, -1, -1},
        {210, -1, -1, -1},            // a shunt
        {273, -1, -1, -1},            // the last shunt
        {ID_DISTORT1, 10, 10, 10},    // Amp: DISTORT_TYPE
        {firstOf (11), 24, 24, 24},   // Cab: CABINET_MODE
        {firstOf (13), 10, 10, 11},   // Delay: the expert pages follow DELAY_TYPE
        {firstOf (14), 118, 118, 10}, // MultiDelay: MULTITAP_BASETYPE in the expert view
        {firstOf (15), 94, 94, 10},   // PlexDelay: PLEX_BASETYPE in the expert view
        {firstOf (9), -1, -1, -1},    // Parametric EQ has no type parameter
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.block);
        // No row expects 0, so a first call that left these untouched would fail.
        juce::int16 type = 0, variant = 0;
        std_.getSpecialParameterIds (c.block, type, variant);
        EXPECT_EQ (type, c.type);
        EXPECT_EQ (variant, c.standardVariant);
        exp_.getSpecialParameterIds (c.block, type, variant);
        EXPECT_EQ (type, c.type);
        EXPECT_EQ (variant, c.expertVariant);
    }
}

TEST (EffectEditorVariants, PlexDelayIsChosenByParameter94HereAnd10InTheExpertView)
{
    EditorFixture f;
    f.loadLayouts (layoutFile ("<EditorControls name=\"PlexDelay\"><EffectVariants>"
                               "<EffectVariant name=\"Zero\" value=\"0\"><Page name=\"Main\" layout=\"LAYOUT_MIXER2\"/>"
                               "</EffectVariant><EffectVariant name=\"One\" value=\"1\">"
                               "<Page name=\"Main\" layout=\"LAYOUT_MIXER2\"/></EffectVariant>"
                               "</EffectVariants></EditorControls>"));
    const auto plex = static_cast<juce::uint16> (firstBlockIdOfType (15));
    ASSERT_GT (plex, 0);
    // The two parameters hold opposite values, 1 in 94 and 0 in 10. An editor that read the wrong
    // one would therefore choose the other variant and show the wrong name.
    f.cacheValue (plex, 94, 1);
    f.cacheValue (plex, 10, 0);

    auto& parts = f.panelParts();
    // Both editors read the same layouts, so the different variants can come only from the
    // parameter each goes by.
    parts.expertLayouts = &f.layouts;

    EffectStandardEditor standard (parts.get(), f.host);
    standard.setEffect (plex, false);
    ASSERT_NE (standard.getVariant(), nullptr);
    EXPECT_EQ (standard.getVariant()->getName(), "One");

    EffectExpertEditor expert (parts.get(), f.host);
    expert.setEffect (plex, false);
    ASSERT_NE (expert.getVariant(), nullptr);
    EXPECT_EQ (expert.getVariant()->getName(), "Zero");
}

TEST_F (EffectEditorsOnDevice, ANewSizeBuildsTheShownPageAgainInItsNewView)
{
    auto& editor = makeStandard();
    editor.setEffect (outputBlock, false);
    ASSERT_FALSE (editor.getControls().isEmpty());
    const auto atFrameSize = editor.getParamView()->getBounds();

    int right = 0;
    for (auto* c : editor.getControls())
        if (auto* component = dynamic_cast<juce::Component*> (c))
            right = juce::jmax (right, component->getRight());
    // Makes sure that the page really is wider than the narrow editor set next; otherwise the view
    // would have no need to grow.
    ASSERT_GT (right, 600);

    // A narrow editor: the view is smaller than the page, which grows it again.
    editor.setSize (600, 300);
    EXPECT_EQ (editor.getViewport().getBounds(), juce::Rectangle<int> (0, 0, 600, 300));
    // The view is fetched again after the resize, since the page has been built anew.
    ASSERT_NE (editor.getParamView(), nullptr);
    EXPECT_GT (editor.getParamView()->getWidth(), 600) << "the page's controls still lie within the view";
    EXPECT_EQ (editor.getPage()->name, "Output");

    editor.setSize (1302, 415);
    // Back at the frame's size the view must not keep the width it grew to: it is measured afresh
    // and matches the first one.
    EXPECT_EQ (editor.getParamView()->getBounds(), atFrameSize);
}
