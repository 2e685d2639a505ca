#pragma once

#include "link/messages/DeviceCommand.h"

/** The device's message-kind table: every action code of a function-1 command, its name
    and how the debug dialog prints the reply's data. The rows are the link's action
    vocabulary, so the codes the editors send and the names shown here never drift apart. */
class MessageKindTable
{
public:
    /** How a reply's data is printed. */
    enum ReplyKind : juce::uint16
    {
        floatReply = 1,
        intReply = 2,
        tempoReply = 3, // printed as bytes
        stringReply = 4,
        recordReply = 5,
        noReplyKind = 0xFFFF // printed as bytes
    };

    struct Row
    {
        juce::int32 code = -1;
        juce::uint16 replyKind = noReplyKind;
        const char* name = nullptr;
    };

    /** Rows before the terminating one. */
    static int getNumRows() noexcept;

    /** A row by index; the terminating row (code -1, no name) for an index out of range. */
    static Row getRow (int index) noexcept;

    /** The row index of an action code, -1 when it has none. */
    static int find (int code) noexcept;

    MessageKindTable() = delete;
};
