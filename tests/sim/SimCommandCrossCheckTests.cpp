// The editor's builders and decoders against the simulated ZQ3: device information and
// function-1 commands, each answer compared with what the device holds.

#include "SimLinkHost.h"

#include "link/messages/DeviceCommandBuilders.h"
#include "link/messages/DeviceCommandDecoders.h"
#include "link/messages/DeviceInfoMessages.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/definitions/CurvePoints.h"

#include <cstring>
#include <limits>

namespace
{
// Checks the editor's command builders and reply decoders by round trips to the simulated device.
// A test encodes a command into the fixture's command record and MIDI message, sends the message,
// decodes the reply with the same record, and compares the result with what inspect reads from the
// device state. Front panel edits put the device into a known state first, so that the expected
// answer is not just its starting content. Encode, send and decode must stay in that order, since
// the decoder is given the record that the encoder filled.
constexpr int amp = 58, reverb = 66, controller = 206;
constexpr int knob = 12, ampModel = 10;

// Holds the short ways to the device's own values, which serve as the expected side of the
// comparisons; they read the state directly and send no command.
class SimCommandCrossCheck : public SimLinkTest
{
protected:
    float deviceValue (int block, int parameter)
    {
        return inspect ([=] (SimDeviceState& s) { return s.getValue (block, parameter); });
    }

    // The 32 bits of a value record's value field taken as an integer, as the editor reads
    // channels, channel states and change counters.
    static juce::int32 valueFieldAsInt (const DeviceCommand& c) { return readCommandInt (c.reply, 4); }

    juce::String deviceName (int preset)
    {
        return inspect ([=] (SimDeviceState& s) { return s.getPresetName (preset); });
    }

    /** Runs f (block, parameter, definition) for every parameter of the amp and the reverb. */
    template <typename Function>
    void forEachParameter (Function&& f)
    {
        for (const int block : {amp, reverb})
        {
            const auto* info = SimContent::findBlock (block);
            ASSERT_NE (info, nullptr);
            // Ids that have no definition are passed over, so gaps in the numbering are allowed. A
            // fatal assertion inside f ends only that call, and the loop goes on with the next
            // parameter.
            for (int p = 0; p < info->parameterCount; ++p)
                if (const auto* def = SimContent::findParameter (block, p))
                {
                    SCOPED_TRACE (juce::String (block) + "/" + juce::String (p));
                    f (block, p, *def);
                }
        }
    }

    juce::MidiMessage m;
};
} // namespace

TEST_F (SimCommandCrossCheck, DeviceInformationIsReadAsTheDeviceReportsIt)
{
    ASSERT_TRUE (buildProbeMessage (m));
    juce::uint8 model = 0;
    EXPECT_TRUE (modelIdFromStatusReply (command (m), model));
    EXPECT_EQ (model, SimWire::modelZQ3);

    ASSERT_TRUE (buildVersionQuery (m, SimWire::modelZQ3));
    FirmwareVersionInfo version;
    ASSERT_TRUE (parseVersionReply (command (m), version));
    EXPECT_EQ (version.modelId, SimWire::modelZQ3);
    EXPECT_EQ (version.major, (juce::uint32)SimResponder::firmwareMajor);
    EXPECT_EQ (version.minor, (juce::uint32)SimResponder::firmwareMinor);
    // The minor number counts hundredths, so 3 and 4 make 3.04. Dividing by a float matters: as
    // integers, 4 / 100 would be 0.
    EXPECT_FLOAT_EQ (version.version, SimResponder::firmwareMajor + SimResponder::firmwareMinor / 100.0f);
    // The length is passed so that nothing here relies on a closing zero; trailing blanks are then
    // trimmed.
    EXPECT_EQ (juce::String (version.text.data(), version.text.size()).trimEnd(), "ZQ3 Simulator 3.04");
    juce::String modelText, versionText;
    EXPECT_TRUE (version.getModelAndVersionText (modelText, versionText));

    ASSERT_TRUE (buildSystemInfoQuery (m, SimWire::modelZQ3));
    DeviceSystemInfo info;
    SysExStatus status;
    ASSERT_TRUE (parseSystemInfoReply (command (m), info, status));
    const auto values = inspect ([] (SimDeviceState& s) { return s.systemValues; });
    EXPECT_EQ (info.value0, values[0]);
    EXPECT_EQ (info.value1, values[1]);
    EXPECT_EQ (info.value2, values[2]);
    EXPECT_EQ (info.value3, values[3]);
    EXPECT_EQ (info.presetCount, SimContent::numPresets);
    EXPECT_EQ (version.getNumPresets (&info), SimContent::numPresets);
    // Its scratchpads are numbered from the base its system information gives.
    EXPECT_EQ (version.getTotalSecondaryCount (&info), SimContent::numUserCabinets);
}

