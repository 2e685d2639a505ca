// Which incoming message answers which outstanding request, and the counts transfers announce.

#include "LinkTestHelpers.h"
#include "link/transport/ReplyMatching.h"

#include <gtest/gtest.h>

#include <optional>

using namespace linktest;

namespace
{
// Low seven bits go first: 300 becomes 2C 02. The high part is not masked, so value must lie in 0
// to 16383 for both bytes to stay below 0x80.
Bytes septets (int value) { return {static_cast<juce::uint8> (value & 0x7F), static_cast<juce::uint8> (value >> 7)}; }

// A command (function 1) without data, framed by hand; a GET of parameter 0 unless told otherwise.
Bytes command (juce::uint8 model, int effect, int parameter = 0, int action = 13, int status = 0)
{
    // The fifth field is the number of data bytes before packing: 0 here, 40 in valueReply.
    return frame (model, 0x01,
                  concat ({septets (effect), septets (parameter), septets (action), septets (status), septets (0)}));
}

// A value reply: the value record (parameter id, float, text) packed 8-to-7 by hand.
Bytes valueReply (int effect, int parameter, int action)
{
    // 40 data bytes: the 16-bit parameter id, two spare bytes, the float 0.5, 32 bytes of text.
    std::vector<juce::uint8> data (40, 0);
    data[0] = static_cast<juce::uint8> (parameter & 0xFF);
    data[1] = static_cast<juce::uint8> (parameter >> 8);
    // The float fills bytes 4 to 7, lowest byte first. 0.5 is 0x3F000000, so just its top byte is
    // not zero.
    data[7] = 0x3F;
    Bytes packed;
    // Pending bits sit at the low end and count says how many there are. It peaks at 14 (six left
    // over plus a new byte), so the shifts push nothing but already emitted bits out at the top.
    juce::uint32 bits = 0;
    int count = 0;
    for (auto byte : data)
    {
        bits = (bits << 8) | byte;
        count += 8;
        // A loop rather than an if: the seventh byte finds six bits waiting and yields two
        // septets.
        while (count >= 7)
        {
            count -= 7;
            packed.push_back (static_cast<juce::uint8> ((bits >> count) & 0x7F));
        }
    }
    // 40 bytes are 320 bits: 45 full septets and 5 bits over. Those 5 move up by 2 to fill the
    // last septet from the top, which makes 46 packed bytes.
    if (count > 0)
        packed.push_back (static_cast<juce::uint8> ((bits << (7 - count)) & 0x7F));
    return frame (
        21, 0x01,
        concat ({septets (effect), septets (parameter), septets (action), septets (0), septets (40), packed}));
}

Bytes withBadChecksum (Bytes b)
{
    // The checksum is the last byte but one, just before F7. Flipping its lowest bit makes it
    // wrong yet keeps it below 0x80. b is a copy, so the caller's frame is unchanged.
    b[b.size() - 2] ^= 0x01;
    return b;
}

struct MatchCase
{
    const char* name;
    std::optional<Bytes> request; // none: nothing outstanding
    Bytes incoming;
    bool accepted;
    int expectedCount; // after the match; every request starts at 1
};

void runCases (const std::vector<MatchCase>& cases, int model)
{
    for (const auto& c : cases)
    {
        // A new request for each row keeps a count set by one header from leaking into the next.
        // It stays null when the row has none, and matchReply has to refuse that.
        std::unique_ptr<SysExTransaction> request;
        if (c.request)
        {
            request = std::make_unique<SysExTransaction> (toMessage (*c.request));
            // Starting at 1 makes a changed count visible, also after a refusal: a matcher that
            // stored the count before deciding would fail here.
            request->setExpectedReplyCount (1);
        }
        EXPECT_EQ (matchReply (request.get(), toMessage (c.incoming), model), c.accepted) << c.name;
        if (request)
        {
            EXPECT_EQ (request->getExpectedReplyCount(), c.expectedCount) << c.name;
        }
    }
}
} // namespace

