// Editing a block's parameters on its page: the knobs.

#include "journeys/JourneyFixture.h"

#include "controls/knobs/ORBRotaryKnob.h"
#include "sim/SimContent.h"

namespace journey
{
namespace
{
constexpr int ampBlock = 58, bassParameter = 12;
} // namespace

TEST_F (Journey, DraggingTheAmpsBassKnobUpRaisesItOnTheDeviceAndTheReadoutFollows)
{
    ASSERT_TRUE (clickGridCell (1));
    ASSERT_TRUE (waitFor ([&] { return find ("FX1: Amp") != nullptr && shownText ("Bass") == "5.00"; },
                          "the amp's page shows its Bass knob at 5.00"));
    const auto before = deviceValue (ampBlock, bassParameter);
    const auto shownBefore = shownText ("Bass");

    ASSERT_TRUE (dragBy ("Bass", {0, -40}));

    ASSERT_TRUE (waitFor ([&] { return deviceValue (ampBlock, bassParameter) > before; }, "the device's Bass rises"));
    // Once the device has it, the readout shows what the device shows for it.
    const auto* definition = SimContent::findParameter (ampBlock, bassParameter);
    ASSERT_NE (definition, nullptr);
    EXPECT_TRUE (waitFor (
        [&]
        { return shownText ("Bass") == SimContent::displayText (*definition, deviceValue (ampBlock, bassParameter)); },
        "the readout shows the device's value"))
        << "shows " << shownText ("Bass") << ", the device "
        << SimContent::displayText (*definition, deviceValue (ampBlock, bassParameter));
    EXPECT_NE (shownText ("Bass"), shownBefore);
    EXPECT_TRUE (onDevice ([] (SimDeviceState& d) { return d.isEdited(); })) << "the preset is edited";
}

// A drag's last step turns the knob and announces its value with a posted message; the
// idle wait counts that value as not yet sent until the device holds it.
TEST_F (Journey, WaitingUntilIdleWaitsForAValueAKnobHasAnnouncedToReachTheDevice)
{
    ASSERT_TRUE (clickGridCell (1));
    ASSERT_TRUE (waitFor ([&] { return find ("FX1: Amp") != nullptr && shownText ("Bass") == "5.00"; },
                          "the amp's page shows its Bass knob at 5.00"));
    ASSERT_TRUE (waitUntilIdle());
    auto* knob = dynamic_cast<ORBRotaryKnob*> (find ("Bass"));
    ASSERT_NE (knob, nullptr);
    const auto before = deviceValue (ampBlock, bassParameter);

    knob->setNormalisedValue (0.8f);
    knob->notify (ORBEvent::valueChanged, false, 0);

    ASSERT_TRUE (waitUntilIdle());
    // The knob is not being dragged, so a value read from the device meanwhile may put it back
    // before its announcement is handled; either way the device holds what the knob shows.
    EXPECT_NEAR (deviceValue (ampBlock, bassParameter), knob->getNormalisedValue(), 0.01f)
        << "the device holds " << deviceValue (ampBlock, bassParameter) << " (before " << before << ")";
}
} // namespace journey