TEST_F (SimCommandCrossCheck, EveryParameterValueAndItsTextAreReadAsHeld)
{
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setValue (amp, knob, 0.37f); });
    forEachParameter (
        [this] (int block, int p, const SimContent::Parameter& def)
        {
            ASSERT_TRUE (encodeGetValueCommand (cmd, m, block, p));
            ValueRecord record;
            ASSERT_EQ (decodeValueRecord (cmd, command (m), record), 0);
            const auto held = deviceValue (block, p);
            EXPECT_EQ (record.parameterId, p);
            EXPECT_FLOAT_EQ (record.value, held);
            EXPECT_EQ (record.text, SimContent::displayText (def, held));
        });
}

TEST_F (SimCommandCrossCheck, DefinitionsAndValueStringsMatchTheDeviceContent)
{
    forEachParameter (
        [this] (int block, int p, const SimContent::Parameter& def)
        {
            ASSERT_TRUE (encodeGetParamInfoCommand (cmd, m, block, p));
            int effect = -1, parameter = -1;
            juce::MemoryBlock data;
            ASSERT_EQ (decodeParamInfoReply (cmd, command (m), effect, parameter, data), 0);
            EXPECT_EQ (effect, block);
            EXPECT_EQ (parameter, p);
            // The reads below go up to byte 37, so the size has to be settled first.
            ASSERT_EQ (data.getSize(), 40u);

            // The record's fields as the definition reader takes them.
            const auto* b = static_cast<const juce::uint8*> (data.getData());
            // Fields are little-endian: bytes 0x2C 0x01 give 0x2C + 0x01 x 256 = 300. The floats
            // are copied with memcpy, since a cast could read from a misaligned address.
            const auto u16 = [b] (int at) { return b[at] | (b[at + 1] << 8); };
            const auto f32 = [b] (int at)
            {
                float v;
                std::memcpy (&v, b + at, 4);
                return v;
            };
            // Only whether this field is zero counts here: nonzero goes with a parameter that has
            // value strings. The strings themselves are asked for one by one below.
            juce::int32 strings;
            std::memcpy (&strings, b + 32, 4);
            EXPECT_EQ (u16 (4), def.valueType);
            EXPECT_EQ (u16 (6), def.subtype);
            EXPECT_FLOAT_EQ (f32 (12), def.minimum);
            EXPECT_FLOAT_EQ (f32 (16), def.maximum);
            EXPECT_FLOAT_EQ (f32 (24), def.displayScale);
            EXPECT_EQ (u16 (36), def.flags);
            EXPECT_EQ (strings != 0, !def.valueStrings.isEmpty());

            // One string for each integer from the minimum to the maximum.
            for (int i = 0; i < def.valueStrings.size(); ++i)
            {
                // String i belongs to the value minimum + i: with a minimum of 1, the first string
                // is asked for as value 1, not 0.
                ASSERT_TRUE (encodeGet2027Command (cmd, m, block, p, (int)def.minimum + i));
                juce::String text;
                int textEffect = -1, textParameter = -1;
                ASSERT_EQ (decodeValueAndText (cmd, command (m), textEffect, textParameter, text), 0);
                EXPECT_EQ (textEffect, block);
                EXPECT_EQ (textParameter, p);
                EXPECT_EQ (text, def.valueStrings[i]);
            }
        });
}

