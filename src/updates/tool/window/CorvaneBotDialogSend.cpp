// CorvaneBotDialog in Send Mode: loading a file, planning and starting a transfer on the
// link's shared sender, following it on every tick, cancelling it.
#include "updates/tool/window/CorvaneBotDialog.h"

#include "link/transport/MidiProcessing.h"
#include "link/transport/SysExMultiMsgTimer.h"
#include "link/wire/SysExBlobReader.h"
#include "platform/Clock.h"
#include "platform/RegularFile.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"
#include "updates/tool/backup/ToolBackupSession.h"
#include "updates/tool/backup/cbBackupPanel.h"
#include "updates/tool/device/cbDevice.h"
#include "updates/tool/look/ToolProgressBar.h"

namespace cbDialogSend
{
// The timeout beginTransfer sets before it reads the plan's own entries; a plan entry with
// function id 0 replaces it.
constexpr juce::uint32 defaultSendTimeoutMs = 3000;
// The pause between messages when the skin has no delay slider or the slider is hidden.
constexpr juce::uint32 unbufferedIntervalMs = 1;

// Works across the wrap of the 32-bit clock: now 5 and then 4294967290 give 11. The absolute value
// covers a start stamped slightly after the tick's own time, as endOwnTransfer does: now 1000 and
// then 1003 give 3, where the plain unsigned difference would be about 4.29 billion and end the
// firmware wait at once.
juce::uint32 elapsedSince (juce::uint32 now, juce::uint32 then)
{
    return static_cast<juce::uint32> (std::abs (static_cast<juce::int32> (now - then)));
}

// The kinds after which the device gets time to install what it received: endOwnTransfer starts
// the firmware wait for these alone.
bool isFirmwareKind (ToolFileKind kind)
{
    return kind == toolFileFirmware || kind == toolFileRebootKind || kind == toolFileFlexiCab ||
           kind == toolFileFirmware60 || kind == toolFileFirmware71;
}
} // namespace cbDialogSend

const char* const CorvaneBotDialog::senderBusyText =
    "The editor is sending to the device.\nNothing was sent: please try again when it has finished.";
const char* const CorvaneBotDialog::noFileText =
    "No file is chosen yet: press Browse, or drop a .syx file on this window.";
const char* const CorvaneBotDialog::noFileManagerText =
    "The folder could not be shown: no file manager took it. It is:";
const char* const CorvaneBotDialog::noResponseText =
    "No response received.\nPlease ensure the device is connected and powered on, then try again.";

//==============================================================================
void CorvaneBotDialog::openFileToSend (const juce::String& path)
{
    // juce::File needs an absolute path, so an empty or relative one is dropped without a box, as
    // is a path that names no existing file.
    if (path.isEmpty() || !juce::File::isAbsolutePath (path))
        return;
    const juce::File file (path);
    if (!file.existsAsFile())
        return;
    // Nothing the device takes comes near this size: a larger file is not read at all.
    if (file.getSize() > maxSendFileBytes)
    {
        showBox (false, "The selected file is too large to be sent.");
        return;
    }
    juce::MemoryBlock bytes;
    // The limit is passed again because the file can grow between the size check and the read.
    // Exactly 67108864 bytes still pass, one more is refused.
    const auto read = RegularFile::read (file, bytes, maxSendFileBytes);
    if (read == RegularFile::ReadResult::tooLarge)
    {
        showBox (false, "The selected file is too large to be sent.");
        return;
    }
    if (read != RegularFile::ReadResult::ok)
    {
        showBox (false, "Unable to read the file:\n" + file.getFullPathName());
        return;
    }
    loadDataToSend (bytes, file.getFullPathName(), false);
}

