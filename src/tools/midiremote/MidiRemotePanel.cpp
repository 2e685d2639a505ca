/*
 * Builds five pages of headings, dropdowns and sliders from rows written in code and shows them as
 * tabs, with the modes tab depending on the firmware version. The constructor makes the viewports
 * and containers, then the tabs, then the rows, as each step uses what the one before it made. A
 * row is described by a layout entry, turned into a widget by the control factory and owned by its
 * page. Tab and page numbers differ when the modes tab is absent, so lookups on the current tab go
 * through getTabPage.
 */
#include "MidiRemotePanel.h"

#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/PanelContext.h"
#include "editors/ScreenHost.h"
#include "editors/pages/ParameterControlFactory.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/definitions/ORBEffectParam.h"
#include "model/layouts/EditorControl.h"

namespace
{
// Layout types of the rows.
constexpr int headerType = 63;   // labelExpertHeader
constexpr int dropDownType = 40; // dropdownExpertMidi
constexpr int sliderType = 89;   // sliderExpertMidi

constexpr int rowX = 10, firstRowY = 10, rowStep = 26;
constexpr int growMargin = 10;

const juce::Colour tabColour (0xFF191919);
const juce::Colour scrollBackground (0x00000000);
const juce::Colour scrollThumb (0xFF494949);
const juce::Colour scrollTrack (0xFF000000);

// Row 0 lies at y 10 and row 9 at 10 + 9 * 26 = 244.
int rowY (int row) noexcept { return firstRowY + row * rowStep; }
} // namespace

MidiRemotePanel::MidiRemotePanel (const PanelContext& context, ScreenHost& host, juce::ChangeListener* ownerListener)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
    , controls (context.controlFactory)
    , screen (host)
    , changeListener (ownerListener)
{
    // A page gets its viewport and container even if its tab is never added, because buildRows
    // fills all the pages.
    for (auto& page : pages)
    {
        page.viewport = std::make_unique<juce::Viewport>();
        page.container = std::make_unique<juce::Component> ("paramView");
    }

    FirmwareVersionInfo version;
    if (context.deviceManager.getVersionInfo (version, true))
        modesTab = firmwareHasModes (version.major, version.minor);

    // The order of these calls fixes the tab numbers that getTabPage turns back into pages, so a
    // change here needs the same change there. Control, for example, is tab 2 with the modes tab
    // and tab 1 without it.
    addTab (presetsPage, "Presets / Scenes");
    if (modesTab)
        addTab (modesPage, "Modes");
    addTab (controlPage, "Control");
    addTab (bypassPage, "Bypass / Channel");
    addTab (externalPage, "External");

    buildRows();
    setSize (panelWidth, panelHeight);
}

MidiRemotePanel::~MidiRemotePanel()
{
    // Removing the tabs changes the current tab: no listener hears of it any more. The
    // tabs refer to the viewports, so they go first.
    listeners.clear();
    clearTabs();
    // The widgets are deleted while their containers still exist, so each can be taken out of its
    // parent first.
    for (auto& page : pages)
        clearPage (page);
    for (auto& page : pages)
    {
        // The viewport lets go of its container before either is deleted; the page owns both.
        if (page.viewport != nullptr)
            page.viewport->setViewedComponent (nullptr, false);
        page.viewport.reset();
        page.container.reset();
    }
}

bool MidiRemotePanel::firmwareHasModes (juce::uint32 major, juce::uint32 minor) noexcept
{
    // Bit 6 of the major number is cleared before the comparison, so 0x42 counts as 2. Versions
    // 2.1 and 0x42.1 both pass, while 2.0 and 1.9 do not.
    major &= ~0x40u;
    return major > 2 || (major == 2 && minor >= 1);
}

//==============================================================================
void MidiRemotePanel::addTab (int pageIndex, const juce::String& name)
{
    auto& page = pages[(size_t)pageIndex];
    auto& viewport = *page.viewport;
    viewport.setScrollBarsShown (true, false);

    auto& bar = viewport.getVerticalScrollBar();
    bar.setColour (juce::ScrollBar::backgroundColourId, scrollBackground);
    bar.setColour (juce::ScrollBar::thumbColourId, scrollThumb);
    bar.setColour (juce::ScrollBar::trackColourId, scrollTrack);

    // This is only a starting size, which addRow may enlarge. A page without a tab never comes
    // through here, so its container starts at 0 by 0 and grows with its rows.
    page.container->setBounds (0, 0, containerWidth, containerHeight);
    // The false here and in the addTab call below keeps ownership with the page: neither the
    // viewport nor the tab deletes what it is given.
    viewport.setViewedComponent (page.container.get(), false);

    juce::TabbedComponent::addTab (name, tabColour, &viewport, false);
}

