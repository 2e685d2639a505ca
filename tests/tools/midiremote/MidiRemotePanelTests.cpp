// The MIDI/remote panel against the simulated device: the tab set the firmware chooses, the
// pages behind the tabs, every row of every page with its Global parameter, the owner's
// listener and the picker on the widgets, the lookups of the current tab, and the pages'
// growth for widgets that do not fit.

#include "MidiRemoteTestSupport.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/sliders/ORBSliderBar.h"
#include "model/definitions/ORBEffectParam.h"
#include "skin/widgets/ORBLabelComponent.h"
#include "support/skin/GenericControlsSkin.h"

using namespace midiremote;

namespace
{
const juce::StringArray fourTabs{"Presets / Scenes", "Control", "Bypass / Channel", "External"};
const juce::StringArray fiveTabs{"Presets / Scenes", "Modes", "Control", "Bypass / Channel", "External"};

class MidiRemotePanelTest : public MidiRemoteTest
{
};

int layoutTypeOf (ORBEffectParam* widget)
{
    if (dynamic_cast<ZQ3DropDownCtrl*> (widget) != nullptr)
        return dropDown;
    if (dynamic_cast<ORBSliderBar*> (widget) != nullptr)
        return slider;
    if (dynamic_cast<ORBLabelComponent*> (widget) != nullptr)
        return header;
    return 0;
}
} // namespace

//==============================================================================
TEST_F (MidiRemotePanelTest, TheFirmwareChoosesFourOrFiveTabsIgnoringTheBetaBit)
{
    struct Case
    {
        int major, minor;
        bool modes;
    };
    const Case cases[] = {
        {1, 99, false}, {2, 0, false}, {2, 1, true}, {66, 0, false}, {66, 1, true}, {3, 0, true}, {67, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.major) + "." + juce::String (c.minor));
        useFirmware (c.major, c.minor);
        auto& p = makePanel();
        EXPECT_EQ (p.hasModesTab(), c.modes);
        EXPECT_EQ (p.getTabNames(), c.modes ? fiveTabs : fourTabs);
        EXPECT_EQ (p.getWidth(), 420);
        EXPECT_EQ (p.getHeight(), 340);
        for (int t = 0; t < p.getNumTabs(); ++t)
        {
            EXPECT_EQ (p.getTabBackgroundColour (t), juce::Colour (0xFF191919));
            ASSERT_NE (p.getTabPage (t), nullptr);
            EXPECT_EQ (p.getTabContentComponent (t), p.getTabPage (t)->viewport.get());
        }
    }
}

// A device manager that has read no version yet (the context's own, on a fake link).
TEST_F (MidiRemotePanelTest, WithoutADeviceVersionThePanelShowsFourTabs)
{
    TestPanelContext unread;
    unread.controlFactory = &factory;
    FirmwareVersionInfo version;
    ASSERT_FALSE (unread.get().deviceManager.getVersionInfo (version, true));
    MidiRemotePanel p (unread.get(), host, &owner);
    EXPECT_FALSE (p.hasModesTab());
    EXPECT_EQ (p.getTabNames(), fourTabs);
}

TEST_F (MidiRemotePanelTest, TabIndexesNameTheirPages)
{
    useFirmware (2, 0);
    {
        auto& p = makePanel();
        EXPECT_EQ (p.getTabPage (0), p.getPage (MidiRemotePanel::presetsPage));
        EXPECT_EQ (p.getTabPage (1), p.getPage (MidiRemotePanel::controlPage));
        EXPECT_EQ (p.getTabPage (2), p.getPage (MidiRemotePanel::bypassPage));
        EXPECT_EQ (p.getTabPage (3), p.getPage (MidiRemotePanel::externalPage));
        EXPECT_EQ (p.getTabPage (4), nullptr);
        EXPECT_EQ (p.getTabPage (-1), nullptr);
        // The Modes rows are built all the same.
        EXPECT_EQ (p.getPage (MidiRemotePanel::modesPage)->widgets.size(), 6);
    }

    useFirmware (2, 1);
    auto& p = makePanel();
    for (int t = 0; t < 5; ++t)
        EXPECT_EQ (p.getTabPage (t), p.getPage (t)) << t;
    EXPECT_EQ (p.getTabPage (5), nullptr);
    EXPECT_EQ (p.getPage (5), nullptr);
}

