/*
 * Passes calls to the MidiProcessing object, adding logic of its own in two places. Cancelling
 * also asks for a purge, and the port name query picks its source by whether the link is paused or
 * open. Sender calls go through the link's own sender object.
 */
#include "device/comm/MidiProcessingLink.h"

#include "link/transport/MidiProcessing.h"

bool MidiProcessingLink::arePortsOpen() const { return link.arePortsOpen(); }

bool MidiProcessingLink::isPaused() const { return link.isPaused(); }

double MidiProcessingLink::getSenderProgress() const { return link.getSender().getProgress(); }

bool MidiProcessingLink::postTransaction (SysExTransaction* transaction) { return link.postTransaction (transaction); }

void MidiProcessingLink::cancelTransactions (const juce::Array<SysExTransaction*>& transactions)
{
    // Purged at once rather than when the link reaches them behind a slow request.
    link.cancelTransactions (transactions);
    link.requestPurge();
}

// Repacks the panels' list and hands it to the juce::Array overload, so a panel's cancellation
// ends in the same purge.
void MidiProcessingLink::cancelTransactions (const std::vector<SysExTransaction*>& transactions)
{
    juce::Array<SysExTransaction*> list;
    list.addArray (transactions.data(), static_cast<int> (transactions.size()));
    cancelTransactions (list);
}

void MidiProcessingLink::requestPurge() { link.requestPurge(); }

int MidiProcessingLink::getSenderState() const { return link.getSender().getState(); }

bool MidiProcessingLink::startSender (const juce::MemoryBlock& blob, int modelFilter, juce::uint32 intervalMs)
{
    return link.getSender().loadAndStart (blob.getData(), blob.getSize(), modelFilter, intervalMs);
}

void MidiProcessingLink::getPortNamesInUse (juce::String& inputName, juce::String& outputName) const
{
    // Clearing first means a direction that is not open comes back as an empty name, not as the
    // caller's old text.
    inputName.clear();
    outputName.clear();

    // A link that is paused and closed is asked for its paused port names; otherwise each
    // direction is asked separately, and only while it is open.
    if (link.isPausedAndClosed())
    {
        link.getPausedPortName (true, inputName);
        link.getPausedPortName (false, outputName);
        return;
    }
    if (link.isInputOpen())
        link.getInputPortName (true, inputName);
    if (link.isOutputOpen())
        link.getOutputPortName (true, outputName);
}

int MidiProcessingLink::getNumWaitingRequests() const { return link.getNumQueuedTransactions(); }