void MidiRemotePanel::buildRows()
{
    // One entry is reused for all the rows, so both lambdas write the same set of fields. A field
    // set in only one of them would carry its value over into the next row of the other kind.
    V3EditorControl entry;

    const auto header = [&] (int pageIndex, int row, const juce::String& name)
    {
        entry.controlType = headerType;
        entry.name = name;
        entry.hasBlock = false;
        entry.blockId = 0;
        entry.hasParameter = false;
        entry.parameterId = -1;
        entry.hasPosition = true;
        entry.x = rowX;
        entry.y = rowY (row);
        addRow (entry, pageIndex);
    };

    // Binds a row to one parameter of the global block. The block and parameter ids are narrowed
    // to 16 bits, which the parameter ids used below, 171 at most, fit.
    const auto assignment = [&] (int pageIndex, int row, int type, const juce::String& name, int parameterId)
    {
        entry.controlType = type;
        entry.name = name;
        entry.hasBlock = true;
        entry.blockId = static_cast<juce::int16> (ID_GLOBAL);
        entry.hasParameter = true;
        entry.parameterId = static_cast<juce::int16> (parameterId);
        entry.hasPosition = true;
        entry.x = rowX;
        entry.y = rowY (row);
        addRow (entry, pageIndex);
    };

    // Presets and scenes.
    header (presetsPage, 0, "PRESETS");
    // The last argument is the parameter id. The ids do not follow the row order, so a row that is
    // moved must take its id along.
    assignment (presetsPage, 1, dropDownType, "Preset +1", 93);
    assignment (presetsPage, 2, dropDownType, "Preset -1", 94);
    header (presetsPage, 3, "SCENES");
    assignment (presetsPage, 4, dropDownType, "Scene Select", 74);
    assignment (presetsPage, 5, dropDownType, "Scene +1", 75);
    assignment (presetsPage, 6, dropDownType, "Scene -1", 76);
    assignment (presetsPage, 7, dropDownType, "Send Scene Sync Ch", 156);
    assignment (presetsPage, 8, dropDownType, "Send Scene Sync CC", 157);

    // Modes: built whether or not their tab is shown.
    assignment (modesPage, 0, dropDownType, "Mode Select", 166);
    assignment (modesPage, 1, dropDownType, "Preset Mode", 167);
    assignment (modesPage, 2, dropDownType, "Scene Mode", 168);
    assignment (modesPage, 3, dropDownType, "FX Mode", 169);
    assignment (modesPage, 4, dropDownType, "Amp Mode", 170);
    assignment (modesPage, 5, dropDownType, "Set Mode via CC Value", 171);

    // Control.
    assignment (controlPage, 0, dropDownType, "Input Volume", 70);
    assignment (controlPage, 1, dropDownType, "Output Volume", 71);
    assignment (controlPage, 2, dropDownType, "Amp Block Out Vol", 159);
    assignment (controlPage, 3, dropDownType, "Amp Out Boost", 153);
    assignment (controlPage, 4, dropDownType, "Amp Channel", 152);
    assignment (controlPage, 5, dropDownType, "Tap Tempo", 72);
    assignment (controlPage, 6, dropDownType, "Metronome", 161);
    assignment (controlPage, 7, dropDownType, "Tuner", 73);
    assignment (controlPage, 8, dropDownType, "Tuner on Heel Down", 110);
    assignment (controlPage, 9, dropDownType, "ZQ3 Bypass", 131);

    // Bypass and channel of the four effect slots.
    header (bypassPage, 0, "BYPASS");
    // FX1 to FX4 take rows 1 to 4 and ids 111 to 114, so the loop relies on consecutive ids.
    for (int i = 0; i < 4; ++i)
        assignment (bypassPage, 1 + i, dropDownType, "FX" + juce::String (i + 1) + " Bypass", 111 + i);
    header (bypassPage, 5, "CHANNEL");
    // Row 5 holds the heading, so the channels take rows 6 to 9, with ids 115 to 118.
    for (int i = 0; i < 4; ++i)
        assignment (bypassPage, 6 + i, dropDownType, "FX" + juce::String (i + 1) + " Channel", 115 + i);

    // External controls: their controllers, then their initial values.
    header (externalPage, 0, "EXTERNAL CONTROL");
    // The controllers use ids 119 to 122, and the initial values below use 123 to 126. Both groups
    // show the same names, so only the heading and the id tell them apart.
    for (int i = 0; i < 4; ++i)
        assignment (externalPage, 1 + i, dropDownType, juce::String::formatted ("External Control %d", i + 1), 119 + i);
    header (externalPage, 5, "INITIAL VALUE");
    for (int i = 0; i < 4; ++i)
        assignment (externalPage, 6 + i, sliderType, juce::String::formatted ("External Control %d", i + 1), 123 + i);
}