//==============================================================================
// Each row at x 10 and its y, bound to its Global parameter (headers to nothing), sized by
// its shipped template, on its page's "paramView" container; drop-downs carry the value
// list of the definition the device gave and open long lists in the picker.
TEST_F (MidiRemotePanelTest, EveryRowLandsAtItsPlaceWithItsGlobalParameter)
{
    useFirmware (2, 1);
    readGlobalDefinitions();
    auto& p = makePanel();

    const auto rows = expectedRows();
    for (int pageIndex = 0; pageIndex < MidiRemotePanel::numPages; ++pageIndex)
    {
        SCOPED_TRACE ("page " + juce::String (pageIndex));
        auto* page = p.getPage (pageIndex);
        ASSERT_NE (page, nullptr);

        auto& container = *page->container;
        EXPECT_EQ (container.getName(), "paramView");
        EXPECT_EQ (container.getBounds(), juce::Rectangle<int> (0, 0, 420, 300)); // the shipped rows fit
        EXPECT_EQ (page->viewport->getViewedComponent(), &container);
        EXPECT_TRUE (page->viewport->isVerticalScrollBarShown());
        EXPECT_FALSE (page->viewport->isHorizontalScrollBarShown());
        auto& bar = page->viewport->getVerticalScrollBar();
        EXPECT_EQ (bar.findColour (juce::ScrollBar::backgroundColourId), juce::Colour (0x00000000));
        EXPECT_EQ (bar.findColour (juce::ScrollBar::thumbColourId), juce::Colour (0xFF494949));
        EXPECT_EQ (bar.findColour (juce::ScrollBar::trackColourId), juce::Colour (0xFF000000));

        std::vector<Row> expected;
        for (const auto& r : rows)
            if (r.page == pageIndex)
                expected.push_back (r);
        ASSERT_EQ (page->widgets.size(), (int)expected.size());

        for (int i = 0; i < page->widgets.size(); ++i)
        {
            const auto& row = expected[(size_t)i];
            SCOPED_TRACE (row.name);
            auto* widget = page->widgets[i];
            auto* component = componentOf (widget);
            ASSERT_NE (component, nullptr);

            EXPECT_EQ (widget->getName(), row.name);
            EXPECT_EQ (layoutTypeOf (widget), row.type);
            EXPECT_EQ (component->getPosition(), juce::Point<int> (10, row.y));
            EXPECT_EQ (component->getParentComponent(), &container);
            EXPECT_TRUE (component->isVisible());
            EXPECT_TRUE (component->hasFocusOutline());

            if (row.type == header)
            {
                EXPECT_EQ (widget->getBlockId(), 0);
                EXPECT_EQ (widget->getParameterId(), -1);
                EXPECT_EQ (component->getHeight(), 24);
                continue;
            }

            EXPECT_EQ (widget->getBlockId(), 1);
            EXPECT_EQ (widget->getParameterId(), row.parameter);
            EXPECT_EQ (component->getWidth(), 280);
            EXPECT_EQ (component->getHeight(), 30);

            if (auto* list = dynamic_cast<ZQ3DropDownCtrl*> (widget))
            {
                EXPECT_EQ (list->getPicker(), &picker);
                const auto* definition = SimContent::findParameter (1, row.parameter);
                ASSERT_NE (definition, nullptr);
                EXPECT_EQ (list->getValueLabelCount(), definition->valueStrings.size());
                EXPECT_GE (list->getValueLabelCount(), 2);
            }
        }
    }
}

TEST_F (MidiRemotePanelTest, TheOwnerHearsEveryWidgetAndLongListsOpenInThePicker)
{
    useFirmware (2, 1);
    readGlobalDefinitions();
    auto& p = makePanel();

    int total = 0;
    for (int i = 0; i < MidiRemotePanel::numPages; ++i)
        for (auto* widget : p.getPage (i)->widgets)
        {
            widget->notify (ORBEvent::valueChanged, true, 1);
            ++total;
            EXPECT_EQ (owner.heard.getLast(), static_cast<juce::ChangeBroadcaster*> (widget)) << widget->getName();
        }
    EXPECT_EQ (total, (int)expectedRows().size());
    EXPECT_EQ (owner.heard.size(), total);

    // "Preset +1" lists a controller number or none: long enough for the picker.
    auto* presetUp = dynamic_cast<ZQ3DropDownCtrl*> (p.getPage (MidiRemotePanel::presetsPage)->widgets[1]);
    ASSERT_NE (presetUp, nullptr);
    ASSERT_GE (presetUp->getValueLabelCount(), ZQ3DropDownCtrl::pickerThreshold);
    presetUp->showList();
    EXPECT_TRUE (presetUp->isPickerOpen());
    EXPECT_TRUE (picker.isVisible());

    // Deleting the panel deletes its widgets, and the open list closes with them.
    juce::Component::SafePointer<juce::Component> kept (presetUp);
    panel.reset();
    EXPECT_EQ (kept.getComponent(), nullptr);
    EXPECT_FALSE (picker.isVisible());
}

