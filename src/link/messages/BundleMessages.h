#pragma once

#include "link/messages/PresetDumpMessages.h"

#include <memory>
#include <vector>

/** Dumps of a bundle (a preset with its cabinets), each as its raw messages. */
using DumpList = std::vector<std::unique_ptr<juce::MemoryBlock>>;

/** Reads a completed 0x46 request: the bundle header's two values go to `header` (even when a
    later reply fails); each preset (0x77) or cabinet (0x7A) header starts a new dump, and its
    data and footer messages are appended to it byte for byte. True when every reply fits. */
bool readBundleReplies (const SysExTransaction& transaction, std::array<juce::uint8, 2>& header, DumpList& dumps);

/** Reads a bundle from a file image: the messages of the model, each ending at its own F7
    (bytes between messages are not part of any dump). False, with the list left empty,
    when a message does not fit or the blob holds no dump. */
bool parseBundleBlob (const juce::MemoryBlock& blob, int modelId, std::array<juce::uint8, 2>& header, DumpList& dumps);