// The one way in for data to send, from a file or from the firmware offer. It either replaces
// everything known about the loaded data or, on refusal, clears it, so that bytes, name, path and
// the firmware flag belong together. Outside Send Mode or without a device it does nothing.
void CorvaneBotDialog::loadDataToSend (const juce::MemoryBlock& bytes, const juce::String& path, bool firmware)
{
    if (!sendMode || device == nullptr)
        return;

    // Comes before the checks, which are calls on the same device object, so that they run with
    // the current selection and the latest replies.
    device->setConnectedDevice (selectedEntry.modelId, versionInfo, systemInfo);
    juce::String errorText;
    const auto kind = device->detectFileKind (bytes, errorText);

    // What the device cannot take is refused here, before Begin can offer it.
    juce::String whyNot;
    // The order matters: checkFileForSending comes last and runs only for a kind and size that
    // have passed, so whyNot stays empty when an earlier test refuses.
    const bool refused = kind == toolFileNone || kind == toolFileCabBankTooLarge || kind == toolFileOtherModel ||
                         static_cast<juce::int64> (bytes.getSize()) > maxSendFileBytes ||
                         !device->checkFileForSending (bytes, kind, whyNot);
    if (refused)
    {
        // The text from the detection goes first, then the reason from the check, then a general
        // sentence, so the box has a text even when the device gave none.
        if (errorText.isEmpty())
            errorText = whyNot.isNotEmpty()
                            ? whyNot
                            : "The selected file cannot be sent to the " + device->connectedModelName() + ".";
        // A refused file also drops what was loaded before. Begin then finds no data and shows
        // noFileText instead of sending the earlier file under a wrong impression.
        loadedData.reset();
        fileKind = kind;
        loadedPath.clear();
        loadedName.clear();
        firmwareReady = false;
        if (firmwareOffer != nullptr)
            firmwareOffer->clearFirmware();
        showBox (false, errorText);
        return;
    }

    loadedData = bytes;
    firmwareReady = firmware;
    fileKind = kind;
    if (firmware)
    {
        // Downloaded firmware has no file behind it: the offer supplies the name, and the path
        // stays empty.
        loadedName = firmwareOffer != nullptr ? firmwareOffer->getLoadedName() : selectedEntry.name + " firmware";
        loadedPath.clear();
    }
    else
    {
        // Another file replaces the downloaded firmware.
        if (firmwareOffer != nullptr)
            firmwareOffer->clearFirmware();
        const juce::File file (path);
        loadedPath = file.getFullPathName();
        loadedName = file.getFileName();
    }
    // Forgets how the previous transfer ended; otherwise sendProgress would go on showing that
    // outcome beside the newly loaded data.
    sendRun.clear();
    if (progressBar != nullptr)
        progressBar->show (0.0, true);
}

