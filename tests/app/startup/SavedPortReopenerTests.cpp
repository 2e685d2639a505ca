#include "link/LinkFixture.h"

#include "app/startup/SavedPortReopener.h"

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
    EXPECT_FALSE (choice.openByIndex);
    juce::String name;
    ASSERT_TRUE (link->getInputPortName (true, name));
    EXPECT_EQ (name, inputs[0].name);

    link->stopAndClosePorts();
    clock.advance (1001);
    EXPECT_FALSE (reopener.tick (*link, holder, choice)); // empty and "<< none >>" are skipped
    EXPECT_FALSE (link->getPortManager().getCurrentInputName (true, name));
}

// Two units of one name: the finder's choice of the second one holds until a port opened, so
// a try that finds no port does not leave the next try opening the first unit by its name.
TEST_F (SavedPortReopenerTest, IndexChoiceSurvivesAFailedTryAndOpensTheChosenUnit)
{
    const juce::String name = SimulatedZQ3::defaultPortName;
    backend->addDecoyPair (name);
    link->refreshPortLists();
    juce::Array<MidiPortInfo> inputs, outputs;
    link->getInputPorts (inputs);
    link->getOutputPorts (outputs);
    ASSERT_EQ (inputs.size(), 2);
    ASSERT_EQ (inputs[1].name, name);
    SavedPortChoice choice{name, name, 1, 1, true};

    // Both units gone for the first try: nothing opens.
    ASSERT_TRUE (backend->unplug (name));
    link->refreshPortLists();
    EXPECT_FALSE (reopener.tick (*link, holder, choice));
    EXPECT_TRUE (choice.openByIndex) << "kept while no port opened";

    ASSERT_TRUE (backend->replug (name));
    link->refreshPortLists();
    clock.advance (1001);
    EXPECT_TRUE (reopener.tick (*link, holder, choice));
    EXPECT_FALSE (choice.openByIndex) << "cleared once a port opened";
    juce::String input, output;
    ASSERT_TRUE (link->getPortManager().getCurrentPortIdentifier (true, input));
    ASSERT_TRUE (link->getPortManager().getCurrentPortIdentifier (false, output));
    EXPECT_EQ (input, inputs[1].identifier) << "the chosen unit, not the first of its name";
    EXPECT_EQ (output, outputs[1].identifier);
}
