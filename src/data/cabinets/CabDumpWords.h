#pragma once

#include "link/messages/PresetDumpMessages.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <functional>

/** One message of a cabinet word dump, as its reader understood it. */
struct CabDumpPiece
{
    enum class Kind
    {
        header,
        data,
        footer,
        foreign
    };

    Kind kind = Kind::foreign;
    juce::uint64 announcedWords = 0; // header
    WordChunk chunk;                 // data
    bool chunkRead = true;           // data: false when the message could not be read
    juce::uint32 check = 0;          // footer
};

/** Sorts one message of a dump into header, data, footer or foreign, reading its fields. */
using CabDumpPieceReader = std::function<CabDumpPiece (const juce::MidiMessage&)>;

/** Collects the words of a cabinet dump blob: at most one header, data messages, at most
    one footer whose XOR must match the words before it (and the header's count when there
    was a header). False, leaving `words` empty, for a message cut short or with a wrong
    checksum, a foreign message, anything after the footer, or no words at all. */
bool collectCabDumpWords (const juce::MemoryBlock& blob, const CabDumpPieceReader& readPiece, juce::MemoryBlock& words);