//==============================================================================
void CorvaneBotDialog::beginTransfer()
{
    // Begin serves both modes; in Receive Mode it leads to the backup panel.
    if (!sendMode)
        return beginBackup();
    if (device == nullptr || busy)
        return;
    if (loadedData.getSize() == 0)
        return showBox (false, noFileText);

    auto& sender = link.getSender();
    // The sender is shared with the editor's jobs: one of theirs running keeps it.
    if (SysExMultiMsgTimer::isBusy (sender.getState()))
    {
        showBox (true, senderBusyText);
        return;
    }

    SendPlan plan;
    // False ends the attempt before the sender has been touched, so there is nothing to undo here.
    if (!device->buildSendPlan (loadedName, loadedData, plan))
        return;
    // The dialogs of the plan ran a modal loop: the sender may have been taken meanwhile.
    if (SysExMultiMsgTimer::isBusy (sender.getState()))
    {
        showBox (true, senderBusyText);
        return;
    }

    // Goes out directly and not through the sender, so it is not among the messages the progress
    // bar counts.
    if (SendPlan::isRealMessage (plan.firstMessage))
        sendRequest (plan.firstMessage);

    // Both branches set the preamble, because the sender is shared: without the second one, a
    // preamble set for an earlier transfer could go out before this one. A negative pause becomes
    // 0.
    if (SendPlan::isRealMessage (plan.preamble))
        sender.setPreambleMessage (&plan.preamble, plan.preambleExpectsReply,
                                   static_cast<juce::uint32> (juce::jmax (0, plan.pauseAfterPreambleMs)));
    else
        sender.setPreambleMessage (nullptr, false, 0);

    // A plan may hold no data for the sender. The first message, if there was one, has gone out by
    // now, and busy stays false because there is no transfer to follow.
    if (plan.data.getSize() == 0)
        return;

    // Entries left by an earlier user of the shared sender must not mix with this plan's.
    sender.clearTimeoutEntries();
    sender.setDefaultTimeout (cbDialogSend::defaultSendTimeoutMs);
    for (const auto& entry : plan.timeouts)
    {
        // Function id 0 stands for the default, and the first entry for any other id wins. Entries
        // (0, 5000), (7, 800), (7, 900) give a default of 5000 ms and 800 ms for function 7.
        if (entry.functionId == 0)
            sender.setDefaultTimeout (entry.timeoutMs);
        else if (sender.findTimeoutEntry (entry.functionId) < 0)
            sender.addTimeoutEntry (entry.functionId, entry.timeoutMs);
    }
    // Without acknowledgement every message counts as done once sent.
    sender.setNoReplyMode (!(device->needsInputPort() && plan.acknowledges));

    // The filter follows the model that answered the version query, not the one selected in the
    // list.
    const int modelFilter = versionKnown ? versionInfo.modelId : DeviceModelInfo::noModel;
    // The slider counts only while visible. Its value is cut to whole milliseconds, so 12.7
    // becomes 12, and a negative one becomes 0.
    const auto interval = sliderBufDelay != nullptr && sliderBufDelay->isVisible()
                              ? static_cast<juce::uint32> (juce::jmax (0.0, sliderBufDelay->getValue()))
                              : cbDialogSend::unbufferedIntervalMs;

    // On failure neither ownTransfer nor busy has been set, so the next tick does not take the
    // sender's state for ours.
    if (!sender.loadAndStart (plan.data.getData(), plan.data.getSize(), modelFilter, interval))
    {
        showBox (true, senderBusyText);
        return;
    }
    // The bar counts the messages the sender will post: those the model filter lets through.
    int planned = 0;
    // Must use the same data and filter as loadAndStart, or the bar would not match the sender's
    // count. With ten messages of which eight pass the filter, planned is 8.
    SysExBlobReader::forEachMessage (plan.data.getData(), plan.data.getSize(), modelFilter,
                                     [&planned] (const juce::uint8*, size_t) { ++planned; });
    sendRun.start (planned);
    // From here sendStatusStep follows the sender, and cancelCurrentTransfer may stop it.
    ownTransfer = true;
    busy = true;
}

// Only asks for the stop. Busy and ownTransfer keep their values until sendStatusStep sees the
// sender's new state and endOwnTransfer clears them.
void CorvaneBotDialog::cancelCurrentTransfer()
{
    if (device == nullptr)
        return;
    if (sendMode)
    {
        // Only a transfer of the tool's own: an editor job's is not ours to stop.
        if (ownTransfer)
            link.getSender().cancel();
    }
    else if (backupSession != nullptr)
        backupSession->cancel();
}

void CorvaneBotDialog::cancelTransfer (int row)
{
    // One transfer runs at a time, so the row makes no difference.
    juce::ignoreUnused (row);
    cancelCurrentTransfer();
}

//==============================================================================
void CorvaneBotDialog::sendStatusStep (juce::uint32 now)
{
    // Collects at most one text per tick: that of a transfer that has just ended, or else that of
    // a firmware wait that is over.
    juce::String text;
    if (ownTransfer)
    {
        const int state = link.getSender().getState();
        // Taken before the run is ended, so that the bar stops at the last count.
        sendRun.setDone (link.getSender().getMessagesSent());
        if (SysExMultiMsgTimer::isBusy (state))
            busy = true;
        else
        {
            text = endOwnTransfer (state);
            sendRun.end (text);
        }
    }

    // A wait of 8000 ms begun at 20000 ends on the first tick at 28000 or later. With a wait time
    // of 0 it can end in the tick that started it.
    if (firmwareWait && device != nullptr &&
        cbDialogSend::elapsedSince (now, firmwareWaitStart) >=
            static_cast<juce::uint32> (juce::jmax (0, device->getFirmwareWaitTime())))
    {
        firmwareWait = false;
        // When a transfer ended in this same tick, its text is kept and the wait ends without one
        // of its own.
        if (text.isEmpty())
        {
            device->firmwareCompleteText (text);
            sendRun.end (text);
        }
    }

    if (text.isNotEmpty())
        showMessage (text);
}

