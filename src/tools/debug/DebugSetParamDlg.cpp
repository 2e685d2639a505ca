/*
 * Lets a user compose one device command by hand and read the answer as text. send() turns the
 * fields into numbers, stores them in the command's request, encodes it and posts the message; the
 * timer keeps calling poll(). A reply reaches onParameterReply, which shows either a status
 * message or the decoded fields, with the data printed according to the action's row in
 * MessageKindTable. Typed numbers are held at the limits of their type instead of wrapping, and
 * unreadable ones count as 0.
 */
#include "DebugSetParamDlg.h"

#include "link/transport/SysExTransaction.h"
#include "link/wire/SysExFraming.h"
#include "skin/SkinManager.h"
#include "tools/midiremote/MessageKindTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>

namespace
{
const juce::Colour debugDlgBackground (0xFF26292E);
const juce::Colour debugDlgFieldColour (0xFF191919);
const juce::Colour debugDlgTextColour (0xFFE6E6E6);
const juce::Colour debugDlgLabelColour (0xFFB4B8BE);
const juce::Colour debugDlgOutlineColour (0xFF494949);
constexpr const char* debugDlgTextFont = "Fonts/Roboto-Regular.ttf";
constexpr const char* debugDlgLabelFont = "Fonts/Roboto-Medium.ttf";

constexpr int debugDlgStatusFunction = 0x64;

/** Bytes of a device text: at most n, ending at the first zero, top-bit bytes as blanks. */
juce::String printableDeviceText (const juce::uint8* data, int n)
{
    std::string out;

    // Bytes with the top bit set are replaced because juce::String expects plain ASCII from a char
    // pointer.
    for (int i = 0; i < n && data[i] != 0; ++i)
        out.push_back (data[i] >= 0x80 ? ' ' : static_cast<char> (data[i]));

    return juce::String (out.c_str());
}

/** The data count as the reply announced it, whatever arrived. */
int announcedDataCount (const juce::MidiMessage& reply) noexcept
{
    // Two septets, low one first: 0x10 and 0x01 give 16 + 128 = 144. The message must reach past
    // byte 15, so describeReply calls this after the decoder has accepted it.
    const auto* bytes = reply.getRawData();
    return (bytes[14] & 0x7F) | ((bytes[15] & 0x7F) << 7);
}

juce::String::CharPointerType skipLeadingBlanks (juce::String::CharPointerType p) noexcept
{
    while (!p.isEmpty() && p.isWhitespace())
        ++p;
    return p;
}

juce::uint16 heldToUint16 (juce::int64 value) noexcept
{
    // Limiting comes before the cast, which would wrap: 70000 becomes 65535 and not 4464, and -1
    // becomes 0.
    return static_cast<juce::uint16> (juce::jlimit<juce::int64> (0, 0xFFFF, value));
}

juce::int32 heldToInt32 (juce::int64 value) noexcept
{
    return static_cast<juce::int32> (juce::jlimit<juce::int64> (std::numeric_limits<juce::int32>::min(),
                                                                std::numeric_limits<juce::int32>::max(), value));
}
} // namespace

//==============================================================================
DebugSetParamDlg::DebugSetParamDlg (const ComponentCommServices& services, const SkinManager* skin)
    : ZQ3ComponentComm (services)
{
    for (auto* child : std::initializer_list<juce::Component*>{&effectIdLabel, &effectIdField, &parameterIdLabel,
                                                               &parameterIdField, &actionLabel, &actionBox, &valueLabel,
                                                               &valueField, &valueTypeBox, &sendButton, &replyBox})
        addAndMakeVisible (child);

    fillActionBox();
    // Editable text lets the user type an action code that the table does not list; send() then
    // reads it as a number.
    actionBox.setEditableText (true);

    // The item ids are the values that send() switches on, so the two must stay in step.
    valueTypeBox.addItem ("float", floatValue);
    valueTypeBox.addItem ("int", intValue);
    valueTypeBox.addItem ("int64", int64Value);
    valueTypeBox.setSelectedId (floatValue, juce::dontSendNotification);

    replyBox.setMultiLine (true);
    replyBox.setReadOnly (true);
    replyBox.setScrollbarsShown (true);

    sendButton.addListener (this);
    // The skin manager is used during construction and not stored.
    styleChildren (skin);
    setSize (520, 420);
    startTimer (timerIntervalMs);
}

