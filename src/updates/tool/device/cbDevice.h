#pragma once

#include "link/messages/DeviceInfoMessages.h"
#include "updates/tool/device/cbDeviceRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

class SkinManager;
class SysExTransaction;
class ORBLabelComponent;
class ORBDrawableButton;
class ORBCheckBox;
class ORBPaintedDropDown;
class cbBackupPanel;
class cbMultiFirmwarePanel;

/** The current local time as "yymmdd-HHMMSS", the stamp a backup's files share. */
juce::String makeBackupTimestamp (const juce::Time& now = juce::Time::getCurrentTime());

/** What the backup tool knows of one kind of device: its ports and queries, the models it
    serves, what a .syx file holds and how it is sent (with the send dialogs), what a backup
    asks for, and the texts of a transfer's end. Message thread only. */
class cbDevice : public juce::Button::Listener, public juce::ChangeListener
{
public:
    /** The highest user cab slot the cab dialog takes. */
    static constexpr int highestCabSlot = 256;
    static constexpr int userRadioGroup = 0xF000;

    cbDevice();
    ~cbDevice() override;

    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

    /** Builds the four send dialogs from the tool skin; a section the skin lacks leaves its
        dialog absent. */
    virtual void buildSendDialogs (const SkinManager* skin);

    virtual bool needsInputPort() const { return needsInput; }
    virtual bool needsOutputPort() const { return needsOutput; }
    virtual bool queriesVersion() const { return queriesVersionFlag; }
    virtual bool queriesSystemInfo() const { return queriesSystemInfoFlag; }
    virtual bool checksFirmwareUpdates() const { return checksFirmwareUpdatesFlag; }
    virtual bool usesCommPort() const { return usesCommPortFlag; }
    virtual int getCommPortBaudRate() const { return commPortBaudRate; }
    virtual int getFirmwareWaitTime() const { return firmwareWaitTime; }
    virtual void getAfterTransferMessage (int kind, juce::MidiMessage& out) const;
    virtual void getAfterIdentifyMessage (const FirmwareVersionInfo& version, juce::MidiMessage& out) const;
    virtual void handleReply (SysExTransaction&) {}
    virtual void setConnectedDevice (juce::uint8 modelId, const FirmwareVersionInfo& version,
                                     const DeviceSystemInfo& systemInfo);

    /** Also remembers the kind and the message counts for the plan and the texts. */
    virtual ToolFileKind detectFileKind (const juce::MemoryBlock& blob, juce::String& errorText) = 0;

    /** Whether a blob is whole and fit to send as `kind` to the connected model; the reason
        in `whyNot` when not. A description that cannot tell refuses. */
    virtual bool checkFileForSending (const juce::MemoryBlock& blob, ToolFileKind kind, juce::String& whyNot) const;

    /** Fills the plan for the last detected kind, asking through the send dialogs; false
        when the user declines or the file may not be sent. */
    virtual bool buildSendPlan (const juce::String& fileName, const juce::MemoryBlock& blob, SendPlan& plan) = 0;

    virtual bool sendCompleteText (juce::String& text) const;
    virtual bool sendCancelledText (juce::String& text) const;
    virtual void firmwareCompleteText (juce::String& text) const;
    virtual cbBackupPanel* getBackupPanel() = 0;
    virtual void queueBackupItems() = 0;
    /** The owned panel for firmware packages of several files. */
    virtual cbMultiFirmwarePanel* getMultiFirmwarePanel();

    /** The next request of the queued backup, or null when it is done. The caller owns it. */
    virtual std::unique_ptr<SysExTransaction> nextBackupRequest (juce::String& namePrefix, juce::String& itemFileName,
                                                                 juce::String& description, double& progress,
                                                                 bool& itemDone) = 0;
    /** How many requests the queued backup still hands out; 0 when the description cannot tell. */
    virtual int countQueuedBackupRequests() const { return 0; }
    virtual void getStatusText (juce::String& text, juce::uint32 code) const;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void applyLookAndFeel (juce::LookAndFeel* lookAndFeel);

    bool isModelSupported (juce::uint8 modelId) const;
    void addSupportedModel (const DeviceModelInfo& info);
    void appendSupportedModels (juce::Array<DeviceModelInfo>& out) const;

