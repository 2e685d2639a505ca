#pragma once

#include "MixRoutingView.h"
#include "RemoteAssignmentView.h"
#include "UndoManagerClient.h"
#include "controls/blocks/AmpChannelColorPalette.h"
#include "controls/factory/ControlModeListener.h"
#include "device/comm/ZQ3ComponentComm.h"
#include "device/manager/DeviceStateRecords.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "editors/library/BlockLibrarySaveDlg.h"
#include "editors/library/BlockLibraryWorkflows.h"
#include "editors/parameter/ParameterEditor.h"
#include "link/messages/DeviceInfoMessages.h"
#include "model/state/TimedFlag.h"
#include "skin/ORBResizableComponent.h"
#include "skin/widgets/FieldBoxProps.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class BlockLibraryManager;
class EffectExpertEditor;
class EffectStandardEditor;
class ORBControlField;
class ORBLabelComponent;
class RectTextButton;
class ZQ3BlockComponent;
class ZQ3DropDownCtrl;
class ZQ3RectTextBtn;
struct MenuItemDefinition;

/** The lower panel of the main window: the selected block's title, icon, channel buttons
    and menu, amp channel colours, type and library drop-downs and the expert switch, beside
    the standard effect editor or the mix and routing panel. It follows the device on every
    main-timer tick, sends the edits of its own controls and reacts to the device manager's
    jobs. Message thread only. */
