// Control actions that reach the simulated ZQ3 through the real link: turning and stepping a
// knob change the device's value, a page button's messages arrive in order, and a MIDI-CC
// control's raw Control Change goes out as it is without holding up the link.

#include "editors/frame/ActionTestSupport.h"

#include "controls/knobs/ORBRotaryKnob.h"
#include "device/comm/MidiProcessingLink.h"
#include "link/LinkFixture.h"
#include "sim/SimContent.h"
#include "sim/SimWire.h"

using namespace editortest;

namespace
{
// Runs editor control actions against a simulated ZQ3 over a connected link, so the checks look at
// the value the device holds or the commands it received. A test adopts a control onto the editor,
// reports an event on it and polls until no request is pending; a device value read earlier could
// still be the old one. The link is connected before the editor is built on it, and the editor is
// destroyed before the link. Tests that count commands clear the device's log just before the
// action.
class ActionsOnDevice : public LinkFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (connect());
        panels.controlFactory = &factory;
        panels.useComm ({&panelLink, &effects, &configuration, nullptr});
        editor = std::make_unique<ActionEditor> (panels.get(), host);
        editor->showBlock (amp1);
    }

    void TearDown() override
    {
        editor.reset();
        link.reset();
        ZQ3ComponentComm::purgeRetiredRequests();
    }

    bool pollUntilIdle()
    {
        // Polls before looking at the count, so that answers are taken in on the test's own thread
        // while it waits.
        return waitFor (
            [&]
            {
                editor->poll();
                return editor->getNumPendingRequests() == 0;
            });
    }

    float deviceValue (int block, int parameter)
    {
        return device->inspect ([&] (SimDeviceState& s) { return s.getValue (block, parameter); });
    }

    /** The commands the device received, decoded; raw messages that are not SysEx as they are. */
    std::vector<juce::String> requestLog() const
    {
        std::vector<juce::String> out;
        for (const auto& r : device->getRequestLog())
        {
            SimWire::Command c;
            // A SysEx message that does not decode is left out, so the log's size counts decoded
            // commands and raw messages alone. A command reads block/parameter/action, while a
            // Control Change stays as hex bytes such as "b2 07 00".
            if (!r.bytes.empty() && r.bytes[0] != 0xF0)
                out.push_back (juce::String::toHexString (r.bytes.data(), (int)r.bytes.size()));
            else if (SimWire::decodeCommand (r.bytes, c))
                out.push_back (juce::String (c.effectId) + "/" + juce::String (c.parameterId) + "/" +
                               juce::String (c.action));
        }
        return out;
    }

    // Bound to the link while the members are constructed, so the base fixture must have made the
    // link by then, not in its SetUp.
    MidiProcessingLink panelLink{*link};
    ZQ3EffectManager effects;
    ZQ3GlobalConfiguration configuration{"in", "out", "colors.dat"};
    TestControlFactory factory;
    ActionHost host;
    TestPanelContext panels;
    std::unique_ptr<ActionEditor> editor;
};

/** The amp's first continuous parameter above its type selector. */
const int drive = []
{
    // Takes the lowest matching id from 11 to 149, or leaves -1 when no parameter is continuous.
    for (int p = 11; p < 150; ++p)
        if (const auto* d = SimContent::findParameter (amp1, p); d != nullptr && d->isContinuous())
            return p;
    return -1;
}();
} // namespace

TEST_F (ActionsOnDevice, TurningAndSteppingAKnobChangeTheDevicesValue)
{
    const auto* definition = SimContent::findParameter (amp1, drive);
    ASSERT_NE (definition, nullptr);
    ASSERT_TRUE (definition->isContinuous());

    auto& knob = editor->adopt (std::make_unique<ORBRotaryKnob>(), amp1, drive);
    knob.setRotationRange (270.0f);
    knob.setNormalisedValue (0.2f);
    editor->report (knob, ORBEvent::valueChanged);
    ASSERT_TRUE (pollUntilIdle());
    EXPECT_NEAR (deviceValue (amp1, drive), 0.2f, 1.0e-4f);

    // A step moves on from the value the device holds, so the turn has to arrive first: 0.2 plus a
    // coarse step of 0.1 gives 0.3, and the fine step down then takes off 0.01 to give 0.29.
    editor->report (knob, ORBEvent::stepUpCoarse);
    ASSERT_TRUE (pollUntilIdle());
    EXPECT_NEAR (deviceValue (amp1, drive), 0.3f, 1.0e-4f);

    editor->report (knob, ORBEvent::stepDownFine);
    ASSERT_TRUE (pollUntilIdle());
    EXPECT_NEAR (deviceValue (amp1, drive), 0.29f, 1.0e-4f);
}