// Expects a sender that is no longer busy. It picks the text for the final state, then frees the
// sender and the dialog for the next transfer. An empty result means there is nothing to tell the
// user.
juce::String CorvaneBotDialog::endOwnTransfer (int state)
{
    auto& sender = link.getSender();
    juce::String text;
    switch (state)
    {
        case SysExMultiMsgTimer::cancelled:
            // The device may decline to give a text by returning false; whatever it wrote is then
            // discarded.
            if (device != nullptr && !device->sendCancelledText (text))
                text.clear();
            break;
        case SysExMultiMsgTimer::done:
            // The transfer is over but the device is still at work: busy goes false below, while
            // firmwareWait keeps "Please wait..." on the bar until sendStatusStep ends it.
            if (cbDialogSend::isFirmwareKind (fileKind))
            {
                firmwareWait = true;
                firmwareWaitStart = Clock::nowMs();
            }
            if (device != nullptr && !device->sendCompleteText (text))
                text.clear();
            break;
        case SysExMultiMsgTimer::errorStatus:
        {
            juce::String status;
            if (device != nullptr)
                device->getStatusText (status, sender.getErrorResult());
            text = "The connected device returned the following error status:\n" + status;
            break;
        }
        case SysExMultiMsgTimer::outputClosed:
        {
            juce::String note;
            if (device != nullptr)
                device->sendCancelledText (note);
            text = "The MIDI output port has closed." + (note.isNotEmpty() ? "\n" + note : juce::String());
            break;
        }
        case SysExMultiMsgTimer::timedOut:
            // Stops the sender before its state is reset below.
            sender.cancel();
            text = noResponseText;
            break;
        case SysExMultiMsgTimer::nothingAccepted:
            text = "Nothing was sent: the file holds no message for the " +
                   (device != nullptr ? device->connectedModelName() : juce::String ("device")) + ".";
            break;
        default:
            break;
    }

    // Stays after the switch, which still reads the error result from the sender.
    sender.resetState();
    ownTransfer = false;
    busy = false;
    if (device != nullptr)
    {
        juce::MidiMessage after;
        // Asked after every outcome, a cancelled or timed out transfer included; the device
        // decides by the file kind whether a message follows.
        device->getAfterTransferMessage (fileKind, after);
        if (SendPlan::isRealMessage (after))
            sendRequest (after);
    }
    return text;
}

//==============================================================================
void CorvaneBotDialog::browse()
{
    auto folder = getWorkFolder (sendMode);
    auto& ui = UiServices::get();
    if (sendMode)
    {
        const auto chosen = ui.chooseFileToOpen ("Select a file", folder, "*.syx");
        // A cancelled chooser returns an empty File, which leaves the folder as it was.
        if (chosen != juce::File() && chosen.existsAsFile())
        {
            folder = chosen.getParentDirectory();
            openFileToSend (chosen.getFullPathName());
        }
    }
    else
    {
        const auto chosen = ui.chooseFolder ("Choose save location", folder);
        if (chosen != juce::File())
            folder = chosen;
    }
    // Runs after a cancelled chooser too, and then stores the same folder again. In Send Mode the
    // folder of a chosen file is remembered even if the file is refused.
    setWorkFolder (sendMode, folder);
}

void CorvaneBotDialog::showFileOrFolder()
{
    const auto folder = getWorkFolder (sendMode);
    // Without a file manager to show it, the folder is named instead.
    const auto reveal = [this] (const juce::File& target)
    {
        // A target that is a file is named by its parent, since the message speaks of the folder.
        if (!Shell::get().revealFile (target))
            showBox (true, juce::String (noFileManagerText) + "\n" +
                               (target.isDirectory() ? target : target.getParentDirectory()).getFullPathName());
    };
    if (!sendMode)
    {
        if (folder.isDirectory())
            reveal (folder);
        return;
    }
    // Must come before the path is looked at: firmware leaves loadedPath empty, and the work
    // folder would be shown as if the firmware were in it.
    if (firmwareReady)
    {
        showBox (false, "The downloaded firmware file is contained in Corvane-Bot memory. It is not written to disk.");
        return;
    }
    const juce::File target (loadedPath.isNotEmpty() ? juce::File (loadedPath) : folder);
    if (target.exists())
        reveal (target);
}

