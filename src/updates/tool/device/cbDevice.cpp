/*
 * Holds the default behaviour and bookkeeping that a concrete kind of device builds on.
 * setConnectedDevice stores the connected unit and fileKind holds the last detected kind; the text
 * methods read both at the moment of the call, so they must be up to date by then. The function
 * counters work in steps: ids are registered first, then countFunctions tallies a blob and
 * getFunctionCount reads the result. The defaults for checking a file and for follow-up messages
 * refuse or send nothing until a derived class overrides them.
 */
#include "updates/tool/device/cbDevice.h"

#include "link/messages/DeviceModels.h"
#include "link/wire/SysExBlobReader.h"
#include "updates/panels/cbMultiFirmwarePanel.h"

// Both halves are zero-padded to six digits, so stamps sort by time as plain text within one
// century. Two calls within the same second give the same stamp.
juce::String makeBackupTimestamp (const juce::Time& now)
{
    return now.formatted ("%y%m%d") + "-" + now.formatted ("%H%M%S");
}

cbDevice::cbDevice()
    : multiFirmwarePanel (std::make_unique<cbMultiFirmwarePanel>())
{
    // These options outlive a single run: runDialog later changes only the title and the content,
    // so the colour, the fixed size and the ignored Escape key set here hold for each dialog it
    // runs.
    launchOptions.dialogBackgroundColour = juce::Colour (0xFFD3D3D3);
    launchOptions.componentToCentreAround = nullptr;
    launchOptions.escapeKeyTriggersCloseButton = false;
    launchOptions.useNativeTitleBar = false;
    launchOptions.resizable = false;
    launchOptions.useBottomRightCornerResizer = false;
}

// Defaulted here and not in the header, because destroying the owned panel needs the full
// cbMultiFirmwarePanel type, which the header only forward declares.
cbDevice::~cbDevice() = default;

cbMultiFirmwarePanel* cbDevice::getMultiFirmwarePanel() { return multiFirmwarePanel.get(); }

// Refuses by default, so a device that does not override this cannot have a file pass by accident.
// whyNot is written on each call.
bool cbDevice::checkFileForSending (const juce::MemoryBlock&, ToolFileKind, juce::String& whyNot) const
{
    whyNot = "This file cannot be checked for this device.";
    return false;
}

// The out parameter is overwritten even when there is nothing to send, so a message left over from
// an earlier call cannot go out again.
void cbDevice::getAfterTransferMessage (int, juce::MidiMessage& out) const { out = SendPlan::noMessage(); }

void cbDevice::getAfterIdentifyMessage (const FirmwareVersionInfo&, juce::MidiMessage& out) const
{
    out = SendPlan::noMessage();
}

// Replaces all three values together, so that the id, version and system info describe the same
// unit. The id is not compared with supportedModels here.
void cbDevice::setConnectedDevice (juce::uint8 modelId, const FirmwareVersionInfo& version,
                                   const DeviceSystemInfo& systemInfo)
{
    connectedModelId = modelId;
    connectedVersion = version;
    connectedSystemInfo = systemInfo;
}

// An id the table lacks gives an empty string, which the text builders join into their sentences
// as it is.
juce::String cbDevice::modelName (int modelId)
{
    const auto* name = findDeviceModelName (modelId);
    return name != nullptr ? juce::String (name) : juce::String();
}

// Until setConnectedDevice is first called, this looks up id 0.
juce::String cbDevice::connectedModelName() const { return modelName (connectedModelId); }

//==============================================================================
bool cbDevice::isModelSupported (juce::uint8 modelId) const
{
    for (const auto& m : supportedModels)
        if (m.modelId == modelId)
            return true;
    return false;
}

// Keeps the ids in supportedModels unique: the first entry for an id wins, and a later one is
// dropped even when its other fields differ.
void cbDevice::addSupportedModel (const DeviceModelInfo& info)
{
    if (!isModelSupported (info.modelId))
        supportedModels.add (info);
}

// Appends without clearing the array or looking for duplicates, so the lists of several devices
// can be gathered into one; a model served by two of them then appears twice.
void cbDevice::appendSupportedModels (juce::Array<DeviceModelInfo>& out) const { out.addArray (supportedModels); }

// Registering an id again keeps its entry and its current count. Ids must stay unique because
// countFunctions raises each matching entry, while getFunctionCount returns just the first.
void cbDevice::addCountedFunction (juce::uint8 functionId)
{
    for (const auto& c : countedFunctions)
        if (c.functionId == functionId)
            return;
    countedFunctions.add ({functionId, 0});
}

void cbDevice::resetFunctionCounts()
{
    for (auto& c : countedFunctions)
        c.count = 0;
}

void cbDevice::countFunctions (const juce::MemoryBlock& blob)
{
    // Starting from zero makes the counts describe this blob alone; without it a second file would
    // add to the first.
    resetFunctionCounts();
    SysExBlobReader::forEachMessage (blob.getData(), blob.getSize(), SysExBlobReader::anyMakerModel,
                                     [this] (const juce::uint8* message, size_t length)
                                     {
                                         // The function id is read at index 5, so a message needs
                                         // at least six bytes; a shorter one is passed over.
                                         if (length <= 5)
                                             return;
                                         // Unregistered ids are ignored. With ids 10 and 11
                                         // registered, messages carrying 10, 10 and 12 leave
                                         // counts of 2 and 0.
                                         for (auto& c : countedFunctions)
                                             if (c.functionId == message[5])
                                                 ++c.count;
                                     });
}

