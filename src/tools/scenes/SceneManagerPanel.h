#pragma once

#include "device/comm/ZQ3ComponentComm.h"
#include "device/manager/DeviceStateRecords.h"
#include "editors/PanelContext.h"
#include "editors/ScreenHost.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class ORBControlField;
class ORBLabelComponent;
class ORBLine;
class RectTextButton;
class SkinManager;
class VekFxReadout;
class ZQ3DeviceManager;
class ZQ3GlobalConfiguration;
class ZQ3RectTextBtn;

/** One per-scene value of the global block that the panel follows: its last answer and
    the one request that may be outstanding for it. */
struct SceneParamTracker
{
    static constexpr juce::int32 holdMs = 3000;

    juce::uint16 parameterId = 0;
    int value = 0;
    bool outstanding = false;
    juce::uint32 sentMs = 0;

    /** Free for a new request: nothing outstanding, or sent more than 3000 ms ago. */
    bool mayRequest (juce::uint32 nowMs) const noexcept;
};

/** The current preset's four scenes against its four effect slots: scene names, selection,
    copy and swap, and each slot's channel and bypass per scene, by cell or from menus. The
    preset state comes from the device manager's polled copy; the 32 per-scene channel and
    bypass values are asked for as parameters 23 to 54 of the global block 206, one request
    per value at a time. Message thread only. */
class SceneManagerPanel : public juce::Component,
                          public juce::ChangeListener,
                          public juce::Button::Listener,
                          public ORBResizableComponent,
                          public ZQ3ComponentComm
{
public:
    static constexpr int numScenes = 4;
    static constexpr int numSlots = 4;
    static constexpr int numChannels = 4;
    static constexpr int firstChannelParameter = 23;
    static constexpr int firstBypassParameter = 39;
    static constexpr int channelPseudoParameter = 2002;
    static constexpr int bypassParameter = 3;
    static constexpr int pollingIntervalIndex = 6;
    static constexpr int maxNameLength = 31;

    SceneManagerPanel (const PanelContext& context, ScreenHost& host);
    ~SceneManagerPanel() override;

    /** The global block's parameter of a cell; -1 for a scene or slot above 3. */
    static int channelParameterId (int scene, int slot) noexcept;
    static int bypassParameterId (int scene, int slot) noexcept;

    /** Builds the controls from the skin section "SceneManagerPanel". */
    void buildFromSkin();

    /** Takes the connected model id, shows the panel and gives it the keyboard focus. */
    void show();
    /** Hides the panel, cancels its queued requests and lets the grid select a block. */
    void close();

    /** The update cycle, on every tick while connected. */
    void pollDevice();
    void updateScenes();
    void updateBlockColumn (int slot);

    /** One cell's change: to the slot's block for the current scene, else to block 206. */
    void sendChannelChange (int scene, int slot, int channel);
    void sendBypassChange (int scene, int slot, int action, int value);
    void setChannelForScene (int scene, int channel);
    void setBypassForScene (int scene, int value);
    void setChannelInAllScenes (int slot, int channel);
    /** Scene 1 gets A, scene 2 B, scene 3 C, scene 4 D. */
    void setChannelsInSceneOrder (int slot);
    void setBypassInAllScenes (int slot, int value);
    void sendSceneName (int scene, const juce::String& name);
    void clearAllNames();

    /** The menus, as they are shown, and what choosing an item does. */
    juce::PopupMenu buildSceneMenu (int row) const;
    juce::PopupMenu buildBlockMenu (int slot) const;
    juce::PopupMenu buildSceneNameMenu() const;
    void performSceneMenuItem (int row, int itemId);
    void performBlockMenuItem (int slot, int itemId);
    void showSceneMenu (int row);
    void showBlockMenu (int slot);
    void showSceneNameMenu();

    // What the owner and tests read.
    bool isStateValid() const noexcept { return stateValid; }
    const PresetState& getPresetState() const noexcept { return state; }
    int getModelId() const noexcept { return modelId; }
    const SceneParamTracker& getChannelTracker (int scene, int slot) const;
    const SceneParamTracker& getBypassTracker (int scene, int slot) const;
    int getHorizontalSpacing() const noexcept { return spacingHorz; }
    int getVerticalSpacing() const noexcept { return spacingVert; }
    ORBLabelComponent* getTitleLabel() const noexcept { return labelTitle.get(); }
    ORBLabelComponent* getBlockLabel (int slot) const;
    ZQ3RectTextBtn* getSceneButton (int row) const;
    RectTextButton* getSceneMenuButton (int row) const;
    RectTextButton* getBlockMenuButton (int slot) const;
    RectTextButton* getSceneNameMenuButton() const noexcept { return btnSceneNameMenu.get(); }
    VekFxReadout* getNameField (int row) const;
    ORBControlField* getChannelField (int scene, int slot) const;
    RectTextButton* getChannelButton (int scene, int slot, int channel) const;
    ZQ3RectTextBtn* getBypassButton (int scene, int slot) const;
    int getNumLines() const noexcept { return lines.size(); }
    ORBLine* getLine (int index) const { return lines[index]; }

    // juce::Component, listeners, ORBResizableComponent, ZQ3ComponentComm
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void rescale (bool apply) override;
    void onParameterIntValue (const ParameterValueInfo& info) override;

private:
    struct Cell
    {
        std::unique_ptr<ORBControlField> field;
        juce::OwnedArray<RectTextButton> channelButtons;
        std::unique_ptr<ZQ3RectTextBtn> bypassButton;
    };

    static size_t cellIndex (int scene, int slot) noexcept
    {
        return static_cast<size_t> (juce::jlimit (0, 3, scene) * numSlots + juce::jlimit (0, 3, slot));
    }
    void readWidgets (const juce::XmlElement& section);
    std::unique_ptr<ORBLabelComponent> makeLabel (const juce::XmlElement& widget, juce::Point<int> offset);
    std::unique_ptr<RectTextButton> makeMenuButton (const juce::XmlElement& widget, juce::Point<int> offset);
    void buildCells (const juce::XmlElement* fieldWidget, const juce::XmlElement* channelWidget,
                     const juce::XmlElement* bypassWidget);
    void runPollingPass();
    void sendChange (int scene, int slot, bool channel, int action, int value);
    void clearControls();

    ScreenHost& screen;
    SkinManager* skin = nullptr;
    ZQ3DeviceManager* deviceManager = nullptr;
    int modelId = 21;
    bool stateValid = false;
    PresetState state;
    std::array<SceneParamTracker, numScenes * numSlots> channelTrackers;
    std::array<SceneParamTracker, numScenes * numSlots> bypassTrackers;
    bool passDone = false;
    juce::uint32 lastPassMs = 0;
    int spacingHorz = 0;
    int spacingVert = 0;

    std::unique_ptr<ORBLabelComponent> labelTitle;
    juce::OwnedArray<ORBLine> lines;
    std::unique_ptr<ORBLabelComponent> labelTitleSceneNum;
    std::unique_ptr<RectTextButton> btnSceneNameMenu;
    std::unique_ptr<ORBLabelComponent> labelTitleScene;
    std::array<std::unique_ptr<ZQ3RectTextBtn>, numScenes> sceneButtons;
    std::array<std::unique_ptr<RectTextButton>, numScenes> sceneMenuButtons;
    std::array<std::unique_ptr<VekFxReadout>, numScenes> nameFields;
    std::array<std::unique_ptr<RectTextButton>, numSlots> blockMenuButtons;
    std::array<std::unique_ptr<ORBLabelComponent>, numSlots> blockLabels;
    std::array<Cell, numScenes * numSlots> cells;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SceneManagerPanel)
};