DebugSetParamDlg::~DebugSetParamDlg()
{
    // Stopping first means no tick can call poll() while the dialog is being taken apart.
    stopTimer();
    sendButton.removeListener (this);
}

int DebugSetParamDlg::findMessageKind (int actionCode) noexcept { return MessageKindTable::find (actionCode); }

void DebugSetParamDlg::fillActionBox()
{
    for (int i = 0; i < MessageKindTable::getNumRows(); ++i)
    {
        const auto row = MessageKindTable::getRow (i);
        // The code doubles as the item id, so getSelectedId gives the action directly. Codes must
        // therefore be unique and not 0, which the combo box keeps for "nothing selected".
        actionBox.addItem (row.name, row.code);
    }
}

void DebugSetParamDlg::styleChildren (const SkinManager* skin)
{
    // Without a skin manager the default typeface is used at the same size.
    const auto textFont = skin != nullptr ? skin->getFont (debugDlgTextFont, 15.0f) : juce::Font (15.0f);
    const auto labelFont = skin != nullptr ? skin->getFont (debugDlgLabelFont, 14.0f) : juce::Font (14.0f);

    for (auto* label : {&effectIdLabel, &parameterIdLabel, &actionLabel, &valueLabel})
    {
        label->setFont (labelFont);
        label->setColour (juce::Label::textColourId, debugDlgLabelColour);
        label->setJustificationType (juce::Justification::centredLeft);
    }

    for (auto* field : {&effectIdField, &parameterIdField, &valueField, &replyBox})
    {
        field->setColour (juce::TextEditor::backgroundColourId, debugDlgFieldColour);
        field->setColour (juce::TextEditor::textColourId, debugDlgTextColour);
        field->setColour (juce::TextEditor::outlineColourId, debugDlgOutlineColour);
        field->setFont (textFont);
    }

    // This must follow the loop above, which gave the reply box the text font; fixed-width letters
    // keep the dumped values aligned.
    replyBox.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::plain));

    for (auto* box : {&actionBox, &valueTypeBox})
    {
        box->setColour (juce::ComboBox::backgroundColourId, debugDlgFieldColour);
        box->setColour (juce::ComboBox::textColourId, debugDlgTextColour);
        box->setColour (juce::ComboBox::outlineColourId, debugDlgOutlineColour);
    }

    sendButton.setColour (juce::TextButton::buttonColourId, debugDlgOutlineColour);
    sendButton.setColour (juce::TextButton::textColourOffId, debugDlgTextColour);
}