TEST_F (SimCommandCrossCheck, ValueChangesReachTheDeviceAndComeBackAsItHoldsThem)
{
    struct Case
    {
        const char* what;
        int parameter, action;
        float sent;
    };
    // The rows run in order on one device, so an increment, decrement or toggle starts from what
    // the rows before left behind.
    const Case cases[] = {
        {"set in device units", knob, DeviceAction::set, 7.5f},
        {"set normalised", knob, 2, 0.2f},
        {"increment", knob, 3, 0.0f},
        {"decrement", knob, 5, 0.0f},
        {"toggle", knob, 7, 0.0f},
        {"default", knob, 8, 0.0f},
        {"stepped choice", ampModel, DeviceAction::set, 3.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto countBefore = inspect ([] (SimDeviceState& s) { return s.getChangeCounter (amp); });
        ASSERT_TRUE (encodeCommand (cmd, m, amp, c.parameter, c.action, c.sent));
        ValueRecord record;
        ASSERT_EQ (decodeValueRecord (cmd, command (m), record), 0);
        EXPECT_EQ (record.parameterId, c.parameter);
        // No expected number is written down here: what counts is that the reply tells the value
        // the device ended up with, whether or not that is the number sent.
        EXPECT_FLOAT_EQ (record.value, deviceValue (amp, c.parameter));
        EXPECT_EQ (record.text, SimContent::displayText (*SimContent::findParameter (amp, c.parameter), record.value));

        // The counter the editor polls moved with the change.
        ASSERT_TRUE (encodeGetChangeCounterCommand (cmd, m, amp));
        ValueRecord counterRecord;
        ASSERT_EQ (decodeValueRecord (cmd, command (m), counterRecord), 0);
        // The counter travels as integer bits in the float field, so record.value is of no use for
        // it; the bits are read again from the reply and taken as unsigned to match the device's
        // count.
        const auto counter = (juce::uint32)valueFieldAsInt (cmd);
        EXPECT_EQ (counter, inspect ([] (SimDeviceState& s) { return s.getChangeCounter (amp); }));
        // Each action has to move the counter, since an editor that polls it would otherwise miss
        // the change.
        EXPECT_NE (counter, countBefore);
    }

    // The integer and raw-value forms of a read.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setValue (amp, knob, 0.74f); });
    ASSERT_TRUE (encodeGetParamCommand (cmd, m, amp, knob));
    juce::int32 integer = -1;
    ASSERT_EQ (decodeIntReply (cmd, command (m), integer), 0);
    // A held 0.74 reads as 7, which fits 7.4 on a ten-unit scale with the fraction lost; the raw
    // form after it keeps 0.74.
    EXPECT_EQ (integer, 7);
    ASSERT_TRUE (encodeGetKnobValueCommand (cmd, m, amp, knob));
    ASSERT_EQ (decodeStatusOnlyReply (cmd, command (m)), 0);
    EXPECT_FLOAT_EQ (getCommandFloat (cmd.reply), 0.74f);

    // Reset of the whole block.
    ASSERT_TRUE (encodeResetEffectCommand (cmd, m, amp));
    ASSERT_EQ (decodeStatusOnlyReply (cmd, command (m)), 0);
    EXPECT_FLOAT_EQ (deviceValue (amp, knob), SimContent::findParameter (amp, knob)->defaultValue);
}

TEST_F (SimCommandCrossCheck, ChannelsAreSetAndReadAsIntegers)
{
    ASSERT_TRUE (encodeSetChannelCommand (cmd, m, amp, 2));
    ValueRecord record;
    ASSERT_EQ (decodeValueRecord (cmd, command (m), record), 0);
    // Read as a float, integer 2 in this field would be about 2.8e-45, so the bits are taken as an
    // integer instead of through record.value.
    EXPECT_EQ (valueFieldAsInt (cmd), 2);
    EXPECT_EQ (inspect ([] (SimDeviceState& s) { return s.getChannel (amp); }), 2);

    ASSERT_TRUE (encodeGetChannelCommand (cmd, m, amp));
    ASSERT_EQ (decodeValueRecord (cmd, command (m), record), 0);
    EXPECT_EQ (valueFieldAsInt (cmd), 2);

    ASSERT_TRUE (encodeGetListCommand (cmd, m, amp));
    juce::StringArray names;
    int effect = -1;
    ASSERT_EQ (decodeFourNamesReply (cmd, command (m), effect, names), 0);
    EXPECT_EQ (effect, amp);
    // Blanks are removed first, so padding in the four names does not matter.
    EXPECT_EQ (names.joinIntoString (",").removeCharacters (" "), "A,B,C,D");

    ASSERT_TRUE (encodeGetMetersCommand (cmd, m, amp));
    ASSERT_EQ (decodeStatusOnlyReply (cmd, command (m)), 0);
    ASSERT_EQ (cmd.reply.dataLength, 16);
}

TEST_F (SimCommandCrossCheck, CurvesAreTheBlocksValuesAsPointsWithAStatusThatFollowsThem)
{
    // A channel other than the first, so that points taken from a fixed channel could show up as
    // wrong.
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setChannel (amp, 1); });
    std::array<juce::int32, 4> statuses{};

    for (int curve = 0; curve < 4; ++curve)
    {
        SCOPED_TRACE (curve);
        int effect = -1, reported = -1;
        float value = 0;
        ASSERT_TRUE (encodeGetChannelStatusCommand (cmd, m, amp, curve));
        ASSERT_EQ (decodeChannelStatusReply (cmd, command (m), effect, reported, value), 0);
        EXPECT_EQ (effect, amp);
        EXPECT_EQ (reported, curve);
        statuses[(size_t)curve] = valueFieldAsInt (cmd);
        EXPECT_NE (statuses[(size_t)curve], 0);

        ASSERT_TRUE (encodeGetChannelDataCommand (cmd, m, amp, curve));
        ChannelData data;
        ASSERT_EQ (decodeChannelDataReply (cmd, command (m), effect, reported, data), 0);
        EXPECT_EQ (reported, curve);
        // The length is in bytes, four to a point, so 32 points take 128 bytes.
        const auto points = CurvePoints::read (data.data(), (int)data.size());
        ASSERT_EQ (points.count, 32);

        // Point i of curve k is parameter 32k + i of the current channel (0 past the last).
        for (int i = 0; i < 32; ++i)
        {
            // Curve 2, point 5 is parameter 2 x 32 + 5 = 69. The existence check comes first,
            // because past the last parameter there is no value to ask the device for and a zero
            // is expected.
            const int p = curve * 32 + i;
            const bool exists = inspect ([=] (SimDeviceState& s) { return s.hasParameter (amp, p); });
            EXPECT_FLOAT_EQ (points.points[(size_t)i], exists ? deviceValue (amp, p) : 0.0f) << p;
        }
    }

    // A change of a parameter of curve 0 changes curve 0's status and leaves curve 1's.
    device->frontPanelEdit ([] (SimDeviceState& s)
                            { s.setValue (amp, knob, s.getValue (amp, knob) > 0.5f ? 0.1f : 0.9f); });
    int effect = -1, reported = -1;
    float value = 0;
    ASSERT_TRUE (encodeGetChannelStatusCommand (cmd, m, amp, 0));
    ASSERT_EQ (decodeChannelStatusReply (cmd, command (m), effect, reported, value), 0);
    // The knob is parameter 12, inside the 0 to 31 of curve 0; curve 1 starts at 32. The edit
    // picks 0.1 or 0.9 by the current value, so it changes the value wherever it stood.
    EXPECT_NE (valueFieldAsInt (cmd), statuses[0]);
    ASSERT_TRUE (encodeGetChannelStatusCommand (cmd, m, amp, 1));
    ASSERT_EQ (decodeChannelStatusReply (cmd, command (m), effect, reported, value), 0);
    EXPECT_EQ (valueFieldAsInt (cmd), statuses[1]);
}