TEST (ReplyMatching, ThirdGeneration)
{
    // Announced counts include header and footer. The preset length 00 10 00 is 0x10 << 7 = 2048
    // and gives 4, 2049 gives 5 and 0 gives 2, which fits one data message per started 1024 words.
    // The cabinet length 68 07 is 104 + 7 * 128 = 1000 and gives 6, and 256 gives 3, which fits
    // one per started 256 words. A stray header must be refused before its count is stored, or the
    // request would wait for messages that do not come.
    const std::vector<MatchCase> cases = {
        {"command, same effect", command (21, 300), command (21, 300), true, 1},
        {"command, other effect", command (21, 300), command (21, 301), false, 1},
        {"command against a version request", frame (21, 0x08), command (21, 300), false, 1},
        {"version", frame (21, 0x08), frame (21, 0x08, {1, 2, 3}), true, 1},
        {"system information", frame (21, 0x47), frame (21, 0x47, {1, 0}), true, 1},
        {"status naming the request", frame (21, 0x08), frame (21, 0x64, {0x08, 0}), true, 1},
        {"status naming another function", frame (21, 0x08), frame (21, 0x64, {0x47, 0}), false, 1},
        {"status of 7 bytes", frame (21, 0x08), {0xF0, 0, 0x5E, 0x21, 21, 0x64, 0x08}, false, 1},
        {"preset header, 2048 words", frame (21, 0x03, {0, 0, 0}), frame (21, 0x77, {0, 0, 0x00, 0x10, 0x00}), true, 4},
        {"preset header, 2049 words", frame (21, 0x03, {0, 0, 0}), frame (21, 0x77, {0, 0, 0x01, 0x10, 0x00}), true, 5},
        {"preset header, 0 words", frame (21, 0x03, {0, 0, 0}), frame (21, 0x77, {0, 0, 0, 0, 0}), true, 2},
        {"preset data", frame (21, 0x03, {0, 0, 0}), frame (21, 0x78, {0, 0}), true, 1},
        {"stray preset header leaves another request alone", frame (21, 0x08),
         frame (21, 0x77, {0, 0, 0x00, 0x10, 0x00}), false, 1},
        {"transfer start", frame (21, 0x43), frame (21, 0x51, {0x00, 0x10, 0x00}), true, 4},
        {"stray transfer start leaves a version request alone", frame (21, 0x08), frame (21, 0x51, {0x00, 0x10, 0x00}),
         false, 1},
        {"transfer data", frame (21, 0x43), frame (21, 0x52, {1}), true, 1},
        {"image header", frame (21, 0x1A, {0, 0, 0}), frame (21, 0x5A, {0, 0, 0, 0x00, 0x04, 0x00}), true, 4},
        {"image header of 11 bytes", frame (21, 0x40), frame (21, 0x5A, {0, 0, 0}), true, 2},
        {"0x67 header", frame (21, 0x40), frame (21, 0x67, {0, 0x00, 0x04}), true, 4},
        {"0x67 against a cabinet request", frame (21, 0x19, {0, 0}), frame (21, 0x67, {0, 0, 4}), false, 1},
        {"block header, 300 values", frame (21, 0x1F, {58, 0}), frame (21, 0x74, {58, 0, 0x2C, 0x02}), true, 4},
        {"block end", frame (21, 0x1F, {58, 0}), frame (21, 0x76), true, 1},
        {"cabinet header, 1000 words", frame (21, 0x19, {1, 0}), frame (21, 0x7A, {1, 0, 0x68, 0x07}), true, 6},
        {"cabinet header for 0x44, 256 words", frame (21, 0x44), frame (21, 0x7A, {1, 0, 0x00, 0x02}), true, 3},
        {"cabinet data", frame (21, 0x40), frame (21, 0x7B, {0, 0}), true, 1},
        {"bad checksum", frame (21, 0x08), withBadChecksum (frame (21, 0x08, {1})), false, 1},
        {"bad checksum is ignored for 0x02 (never a reply here)", frame (21, 0x02), withBadChecksum (frame (21, 0x02)),
         false, 1},
        {"unknown function", frame (21, 0x30), frame (21, 0x30), false, 1},
        {"no request outstanding", std::nullopt, frame (21, 0x08, {1}), false, 0},
        {"five bytes", frame (21, 0x08), {0xF0, 0, 0x5E, 0x21, 21}, false, 1},
    };
    runCases (cases, 21);
}