//==============================================================================
ToolBackupSession* CorvaneBotDialog::getBackupSession()
{
    if (device == nullptr)
        return nullptr;
    // A session works on the device it was made with, so another selected device gets a new one.
    // The old session and its outcome go with the replacement.
    if (backupSession == nullptr || backupSessionDevice != device)
    {
        // The session's callback can arrive when the window is gone; the safe pointer then reads
        // as null and the text is dropped.
        const juce::Component::SafePointer<CorvaneBotDialog> safeThis (this);
        backupSession = std::make_unique<ToolBackupSession> (&link, *device,
                                                             [safeThis] (const juce::String& text, bool warning)
                                                             {
                                                                 if (safeThis == nullptr)
                                                                     return;
                                                                 if (warning)
                                                                     safeThis->showBox (true, text);
                                                                 else
                                                                     safeThis->showMessage (text);
                                                             });
        backupSessionDevice = device;
    }
    return backupSession.get();
}

// Only prepares and shows the device's panel. Busy is not set here: receiveStep derives it from
// the session once a backup runs.
void CorvaneBotDialog::beginBackup()
{
    if (device == nullptr || busy)
        return;
    closePanels();
    device->setConnectedDevice (selectedEntry.modelId, versionInfo, systemInfo);
    auto* panel = device->getBackupPanel();
    // A device without a backup panel ends the attempt, with the other panels already closed.
    if (panel == nullptr)
        return;
    panel->setDeviceInfo (versionInfo, systemInfo);
    backupPanel = panel;
    showPanel (*panel);
}

void CorvaneBotDialog::receiveStep (juce::uint32 now)
{
    juce::ignoreUnused (now);
    if (backupSession != nullptr)
        backupSession->receiveStep();
    // Read after the step, so a backup that ends in this step frees the window in the same tick.
    busy = backupSession != nullptr && backupSession->isBusy();
}

void CorvaneBotDialog::receiveProgress (juce::String& text, double& value) const
{
    text.clear();
    value = 0.0;
    if (backupSession == nullptr)
        return;
    // While it runs: the item and the share done; once ended: how it ended, the bar left where it got.
    text = busy ? backupSession->getProgressText() : backupSession->getOutcome();
    value = backupSession->getProgress();
}

// The first state that applies wins: a running transfer, the firmware wait, the last outcome, then
// the hint that no file is loaded. The hint needs an open output and a device.
void CorvaneBotDialog::sendProgress (juce::String& text, double& value, bool& showPercent)
{
    text.clear();
    value = 0.0;
    showPercent = true;
    if (busy)
    {
        text = "Transferring sysex...";
        // Read now: the sender posts between ticks.
        if (ownTransfer)
            sendRun.setDone (link.getSender().getMessagesSent());
        value = sendRun.getFraction();
    }
    else if (firmwareWait)
    {
        // The wait has no measurable share, so the bar is full and the percentage is hidden.
        text = "Please wait...";
        value = 1.0;
        showPercent = false;
    }
    else if (sendRun.getOutcome().isNotEmpty())
    {
        // Ended: how it ended, the bar left where it got.
        text = sendRun.getOutcome();
        value = sendRun.getFraction();
    }
    else if (loadedData.isEmpty() && outputOpenInTick && device != nullptr)
        text = noFileText;
}

// Each mode keeps its own outcome, so switching modes changes the answer. In Receive Mode it is
// empty until a session exists.
juce::String CorvaneBotDialog::shownOutcome() const
{
    if (busy)
        return {};
    if (sendMode)
        return sendRun.getOutcome();
    return backupSession != nullptr ? backupSession->getOutcome() : juce::String();
}