TEST_F (SimCommandCrossCheck, OverriddenCurvePointsTravelAsTheyAreAndReadNonNumbersAsZero)
{
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            s.curveOverrides[{amp, 2}] = {1.0f, std::numeric_limits<float>::quiet_NaN(), -2.5f,
                                          std::numeric_limits<float>::infinity(), 1.0e-12f};
        });
    int effect = -1, reported = -1;
    ASSERT_TRUE (encodeGetChannelDataCommand (cmd, m, amp, 2));
    ChannelData data;
    ASSERT_EQ (decodeChannelDataReply (cmd, command (m), effect, reported, data), 0);
    // Five floats of four bytes each make 20, so an override shortens the reply instead of being
    // filled up to 32 points.
    EXPECT_EQ (cmd.reply.dataLength, 20);
    // The length comes from the reply, not from the size of data, so that bytes past the fifth
    // point are not read as points.
    const auto points = CurvePoints::read (data.data(), cmd.reply.dataLength);
    ASSERT_EQ (points.count, 5);
    EXPECT_FLOAT_EQ (points.points[0], 1.0f);
    EXPECT_FLOAT_EQ (points.points[1], 0.0f);
    EXPECT_FLOAT_EQ (points.points[2], -2.5f);
    EXPECT_FLOAT_EQ (points.points[3], 0.0f);
    // The NaN and the infinity became zero, but this tiny finite value has to survive.
    EXPECT_FLOAT_EQ (points.points[4], 1.0e-12f);
}

