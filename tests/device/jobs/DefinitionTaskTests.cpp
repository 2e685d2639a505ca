// The worker tasks that read parameter definitions and their value strings.

#include "WorkerTaskFixture.h"
#include "link/messages/DeviceCommand.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"

#include <cmath>
#include <limits>
#include <set>

using namespace devicetest;

namespace
{
constexpr int ampBlock = 58;
constexpr int parameterInfo = 2012;
constexpr int valueString = 2027;
constexpr int blockState = 2013;

juce::int32 packed (int block, int parameter) { return (block << 16) | parameter; }

SimContent::Parameter definitionWith (int valueType, float minimum, float maximum, int strings)
{
    SimContent::Parameter p;
    p.valueType = valueType;
    p.minimum = minimum;
    p.maximum = maximum;
    for (int i = 0; i < strings; ++i)
        p.valueStrings.add ("Choice " + juce::String (i));
    p.flags = strings > 0 ? 4 : 0;
    return p;
}

class DefinitionTaskTest : public WorkerTaskTest
{
protected:
    std::unique_ptr<DeviceManagerThread> readListed (const juce::Array<juce::int32>& entries)
    {
        return runTask (WorkerTask::readListedDefinitions, 0,
                        [&] (DeviceManagerThread& w) { w.setEffectIdList (entries); });
    }

    /** The string indices asked for, in order, of one parameter. */
    std::vector<int> stringIndicesAsked (int parameter) const
    {
        std::vector<int> indices;
        for (const auto& c : commandsReceived (valueString))
            if (SimWire::getInt32 (c.data, 0) == parameter)
                indices.push_back (SimWire::getInt32 (c.data, 4));
        return indices;
    }

    /** The definition as the device's content gives it, compared field by field. */
    void expectDefinitionAsOnTheDevice (int block, int parameter)
    {
        SCOPED_TRACE (juce::String (block) + "/" + juce::String (parameter));
        const auto* expected = SimContent::findParameter (block, parameter);
        ASSERT_NE (expected, nullptr);
        auto stored =
            effects.findParameterDefinition (static_cast<juce::int16> (block), static_cast<juce::int16> (parameter));
        ASSERT_NE (stored, nullptr);
        EXPECT_EQ (stored->getValueType(), expected->valueType);
        EXPECT_EQ (stored->minimum, expected->minimum);
        EXPECT_EQ (stored->maximum, expected->maximum);
        EXPECT_EQ ((stored->flags & 4) != 0, !expected->valueStrings.isEmpty());
        const bool listed = expected->valueType == 1 || expected->valueType == 2 ||
                            (expected->valueType >= 10 && expected->valueType <= 12);
        EXPECT_EQ (valueStringsOf (*stored), listed ? expected->valueStrings : juce::StringArray());
    }
};
} // namespace

//==============================================================================
// Task 3: one request for each definition, one for each string of those chosen from a
// list; on-off switches get none although they have texts.
TEST_F (DefinitionTaskTest, ListedParametersGetTheirDefinitionsAndStrings)
{
    juce::Array<juce::int32> entries;
    for (int p = 0; p < 12; ++p)
        entries.add (packed (ampBlock, p));

    readListed (entries);

    size_t expectedStrings = 0;
    for (int p = 0; p < 12; ++p)
    {
        expectDefinitionAsOnTheDevice (ampBlock, p);
        const auto* d = SimContent::findParameter (ampBlock, p);
        if (d->valueType >= 10 && d->valueType <= 12)
            expectedStrings += (size_t)d->valueStrings.size();
    }
    EXPECT_EQ (commandsReceived (parameterInfo).size(), 12u);
    EXPECT_EQ (commandsReceived (valueString).size(), expectedStrings);
    EXPECT_TRUE (commandsReceived (blockState).empty());
    EXPECT_TRUE (stringIndicesAsked (3).empty()); // the bypass switch
}

// Strings are asked from the truncated minimum to the truncated maximum; a bogus range
// is refused or capped, never a storm of requests.
TEST_F (DefinitionTaskTest, StringRequestsFollowTheReportedRange)
{
    struct Case
    {
        const char* name;
        SimContent::Parameter definition;
        bool stored;
        std::vector<int> indices; // empty with `count` for long runs
        size_t count;
    };
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"fractional bounds", definitionWith (10, 0.9f, 3.2f, 4), true, {0, 1, 2, 3}, 4},
        {"negative minimum", definitionWith (11, -2.5f, 1.0f, 4), true, {-2, -1, 0, 1}, 4},
        {"continuous with strings", definitionWith (1, 0.0f, 2.0f, 3), true, {0, 1, 2}, 3},
        {"normalised type", definitionWith (5, 0.0f, 10.0f, 11), true, {}, 0},
        {"switch type", definitionWith (13, 0.0f, 1.0f, 2), true, {}, 0},
        {"no strings flag", definitionWith (12, 0.0f, 5.0f, 0), true, {}, 0},
        {"NaN maximum", definitionWith (10, 0.0f, nan, 4), false, {}, 0},
        {"huge maximum", definitionWith (10, 0.0f, 1.0e9f, 4), true, {}, DeviceManagerThread::maxValueStringRequests},
        {"maximum below minimum", definitionWith (10, 5.0f, 2.0f, 4), true, {}, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        effects.clearEffectDefinitions();
        device->clearRequestLog();
        overrideDefinition (ampBlock, 1, c.definition);

        readListed ({packed (ampBlock, 1)});

        EXPECT_EQ (effects.findParameterDefinition (ampBlock, 1) != nullptr, c.stored);
        const auto asked = stringIndicesAsked (1);
        EXPECT_EQ (asked.size(), c.count);
        if (!c.indices.empty())
            EXPECT_EQ (asked, c.indices);
        else if (!asked.empty())
        {
            EXPECT_EQ (asked.back(), (int)c.count - 1);
        }
    }
}

