#pragma once

#include "link/transport/SysExTransaction.h"
#include "link/wire/SysExFraming.h"

/** Decides whether a received message answers the outstanding request, and for transfers
    whose first reply announces their length, sets how many replies the request needs.
    The link calls it for one message at a time, under its outstanding-request lock. */

/** The third generation (the maker's messages of model 16 and up). */
bool matchReplyGen3 (SysExTransaction* request, const juce::MidiMessage& message);

/** The older generation. `modelId` is the connected model, which sizes bundle transfers. */
bool matchReplyGen2 (SysExTransaction* request, const juce::MidiMessage& message, int modelId = getCurrentModelId());

/** Picks the matcher by the message's header and model byte. */
bool matchReply (SysExTransaction* request, const juce::MidiMessage& message, int modelId = getCurrentModelId());