int cbDevice::getFunctionCount (juce::uint8 functionId) const
{
    for (const auto& c : countedFunctions)
        if (c.functionId == functionId)
            return c.count;
    // Here -1 means the id was never registered, while 0 means it was registered but not seen in
    // the last blob.
    return -1;
}

//==============================================================================
bool cbDevice::sendCompleteText (juce::String& text) const
{
    // The kind comes from fileKind and not from an argument, so detecting another file before this
    // call changes the text.
    const auto name = connectedModelName();
    juce::String rest;
    switch (fileKind)
    {
        case toolFilePreset:
            rest = "Your preset has been sent to the edit buffer of the " + name + ".\n\n" +
                   "If you wish to store the preset, please do so before continuing.";
            break;
        case toolFilePresetBank:
            rest = "The bank has been sent to the " + name + ".";
            break;
        case toolFileAllPresetBanks:
            rest = "All banks have been sent to the " + name + ".";
            break;
        case toolFileFactoryBanks:
            rest = "All factory banks have been sent to the " + name + ".";
            break;
        case toolFileCab:
            rest = "The cab IR has been sent to the " + name + ".";
            break;
        case toolFileCabBank:
        case toolFileAllCabBanks:
            rest = "The cab bank has been sent to the " + name + ".";
            break;
        case toolFileSystem:
        case toolFileRebootKind:
        case toolFileFirmware60:
        case toolFileFirmware71:
            rest = "Please reboot the " + name + ".";
            break;
        case toolFileFootController:
            rest = "Please reboot the connected foot-controller.";
            break;
        // A kind without a case returns false with the text emptied, so no earlier message is left
        // in it. toolFileFirmware ends up here; firmwareCompleteText has wording for it.
        default:
            text = {};
            return false;
    }
    text = "Transfer complete!\n" + rest;
    return true;
}

bool cbDevice::sendCancelledText (juce::String& text) const
{
    const auto name = connectedModelName();
    const juce::String head = "Transfer cancelled!";
    switch (fileKind)
    {
        // One preset or cab gets the headline alone. The bank kinds below add a note, because the
        // items sent before the stop have already replaced old ones.
        case toolFilePreset:
        case toolFileCab:
            text = head;
            return true;
        case toolFilePresetBank:
        case toolFileAllPresetBanks:
        case toolFileFactoryBanks:
            text = head + "\n" + "Note that some of the presets have been overwritten.";
            return true;
        case toolFileCabBank:
        case toolFileAllCabBanks:
            text = head + "\n" + "Note that some of the cab IRs have been overwritten";
            return true;
        case toolFileSystem:
            text = head + "\n" + "Reboot the " + name + " before attempting another system restore.";
            return true;
        case toolFileFootController:
            text = head + "\n" + "Please reboot the connected foot-controller before attempting another update.";
            return true;
        case toolFileFirmware:
        case toolFileRebootKind:
        case toolFileFlexiCab:
        case toolFileFirmware60:
        case toolFileFirmware71:
            text = head + "\n" + "Reboot the " + name + " before attempting another update.";
            return true;
        default:
            text = {};
            return false;
    }
}

void cbDevice::firmwareCompleteText (juce::String& text) const
{
    const auto name = connectedModelName();
    // The first literal is wrapped in a String because two plain literals cannot be joined with +.
    const juce::String head = juce::String ("IMPORTANT!\n\n") + "The transfer is complete but the " + name;
    // The two texts differ in what the user waits for: a message that appears, or one that
    // disappears. The else branch takes any other kind, so unlike the two methods above this one
    // always yields a text.
    if (fileKind == toolFileFirmware || fileKind == toolFileFirmware60 || fileKind == toolFileFirmware71)
        text = head + " needs time to process and program the new firmware.\n\n" + "Please watch the screen of your " +
               name + " for the \"UPDATE COMPLETE\" message with further instructions.";
    else
        text = head + " needs time to process and program the new firmware.\n\n" + "Please watch the screen of your " +
               name + " and wait until the \"Programming...\" message disappears before rebooting.";
}

void cbDevice::getStatusText (juce::String& text, juce::uint32 code) const
{
    // The status code is the index, so the order is fixed: 0 gives "Success" and 19 gives "Bad
    // image checksum". An entry inserted before the end would shift the meaning of the codes after
    // it.
    static const char* const texts[] = {"Success",
                                        "Bad checksum",
                                        "Wrong sysex id",
                                        "Wrong Model Number",
                                        "Bad Argument",
                                        "Message not recognized",
                                        "Invalid effect id",
                                        "Invalid parameter id",
                                        "Effect not in use",
                                        "No Modifiers left",
                                        "Wrong count",
                                        "Effect not routable",
                                        "Bad grid position",
                                        "DSP Overload",
                                        "Function failed",
                                        "Invalid patch number",
                                        "Illegal message",
                                        "Bad message length",
                                        "Image size incorrect",
                                        "Bad image checksum",
                                        "Not ready for firmware update",
                                        "Buffer overrun",
                                        "Invalid cab number",
                                        "Invalid modifier id",
                                        "Invalid bank number",
                                        "Firmware already current",
                                        "Command not supported",
                                        "Null data",
                                        "Flash write failed",
                                        "IR Capture busy",
                                        "This firmware is not compatible with your unit. It was not installed."};
    // The 31 entries cover codes 0 to 30; from 31 on the numbered fallback is used. The code is
    // unsigned, so an upper bound is enough.
    if (code < static_cast<juce::uint32> (std::size (texts)))
        text = texts[code];
    else
        text = juce::String::formatted ("Unkown error %d", static_cast<int> (code));
}
