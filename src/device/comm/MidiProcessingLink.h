/*
 * Declares one adapter that serves two interfaces over the same MidiProcessing object, so requests
 * from the device manager and from panels end up in one link. It owns nothing and adds no state of
 * its own.
 */
#pragma once

#include "device/comm/ComponentLink.h"
#include "device/manager/DeviceManagerInterfaces.h"

class MidiProcessing;

/** The device manager's and the panels' view of the link thread. */
class MidiProcessingLink final : public ManagerLink, public ComponentLink
{
public:
    explicit MidiProcessingLink (MidiProcessing& processing) noexcept
        : link (processing)
    {
    }

    bool arePortsOpen() const override;
    bool isPaused() const override;
    double getSenderProgress() const override;
    bool postTransaction (SysExTransaction* transaction) override;
    /* The two cancel overloads differ only in container; this one comes from ManagerLink, the next
       from ComponentLink. */
    void cancelTransactions (const juce::Array<SysExTransaction*>& transactions) override;
    void cancelTransactions (const std::vector<SysExTransaction*>& transactions) override;
    int getNumWaitingRequests() const override;
    void requestPurge() override;
    void getPortNamesInUse (juce::String& inputName, juce::String& outputName) const override;
    int getSenderState() const override;
    bool startSender (const juce::MemoryBlock& blob, int modelFilter, juce::uint32 intervalMs) override;

private:
    /* Borrowed, so the link must outlive this object. */
    MidiProcessing& link;
};