TEST_F (ActionsOnDevice, AMidiCcGoesOutRawAndTheNextEditIsNotHeldUp)
{
    configuration.midiChannel = 3;
    auto& pedal = editor->adopt (std::make_unique<PlainControl>(), amp1, 12);
    pedal.setMidiCc (7);
    auto& knob = editor->adopt (std::make_unique<ORBRotaryKnob>(), amp1, drive);
    knob.setRotationRange (270.0f);
    knob.setNormalisedValue (0.5f);

    device->clearRequestLog();
    // The pedal is reported first on purpose: if its message waited for a reply, the knob's edit
    // behind it could not finish.
    editor->report (pedal, ORBEvent::valueChanged);
    editor->report (knob, ORBEvent::valueChanged);
    ASSERT_TRUE (pollUntilIdle()) << "the controller change waits for no reply";
    EXPECT_NEAR (deviceValue (amp1, drive), 0.5f, 1.0e-4f);

    const auto log = requestLog();
    ASSERT_EQ (log.size(), 2u);
    // Channel 3 counts from 0 as 2, so the status byte is b0 + 2 = b2; controller 07 and the
    // pedal's untouched value 00 follow.
    EXPECT_EQ (log[0], "b2 07 00");
    EXPECT_EQ (log[1], juce::String (amp1) + "/" + juce::String (drive) + "/2");
}

TEST_F (ActionsOnDevice, ClearAllOnTheSceneMidiPageResetsEveryMessageSetting)
{
    const auto patch = blockOfType (60);
    editor->showBlock (patch);
    auto& clear = editor->adopt (std::make_unique<PlainControl>(), patch, 142);

    device->clearRequestLog();
    editor->report (clear, ORBEvent::clickOrToggle);
    ASSERT_TRUE (pollUntilIdle());

    const auto log = requestLog();
    ASSERT_EQ (log.size(), 48u);
    // Parameters 64 to 111 make the 48 entries, and entry q - 64 must belong to q, so the order is
    // checked as well as the count.
    for (int q = 64; q <= 111; ++q)
        EXPECT_EQ (log[(size_t)(q - 64)], juce::String (patch) + "/" + juce::String (q) + "/8");
}

// The sequencer's "Set All" with 7 typed: every one of the 32 steps takes 7 in its own
// scaling, so the device holds one value on each and shows it alike.
TEST_F (ActionsOnDevice, SetAllGivesEverySequencerStepTheTypedValue)
{
    constexpr juce::uint16 control = 2;
    editor->showBlock (control);
    auto& value = editor->adopt (std::make_unique<TypedControl>(), control, 0xFFF9);
    value.typed = 7.0;
    editor->report (value, ORBEvent::valueTyped);
    auto& setAll = editor->adopt (std::make_unique<PlainControl>(), control, 0xFFF8);

    // Cleared after the number is typed, so that the count below covers the button's messages
    // alone.
    device->clearRequestLog();
    editor->report (setAll, ORBEvent::clickOrToggle);
    ASSERT_TRUE (pollUntilIdle());
    EXPECT_EQ (requestLog().size(), 32u) << "one set per step, none skipped";

    for (int step = 34; step <= 65; ++step)
    {
        SCOPED_TRACE ("step " + juce::String (step - 33));
        const auto* definition = SimContent::findParameter (control, step);
        ASSERT_NE (definition, nullptr);
        const auto held = deviceValue (control, step);
        // The typed 7 is divided by a display scale of 100, so a step holds 0.07 and reads 7.00.
        EXPECT_EQ (SimContent::displayText (*definition, held), "7.00");
        EXPECT_NEAR (held, 0.07f, 1.0e-4f) << "the slider's position follows the readout";
    }
}
