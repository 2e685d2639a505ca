// Knob and front-panel edits round-trip between an open standard page and the simulated ZQ3:
// a turned knob sets the device's value, an edit on the device moves the knob within the
// next polls, and undo gives the device its value back.

#include "EffectEditorTestSupport.h"

#include "sim/SimContent.h"

using namespace effecttest;

namespace
{
class KnobRoundTrip : public EffectEditorsOnDevice
{
protected:
    /** Opens the amp's first standard page and waits until its knobs show the device's values;
        the first knob of a continuous parameter, or null. */
    ORBRotaryKnob* openAmpPage()
    {
        presetWithAmp (0);
        auto& editor = makeStandard();
        editor.setEffect (ID_DISTORT1, true);

        ORBRotaryKnob* found = nullptr;
        for (auto* c : editor.getControls())
            if (auto* knob = dynamic_cast<ORBRotaryKnob*> (c); knob != nullptr && found == nullptr)
                if (const auto* def = SimContent::findParameter (ID_DISTORT1, knob->getParameterId());
                    def != nullptr && knob->getBlockId() == ID_DISTORT1 && def->isContinuous())
                    found = knob;
        if (found == nullptr)
            return nullptr;

        parameter = found->getParameterId();
        if (!tickUntil (editor, [&] { return found->editHold.replyCount > 0; }))
            return nullptr;
        return found;
    }

    /** The knob is turned to a position, as a drag step reports it. */
    static void turn (ORBRotaryKnob& knob, float position)
    {
        knob.setNormalisedValue (position);
        knob.notify (ORBEvent::valueChanged, true, 0);
    }

    bool deviceReaches (float value)
    {
        return tickUntil (*standard, [&] { return std::abs (deviceValue (ID_DISTORT1, parameter) - value) < 1.0e-4f; });
    }

    int parameter = -1;
};
} // namespace

TEST_F (KnobRoundTrip, ATurnedKnobSetsTheDevicesValueAndUndoGivesTheOldOneBack)
{
    auto* knob = openAmpPage();
    ASSERT_NE (knob, nullptr);
    const float original = deviceValue (ID_DISTORT1, parameter);
    EXPECT_NEAR (knob->getNormalisedValue(), original, 1.0e-3f) << "the page shows the device's value";

    const float turned = original > 0.5f ? 0.2f : 0.8f;
    turn (*knob, turned);
    ASSERT_TRUE (deviceReaches (turned));
    EXPECT_TRUE (standard->getUndoManager().canUndo());

    // The device's answer reaches the cache; undo then sends the value from before the turn.
    ASSERT_TRUE (tickUntil (*standard, [&] { return standard->getNumPendingRequests() == 0; }));
    ASSERT_TRUE (standard->getUndoManager().undo());
    ASSERT_TRUE (deviceReaches (original));
    ASSERT_TRUE (tickUntil (*standard, [&] { return std::abs (knob->getNormalisedValue() - original) < 1.0e-3f; }));

    // Redo sends the turn again.
    ASSERT_TRUE (standard->getUndoManager().redo());
    EXPECT_TRUE (deviceReaches (turned));
}

TEST_F (KnobRoundTrip, AFrontPanelEditMovesTheKnobWithinTheNextPolls)
{
    auto* knob = openAmpPage();
    ASSERT_NE (knob, nullptr);
    const auto* def = SimContent::findParameter (ID_DISTORT1, parameter);
    ASSERT_NE (def, nullptr);

    const float edited = deviceValue (ID_DISTORT1, parameter) > 0.5f ? 0.1f : 0.9f;
    device->frontPanelEdit ([&] (SimDeviceState& s) { s.setValue (ID_DISTORT1, parameter, edited); });
    const auto expectedText = SimContent::displayText (*def, deviceValue (ID_DISTORT1, parameter));

    ASSERT_TRUE (tickUntil (*standard, [&] { return std::abs (knob->getNormalisedValue() - edited) < 1.0e-3f; }));
    EXPECT_EQ (knob->getValueText(), expectedText);
    EXPECT_FALSE (standard->getUndoManager().canUndo()) << "an edit on the device is no step of the editor's";
}

TEST_F (KnobRoundTrip, ADragOfManyStepsSendsNoMoreMessagesThanSteps)
{
    auto* knob = openAmpPage();
    ASSERT_NE (knob, nullptr);
    device->clearRequestLog();

    constexpr int steps = 40;
    for (int i = 1; i <= steps; ++i)
    {
        turn (*knob, static_cast<float> (i) / steps);
        standard->poll();
    }
    ASSERT_TRUE (deviceReaches (1.0f)) << "the last step wins";

    int sets = 0;
    for (const auto& r : device->getRequestLog())
    {
        SimWire::Command c;
        if (SimWire::decodeCommand (r.bytes, c) && c.parameterId == parameter && c.action == 2)
            ++sets;
    }
    EXPECT_GE (sets, 1);
    EXPECT_LE (sets, steps);
}
