#pragma once

#include "MixColumn.h"
#include "device/comm/ZQ3ComponentComm.h"
#include "device/manager/DeviceStateRecords.h"
#include "editors/PanelContext.h"
#include "editors/ScreenHost.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class EffectLayoutManager;
class ORBLabelComponent;
class SkinManager;
class ZQ3ControlManager;
class ZQ3DeviceManager;
struct MenuItemDefinition;

/** The four effect slots of the current preset side by side, on two pages: "Mix Overview"
    (per slot the channel buttons, the channel-menu arrow, four level meters and the mix
    widgets bound to the slot's block) and "Routing" (the routing drop-downs of slots 2 to 4
    and the notes about FX1 and the first POST effect). The owner hands it the preset state
    on every update cycle and listens to the widgets that getControls lists; the panel asks
    for meter levels and sends channel changes itself. Message thread only. */
class MixRoutingPanel : public juce::Component,
                        public juce::Button::Listener,
                        public ORBResizableComponent,
                        public ZQ3ComponentComm
{
public:
    static constexpr int numSlots = 4;
    static constexpr int patch4cmParameterId = 63;
    static constexpr int firstRoutingParameterId = 20; // slot 2; slots 3 and 4 follow
    static constexpr int menuArrowLayoutType = 65;
    static constexpr juce::uint32 meterHoldMs = 3000;

    MixRoutingPanel (const PanelContext& context, ScreenHost& host);
    ~MixRoutingPanel() override;

    /** Builds both pages from the skin section "MixRoutingPanel" and shows Mix Overview. */
    void layoutFromSkin();

    /** Stores the state; while the panel is visible relabels the columns and updates the
        pages; then, in every case, runs the panel's own request polling. */
    void setPresetState (bool valid, const PresetState& state);

    /** Refused (false) while a modal panel shows; 0 and anything above 1 select Mix Overview,
        1 and anything below 0 select Routing. */
    bool showPage (int page);
    /** -1 while hidden or with neither page button on, else 0 or 1. */
    int getCurrentPage() const;
    /** The next or previous page; stepping wraps. */
    void stepPage (bool next);

    /** Appends the widgets of slots 1 to 4, then the routing widgets. */
    void getControls (juce::Array<ORBEffectParam*>& controls) const;

    /** The block that block and channel commands act on while the panel shows: 0 hidden,
        208 on Routing, on Mix Overview the block of the slot whose menu was opened last. */
    int getContextBlockId() const;

    /** The routing widget bound to Patch Control whose parameter, or whose secondary
        binding's parameter, is the given one (the secondary binding then); null for none. */
    ORBEffectParam* findRoutingControl (int parameterId) const;

    /** The channel menu of a slot, shown at `anchor`. */
    void showChannelMenu (int slot, juce::Component* anchor);

    void updateMixPage();
    void updateRoutingPage();
    /** Deletes the widgets of both pages. */
    void clearControls();

    // What the owner and tests read.
    int getColumnSpacing() const noexcept { return columnSpacing; }
    int getMenuSlot() const noexcept { return menuSlot; }
    const MixColumn& getColumn (int slot) const { return columns[static_cast<size_t> (juce::jlimit (0, 3, slot))]; }
    ORBLabelComponent* getColumnLabel (int slot) const;
    RectTextButton* getPageButton (int index) const;
    juce::Component* getMixPage() const noexcept { return mixPage.get(); }
    juce::Component* getRoutingPage() const noexcept { return routingPage.get(); }
    ORBLabelComponent* getFx1Note() const noexcept { return labelFx1.get(); }
    /** The note in place of slot k's drop-down, k = 2, 3 or 4. */
    ORBLabelComponent* getPostNote (int slot) const;
    const std::array<float, 4>& getOutputLevels() const noexcept { return outputLevels; }
    juce::uint32 getLastMeterPoll() const noexcept { return lastMeterPoll; }

    // juce::Component, juce::Button::Listener, ORBResizableComponent, ZQ3ComponentComm
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void rescale (bool apply) override;
    void onMeterValues (int effectId, float& l1, float& l2, float& l3, float& l4) override;

private:
    void buildMixPage (const juce::XmlElement& element);
    void buildRoutingPage (const juce::XmlElement& element);
    void createPageButton (const juce::XmlElement& element, int index);
    /** A widget of a page from an EditorControl element, moved right by `shiftX`. */
    MixColumn::Widget createWidget (const juce::XmlElement& element, int shiftX);
    void updateColumnLabels();
    void requestMeters();
    int blockIdOf (int slot) const noexcept { return presetState.getBlockId (slot); }

    PanelContext context;
    ScreenHost& screen;

    bool stateValid = false;
    PresetState presetState;
    int columnSpacing = 0;
    int menuSlot = -1;
    int layoutGeneration = 0; // counts the rebuilds, which replace the menu's anchor

    std::array<std::unique_ptr<RectTextButton>, 2> pageButtons;
    std::array<std::unique_ptr<ORBLabelComponent>, numSlots> columnLabels;
    std::unique_ptr<juce::Component> mixPage;
    std::array<MixColumn, numSlots> columns;
    std::array<float, 4> outputLevels{};
    TimedFlag outputMeterRequest;
    juce::uint32 lastMeterPoll = 0;
    float alphaEnabled = 1.0f;
    float alphaDisabled = 0.3f;

    std::unique_ptr<juce::Component> routingPage;
    std::unique_ptr<ORBLabelComponent> labelFx1;
    std::array<std::unique_ptr<ORBLabelComponent>, 3> labelPost;
    std::vector<MixColumn::Widget> routingWidgets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixRoutingPanel)
};
