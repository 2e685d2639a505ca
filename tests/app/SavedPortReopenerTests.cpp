/*
 * Drives the reopener by hand against a simulated device and a manual clock. A test changes the
 * ports or the clock, then calls tick, whose result says whether it opened the saved ports. The
 * reopener keeps the time of its last try between calls, so the order of ticks matters.
 */
#include "link/LinkFixture.h"

#include "app/SavedPortReopener.h"

#include <cstdio>
#include <cstdlib>

class SavedPortReopenerTest : public LinkFixture
{
protected:
    DeviceLockHolder holder;
    SavedPortReopener reopener;
};

TEST_F (SavedPortReopenerTest, ReopensSavedPortsByNameAtMostOncePerSecond)
{
    SavedPortChoice choice{"ZQ3 Sim", "<< none >>"};
    device->unplug();
    link->refreshPortLists();
    EXPECT_FALSE (reopener.tick (*link, holder, choice)); // nothing to open yet

    device->replug();
    link->refreshPortLists();
    // The limit is exclusive: 1000 ms after the failed try is still refused, 1001 is accepted.
    clock.advance (1000);
    EXPECT_FALSE (reopener.tick (*link, holder, choice)); // within 1000 ms of the last try
    EXPECT_FALSE (link->getPortManager().getCurrentInputName (true, choice.outputName));

    clock.advance (1);
    choice.outputName = "Simulator";
    EXPECT_TRUE (reopener.tick (*link, holder, choice));
    EXPECT_TRUE (link->arePortsOpen());
    EXPECT_FALSE (reopener.tick (*link, holder, choice)); // connected: nothing to do
}

TEST_F (SavedPortReopenerTest, IndexChoiceIsUsedOnceAndSkippedNamesOpenNothing)
{
    juce::Array<MidiPortInfo> inputs;
    link->getInputPorts (inputs);
    SavedPortChoice choice{"", "<< none >>", 0, 0, true};
    EXPECT_TRUE (reopener.tick (*link, holder, choice));
    // tick clears the flag in the caller's own choice, so a later tick falls back to the names.
    EXPECT_FALSE (choice.openByIndex);
    juce::String name;
    ASSERT_TRUE (link->getInputPortName (true, name));
    EXPECT_EQ (name, inputs[0].name);

    link->stopAndClosePorts();
    // Past the time limit, so the refusal comes from the names.
    clock.advance (1001);
    EXPECT_FALSE (reopener.tick (*link, holder, choice)); // empty and "<< none >>" are skipped
    EXPECT_FALSE (link->getPortManager().getCurrentInputName (true, name));
}