    void addCountedFunction (juce::uint8 functionId);
    void countFunctions (const juce::MemoryBlock& blob);
    int getFunctionCount (juce::uint8 functionId) const;
    void resetFunctionCounts();

    ToolFileKind getFileKind() const noexcept { return fileKind; }
    juce::uint8 getConnectedModelId() const noexcept { return connectedModelId; }
    const FirmwareVersionInfo& getConnectedVersion() const noexcept { return connectedVersion; }
    const DeviceSystemInfo& getConnectedSystemInfo() const noexcept { return connectedSystemInfo; }

    /** The connected model's name, empty for a model the table does not hold. */
    juce::String connectedModelName() const;
    static juce::String modelName (int modelId);

    int askSystemRestore (juce::uint8 modelId, const juce::String& fileName, const juce::String& warning);
    int askBankDestination (juce::uint8 modelId, ToolFileKind kind, const juce::String& fileName,
                            const juce::String& warning, const juce::StringArray& destinations,
                            juce::int32& destinationIndex);
    int askCabDestination (juce::uint8 modelId, const juce::String& fileName, const juce::StringArray& cabBanks,
                           CabDestination& destination);

    enum class Dialog
    {
        system,
        bank,
        cab,
        information
    };

    /** A dialog's component, null when the skin had no section for it. */
    juce::Component* getDialog (Dialog which) const;

    /** A widget of a dialog by its skin name, null when absent. */
    juce::Component* findDialogWidget (Dialog which, const juce::String& name) const;

protected:
    /** Runs a dialog modally and returns its exit code: 1 Send, 0 Cancel or closed.
        The one seam for modal runs; tests press the dialog's own buttons instead. */
    virtual int runDialog (juce::Component& dialog, const juce::String& title);

    /** The code the last run's dialog was closed with by its own buttons, if any. */
    std::optional<int> getClosedCode() const noexcept { return closedCode; }

    bool needsInput = false;
    bool needsOutput = false;
    bool usesCommPortFlag = false;
    int commPortBaudRate = 9600;
    bool queriesVersionFlag = false;
    bool queriesSystemInfoFlag = false;
    bool checksFirmwareUpdatesFlag = false;
    int firmwareWaitTime = 0;
    juce::Array<DeviceModelInfo> supportedModels;
    juce::uint8 connectedModelId = 0;
    FirmwareVersionInfo connectedVersion;
    DeviceSystemInfo connectedSystemInfo;
    ToolFileKind fileKind = toolFileNone;

    struct CountedFunction
    {
        juce::uint8 functionId = 0;
        juce::int32 count = 0;
    };
    juce::Array<CountedFunction> countedFunctions;
    juce::int32 presetNumberOffset = 0;

private:
    std::unique_ptr<cbMultiFirmwarePanel> multiFirmwarePanel;

    struct SendDialogWidgets
    {
        std::unique_ptr<juce::Component> dialog;
        std::unique_ptr<ORBLabelComponent> labelFileName, labelFileType, labelInfo, labelDirections, labelWarning,
            labelBackground;
        std::unique_ptr<ORBDrawableButton> btnSend, btnCancel, btnBank;
        std::unique_ptr<ORBCheckBox> checkUser, checkScratchpad;
        std::unique_ptr<ORBPaintedDropDown> ddBank, ddSlot, ddScratchpad;

        // Both out of line: the widgets' types are complete only where the dialogs are built.
        SendDialogWidgets();
        ~SendDialogWidgets();
        void clear();
    };

    void buildDialog (const SkinManager* skin, const char* section, const char* componentName, SendDialogWidgets& out);
    SendDialogWidgets& widgetsOf (Dialog which);
    const SendDialogWidgets& widgetsOf (Dialog which) const;
    int run (SendDialogWidgets& widgets, const juce::String& title);
    void endDialog (juce::Component* dialog, int code);
    void showBankDestinationMenu();
    void confirmBankDestination();
    void confirmCabDestination();
    void updateCabDestinationControls();

    SendDialogWidgets systemDialog, bankDialog, cabDialog, informationDialog;
    juce::DialogWindow::LaunchOptions launchOptions;
    std::optional<int> closedCode;

    juce::StringArray bankDestinations;
    juce::int32 selectedBankIndex = -1;

    int highestSlot = highestCabSlot;
    CabDestination confirmedCab;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (cbDevice)
};