TEST (DefinitionTaskRange, BoundsOutsideTheIndexRangeAreRefused)
{
    struct Case
    {
        float minimum, maximum;
        bool ok;
        juce::int32 first, last;
    };
    const auto inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {0.9f, 3.2f, true, 0, 3},
        {-0.5f, 0.5f, true, 0, 0},
        {-inf, 3.0f, false, 0, 0},
        {0.0f, inf, false, 0, 0},
        {-3.0e9f, 0.0f, false, 0, 0}, // no index to send
        {2147483520.0f, 3.0e38f, true, 2147483520, 2147483647},
        {-1.0f, 3.0e38f, true, -1, 1022}, // capped
    };
    for (const auto& c : cases)
    {
        ParameterDefinition d;
        d.minimum = c.minimum;
        d.maximum = c.maximum;
        juce::int32 first = -7, last = -7;
        EXPECT_EQ (DeviceManagerThread::getValueStringRequestRange (d, first, last), c.ok) << c.minimum;
        if (c.ok)
        {
            EXPECT_EQ (first, c.first);
            EXPECT_EQ (last, c.last);
        }
    }
}

// Reading a parameter again clears its lists first: strings it no longer has are gone.
TEST_F (DefinitionTaskTest, RereadingDropsStringsTheDefinitionNoLongerHas)
{
    overrideDefinition (ampBlock, 1, definitionWith (10, 0.0f, 2.0f, 3));
    readListed ({packed (ampBlock, 1)});
    auto before = effects.findParameterDefinition (ampBlock, 1);
    ASSERT_NE (before, nullptr);
    EXPECT_EQ (before->getNumValueStrings(), 3);

    overrideDefinition (ampBlock, 1, definitionWith (10, 0.0f, 2.0f, 0));
    readListed ({packed (ampBlock, 1)});
    auto after = effects.findParameterDefinition (ampBlock, 1);
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (after->flags & 4, 0);
    EXPECT_EQ (after->getNumValueStrings(), 0);
}

// The string goes to the parameter its record names, whatever was asked.
TEST_F (DefinitionTaskTest, AValueStringGoesToTheParameterItsRecordNames)
{
    auto makeReply = [] (int status, int recordParameter, int dataLength)
    {
        DeviceCommand command;
        CommandFields fields;
        fields.effectId = ampBlock;
        fields.parameterId = valueString;
        fields.action = DeviceAction::get;
        fields.status = status;
        fields.dataLength = dataLength;
        fields.data[0] = static_cast<juce::uint8> (recordParameter);
        const char text[] = "Seven\xA0Up";
        std::memcpy (fields.data.data() + 8, text, sizeof (text) - 1);
        juce::MidiMessage message;
        EXPECT_TRUE (encodeDeviceCommand (command, message, fields));
        return message;
    };

    DeviceManagerThread thread (&managerLink, firmware);
    thread.setContext (context);

    EXPECT_TRUE (thread.storeValueString (makeReply (0, 7, 40)));
    EXPECT_FALSE (thread.storeValueString (makeReply (1, 8, 40))); // status
    EXPECT_FALSE (thread.storeValueString (makeReply (0, 9, 12))); // no record

    auto seven = effects.findParameterDefinition (ampBlock, 7);
    ASSERT_NE (seven, nullptr);
    EXPECT_EQ (valueStringsOf (*seven), juce::StringArray ({"Seven Up"}));
    EXPECT_EQ (effects.findParameterDefinition (ampBlock, 8), nullptr);
    EXPECT_EQ (effects.findParameterDefinition (ampBlock, 9), nullptr);
}