TEST_F (SimCommandCrossCheck, BlockStatesAgreeWithTheDeviceAndTheEditorsCatalogue)
{
    device->frontPanelEdit ([] (SimDeviceState& s) { s.setChannel (amp, 3); });
    for (const auto& block : SimContent::blocks())
    {
        SCOPED_TRACE (block.id);
        ASSERT_TRUE (encodeGet2013Command (cmd, m, block.id));
        juce::MemoryBlock data;
        ASSERT_EQ (decodeDataBlockReply (cmd, command (m), data), 0);
        BlockStateRecord r;
        ASSERT_TRUE (copyBlockStateRecord (data, r));
        const auto u16 = [&r] (size_t at) { return r[at] | (r[at + 1] << 8); };

        // Layout as checked here: id at 0, parameter count at 2, a 32-byte name at 4, current
        // channel at 50 and number of channels at 52.
        EXPECT_EQ (u16 (0), block.id);
        EXPECT_EQ (u16 (50), inspect ([&] (SimDeviceState& s) { return s.getChannel (block.id); }));
        EXPECT_EQ (juce::String (reinterpret_cast<const char*> (r.data() + 4), 32).trimEnd(), block.name);

        // What the editor's catalogue expects of this block.
        const auto type = effectTypeForBlock ((juce::uint16)block.id);
        EXPECT_EQ (type, block.effectType);
        EXPECT_TRUE (isBlockAvailable ((juce::uint16)block.id));
        const auto* record = findEffectTypeRecord (type);
        ASSERT_NE (record, nullptr);
        EXPECT_EQ (u16 (2), record->parameterCount);
        EXPECT_EQ (u16 (52) > 1, record->channels > 1);
    }
}

TEST_F (SimCommandCrossCheck, PresetStateIsTheRecordOfTheCurrentPreset)
{
    device->frontPanelEdit (
        [] (SimDeviceState& s)
        {
            // The preset is selected first, so that the scene, the new scene name and the knob
            // value are changes to preset 4 and are not replaced by loading it.
            s.selectPreset (4);
            s.selectScene (2);
            s.renameScene (3, "Solo");
            s.setValue (amp, knob, 0.1f);
        });
    ASSERT_TRUE (encodeGetPatchCommand (cmd, m));
    juce::MemoryBlock data;
    ASSERT_EQ (decodeDataBlockReply (cmd, command (m), data), 0);
    // The last field read is slot 3 at 176 + 12 = 188, four bytes long, so 192 is the exact size
    // of the record.
    ASSERT_EQ (data.getSize(), 192u);
    const auto* b = static_cast<const juce::uint8*> (data.getData());
    const auto i32 = [b] (int at)
    {
        juce::int32 v;
        std::memcpy (&v, b + at, 4);
        return v;
    };
    const auto text = [b] (int at) { return juce::String (reinterpret_cast<const char*> (b + at), 32).trimEnd(); };

    const auto held = inspect ([] (SimDeviceState& s) { return s.getEditBuffer(); });
    EXPECT_EQ (i32 (0), 4);
    EXPECT_NE (i32 (4), 0);
    EXPECT_EQ (i32 (8), 2);
    EXPECT_EQ (text (16), held.name);
    // Scene names are 32 bytes each from byte 48: scene 3 begins at 48 + 96 = 144 and ends at 176,
    // where the block ids start.
    for (int scene = 0; scene < 4; ++scene)
        EXPECT_EQ (text (48 + 32 * scene), held.sceneNames[(size_t)scene]) << scene;
    EXPECT_EQ (text (48 + 32 * 3), "Solo");
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ (i32 (176 + 4 * slot), held.blockIds[(size_t)slot]) << slot;
}