TEST (ReplyMatching, CommandRepliesNameTheirBlockParameterAndAction)
{
    // allValues is a parameter id that asks for the whole block: 16001 is sent as 01 7D, still
    // within the 14 bits of a two-septet field. Its answers name ordinary parameters under the
    // action updateUi.
    constexpr int amp = 58, knob = 12, updateUi = 23, allValues = 16001, set = 1, get = 13;
    const auto getKnob = command (21, amp, knob, get);
    const auto allOfAmp = command (21, amp, allValues, updateUi);

    // For a single parameter, effect, parameter and action must all equal the request's. For
    // allValues the parameter is free, but effect and action still have to fit. Ids are compared
    // in full: 2022 is 66 0F and 1894 is 66 0E, equal in the low septet alone. The two short
    // messages stop before the action field, and are refused on either side of the match.
    const std::vector<MatchCase> cases = {
        {"value of the asked parameter", getKnob, valueReply (amp, knob, get), true, 1},
        {"error reply of the asked parameter", getKnob, command (21, amp, knob, get, 3), true, 1},
        {"value of another parameter of the block", getKnob, valueReply (amp, knob + 1, get), false, 1},
        {"value of the same parameter of another block", getKnob, valueReply (amp + 1, knob, get), false, 1},
        {"an answer of all values naming the asked parameter", getKnob, valueReply (amp, knob, updateUi), false, 1},
        {"an answer of all values naming another parameter", getKnob, valueReply (amp, 0, updateUi), false, 1},
        {"an answer of all values against a set", command (21, amp, knob, set), valueReply (amp, knob, updateUi), false,
         1},
        {"an answer of all values against a change-counter query", command (21, amp, 2022, get),
         valueReply (amp, 1, updateUi), false, 1},
        {"a set answered", command (21, amp, knob, set), valueReply (amp, knob, set), true, 1},
        {"all values: the first parameter", allOfAmp, valueReply (amp, 0, updateUi), true, 1},
        {"all values: any parameter of the block", allOfAmp, valueReply (amp, 37, updateUi), true, 1},
        {"all values: refused for the block", allOfAmp, command (21, amp, allValues, updateUi, 5), true, 1},
        {"all values: another block's answer", allOfAmp, valueReply (amp + 1, 0, updateUi), false, 1},
        {"all values: a get's answer", allOfAmp, valueReply (amp, 0, get), false, 1},
        {"ids above 127 in both septets", command (21, 300, 2022, get), command (21, 300, 2022, get), true, 1},
        {"parameter differing only in its high septet", command (21, amp, 2022, get),
         command (21, amp, 2022 - 128, get), false, 1},
        {"reply too short to name its parameter", getKnob, frame (21, 0x01, concat ({septets (amp), septets (knob)})),
         false, 1},
        {"request too short to name its parameter", frame (21, 0x01, concat ({septets (amp), septets (knob)})),
         valueReply (amp, knob, get), false, 1},
    };
    runCases (cases, 21);
}

