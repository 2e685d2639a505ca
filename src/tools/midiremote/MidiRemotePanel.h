#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ORBEffectParam;
class ParameterControlFactory;
class ScreenHost;
class V3EditorControl;
struct PanelContext;

/** The tabbed page of the device's MIDI remote-control assignments. Every assignment is one
    widget bound to a Global block parameter; the panel builds, holds and lays them out, and
    the owner reads and writes their values (it listens to every widget and looks up the
    current tab's widgets when device values arrive). The tab set follows the firmware at
    construction: from 2.01 the "Modes" tab is shown. Message thread only. */
class MidiRemotePanel : public juce::TabbedComponent
{
public:
    /** Hears that the visible tab changed, so that the new tab's widgets are refreshed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void midiRemoteTabChanged() = 0;
    };

    /** One tab's page: the "paramView" container of the widgets inside a viewport that
        scrolls vertically, and the widgets in creation order. */
    struct TabPage
    {
        std::unique_ptr<juce::Viewport> viewport;
        std::unique_ptr<juce::Component> container;
        juce::OwnedArray<ORBEffectParam> widgets;
    };

    /** The five pages, always all built, in this order. */
    enum Page
    {
        presetsPage = 0,
        modesPage,
        controlPage,
        bypassPage,
        externalPage,
        numPages
    };

    static constexpr int panelWidth = 420, panelHeight = 340;
    static constexpr int containerWidth = 420, containerHeight = 300;

    /** Builds the tabs and every row and sizes the panel: the context's factory makes the
        rows, its device manager's firmware version chooses the tabs (none read counts as an
        older firmware), and the drop-downs open long lists in the host's picker. The listener,
        added to every widget, is not owned. */
    MidiRemotePanel (const PanelContext& context, ScreenHost& host, juce::ChangeListener* ownerListener);
    ~MidiRemotePanel() override;

    /** Whether the firmware is 2.01 or later (the beta bit ignored). */
    static bool firmwareHasModes (juce::uint32 major, juce::uint32 minor) noexcept;

    bool hasModesTab() const noexcept { return modesTab; }

    /** The page a tab shows; null for an index beyond the last tab. */
    TabPage* getTabPage (int tabIndex);
    /** One of the five pages, shown or not; null for another index. */
    TabPage* getPage (int pageIndex);

    /** Appends the widgets of the current tab's page. */
    void getCurrentTabControls (juce::Array<ORBEffectParam*>& list);
    /** The first widget of the current tab's page bound to that block and parameter (both
        compared as 16-bit values), else null. */
    ORBEffectParam* findControlOnCurrentTab (int blockId, int parameterId);

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    // juce::TabbedComponent
    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

private:
    void addTab (int pageIndex, const juce::String& name);
    void buildRows();
    void addRow (V3EditorControl& entry, int pageIndex);
    void clearPage (TabPage& page);

    ParameterControlFactory& controls;
    ScreenHost& screen;
    juce::ChangeListener* changeListener = nullptr;
    juce::ListenerList<Listener> listeners;
    bool modesTab = false;
    std::array<TabPage, numPages> pages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiRemotePanel)
};
