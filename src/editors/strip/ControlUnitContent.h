#pragma once

#include "PresetTable.h"
#include "device/comm/ZQ3ComponentComm.h"
#include "device/manager/DeviceStateRecords.h"
#include "editors/PanelContext.h"
#include "editors/ScreenHost.h"
#include "link/messages/DeviceInfoMessages.h"
#include "model/state/TimedFlag.h"
#include "skin/ORBResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <cstring>
#include <map>
#include <memory>

class SkinManager;
class LocalisedTextStore;
class SnapshotList;
class ZQ3DeviceManager;
class VekFxReadout;

/** The base panel of the main screen (1538 x 922 at design size): preset list, current
    preset's number and name, scenes, footswitch modes, view buttons, tempo with tap and beat
    LED, CPU meter, save and snapshot. It follows the device manager's preset state every
    tick, asks for the tempo and CPU load when their blocks changed, and turns the user's
    actions into commands and requests. Its widgets come from the skin section
    "ControlUnitSkin". Message thread only. */
class ControlUnitContent : public juce::Component,
                           public juce::Button::Listener,
                           public juce::ChangeListener,
                           public juce::FileDragAndDropTarget,
                           public PresetTable::Model::Listener,
                           public ORBResizableComponent,
                           public ZQ3ComponentComm
{
public:
    static constexpr int designWidth = 1538;
    static constexpr int designHeight = 922;
    static constexpr int tempoParameter = 28;
    static constexpr int cpuParameter = 62;
    static constexpr int beatFlashMs = 100;
    static constexpr double tapWindowMs = 2000.0;
    static constexpr juce::uint32 sceneNameColour = 0xFFD8D8D8, currentSceneNameColour = 0xFFFFFFFF;

    /** `snapshots` fills the snapshot arrow's "Load Snapshot" menu; null for none. */
    ControlUnitContent (const PanelContext& context, ScreenHost& host, SnapshotList* snapshots);
    ~ControlUnitContent() override;

    //==============================================================================
    /** One tick while connected: follows the preset state, the beat LED and the throttled
        tempo and CPU requests, then polls the requests. */
    virtual void updateFromDevice();
    virtual bool isCpuWarningLevel (float fraction);
    virtual bool isCpuOverload (float value);
    /** Copies the device's identity and version. */
    virtual void copyDeviceInfo();

    void setConnected (bool connected);
    void setControlsEnabled (bool enabled);
    void setExpertMode (bool expert);
    void refreshPresetNames();
    void setCpuLoad (float percent);
    void updatePresetAndSceneNames();
    void updateSceneButtons();
    void updateViewButtons();
    void updateEffectsPageMarker();
    void updateEditLocks();

    /** Text entry in the current scene's name box, the number box and the name box, for the
        command target's rename and navigation commands. */
    void beginSceneRename();
    void beginPresetNumberEntry();
    void beginPresetRename();
    bool isPresetNameBeingEdited();

    /** Hosts the menu bar (the main content owns it) as a child drawn above the menu-bar art. */
    void setMenuBar (juce::Component* bar);

    //==============================================================================
    // Actions
    void tapTempo();
    void setTypedTempo (const juce::String& text);
    void gotoTypedPreset (const juce::String& text);
    void renamePreset (const juce::String& typed);
    void showArrowMenu (juce::Button* arrow);
    void writeSnapshotFile();
    void exportPresetFile (bool asTemplate);
    void showBubble (const juce::String& text, juce::Component* target);
    void setEditBoxesEnabled (bool enabled);

    /** The preset a typed location leads to from `current`; -1 for none. */
    static int findTypedPreset (const juce::String& text, int current);
    /** The tempo two taps `intervalMs` apart give, before the parameter's range. */
    static int tempoForTapInterval (double intervalMs);
    /** `value` held to the tempo parameter's range when its definition is known. */
    float limitToTempoRange (float value) const;

    //==============================================================================
    juce::Component* getWidget (juce::StringRef name) const;
    template <typename T>
    T* getWidgetAs (juce::StringRef name) const
    {
        return dynamic_cast<T*> (getWidget (name));
    }
    PresetTable* getPresetTable() const;
    PresetTable::Model& getTableModel() noexcept { return tableModel; }
    juce::BubbleMessageComponent& getBubble() noexcept { return bubble; }
    const juce::String& getLastBubbleText() const noexcept { return lastBubbleText; }
    bool hasPresetState() const noexcept { return stateValid; }
    const PresetState& getPresetStateCopy() const noexcept { return state; }
    const juce::String& getPresetName() const noexcept { return presetName; }
    int getTempo() const noexcept { return tempo; }
    int getBeatPeriod() const noexcept { return beatPeriod; }
    bool isTapArmed() const noexcept { return tapArmed; }
    bool isConnectedFlag() const noexcept { return connected; }
    bool areControlsEnabled() const noexcept { return controlsEnabled; }
    bool isExpertMode() const noexcept { return expertMode; }
    bool isDropHighlighted() const noexcept { return dropHighlight; }
    juce::Rectangle<int> getDropRectangle() const noexcept { return dropRectangle; }
    juce::uint32 getDropColour() const noexcept { return dropColour; }
    const TimedFlag& getTempoThrottle() const noexcept { return tempoThrottle; }
    const TimedFlag& getCpuThrottle() const noexcept { return cpuThrottle; }
    bool hasDeviceInfo() const noexcept { return deviceInfoValid; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray&, int, int) override {}
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void presetRowChosen (int row, bool rightButton, const juce::MouseEvent* event) override;
    void rescale (bool apply) override;
    void onParameterValue (const ParameterValueInfo& answer) override;

private:
    void readSkin();
    void readWidget (const juce::XmlElement& e);
    void placeWidget (const juce::String& name, std::unique_ptr<juce::Component> widget, bool visible);
    void setUpReadout (VekFxReadout& box, const juce::String& name);
    void createMenuBar();
    void handleDeviceNotification (int code);
    void handleWidgetEvent (juce::ChangeBroadcaster* source);
    void handleClick (const juce::String& name);
    void quickBuildClicked();
    void fxEditorClicked();
    void showCpuInfo();
    void runThrottledRequests (juce::uint32 now);
    void updateBeatLed();
    void selectTableRow (int number);
    void sendTempo (float value);
    bool takePresetDump (juce::MemoryBlock& dump, int job);
    juce::String text (int id, const char* fallback) const;
    juce::String widgetName (const juce::Component* c) const;
    void setWidgetEnabled (juce::StringRef name, bool enabled);
    void setWidgetVisible (juce::StringRef name, bool visible);
    void setToggle (juce::StringRef name, bool on);
    bool isBoxBeingTyped (juce::StringRef name) const;

    /** Orders the widgets by name and finds them by a name given as text without making a
        string of it: the update cycle looks up dozens of them on every tick. */
    struct WidgetNameOrder
    {
        using is_transparent = void;
        bool operator() (juce::StringRef a, juce::StringRef b) const noexcept
        {
            // Byte order is code point order in UTF-8, and much quicker to compare.
            return std::strcmp (a.text.getAddress(), b.text.getAddress()) < 0;
        }
    };

    ZQ3DeviceManager* deviceManager = nullptr;
    const SkinManager* skin = nullptr;
    const LocalisedTextStore* textStore = nullptr;
    SnapshotList* snapshots = nullptr;
    ScreenHost& screen;
    juce::ApplicationCommandManager* commandManager = nullptr;

    std::map<juce::String, std::unique_ptr<juce::Component>, WidgetNameOrder> widgets;
    juce::Component* menuBar = nullptr;
    juce::BubbleMessageComponent bubble;
    juce::Font bubbleFont{15.0f};
    juce::uint32 bubbleTextColour = 0xFF000000;
    juce::uint32 bubbleBackground = 0xFFFFFFFF;
    int bubblePopTime = 2000;
    juce::String lastBubbleText;

    PresetTable::Model tableModel;
    bool stateValid = false;
    PresetState state;
    juce::String presetName;
    // The texts last read from the state's name fields, read again only when they change.
    PresetState namesReadFrom;
    bool namesRead = false;
    juce::String sceneNameTexts[4];
    // The CPU load last written as text, and that text.
    float cpuTextPercent = 0.0f;
    juce::String cpuText;
    int tempo = 0;
    int beatPeriod = 0;
    juce::uint32 lastBeat = 0;
    bool tapArmed = false;
    double lastTap = 0.0;
    TimedFlag tempoThrottle, cpuThrottle;
    juce::uint32 lastPoll = 0;
    bool connected = false;
    bool controlsEnabled = true;
    bool expertMode = false;
    bool dropHighlight = false;
    juce::Rectangle<int> dropRectangle;
    juce::uint32 dropColour = 0xFFFFFF00;
    int compactX[4] = {0, 0, 0, 0}; // btnSave, btnSnapshot, labelEdited, btnSnapshotArrow
    juce::Point<int> pagePosition;
    int pageOffset = 0;
    bool deviceInfoValid = false;
    FirmwareVersionInfo deviceInfo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlUnitContent)
};
