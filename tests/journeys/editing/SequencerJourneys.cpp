// The Control block's sequencer: its dialog, "Set All" and the page behind it.

#include "journeys/JourneyFixture.h"

#include "controls/sliders/ORBSliderComponent.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/pages/EffectStandardEditor.h"
#include "editors/pages/SequencerDialog.h"
#include "sim/SimContent.h"
#include "sim/SimWire.h"

#include <set>

namespace journey
{
namespace
{
// Drives the Control block's sequencer dialog with mouse and keyboard: one typed value is given to
// all the steps, then checked on the device, in the requests sent and on screen, before the dialog
// is closed again. The steps are consecutive parameters of the block, 34 to 65, so a parameter id
// minus firstStep is a step index from 0 to 31. stepSliders puts the dialog's controls in that
// order; the test uses it first to tell that the page is built and later to read the sliders.
constexpr int controlBlock = 2, firstStep = 34, numSteps = 32;

/** The dialog's step sliders, in step order; empty until its page is built. */
std::vector<ORBSliderComponent*> stepSliders (SequencerDialog& dialog)
{
    // A slot stays null when no control has its parameter id, or when the control that has it is
    // not an ORBSliderComponent.
    std::vector<ORBSliderComponent*> steps (numSteps, nullptr);
    // The controls may come in any order: parameter 41 goes to index 7, while 33 gives -1 and 66
    // gives 32, both outside the range and skipped.
    for (auto* control : dialog.getEditor().getControls())
        if (const int step = control->getParameterId() - firstStep; juce::isPositiveAndBelow (step, numSteps))
            steps[(size_t)step] = dynamic_cast<ORBSliderComponent*> (control);
    // One gap empties the whole result, so a caller gets either 32 usable pointers or none.
    if (std::find (steps.begin(), steps.end(), nullptr) != steps.end())
        return {};
    return steps;
}
} // namespace

TEST_F (Journey, SequencerSetAllGivesEveryStepTheTypedValueAndThePageComesBackAfter)
{
    ASSERT_TRUE (click ("CONTROL"));
    ASSERT_TRUE (waitFor ([&] { return effectEditor().getShownBlockId() == controlBlock && find ("Duty") != nullptr; },
                          "the Control block's LFO page"));
    ASSERT_TRUE (click ("Sequencer"));
    auto& dialog = *mainScreen().getSequencerDialog();
    ASSERT_TRUE (
        waitFor ([&] { return dialog.isShowing() && !stepSliders (dialog).empty(); }, "the sequencer's 32 steps"));

    ASSERT_TRUE (click ("Value"));
    ASSERT_TRUE (typeText ("7"));
    ASSERT_TRUE (pressKeys ("Return"));
    // Taken after the typing, so the requests counted below start with the click on "Set All".
    const auto mark = requestMark();
    ASSERT_TRUE (click ("Set All"));

    // Every step on the device takes 7, and shows it as 7.00.
    const auto* definition = SimContent::findParameter (controlBlock, firstStep);
    ASSERT_NE (definition, nullptr);
    // The first step's definition formats the value of all 32 steps.
    const auto deviceShows = [&] (int step)
    { return SimContent::displayText (*definition, deviceValue (controlBlock, firstStep + step)); };
    EXPECT_TRUE (waitFor (
        [&]
        {
            for (int step = 0; step < numSteps; ++step)
                if (deviceShows (step) != "7.00")
                    return false;
            return true;
        },
        "every step on the device is 7.00"))
        << "step 2 is " << deviceShows (1) << ", step 9 " << deviceShows (8);
    // A set counts distinct parameters, so a step sent twice can't make up for one left out. The
    // device's values alone would not reveal a skipped step that already held 7.
    std::set<int> stepsSet;
    for (const auto& r : requestsSince (mark))
        if (SimWire::Command c; SimWire::decodeCommand (r.bytes, c) && c.effectId == controlBlock && c.action == 1 &&
                                juce::isPositiveAndBelow (c.parameterId - firstStep, numSteps))
            stepsSet.insert (c.parameterId);
    EXPECT_EQ ((int)stepsSet.size(), numSteps) << "every step is set, none skipped";

    // On screen each step's readout says 7.00 and its slider sits where 7 % of its travel is.
    const auto steps = stepSliders (dialog);
    // The tolerance accepts a thumb between 0.05 and 0.09 of the travel.
    EXPECT_TRUE (waitFor (
        [&]
        {
            for (auto* slider : steps)
                if (shownText (*slider) != "7.00" || std::abs (slider->getThumbProportion() - 0.07f) > 0.02f)
                    return false;
            return true;
        },
        "every step shows 7.00 with its slider low"))
        << "step 6 shows " << shownText (*steps[5]) << " at " << steps[5]->getThumbProportion();

    // Closed, the dialog leaves the Control block's page as it was before.
    ASSERT_TRUE (pressKeys ("Escape"));
    ASSERT_TRUE (waitFor ([&] { return !dialog.isShowing(); }, "the dialog closes"));
    EXPECT_TRUE (waitFor (
        [&]
        {
            auto* duty = find ("Duty");
            return duty != nullptr && isSeenByUser (*duty);
        },
        "the LFO page shows again"));
    auto* standard = effectEditor().getStandardEditor();
    ASSERT_NE (standard, nullptr);
    ASSERT_NE (standard->getPage(), nullptr);
    EXPECT_EQ (standard->getPage()->name, "LFO");
}
} // namespace journey