// Several functions here are answered by a different function number, so comparing the two for
// equality is not enough. A wrong checksum refuses 0x2A but not 0x0E.
TEST (ReplyMatching, OlderGeneration)
{
    // The bundle reply carries a bit mask of cabinets: 05 has two bits set, so the count is 66 + 1
    // + 2 * 66 = 199. Headers inside a bundle leave the count alone, otherwise they would replace
    // that total. 0x32 announces 0A 00 = 10 and gives 12. The block length 2C 01 00 is 44 + 128 =
    // 172 and gives 5: two whole pieces plus 3, with the remainder not rounded up.
    const std::vector<MatchCase> cases = {
        {"command", command (6, 1), command (6, 99), true, 1}, // older devices match by function only
        {"same-function reply", frame (6, 0x2A), frame (6, 0x2A, {1}), true, 1},
        {"0x02 answers 0x2E", frame (6, 0x2E), frame (6, 0x02), true, 1},
        {"0x07 answers 0x3B", frame (6, 0x3B), frame (6, 0x07), true, 1},
        {"0x29 answers 0x0E", frame (6, 0x0E), frame (6, 0x29), true, 1},
        {"0x2C answers 0x2B", frame (6, 0x2B), frame (6, 0x2C), true, 1},
        {"notification 0x0D is never a reply", frame (6, 0x0D), frame (6, 0x0D, {1, 2, 3}), false, 1},
        {"0x0D without a valid checksum is still judged", frame (6, 0x0D), withBadChecksum (frame (6, 0x0D, {1, 2, 3})),
         false, 1},
        {"0x0E with a bad checksum answers 0x0E", frame (6, 0x0E), withBadChecksum (frame (6, 0x0E)), true, 1},
        {"0x32 announces its count", frame (6, 0x12), frame (6, 0x32, {1, 0x0A, 0x00}), true, 12},
        {"0x32 against another request", frame (6, 0x08), frame (6, 0x32, {1, 0x0A, 0x00}), false, 1},
        {"0x33", frame (6, 0x2B), frame (6, 0x33), true, 1},
        {"bundle header, two cabinets", frame (6, 0x46, {0x7F, 0x7F}), frame (6, 0x46, {0x05, 0x00}), true,
         66 + 1 + 66 + 66},
        {"transfer start, floor", frame (5, 0x43), frame (5, 0x61, {0x7F, 0x00, 0x00}), true, 3},
        {"transfer data", frame (5, 0x43), frame (5, 0x63), true, 1},
        {"status naming 0x1F sets one reply", frame (6, 0x1F, {1, 0}), frame (6, 0x64, {0x1F, 0x02}), true, 1},
        {"status naming another function", frame (6, 0x1F, {1, 0}), frame (6, 0x64, {0x42, 0}), false, 1},
        {"block header, floor + 3", frame (6, 0x1F, {1, 0}), frame (6, 0x74, {1, 0, 0x2C, 0x01, 0}), true, 5},
        {"stray block header leaves a cabinet request alone", frame (6, 0x19, {0, 1}),
         frame (6, 0x74, {1, 0, 0x2C, 0x01, 0}), false, 1},
        {"preset header inside a bundle", frame (6, 0x46, {0x7F, 0x7F}), frame (6, 0x77, {0, 0, 0, 0}), true, 1},
        {"cabinet data inside a bundle", frame (6, 0x46, {0x7F, 0x7F}), frame (6, 0x7B, {0, 0}), true, 1},
        {"0x67 answers 0x40", frame (6, 0x40), frame (6, 0x67, {0, 0, 0}), true, 1},
        {"bad checksum", frame (6, 0x2A), withBadChecksum (frame (6, 0x2A)), false, 1},
        {"another maker with a fitting function byte",
         frame (6, 0x08),
         {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x08, 0x13, 0xF7},
         false,
         1},
        {"no request outstanding", std::nullopt, frame (6, 0x14, {1, 1}), false, 0},
    };
    runCases (cases, 6);

    // The bundle count follows the connected model: 10 per cabinet for models 16 to 18.
    SysExTransaction request (toMessage (frame (17, 0x46, {0x7F, 0x7F})));
    EXPECT_TRUE (matchReplyGen2 (&request, toMessage (frame (17, 0x46, {0x0F, 0x00})), 17));
    // 0F has four bits set, so the count is 10 + 1 + 4 * 10 = 51. The mask in the reply decides,
    // not the 7F 7F of the request.
    EXPECT_EQ (request.getExpectedReplyCount(), 10 + 1 + 4 * 10);
}