// Removing the tabs while the panel is deleted changes the current tab; no listener is told.
TEST_F (MidiRemotePanelTest, DeletingThePanelTellsNoListener)
{
    struct Counter : MidiRemotePanel::Listener
    {
        void midiRemoteTabChanged() override { ++calls; }
        int calls = 0;
    } counter;

    useFirmware (2, 1);
    auto& p = makePanel();
    p.addListener (&counter);
    p.setCurrentTabIndex (3);
    EXPECT_EQ (counter.calls, 1);
    panel.reset();
    EXPECT_EQ (counter.calls, 1);
}

//==============================================================================
TEST_F (MidiRemotePanelTest, LookupsSeeOnlyTheCurrentTabAndTheGlobalBlock)
{
    useFirmware (2, 1);
    auto& p = makePanel();
    auto* presets = p.getPage (MidiRemotePanel::presetsPage);

    p.setCurrentTabIndex (0);
    auto* presetUp = p.findControlOnCurrentTab (1, 93);
    ASSERT_NE (presetUp, nullptr);
    EXPECT_EQ (presetUp, presets->widgets[1]);
    EXPECT_EQ (p.findControlOnCurrentTab (1, 70), nullptr); // on the Control tab
    EXPECT_EQ (p.findControlOnCurrentTab (2, 93), nullptr); // another block
    EXPECT_EQ (p.findControlOnCurrentTab (58, 93), nullptr);
    EXPECT_EQ (p.findControlOnCurrentTab (0x10001, 93 + 0x10000), presetUp); // 16-bit comparison

    // Appends, keeping what the list held.
    juce::Array<ORBEffectParam*> list{nullptr};
    p.getCurrentTabControls (list);
    ASSERT_EQ (list.size(), 1 + presets->widgets.size());
    for (int i = 0; i < presets->widgets.size(); ++i)
        EXPECT_EQ (list[i + 1], presets->widgets[i]);

    p.setCurrentTabIndex (1);
    EXPECT_NE (p.findControlOnCurrentTab (1, 166), nullptr); // Mode Select
    EXPECT_EQ (p.findControlOnCurrentTab (1, 93), nullptr);

    // Four tabs: the second is the Control page.
    useFirmware (2, 0);
    auto& older = makePanel();
    older.setCurrentTabIndex (1);
    auto* input = older.findControlOnCurrentTab (1, 70);
    ASSERT_NE (input, nullptr);
    EXPECT_EQ (input->getName(), "Input Volume");
    EXPECT_EQ (older.findControlOnCurrentTab (1, 166), nullptr); // Modes is not shown
    list.clear();
    older.getCurrentTabControls (list);
    EXPECT_EQ (list.size(), 10);
}

//==============================================================================
// Widgets wider or taller than the shipped ones make their page's container grow to hold
// them with a margin of 10; it never shrinks.
TEST_F (MidiRemotePanelTest, PagesGrowToHoldWidgetsThatDoNotFit)
{
    struct Case
    {
        const char* what;
        int dropDownWidth, dropDownHeight, sliderHeight;
        juce::Rectangle<int> presets, external;
    };
    const Case cases[] = {
        // A wide drop-down passes the width: the page widens to its right edge plus 10.
        {"wide", 450, 30, 20, {0, 0, 470, 300}, {0, 0, 470, 300}},
        // A tall initial-value slider at 244 passes the height: 244 + 100 + 10.
        {"tall", 280, 30, 100, {0, 0, 420, 300}, {0, 0, 420, 354}},
        // A drop-down both wider and taller than the page: both edges move.
        {"both", 450, 100, 20, {0, 0, 470, 328}, {0, 0, 470, 300}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto section = GenericControlsSkin::genericControlsSection();
        section = section.replace ("name=\"dropdownExpertMidi\" bounds=\"0,0,120,50\"",
                                   "name=\"dropdownExpertMidi\" bounds=\"0,0," + juce::String (c.dropDownWidth) + "," +
                                       juce::String (c.dropDownHeight) + "\"");
        section =
            section.replace ("name=\"sliderExpertMidi\" bounds=\"0,0,300,20\"",
                             "name=\"sliderExpertMidi\" bounds=\"0,0,300," + juce::String (c.sliderHeight) + "\"");
        auto skin = GenericControlsSkin::makeSkin (section);
        ZQ3ControlManager templates;
        templates.loadControlTemplates (skin.get());
        ZQ3ControlFactory sizedFactory{templates};

        TestPanelContext sized;
        sized.controlFactory = &sizedFactory;
        TestScreenHost noPicker;
        MidiRemotePanel p (sized.get(), noPicker, nullptr);
        auto* presets = p.getPage (MidiRemotePanel::presetsPage);
        auto* external = p.getPage (MidiRemotePanel::externalPage);
        ASSERT_EQ (presets->widgets.size(), 9);
        EXPECT_EQ (componentOf (presets->widgets[1])->getWidth(), c.dropDownWidth);
        EXPECT_EQ (presets->container->getBounds(), c.presets);
        EXPECT_EQ (external->container->getBounds(), c.external);
    }
}