// Models other than 20 and 21 get action 0 and parameter id 0; block and data still go.
TEST_F (DefinitionTaskTest, OlderModelsGetActionAndParameterZero)
{
    firmware.modelId = 16;
    // A definition already held, so that its strings are asked for too.
    const auto record = SimContent::definitionRecord (1, definitionWith (10, 0.0f, 1.0f, 2));
    ASSERT_TRUE (effects.setDefinitionFromReply (ampBlock, 1, record.data(), (int)record.size()));

    DeviceManagerThread thread (&managerLink, firmware);
    thread.setContext (context);
    thread.setEffectIdList ({packed (ampBlock, 1)});
    ASSERT_TRUE (thread.startTask (WorkerTask::readListedDefinitions, 0));
    // The device ignores another model's requests: each one times out, once it has been sent.
    size_t expired = 0;
    ASSERT_TRUE (waitUntil (
        [&]
        {
            if (!thread.isThreadRunning())
                return true;
            if (commandsReceived().size() > expired)
            {
                device->waitUntilIdle (10000);
                ++expired;
                advance (3100);
            }
            return !thread.isThreadRunning();
        },
        std::chrono::seconds (60)));

    const auto commands = commandsReceived();
    ASSERT_EQ (commands.size(), 3u); // the definition and two strings
    for (const auto& c : commands)
    {
        EXPECT_EQ (c.action, 0);
        EXPECT_EQ (c.parameterId, 0);
        EXPECT_EQ (c.effectId, ampBlock);
        EXPECT_EQ (SimWire::getInt32 (c.data, 0), 1);
    }
    EXPECT_EQ (commands[1].data.size(), 8u);
    EXPECT_EQ (SimWire::getInt32 (commands[2].data, 4), 1);
}

//==============================================================================
// Task 2: one block per effect type; the foot controller and the preset controller are
// counted from the catalogue, every other block from its state; the global block only
// for its listed parameters.
TEST_F (DefinitionTaskTest, FullReadAsksOneBlockOfEveryType)
{
    ASSERT_TRUE (effects.addValueString (1, EffectManager::presetNamesParameterId, "Cleared by the read"));

    auto thread = runTask (WorkerTask::readAllDefinitions);

    std::map<int, std::set<int>> asked;
    for (const auto& c : commandsReceived (parameterInfo))
        asked[c.effectId].insert (SimWire::getInt32 (c.data, 0));
    std::set<int> stateRead;
    for (const auto& c : commandsReceived (blockState))
        stateRead.insert (c.effectId);

    EXPECT_EQ (asked.count (199), 0u);
    EXPECT_EQ (stateRead.count (199), 0u);
    EXPECT_EQ (asked[ID_PATCHCTRL].size(), 117u);
    EXPECT_EQ (stateRead.count (ID_PATCHCTRL), 0u);

    std::set<int> globalListed;
    for (int p = 0; p < 173; ++p)
        if (thread->isListedParameter (1, p))
            globalListed.insert (p);
    EXPECT_EQ (asked[ID_GLOBAL], globalListed);
    EXPECT_LT (globalListed.size(), 173u);

    for (const auto& block : SimContent::blocks())
    {
        if (firstBlockIdOfType (block.effectType) != block.id || block.effectType == 6)
            continue;
        for (int p = 0; p < block.parameterCount; ++p)
            if (thread->isListedParameter (block.effectType, p))
                expectDefinitionAsOnTheDevice (block.id, p);
    }

    EXPECT_EQ (effects.findParameterDefinition (1, EffectManager::presetNamesParameterId), nullptr);
    EXPECT_EQ (thread->getProgressText(), "Reading Block Definition Strings for 4CM");
    EXPECT_TRUE (thread->readEveryDefinition());
    EXPECT_FALSE (thread->taskFailed());
}

// A read whose requests went unanswered for one type is incomplete (it must not become the
// cache), but it is no failure; a refusal is an answer and leaves the read complete.
TEST_F (DefinitionTaskTest, AFullReadWithAnUnansweredTypeIsIncomplete)
{
    const int reverb = firstBlockIdOfType (12);
    ASSERT_GT (reverb, 0);

    for (const auto kind : {Kind::errorStatus, Kind::drop})
    {
        const bool dropped = kind == Kind::drop;
        SCOPED_TRACE (dropped ? "dropped" : "refused");
        device->clearRequestLog();
        device->injectFault (0x01, {kind, 5, -1, matching (reverb, blockState, -1)});
        auto& w = makeWorker();
        w.setContext (context);
        ASSERT_TRUE (w.startTask (WorkerTask::readAllDefinitions, 0));
        if (dropped)
        {
            expireWhenSent (matching (reverb, blockState, -1), 1);
            expireWhenSent (matching (reverb, blockState, -1), 2); // read twice at most
        }
        ASSERT_TRUE (worker->waitForThreadToExit (60000));

        EXPECT_EQ (worker->readEveryDefinition(), !dropped);
        EXPECT_FALSE (worker->taskFailed());
        EXPECT_GT (commandsReceived (parameterInfo).size(), 1000u); // the other types were read
    }
}

// A device that answers nothing fails the task: the job must not end as done.
TEST_F (DefinitionTaskTest, AFullReadThatNothingAnsweredFails)
{
    device->injectFault (0x01, {Kind::drop, 0, -1, {}});
    auto& w = makeWorker();
    w.setContext (context);
    ASSERT_TRUE (w.startTask (WorkerTask::readAllDefinitions, 0));

    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (worker->isThreadRunning() && juce::Time::getMillisecondCounter() < deadline)
    {
        device->waitUntilIdle();
        advance (3100);
    }
    ASSERT_FALSE (worker->isThreadRunning());

    EXPECT_TRUE (worker->taskFailed());
    EXPECT_FALSE (worker->readEveryDefinition());
}