TEST (ReplyMatching, ThirdGenerationMessagesGoToTheirOwnMatcher)
{
    // A model-21 version reply is judged by the third-generation rules even with an older model connected.
    SysExTransaction request (toMessage (frame (21, 0x08)));
    // The model byte in the message, 21, picks the rules, not the connected model 5. In the
    // foreign message that follows, the checksum 0x11 is right for its bytes, so the refusal comes
    // from byte 3, which is 0x22 instead of 0x21.
    EXPECT_TRUE (matchReply (&request, toMessage (frame (21, 0x08, {1})), 5));

    // A foreign message never reaches the third-generation rules, and the older ones refuse it.
    EXPECT_FALSE (matchReply (&request, toMessage ({0xF0, 0x00, 0x5E, 0x22, 21, 0x08, 0x11, 0xF7}), 21));
}

// The device answers a request for an empty cabinet slot with a status reply ahead of the
// empty dump: the dump's count comes on top of it, so the footer still belongs to the request.
TEST (ReplyMatching, ARepliesHeldBeforeATransferStartCountOnTopOfIt)
{
    struct Case
    {
        const char* name;
        Bytes request;
        std::vector<Bytes> replies; // the last completes the request
    };
    // In the first row the status is held, then the header announces 0 words, which means 2
    // messages; with the 1 held that makes 3, reached by the footer 0x7C. Ten words add one data
    // message: 1 + 2 + 1 = 4. Without a status nothing is held and the count is 2.
    const std::vector<Case> cases = {
        {"empty cabinet slot",
         frame (21, 0x19, {3, 0}),
         {frame (21, 0x64, {0x19, 27}), frame (21, 0x7A, {3, 0, 0, 0}), frame (21, 0x7C, {0, 0, 0, 0, 0})}},
        {"cabinet of 10 words after a status",
         frame (21, 0x19, {3, 0}),
         {frame (21, 0x64, {0x19, 0}), frame (21, 0x7A, {3, 0, 10, 0}), frame (21, 0x7B, {10, 0}),
          frame (21, 0x7C, {0, 0, 0, 0, 0})}},
        {"preset after a status",
         frame (21, 0x03, {0, 0, 0}),
         {frame (21, 0x64, {0x03, 0}), frame (21, 0x77, {0, 0, 0, 0, 0}), frame (21, 0x79, {0, 0, 0})}},
        {"no status: the count is the transfer's",
         frame (21, 0x19, {3, 0}),
         {frame (21, 0x7A, {3, 0, 0, 0}), frame (21, 0x7C, {0, 0, 0, 0, 0})}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SysExTransaction request (toMessage (c.request));
        // A provisional count that the transfer's header must replace. With 1 instead, the status
        // reply would already complete the request before the header arrives.
        request.setExpectedReplyCount (66);
        for (size_t i = 0; i < c.replies.size(); ++i)
        {
            const auto message = toMessage (c.replies[i]);
            // Matching comes before adding, because the header's count is built on the replies
            // already held; adding first would count the header twice. A refusal ends the test,
            // since the later replies depend on this one.
            ASSERT_TRUE (matchReply (&request, message, 21)) << i;
            // addReply returns true once the replies held reach the expected count, so true has to
            // come with the last reply and not earlier.
            EXPECT_EQ (request.addReply (message), i + 1 == c.replies.size()) << i;
        }
        EXPECT_EQ (request.getNumReplies(), static_cast<int> (c.replies.size()));
        EXPECT_EQ (request.getExpectedReplyCount(), static_cast<int> (c.replies.size()));
    }
}