//==============================================================================
juce::int64 DebugSetParamDlg::leadingInteger (const juce::String& text) noexcept
{
    auto p = skipLeadingBlanks (text.getCharPointer());
    bool negative = false;

    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';

    // The magnitude stops growing at 2^63, which is just enough for the lowest int64.
    constexpr juce::uint64 limit = juce::uint64 (1) << 63;
    juce::uint64 magnitude = 0;

    for (; !p.isEmpty() && p.isDigit(); ++p)
    {
        const auto digit = static_cast<juce::uint64> (*p - '0');
        // The test runs before the multiplication, so nothing overflows. At magnitude
        // 922337203685477580 a digit 8 still fits and gives exactly 2^63, while a 9 goes to the
        // limit. Once there, the magnitude stays there for all further digits.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }

    // 2^63 has no positive int64, so the lowest value is returned directly instead of by negation.
    if (negative)
        return magnitude == limit ? std::numeric_limits<juce::int64>::min() : -static_cast<juce::int64> (magnitude);

    return magnitude >= limit ? std::numeric_limits<juce::int64>::max() : static_cast<juce::int64> (magnitude);
}

// Copies the number's characters into plain text for std::from_chars, which does not depend on the
// locale. The sign is kept apart, as from_chars rejects a leading plus. Text after the number is
// ignored: "1.5e2xyz" gives 150.
float DebugSetParamDlg::decimalValue (const juce::String& text) noexcept
{
    auto p = skipLeadingBlanks (text.getCharPointer());
    std::string number;
    bool negative = false;

    if (*p == '-' || *p == '+')
        negative = p.getAndAdvance() == '-';

    // The decimal order of the number's first significant digit, to tell a number too large
    // for a double from one too small when the conversion reports it out of range.
    int wholeDigits = 0, leadingFractionZeros = 0, digits = 0;
    bool significant = false;

    for (; !p.isEmpty() && p.isDigit(); ++p, ++digits)
    {
        // Leading zeros do not count towards the order: "0012.5" has two whole digits, and
        // "0.0034" has two leading fraction zeros.
        significant = significant || *p != '0';
        wholeDigits += significant ? 1 : 0;
        number.push_back (static_cast<char> (*p));
    }

    if (*p == '.')
    {
        number.push_back ('.');

        for (++p; !p.isEmpty() && p.isDigit(); ++p, ++digits)
        {
            if (!significant && *p == '0')
                ++leadingFractionZeros;
            significant = significant || *p != '0';
            number.push_back (static_cast<char> (*p));
        }
    }

    // A lone sign or point is no number, and an exponent without digits before it is not read
    // either.
    if (digits == 0)
        return 0.0f;

    juce::int64 exponent = 0;

    if (*p == 'e' || *p == 'E')
    {
        auto e = p + 1;
        const bool signedExponent = *e == '-' || *e == '+';

        // The exponent counts only when a digit follows, so "2e" and "2e+" both give 2. The second
        // character is looked at only after a sign, which keeps the read within the text.
        if ((signedExponent ? *(e + 1) : *e) >= '0' && (signedExponent ? *(e + 1) : *e) <= '9')
        {
            // The limit lies far outside the range of a double, so it changes no ordinary result,
            // yet it keeps the order sum below small.
            exponent = juce::jlimit<juce::int64> (-100000, 100000, leadingInteger (juce::String (e)));
            number += "e" + std::to_string (exponent);
        }
    }

    double value = 0.0;
    const auto result = std::from_chars (number.data(), number.data() + number.size(), value);

    if (result.ec == std::errc::result_out_of_range)
    {
        // from_chars leaves value untouched when out of range, so the order decides: "1e400" gives
        // 1 + 400 and becomes the largest double, "0.001e-400" gives -2 - 400 and becomes 0.
        const auto order = (wholeDigits > 0 ? wholeDigits : -leadingFractionZeros) + exponent;
        value = order > 0 ? std::numeric_limits<double>::max() : 0.0;
    }
    else if (result.ec != std::errc())
    {
        value = 0.0;
    }

    constexpr auto floatMax = static_cast<double> (std::numeric_limits<float>::max());
    // Held to the float range first, because casting a larger double is undefined: "1e39" becomes
    // the largest float.
    const auto held = static_cast<float> (juce::jlimit (-floatMax, floatMax, value));
    return negative ? -held : held;
}

//==============================================================================
void DebugSetParamDlg::send()
{
    // A reference into the stored command, so fields that this call does not set keep their values
    // from the previous send.
    auto& fields = command.request;
    fields.effectId = heldToUint16 (leadingInteger (effectIdField.getText()));
    fields.parameterId = heldToUint16 (leadingInteger (parameterIdField.getText()));

    // getSelectedId is 0 when nothing is chosen or the text no longer equals the item's.
    const int chosen = actionBox.getSelectedId();
    // An edited text is read as a decimal code; a typed name that matches no item starts with no
    // digit and gives 0.
    fields.action = chosen != 0 ? chosen : heldToInt32 (leadingInteger (actionBox.getText()));
    fields.status = 0;

    const auto valueText = valueField.getText();

    switch (valueTypeBox.getSelectedId())
    {
        case floatValue:
            setCommandFloat (fields, decimalValue (valueText));
            break;
        case intValue:
            setCommandInt (fields, heldToInt32 (leadingInteger (valueText)));
            break;
        case int64Value:
            setCommandInt64 (fields, leadingInteger (valueText));
            break;
        default:
            break; // length and data stay as they were
    }

    juce::MidiMessage message;

    // A command that cannot be encoded is not posted. The reply box is cleared in both cases, so
    // an old answer is not mistaken for one to this command.
    if (encodeDeviceCommand (command, message, fields))
        postRequest (message);

    replyBox.clear();
}

void DebugSetParamDlg::buttonClicked (juce::Button* button)
{
    if (button == &sendButton)
        send();
}

void DebugSetParamDlg::timerCallback() { poll(); }

//==============================================================================
juce::String DebugSetParamDlg::describeReply (const juce::MidiMessage& reply)
{
    CommandFields fields;

    // Nothing may be read from the raw bytes before this succeeds; a message that does not decode
    // gives an empty text.
    if (!decodeDeviceCommand (reply, fields))
        return {};

    // What arrived: the decoder holds the length at the septets present.
    const int received = fields.dataLength;
    // The two counts can differ when a reply is cut short: with 40 announced and 12 present, the
    // text shows count 0x0028 while the data below is limited to 12 bytes.
    const int count = announcedDataCount (reply);

    auto text = juce::String::formatted ("id: 0x%04x\n", fields.effectId) +
                juce::String::formatted ("param: 0x%04x\n", fields.parameterId) +
                juce::String::formatted ("message: 0x%04x\n", fields.action) +
                juce::String::formatted ("status: 0x%04x\n", fields.status) +
                juce::String::formatted ("count: 0x%04x\n", count);

    const int row = findMessageKind (fields.action);

    // An action without a table row has no known data layout, so the text ends after the common
    // fields.
    if (row < 0)
        return text;

    switch (MessageKindTable::getRow (row).replyKind)
    {
        case MessageKindTable::floatReply:
            // A value needs four bytes; with fewer its line is left out, so that stale or zero
            // bytes are not shown as a number.
            if (received >= 4)
                text += juce::String::formatted ("float: %f\n", static_cast<double> (getCommandFloat (fields)));
            break;

        case MessageKindTable::intReply:
            if (received >= 4)
                text += juce::String::formatted ("int: %d\n", getCommandInt (fields));
            break;

        case MessageKindTable::stringReply:
            // Both limits are needed: received stops at what arrived, stringBufferSize at the
            // longest text.
            text += "string: " + printableDeviceText (fields.data.data(), juce::jmin (received, stringBufferSize));
            break;

        case MessageKindTable::recordReply:
        {
            // Only a whole record is read; anything else prints as the zero record.
            std::array<juce::uint8, recordSize> record{};

            // All three conditions matter: a refused command, a different announced size or a cut
            // message would otherwise fill the record with partial data.
            if (fields.status == 0 && count == recordSize && received == recordSize)
                std::copy_n (fields.data.begin(), recordSize, record.begin());

            // The parameter is stored low byte first: 0x34, 0x12 gives 0x1234, printed as 4660.
            const int parameter = record[0] | (record[1] << 8);
            juce::int32 bits = 0;
            // The same four bytes are shown both ways, since the record does not say which is
            // meant: bits 0x3F800000 print as 1065353216 and as 1.0. Copying avoids reading
            // through a misaligned or wrongly typed pointer.
            std::memcpy (&bits, record.data() + 4, 4);
            float value = 0.0f;
            std::memcpy (&value, record.data() + 4, 4);

            text += juce::String::formatted ("param-data-status: %d\n", fields.status) +
                    juce::String::formatted ("param-data-param: %d\n", parameter) +
                    juce::String::formatted ("param-data-int: %d\n", bits) +
                    juce::String::formatted ("param-data-float: %f\n", static_cast<double> (value)) +
                    "param-data-str: " + printableDeviceText (record.data() + 8, stringBufferSize);
            break;
        }

        default:
            // Other kinds are dumped byte by byte as two hex digits: 10 prints as [0a].
            for (int i = 0; i < received; ++i)
                text +=
                    "[" + juce::String::toHexString (fields.data[static_cast<size_t> (i)]).paddedLeft ('0', 2) + "]";
            break;
    }

    return text;
}

juce::String DebugSetParamDlg::describeStatus (int opcode, int status)
{
    return "Rcvd SYSEX_STATUS_MSG:\n" + juce::String::formatted ("\topcode: 0x%04x\n", opcode) +
           juce::String::formatted ("\tstatus: 0x%04x", status);
}

void DebugSetParamDlg::onParameterReply (SysExTransaction& request)
{
    juce::MidiMessage reply;

    // A request that ended without a reply empties the box, and false keeps the change from being
    // announced to listeners.
    if (request.getNumReplies() == 0 || !request.getReply (0, reply))
    {
        replyBox.setText ({}, false);
        return;
    }

    // The device may answer a command it refuses with a status message instead.
    if (isSysExFunction (reply, debugDlgStatusFunction, 8))
    {
        // Byte 6 holds the opcode and byte 7 the status, each reduced to its seven data bits.
        // Returning here keeps the message from describeReply, which expects a command layout.
        const auto* bytes = reply.getRawData();
        onStatusReply (static_cast<juce::uint8> (bytes[6] & 0x7F), static_cast<juce::uint8> (bytes[7] & 0x7F));
        return;
    }

    replyBox.setText (describeReply (reply), false);
}

void DebugSetParamDlg::onStatusReply (juce::uint8 opcode, juce::uint8 status)
{
    replyBox.setText (describeStatus (opcode, status), false);
}

//==============================================================================
void DebugSetParamDlg::paint (juce::Graphics& g) { g.fillAll (debugDlgBackground); }

void DebugSetParamDlg::resized()
{
    auto area = getLocalBounds().reduced (12);
    constexpr int rowHeight = 26, gap = 6, labelWidth = 90;

    // Each call cuts a row and its gap from the top of area, so the order of the calls below is
    // the order on screen.
    auto row = [&]
    {
        auto r = area.removeFromTop (rowHeight);
        area.removeFromTop (gap);
        return r;
    };

    // Returns what is left of the row beside the label, for the caller to divide.
    auto place = [&] (juce::Label& label)
    {
        auto r = row();
        label.setBounds (r.removeFromLeft (labelWidth));
        return r;
    };

    effectIdField.setBounds (place (effectIdLabel).removeFromLeft (120));
    parameterIdField.setBounds (place (parameterIdLabel).removeFromLeft (120));
    actionBox.setBounds (place (actionLabel));

    // Label, field, type box and button with their gaps take 90 + 160 + 6 + 100 + 6 + 80 = 442
    // pixels, within the 496 that the initial width leaves inside the margins.
    auto valueRow = place (valueLabel);
    valueField.setBounds (valueRow.removeFromLeft (160));
    valueRow.removeFromLeft (gap);
    valueTypeBox.setBounds (valueRow.removeFromLeft (100));
    valueRow.removeFromLeft (gap);
    sendButton.setBounds (valueRow.removeFromLeft (80));

    // The reply box takes the rest and so must come last: at the initial height, 396 - 4 * 32 =
    // 268 pixels.
    replyBox.setBounds (area);
}