class EffectEditorContent : public juce::Component,
                            public juce::Button::Listener,
                            public juce::ChangeListener,
                            public ORBResizableComponent,
                            public BlockLibrarySaveDlg::Listener,
                            public ControlModeListener,
                            public AmpChannelColorPalette::Listener,
                            public ZQ3ComponentComm,
                            public UndoManagerClient
{
public:
    static constexpr int frameX = 0, frameY = 507, frameWidth = 1538, frameHeight = 415;
    static constexpr int numChannels = 4;
    static constexpr int numSlots = 4;
    static constexpr int maxWaitingRequests = 50;
    static constexpr int valuePollInterval = 2; // the configuration's third interval
    static constexpr juce::uint16 noParameter = 0xFFFF;
    static constexpr int channelNamesParameter = 2028;
    static constexpr int firstAmpColourParameter = 113;
    static constexpr int ampTypeParameter = 10;
    static constexpr int cabSyncDisableParameter = 151;
    static constexpr juce::uint32 defaultDropColour = 0xFFFFFF00;
    static constexpr juce::uint32 defaultLibraryMatch = 0xFFFFFFFF;
    static constexpr juce::uint32 defaultLibraryChange = 0xFF808080;
    static constexpr const char* readingDefinitionsText = "Reading Block Definitions.\n";
    static constexpr const char* definitionsMismatchText =
        "This occurs when saved definitions do not match those in the connected device.\n";
    /** The bubble shown while every definition is read: why only when saved ones were outdated. */
    static juce::String definitionsReadText (ZQ3DeviceManager::DefinitionsRead reason);

    /** What only the frame takes besides the context and the screen. */
    struct Parts
    {
        /** The block library its list and workflows use; null for none. */
        BlockLibraryManager* blockLibrary = nullptr;
        MixRoutingViewMaker makeMixRouting;
        RemoteAssignmentViewMaker makeRemoteView;
    };

    /** The names of one FX slot's block channels, as the device last sent them. */
    struct ChannelNames
    {
        TimedFlag throttle;
        juce::StringArray names;
    };

    EffectEditorContent (const PanelContext& context, ScreenHost& host, Parts parts);
    ~EffectEditorContent() override;

    //==============================================================================
    // Operations
    void setEffect (juce::uint16 newBlockId, bool refresh);
    /** The shown block; while the mix and routing panel shows, its context block. */
    juce::uint16 getCurrentEffectId() const;
    void updateFromDevice();
    /** The trimmed name of a channel of the block in one of the four FX slots; `name` is
        left alone for a block in no slot or an index past the names. */
    void getChannelName (juce::uint16 forBlockId, int channel, juce::String& name) const;
    void setExpertMode (bool expert);
    void showMixRouting (bool show, int page);
    void stepPage (bool forward);
    void setControlsEnabled (bool enabled);
    int getCurrentPageIndex() const;
    bool isMixRoutingShown() const;
    void dismissPopups();
    void clearEditors();
    void setActive (bool isActive);
    void updateBlockName (juce::uint16 forBlockId);
    /** The title ("FX%d: " and the name) by the slot the block now holds; whether one shows. */
    bool updateBlockTitle (juce::uint16 forBlockId);
    /** Places, shows and hides the channel buttons by the block's state; the channel count. */
    int updateChannelButtons();
    void updateAmpColourButtons();
    void resetChangeTracking();
    void rebuildRoutingPanel();
    void showChannelMenu();
    void showAmpColourPalette (int channel);
    void showLibraryMenu();

    //==============================================================================
    // Block library
    void refreshLibraryList();
    void refreshLibraryColour();
    void markLibraryEntryChanged();
    void chooseLibraryEntry();
    void setLibraryVisible (juce::uint16 forBlockId);
    bool isLibraryEntryReadOnly() const;
    bool hasLibrarySelection() const;

    //==============================================================================
    // Library workflows and import scripts (EffectEditorContentWorkflows.cpp)
    /** The main content's name dialog, which the library saves and renames use. */
    void setLibrarySaveDialog (BlockLibrarySaveDlg* dialog);
    /** Mode 0 Save, 1 Save As; false when the shown block cannot be saved. */
    bool startLibrarySave (int mode);
    void renameLibraryBlock();
    void deleteLibraryBlock();
    void showLibraryFolder();
    void onLibraryQueryDone();
    void onSaveAllBlocksDone();
    /** Sets parameters by name from a script file through the standard editor. */
    bool runParamImportScript (const juce::File& file);
    /** The workflows; null without a block library. */
    BlockLibraryWorkflows* getLibraryWorkflows();

    //==============================================================================
    // Framework and mix-in overrides
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void rescale (bool apply) override;
    void saveRequested() override;
    void cancelRequested() override;
    void knobTrackingChanged (ControlModeTarget* dialog) override;
    void mouseScrollingChanged (ControlModeTarget* dialog) override;
    void channelColourChosen (int channel, int colourIndex) override;
    void paletteDismissed() override;
    void poll() override;
    void onParameterValue (const ParameterValueInfo& info) override;
    void onListReply (int effectId, const juce::StringArray& names) override;

    //==============================================================================
    // State, for the main content and tests
    juce::uint16 getShownBlockId() const noexcept { return shownBlockId; }
    int getEffectType() const noexcept { return effectType; }
    juce::int16 getTypeParameterId() const noexcept { return typeParameterId; }
    int getCurrentChannel() const noexcept { return currentChannel; }
    bool isExpertMode() const noexcept { return expertMode; }
    bool isActive() const noexcept { return active; }
    bool isPresetStateValid() const noexcept { return presetStateValid; }
    bool isDropHighlighted() const noexcept { return dropHighlight; }
    void setDropHighlight (bool on);
    juce::uint32 getLastPollTime() const noexcept { return lastPollTime; }
    const ChannelNames& getChannelNames (int slot) const { return channelNames[(size_t)juce::jlimit (0, 3, slot)]; }
    juce::Colour getLibraryMatchColour() const noexcept { return libraryMatchColour; }
    juce::Colour getLibraryChangeColour() const noexcept { return libraryChangeColour; }
    /** The frame's own widgets that send edits: the type drop-down and the panel's. */
    void getFrameControls (juce::Array<ORBEffectParam*>& list) const;

    EffectStandardEditor* getStandardEditor() const noexcept { return standardEditor.get(); }
    MixRoutingView* getMixRoutingView() const noexcept { return mixRouting.get(); }
    ZQ3BlockComponent* getBlockIcon() const noexcept { return blockIcon.get(); }
    ORBControlField* getBlockNameField() const noexcept { return blockNameField.get(); }
    ORBControlField* getSeparatorField() const noexcept { return separatorField.get(); }
    ORBLabelComponent* getChannelLabel() const noexcept { return channelLabel.get(); }
    RectTextButton* getChannelButton (int index) const noexcept { return channelButtons[index]; }
    int getNumChannelButtons() const noexcept { return channelButtons.size(); }
    RectTextButton* getChannelArrow() const noexcept { return channelArrow.get(); }
    RectTextButton* getAmpColourButton (int index) const noexcept { return ampColourButtons[index]; }
    int getNumAmpColourButtons() const noexcept { return ampColourButtons.size(); }
    ZQ3DropDownCtrl* getTypeDropDown() const noexcept { return typeDropDown.get(); }
    ZQ3DropDownCtrl* getLibraryDropDown() const noexcept { return libraryDropDown.get(); }
    RectTextButton* getLibraryArrow() const noexcept { return libraryArrow.get(); }
    ZQ3RectTextBtn* getExpertButton() const noexcept { return expertButton.get(); }
    const FieldBoxProps& getChannelBox() const noexcept { return channelBox; }
    /** The title the block name field shows; empty when hidden. */
    juce::String getTitleText() const;

    /** The colour of an amp colour index 0-6; none outside. */
    static std::optional<juce::Colour> ampColourForIndex (int index) noexcept;

private:
    void buildFromSkin();
    void createAmpColourButtons (const juce::XmlElement& element);
    void listenToFrameControls (bool listen);
    void pollValues();
    void handleControlEvent (ORBEffectParam& control);
    void sendControlValue (ORBEffectParam& control);
    void sendTypedValue (ORBEffectParam& control);
    void handleDeviceNotification (int code);
    void performCommand (int commandId);
    int readAmpColourIndex (int channel) const;
    void readBlockRecord (juce::uint16 forBlockId, BlockState& record) const;
    ORBEffectParam* findFrameControl (const juce::ChangeBroadcaster* source) const;

    PanelContext context;
    Parts parts;
    ScreenHost& host;
    ZQ3DeviceManager* deviceManager = nullptr;
    SkinManager* skin = nullptr;

    juce::uint16 shownBlockId = 0;
    juce::uint16 previousBlockId = 0xFFFF;
    int effectType = 0;
    juce::int16 typeParameterId = -1;
    int currentChannel = 0;
    int previousChannel = -1;
    BlockState iconState;
    PresetState presetState;
    bool presetStateValid = false;
    std::array<ChannelNames, numSlots> channelNames;
    juce::uint32 lastPollTime = 0;
    bool expertMode = false;
    juce::uint8 modelId = 21;
    FirmwareVersionInfo firmware;
    bool active = true;

    juce::uint16 pendingSaveBlock = 0;
    int pendingSaveMode = 0;
    std::unique_ptr<BlockLibraryWorkflows::Host> workflowHost;
    std::unique_ptr<BlockLibraryWorkflows> libraryWorkflows;
    BlockLibrarySaveDlg* librarySaveDialog = nullptr;

    bool dropHighlight = false;
    juce::Colour dropColour{defaultDropColour};
    juce::Colour libraryMatchColour{defaultLibraryMatch};
    juce::Colour libraryChangeColour{defaultLibraryChange};
    FieldBoxProps channelBox;
    bool hasChannelBox = false;

    std::unique_ptr<ZQ3BlockComponent> blockIcon;
    std::unique_ptr<ORBControlField> blockNameField;
    juce::OwnedArray<RectTextButton> channelButtons;
    std::unique_ptr<ORBLabelComponent> channelLabel;
    std::unique_ptr<RectTextButton> channelArrow;
    std::unique_ptr<ZQ3DropDownCtrl> typeDropDown;
    std::unique_ptr<RectTextButton> libraryArrow;
    std::unique_ptr<ZQ3DropDownCtrl> libraryDropDown;
    std::unique_ptr<ZQ3RectTextBtn> expertButton;
    std::unique_ptr<ORBControlField> separatorField;
    std::unique_ptr<EffectStandardEditor> standardEditor;
    std::unique_ptr<MixRoutingView> mixRouting;
    juce::OwnedArray<RectTextButton> ampColourButtons;
    /** The panel's widgets the frame listens to. */
    juce::Array<ORBEffectParam*> routingControls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectEditorContent)
};