TEST_F (SimCommandCrossCheck, PresetSceneAndSlotSelectionsChangeTheDevice)
{
    ASSERT_TRUE (encodeChangePresetCommand (cmd, m, 6));
    ValueRecord record;
    ASSERT_EQ (decodeValueRecord (cmd, command (m), record), 0);
    EXPECT_FLOAT_EQ (record.value, 6.0f);
    EXPECT_EQ (inspect ([] (SimDeviceState& s) { return s.getCurrentPreset(); }), 6);

    ASSERT_TRUE (encodeChangeSceneCommand (cmd, m, 3));
    ASSERT_EQ (decodeValueRecord (cmd, command (m), record), 0);
    EXPECT_EQ (inspect ([] (SimDeviceState& s) { return s.getScene(); }), 3);
    ASSERT_TRUE (encodeGetSceneCommand (cmd, m));
    juce::int32 scene = -1;
    ASSERT_EQ (decodeIntReply (cmd, command (m), scene), 0);
    EXPECT_EQ (scene, 3);

    // Each effect slot takes a block of the effect type sent, or none for 0.
    const auto placeable = SimContent::slotCandidates();
    ASSERT_GE (placeable.size(), 2u);
    // Slots 0 and 2 get the types of the first and last candidates, while 1 and 3 are emptied. At
    // least two candidates are needed for the filled slots to take different blocks.
    const int types[] = {SimContent::findBlock (placeable[0])->effectType, 0,
                         SimContent::findBlock (placeable.back())->effectType, 0};
    for (int slot = 0; slot < 4; ++slot)
    {
        SCOPED_TRACE (slot);
        ASSERT_TRUE (encodeSetGlobal15Command (cmd, m, slot, types[slot]));
        ASSERT_EQ (decodeValueRecord (cmd, command (m), record), 0);
        const auto placed = inspect ([=] (SimDeviceState& s) { return s.getEditBuffer().blockIds[(size_t)slot]; });
        // The command names an effect type and the device picks the block, so the type is
        // compared, not the block id.
        if (types[slot] == 0)
            EXPECT_EQ (placed, 0);
        else
            ASSERT_EQ (SimContent::findBlock (placed)->effectType, types[slot]);
    }
}