void MidiRemotePanel::addRow (V3EditorControl& entry, int pageIndex)
{
    auto owned = controls.createControl (entry.blockId, &entry, nullptr, false);
    // When the factory makes no widget the row stays blank. The rows after it keep their places,
    // as their y comes from the row number.
    if (owned == nullptr)
        return;

    auto& page = pages[(size_t)pageIndex];
    // Ownership passes to the page here; the plain pointer stays valid until clearPage deletes the
    // widget.
    auto* widget = page.widgets.add (owned.release());
    if (changeListener != nullptr)
        widget->addChangeListener (changeListener);

    // A widget that is not a component is still owned and listed by the page, but it has nothing
    // to place in the container.
    if (auto* component = dynamic_cast<juce::Component*> (widget))
    {
        component->setHasFocusOutline (true);
        component->setVisible (true);
        auto& container = *page.container;
        container.addAndMakeVisible (component);

        // The container grows to hold the widget with a margin, in each direction the widget
        // passes it (a widget both too wide and too tall would otherwise stay cut off); it
        // never shrinks.
        const auto area = component->getBounds();
        if (!container.getLocalBounds().contains (area))
        {
            // The widget's area is in container coordinates and these bounds are in the parent's,
            // hence the added origin. With the container at x 0 and 500 wide, a widget ending at
            // 520 makes it 530 wide.
            auto bounds = container.getBounds();
            if (area.getRight() > container.getWidth())
                bounds.setRight (bounds.getX() + area.getRight() + growMargin);
            if (area.getBottom() > container.getHeight())
                bounds.setBottom (bounds.getY() + area.getBottom() + growMargin);
            container.setBounds (bounds);
        }
    }

    if (auto* dropDown = dynamic_cast<ZQ3DropDownCtrl*> (widget))
        screen.lendPicker (*dropDown);
}

//==============================================================================
MidiRemotePanel::TabPage* MidiRemotePanel::getTabPage (int tabIndex)
{
    // With the modes tab present, tab and page numbers are the same.
    if (modesTab)
        return getPage (tabIndex);

    // Without it, the pages behind the first sit one tab lower, so tab 1 is Control and the modes
    // page cannot be reached.
    switch (tabIndex)
    {
        case 0:
            return getPage (presetsPage);
        case 1:
            return getPage (controlPage);
        case 2:
            return getPage (bypassPage);
        case 3:
            return getPage (externalPage);
        default:
            return nullptr;
    }
}

MidiRemotePanel::TabPage* MidiRemotePanel::getPage (int pageIndex)
{
    // An index of -1, which JUCE reports when no tab is selected, gives null here, and the callers
    // treat that as an empty tab.
    return juce::isPositiveAndBelow (pageIndex, (int)numPages) ? &pages[(size_t)pageIndex] : nullptr;
}

// Appends to the list without clearing it, headings included. The pointers still belong to the
// page and must not outlive it.
void MidiRemotePanel::getCurrentTabControls (juce::Array<ORBEffectParam*>& list)
{
    if (auto* page = getTabPage (getCurrentTabIndex()))
        for (auto* widget : page->widgets)
            list.add (widget);
}

ORBEffectParam* MidiRemotePanel::findControlOnCurrentTab (int blockId, int parameterId)
{
    auto* page = getTabPage (getCurrentTabIndex());
    if (page == nullptr)
        return nullptr;

    // Both ids are compared as unsigned 16-bit values, so a parameter id of -1 matches 65535. The
    // first match in row order wins.
    const auto block = static_cast<juce::uint16> (blockId);
    const auto parameter = static_cast<juce::uint16> (parameterId);
    for (auto* widget : page->widgets)
        if (widget->getBlockId() == block && static_cast<juce::uint16> (widget->getParameterId()) == parameter)
            return widget;
    return nullptr;
}

// Adding the first tab already selects it, so JUCE also calls this from within the constructor,
// before a listener can have registered from outside.
void MidiRemotePanel::currentTabChanged (int, const juce::String&)
{
    // A listener may delete the panel, and with it this list: then no one else is called.
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [] (Listener& l) { l.midiRemoteTabChanged(); });
}

void MidiRemotePanel::clearPage (TabPage& page)
{
    // Each widget is detached from its parent first, and the deletion follows in one step after
    // the loop, so the array does not change while it is walked.
    for (auto* widget : page.widgets)
        if (auto* component = dynamic_cast<juce::Component*> (widget))
            if (auto* parent = component->getParentComponent())
                parent->removeChildComponent (component);
    page.widgets.clear (true);
}
