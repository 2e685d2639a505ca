/*
 * Forwards posts and cancellations unchanged to one MidiProcessing object, repacking the list of
 * requests to cancel into the juce::Array that object takes.
 */
#include "device/MidiProcessingLink.h"

#include "link/MidiProcessing.h"

bool MidiProcessingLink::postTransaction (SysExTransaction* transaction) { return midi.postTransaction (transaction); }

void MidiProcessingLink::cancelTransactions (const std::vector<SysExTransaction*>& transactions)
{
    juce::Array<SysExTransaction*> list;
    list.addArray (transactions.data(), static_cast<int> (transactions.size()));
    midi.cancelTransactions (list);
}