TEST_F (SimCommandCrossCheck, NamesAreReadRenamedAndStored)
{
    for (int preset = 0; preset < SimContent::numPresets; ++preset)
    {
        ASSERT_TRUE (encodeGetPresetNameCommand (cmd, m, preset));
        juce::String name;
        ASSERT_EQ (decodeNameReply (cmd, command (m), name), 0) << preset;
        EXPECT_EQ (name.trimEnd(), deviceName (preset)) << preset;
    }

    struct Cab
    {
        int bankKind, slot, number;
    };
    // Kind 0 counts from 0 and stops at 255, so slot 300 gives cabinet 255. Kind 1 starts at 256:
    // slot 1 is 257.
    for (const auto& c : {Cab{0, 1, 1}, Cab{0, 200, 200}, Cab{0, 300, 255}, Cab{1, 0, 256}, Cab{1, 1, 257}})
    {
        SCOPED_TRACE (c.number);
        ASSERT_TRUE (encodeGetCabNameCommand (cmd, m, c.bankKind, c.slot));
        juce::String name;
        int number = -1;
        ASSERT_EQ (decodeNameAndNumberReply (cmd, command (m), name, number), 0);
        EXPECT_EQ (name.trimEnd(), inspect ([&] (SimDeviceState& s) { return s.getCabinetName (c.number); }));
    }

    // Names longer than the device's 32 characters arrive cut; trailing blanks are not kept.
    struct Rename
    {
        const char* sent;
        const char* held;
    };
    // The long name is cut after "than ", which makes 32 characters with the blank at the end;
    // that blank is then trimmed, which leaves 31. Each row overwrites the name of preset 103, so
    // no row depends on another.
    for (const auto& r : {Rename{"Ambient Pad", "Ambient Pad"}, Rename{"Clean   ", "Clean"},
                          Rename{"A name that is much longer than thirty-two", "A name that is much longer than "}})
    {
        SCOPED_TRACE (r.sent);
        ASSERT_TRUE (encodeSetPresetNameCommand (cmd, m, 103, r.sent));
        ASSERT_EQ (decodeStatusOnlyReply (cmd, command (m)), 0);
        EXPECT_EQ (deviceName (103), juce::String (r.held).trimEnd());
    }

    ASSERT_TRUE (encodeSetSceneNameCommand (cmd, m, 1, "Lead"));
    ASSERT_EQ (decodeStatusOnlyReply (cmd, command (m)), 0);
    EXPECT_EQ (inspect ([] (SimDeviceState& s) { return s.getEditBuffer().sceneNames[1]; }), "Lead");
    // The new scene name is in the edit buffer, so the preset counts as edited until it is stored
    // below.
    EXPECT_TRUE (inspect ([] (SimDeviceState& s) { return s.isEdited(); }));

    ASSERT_TRUE (encodeStorePresetCommand (cmd, m, 9));
    ASSERT_EQ (decodeStatusOnlyReply (cmd, command (m)), 0);
    // Storing in slot 9 also makes 9 the current preset and clears the edited mark.
    EXPECT_EQ (inspect ([] (SimDeviceState& s) { return s.getCurrentPreset(); }), 9);
    EXPECT_FALSE (inspect ([] (SimDeviceState& s) { return s.isEdited(); }));

    // Presets count from 0, so numPresets is the first number past the end.
    ASSERT_TRUE (encodeStorePresetCommand (cmd, m, SimContent::numPresets));
    EXPECT_NE (decodeStatusOnlyReply (cmd, command (m)), 0);
}

TEST_F (SimCommandCrossCheck, ModifiersAreConnectedReportedAndDisconnected)
{
    juce::int32 id = -1;
    ASSERT_TRUE (encodeGetModifierCommand (cmd, m, amp, knob));
    ASSERT_EQ (decodeIntReply (cmd, command (m), id), 0);
    // An id of 0 means that no modifier is connected.
    EXPECT_EQ (id, 0);

    ASSERT_TRUE (encodeConnectModifierCommand (cmd, m, amp, knob));
    ASSERT_EQ (decodeIntReply (cmd, command (m), id), 0);
    // The device chooses the id, so the reply is compared with its state; the id given is expected
    // to be no lower than 3.
    EXPECT_EQ (id, inspect ([] (SimDeviceState& s) { return s.getModifier (amp, knob); }));
    EXPECT_GE (id, 3);

    juce::int32 reported = -1;
    ASSERT_TRUE (encodeGetModifierCommand (cmd, m, amp, knob));
    ASSERT_EQ (decodeIntReply (cmd, command (m), reported), 0);
    EXPECT_EQ (reported, id);

    // Disconnecting goes by the modifier's id, not by block and parameter, so the id from
    // connecting must be kept.
    ASSERT_TRUE (encodeDisconnectModifierCommand (cmd, m, id));
    ASSERT_EQ (decodeStatusOnlyReply (cmd, command (m)), 0);
    EXPECT_EQ (inspect ([] (SimDeviceState& s) { return s.getModifier (amp, knob); }), 0);
}

TEST_F (SimCommandCrossCheck, RequestsTheDeviceCannotCarryOutAreReportedByTheDecoders)
{
    ValueRecord record;
    // A value set beforehand shows that a refused request leaves the caller's record alone.
    record.value = 42.0f;
    ASSERT_TRUE (encodeGetValueCommand (cmd, m, amp, 999));
    EXPECT_EQ (decodeValueRecord (cmd, command (m), record), SimResponder::statusUnknownTarget);
    EXPECT_FLOAT_EQ (record.value, 42.0f);

    juce::String name = "kept";
    ASSERT_TRUE (encodeGetPresetNameCommand (cmd, m, SimContent::numPresets));
    EXPECT_NE (decodeNameReply (cmd, command (m), name), 0);
    EXPECT_EQ (name, "kept");
}
