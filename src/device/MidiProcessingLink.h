/*
 * Adapts a MidiProcessing object to the ComponentLink interface. It keeps a plain reference, so
 * that object must outlive every adapter built on it.
 */
#pragma once

#include "device/ComponentLink.h"

class MidiProcessing;

/** Panels' requests go through the process-wide link. */
class MidiProcessingLink final : public ComponentLink
{
public:
    explicit MidiProcessingLink (MidiProcessing& link) noexcept : midi (link) {}

    bool postTransaction (SysExTransaction* transaction) override;
    void cancelTransactions (const std::vector<SysExTransaction*>& transactions) override;

private:
    MidiProcessing& midi;
};
