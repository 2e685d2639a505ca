// The effect manager's definitions: decoding the parameter-information reply, refusing bad
// replies, the look-up rules, the two name lists kept as pseudo parameters, the cache, and
// a worker rebuilding the definitions while the message thread reads them.

#include "EffectTestSupport.h"
#include "model/catalogues/BlockCatalogue.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
constexpr juce::int16 ampBlock = ID_DISTORT1; // type 10
constexpr juce::int16 modifierBlock = 3;      // type 3
constexpr juce::int16 unknownBlock = 209;     // no type

// One reply and what must be stored for it. Only typeWord, maximum and flags have expected values
// of their own, because decoding may change them; the remaining numbers are compared with the
// reply itself.
struct DecodeCase
{
    const char* what;
    juce::int16 blockId, parameterId;
    InfoReply reply;
    juce::uint32 typeWord;
    float maximum;
    juce::uint16 flags;
};

class ReplyDecode : public ::testing::TestWithParam<DecodeCase>
{
};

// Stores one reply in a fresh manager and checks both results: the decoded definition found
// through the block, and the raw copy kept as the last reply.
TEST_P (ReplyDecode, StoresTheFieldsOfTheReply)
{
    const auto& c = GetParam();
    ZQ3EffectManager manager;
    ASSERT_TRUE (storeReply (manager, c.blockId, c.parameterId, c.reply)) << c.what;

    const auto d = manager.findParameterDefinition (c.blockId, c.parameterId);
    ASSERT_NE (d, nullptr) << c.what;
    EXPECT_EQ (d->parameterId, c.parameterId) << c.what;
    EXPECT_EQ (d->typeWord, c.typeWord) << c.what;
    EXPECT_EQ (d->minimum, c.reply.minimum) << c.what;
    EXPECT_EQ (d->maximum, c.maximum) << c.what;
    EXPECT_EQ (d->displayScale, c.reply.displayScale) << c.what;
    EXPECT_EQ (d->extraValue, c.reply.extraValue) << c.what;
    EXPECT_EQ (d->flags, c.flags) << c.what;
    // A definition that came from the device counts as modified until a cache is loaded in its
    // place.
    EXPECT_TRUE (d->isModified()) << c.what;
    // Even when the reply announces value strings the list starts empty; the strings are added one
    // by one afterwards.
    EXPECT_EQ (d->getNumValueStrings(), 0) << c.what;

    const auto last = manager.getLastReply();
    EXPECT_EQ (last.effectId, c.blockId);
    EXPECT_EQ (last.parameterId, c.parameterId);
    // Byte 4 of the raw reply holds the low byte of the value type, so the 0xFFFF case expects
    // 0xFF here.
    EXPECT_EQ (last.bytes[4], static_cast<juce::uint8> (c.reply.valueType));
}

// The type word is the first word shifted up by four and combined with the second: 12 and 2 give
// 0xC2, and two words of 0xFFFF give 0xFFFFF without being cut. Any non-zero strings word sets bit
// 2 of the flags, so 1 becomes 1 | 4 = 5, while a zero word leaves 0xFFFB as it is. The maximum is
// replaced by 4 only for parameter 27 of the modifier type; the last two cases change the
// parameter or the type and keep 99.
INSTANTIATE_TEST_SUITE_P (
    Definitions, ReplyDecode,
    ::testing::Values (
        DecodeCase{"continuous", ampBlock, 11, {1, 3, -12.5f, 12.5f, 10.0f, 0xDEADBEEF, 0, 1}, 0x13, 12.5f, 1},
        DecodeCase{"strings word sets bit 2", ampBlock, 10, {10, 0, 0.0f, 255.0f, 1.0f, 7, 1, 1}, 0xA0, 255.0f, 5},
        DecodeCase{"negative strings word", ampBlock, 10, {12, 2, 0.0f, 3.0f, 1.0f, 0, -1, 0}, 0xC2, 3.0f, 4},
        DecodeCase{"flags as sent", ampBlock, 12, {13, 0, 0.0f, 1.0f, 0.0f, 0, 0, 0xFFFB}, 0xD0, 1.0f, 0xFFFB},
        DecodeCase{"wide words are kept whole", ampBlock, 13, {0xFFFF, 0xFFFF, 0, 1, 1, 0, 0, 0}, 0xFFFFF, 1.0f, 0},
        DecodeCase{"modifier channel maximum", modifierBlock, 27, {10, 0, 0.0f, 99.0f, 1.0f, 0, 0, 0}, 0xA0, 4.0f, 0},
        DecodeCase{
            "another modifier parameter", modifierBlock, 26, {10, 0, 0.0f, 99.0f, 1.0f, 0, 0, 0}, 0xA0, 99.0f, 0},
        DecodeCase{"channel of another type", ampBlock, 27, {10, 0, 0.0f, 99.0f, 1.0f, 0, 0, 0}, 0xA0, 99.0f, 0}));

// Covers wrong lengths, missing data, non-finite numbers and blocks without a usable type. None of
// them may create even an empty effect definition.
TEST (ReplyDecode, BadRepliesStoreNothing)
{
    const auto good = InfoReply{1, 0, 0.0f, 1.0f, 1.0f, 0, 0, 0}.bytes();
    // Overwrites one float of an otherwise good reply: the minimum lies at byte 12, the maximum at
    // 16 and the scale at 24.
    const auto withFloat = [] (size_t at, float f)
    {
        auto b = InfoReply{}.bytes();
        std::memcpy (b.data() + at, &f, sizeof (f));
        return b;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* what;
        juce::int16 blockId;
        std::vector<juce::uint8> data;
        // Tells a null pointer with a claimed size from a reply of zero bytes, since both have an
        // empty vector.
        bool nullData = false;
    };
    const std::vector<Case> cases = {
        {"39 bytes", ampBlock, std::vector<juce::uint8> (good.begin(), good.end() - 1)},
        {"41 bytes", ampBlock,
         [&]
         {
             auto b = good;
             b.push_back (0);
             return b;
         }()},
        {"no bytes", ampBlock, {}},
        {"no data", ampBlock, {}, true},
        {"NaN minimum", ampBlock, withFloat (12, nan)},
        {"infinite maximum", ampBlock, withFloat (16, -inf)},
        {"NaN scale", ampBlock, withFloat (24, nan)},
        {"block 0", 0, good},
        {"unknown block", unknownBlock, good},
    };

    for (const auto& c : cases)
    {
        // A new manager for each case, so that nothing stored earlier can hide a wrong result.
        ZQ3EffectManager manager;
        // Exactly sized buffers, so a read past the end shows under the address sanitizer.
        std::unique_ptr<juce::uint8[]> data;
        if (!c.nullData && !c.data.empty())
        {
            data.reset (new juce::uint8[c.data.size()]);
            std::memcpy (data.get(), c.data.data(), c.data.size());
        }
        // The null pointer comes with the right length of 40, so a length check alone would not
        // catch it.
        const int size = c.nullData ? 40 : (int)c.data.size();
        EXPECT_FALSE (manager.setDefinitionFromReply (c.blockId, 11, data.get(), size)) << c.what;
        EXPECT_EQ (manager.getNumEffectDefinitions(), 0) << c.what;
        EXPECT_EQ (manager.findParameterDefinition (c.blockId, 11), nullptr) << c.what;
        EXPECT_FALSE (manager.hasModifiedDefinitions()) << c.what;
    }

    // A refused reply also forgets the one before it.
    ZQ3EffectManager manager;
    ASSERT_TRUE (storeReply (manager, ampBlock, 11, InfoReply{}));
    EXPECT_FALSE (manager.setDefinitionFromReply (ampBlock, 12, good.data(), 39));
    // The last reply goes back to zeros, so a caller cannot take the reply of parameter 11 for an
    // answer about parameter 12.
    EXPECT_EQ (manager.getLastReply().effectId, 0);
    EXPECT_EQ (manager.getLastReply().bytes[4], 0);
}

// A second reply for the same parameter changes its numbers. The lists gathered so far must
// survive, and a handle given out earlier must not see the numbers change.
TEST (ReplyDecode, ANewReplyKeepsTheValueListsAndLeavesHeldDefinitionsWhole)
{
    ZQ3EffectManager manager;
    ASSERT_TRUE (storeReply (manager, ampBlock, 10, InfoReply{10, 0, 0.0f, 2.0f, 1.0f, 0, 1, 0}));
    for (const auto* s : {"Clean", "Crunch", "Lead"})
        ASSERT_TRUE (manager.addValueString (ampBlock, 10, s));

    const auto held = manager.findParameterDefinition (ampBlock, 10);
    // Changes type, limits and scale together, so a definition mixing both replies would be
    // noticed.
    ASSERT_TRUE (storeReply (manager, ampBlock, 10, InfoReply{11, 0, -1.0f, 1.0f, 2.0f, 0, 1, 0}));

    const auto now = manager.findParameterDefinition (ampBlock, 10);
    ASSERT_NE (now, nullptr);
    EXPECT_EQ (now->typeWord, 0xB0u);
    EXPECT_EQ (now->minimum, -1.0f);
    EXPECT_EQ (valueStringsOf (*now), juce::StringArray ({"Clean", "Crunch", "Lead"}));

    // The handle taken before reads the numbers it had, all of them from one reply.
    EXPECT_EQ (held->typeWord, 0xA0u);
    EXPECT_EQ (std::make_pair (held->minimum, held->maximum), std::make_pair (0.0f, 2.0f));
}

TEST (DefinitionLookUp, BlocksShareTheDefinitionsOfTheirTypeButShuntsAndBlockZeroHaveNone)
{
    ZQ3EffectManager manager;
    ASSERT_TRUE (storeReply (manager, ampBlock, 11, InfoReply{}));

    // Both look-ups must return the same handle, not just equal contents, as definitions are kept
    // by effect type and the two amp blocks share one.
    EXPECT_EQ (manager.findParameterDefinition (ampBlock + 1, 11), manager.findParameterDefinition (ampBlock, 11))
        << "another amp block";
    EXPECT_EQ (manager.findParameterDefinition (ampBlock, 12), nullptr);
    EXPECT_EQ (manager.findParameterDefinition (ID_CAB1, 11), nullptr) << "another type";

    // Definitions stored for the shunt type are never found through a shunt.
    for (const juce::int16 shunt : {firstShuntBlockId, 215, lastShuntBlockId})
    {
        // Storing for a shunt succeeds, and so does adding a string; it is the look-up that
        // refuses shunt blocks.
        ASSERT_TRUE (storeReply (manager, shunt, 11, InfoReply{}));
        ASSERT_TRUE (manager.addValueString (shunt, 11, "x"));
        EXPECT_EQ (manager.findParameterDefinition (shunt, 11), nullptr) << shunt;
    }
    // One for the amp type and one for the type that the three shunts share.
    EXPECT_EQ (manager.getNumEffectDefinitions(), 2);

    EXPECT_EQ (manager.findParameterDefinition (0, 11), nullptr);
    EXPECT_EQ (manager.findParameterDefinition (unknownBlock, 11), nullptr);
    // A block without a type has nowhere to keep a string, so adding one fails instead of creating
    // a definition.
    EXPECT_FALSE (manager.addValueString (unknownBlock, 11, "x"));
    EXPECT_FALSE (manager.addValueString (0, 11, "x"));
}

TEST (PseudoParameters, PresetAndCabinetNamesLiveAmongTheDefinitions)
{
    ZQ3EffectManager manager;
    // As a signed 16-bit id 0xFFFF is -1, the id of the preset name list. No reply was stored
    // before, so adding the first name creates the definition.
    for (const auto* name : {"Clean Sky", "Crunch", "Lead"})
        ASSERT_TRUE (manager.addValueString (ID_GLOBAL, static_cast<juce::int16> (0xFFFF), name));

    const struct
    {
        const char* name;
        juce::int32 code;
    } cabinets[] = {{"My Cab", 3}, {"Other Cab", 7}};
    for (const auto& c : cabinets)
    {
        // 0xFFF0 is -16 as a signed id. Each name is followed by its number, and the two lists
        // match only by index, so both must grow in step.
        ASSERT_TRUE (manager.addValueString (ID_CAB1, static_cast<juce::int16> (0xFFF0), c.name));
        ASSERT_TRUE (manager.addCabListCode (c.code));
    }

    const auto presets = manager.findParameterDefinition (ID_GLOBAL, EffectManager::presetNamesParameterId);
    ASSERT_NE (presets, nullptr);
    EXPECT_EQ (valueStringsOf (*presets), juce::StringArray ({"Clean Sky", "Crunch", "Lead"}));
    // List changes made through a handle reach the shared definition, and the fresh look-up below
    // sees them. This differs from a new reply, which leaves held numbers alone.
    EXPECT_TRUE (presets->setValueString (1, "Crunchier"));
    EXPECT_FALSE (presets->setValueString (3, "past the end"));
    EXPECT_EQ (valueStringsOf (*manager.findParameterDefinition (ID_GLOBAL, -1)),
               juce::StringArray ({"Clean Sky", "Crunchier", "Lead"}));

    // Any cabinet block finds the list; names and numbers share their positions.
    const auto cabs = manager.findParameterDefinition (ID_CAB1 + 1, EffectManager::cabinetNamesParameterId);
    ASSERT_NE (cabs, nullptr);
    EXPECT_EQ (valueStringsOf (*cabs), juce::StringArray ({"My Cab", "Other Cab"}));
    EXPECT_EQ (valueCodesOf (*cabs), (juce::Array<juce::int32>{3, 7}));
    EXPECT_TRUE (cabs->isModified());

    // Clearing removes the name lists too, because they are stored as ordinary definitions.
    manager.clearEffectDefinitions();
    EXPECT_EQ (manager.findParameterDefinition (ID_GLOBAL, -1), nullptr);
    EXPECT_EQ (manager.findParameterDefinition (ID_CAB1, -16), nullptr);
    EXPECT_EQ (manager.getNumEffectDefinitions(), 0);

    // Handles taken before the clear still read what they held.
    EXPECT_EQ (presets->getNumValueStrings(), 3);
    EXPECT_EQ (cabs->getNumValueCodes(), 2);
}

// Fills both lists to their limits. Each list has its own bound, and going past it is refused
// without changing the list.
TEST (PseudoParameters, ListsStopAtWhatTheCacheCanHold)
{
    ZQ3EffectManager manager;
    for (int i = 0; i < ParameterDefinition::maxValueStrings; ++i)
        ASSERT_TRUE (manager.addValueString (ID_CAB1, EffectManager::cabinetNamesParameterId, {}));
    EXPECT_FALSE (manager.addValueString (ID_CAB1, EffectManager::cabinetNamesParameterId, "one more"));

    for (int i = 0; i < ParameterDefinition::maxValueCodes; ++i)
        ASSERT_TRUE (manager.addCabListCode (i));
    EXPECT_FALSE (manager.addCabListCode (-1));

    const auto cabs = manager.findParameterDefinition (ID_CAB1, EffectManager::cabinetNamesParameterId);
    EXPECT_FALSE (cabs->addValueString ("directly")) << "the definition keeps the bound itself";
    EXPECT_FALSE (cabs->addValueCode (-1));
    EXPECT_EQ (cabs->getNumValueStrings(), ParameterDefinition::maxValueStrings);
    EXPECT_EQ (cabs->getNumValueCodes(), ParameterDefinition::maxValueCodes);
}

//==============================================================================
TEST (DefinitionCache, SaveAndLoadCarryDefinitionsNamesAndVersion)
{
    TempFolder temp;
    const auto folder = temp.get().getFullPathName();

    ZQ3EffectManager saved;
    saved.setFirmwareVersion (2, 5);
    EffectManager::VersionText text{};
    // Copies the 16 characters without a terminator; the rest of the array is zero from its
    // initialisation.
    std::memcpy (text.data(), "2.05 Jan 01 2026", 16);
    saved.setVersionText (text);
    // The expected values further down follow from this reply: 10 and 1 give type word 0xA1, and
    // the non-zero strings word turns flags 1 into 5.
    ASSERT_TRUE (storeReply (saved, ampBlock, 10, InfoReply{10, 1, 0.0f, 2.0f, 1.0f, 9, 1, 1}));
    ASSERT_TRUE (saved.addValueString (ampBlock, 10, "Clean"));
    ASSERT_TRUE (saved.addValueString (ID_GLOBAL, -1, "Preset A"));
    ASSERT_TRUE (saved.addValueString (ID_CAB1, -16, "Cab A"));
    ASSERT_TRUE (saved.addCabListCode (4));
    ASSERT_TRUE (saved.saveDefinitionCache (folder, 21, 2, 5));
    EXPECT_TRUE (temp.file ("effectDefinitions_15_2p5.cache").existsAsFile());
    EXPECT_TRUE (saved.hasModifiedDefinitions()) << "saving leaves the flags";

    ZQ3EffectManager loaded;
    // Gives the target a definition that the file lacks, so the test shows that loading replaces
    // the contents and does not merge them.
    ASSERT_TRUE (storeReply (loaded, ID_CAB1, 30, InfoReply{})); // replaced by the load
    const auto before = loaded.findParameterDefinition (ID_CAB1, 30);
    ASSERT_TRUE (loaded.loadDefinitionCache (folder, 21, 2, 5));

    EXPECT_EQ (std::make_pair (loaded.getFirmwareMajor(), loaded.getFirmwareMinor()), std::make_pair (2, 5));
    EXPECT_EQ (loaded.getVersionText(), text);
    // The amp type, the global type with the preset names, and the cabinet type with its names.
    // The cabinet type is present again, but parameter 30 is gone from it.
    EXPECT_EQ (loaded.getNumEffectDefinitions(), 3);
    // Loaded definitions match the file, so none is marked modified, although each was when it was
    // saved.
    EXPECT_FALSE (loaded.hasModifiedDefinitions());
    EXPECT_EQ (loaded.findParameterDefinition (ID_CAB1, 30), nullptr);
    EXPECT_EQ (before->typeWord, 0x10u) << "a handle from before the load stays readable";

    const auto ampDefinition = loaded.findParameterDefinition (ampBlock, 10);
    ASSERT_NE (ampDefinition, nullptr);
    EXPECT_EQ (std::make_tuple (ampDefinition->typeWord, ampDefinition->maximum, ampDefinition->extraValue,
                                ampDefinition->flags),
               std::make_tuple (0xA1u, 2.0f, 9u, (juce::uint16)5));
    EXPECT_EQ (valueStringsOf (*ampDefinition), juce::StringArray ({"Clean"}));
    EXPECT_EQ (valueStringsOf (*loaded.findParameterDefinition (ID_GLOBAL, -1)), juce::StringArray ({"Preset A"}));
    EXPECT_EQ (valueCodesOf (*loaded.findParameterDefinition (ID_CAB1, -16)), (juce::Array<juce::int32>{4}));
}

TEST (DefinitionCache, AMissingOrDamagedFileChangesNothing)
{
    TempFolder temp;
    const auto folder = temp.get().getFullPathName();

    ZQ3EffectManager manager;
    manager.setFirmwareVersion (3, 1);
    ASSERT_TRUE (storeReply (manager, ampBlock, 10, InfoReply{}));

    EXPECT_FALSE (manager.loadDefinitionCache (folder, 21, 9, 9)) << "no such file";
    // The name must be the one that version 9.9 looks for; otherwise this would only repeat the
    // missing-file case.
    ASSERT_TRUE (temp.file ("effectDefinitions_15_9p9.cache").replaceWithText ("not a cache"));
    EXPECT_FALSE (manager.loadDefinitionCache (folder, 21, 9, 9)) << "damaged";

    EXPECT_NE (manager.findParameterDefinition (ampBlock, 10), nullptr);
    // The firmware version stays at 3.1 and does not become the 9.9 that was asked for.
    EXPECT_EQ (std::make_pair (manager.getFirmwareMajor(), manager.getFirmwareMinor()), std::make_pair (3, 1));
}

//==============================================================================
// A worker clears and rebuilds the definitions over and over, as a full read does, while
// this thread looks them up and reads them. Every definition the worker stores has
// maximum = minimum + 10 and one value string per integer in between, so a read of a
// half-written definition or a freed one shows (run under the thread and address
// sanitizers to see races too).
TEST (DefinitionThreads, LookUpsDuringRebuildsSeeWholeDefinitions)
{
    ZQ3EffectManager manager;
    constexpr int rounds = 300;
    std::atomic<bool> done{false};

    std::thread worker (
        [&]
        {
            // Each round clears first and rebuilds after, so the reader can meet a missing
            // parameter or a list still being filled; both are normal.
            for (int round = 0; round < rounds; ++round)
            {
                manager.clearEffectDefinitions();
                for (juce::int16 p = 0; p < 8; ++p)
                {
                    // The minimum cycles through 0 to 6, so neighbouring rounds differ. A minimum
                    // of 3 from one round with a maximum of 10 from another would give 7 instead
                    // of 10.
                    const float lo = (float)(round % 7);
                    storeReply (manager, ampBlock, p, InfoReply{10, 0, lo, lo + 10.0f, 1.0f, 0, 1, 0});
                    // Eleven strings, one for each integer from lo to lo + 10, so the string at
                    // index value - minimum spells the value: with lo = 2, value 5 finds index 3,
                    // which is "5".
                    for (int s = 0; s <= 10; ++s)
                        manager.addValueString (ampBlock, p, juce::String ((int)lo + s));
                }
                manager.addValueString (ID_GLOBAL, -1, "Preset");
            }
            done = true;
        });

    std::vector<EffectManager::DefinitionHandle> kept;
    int reads = 0;
    // Goes on after the worker has finished until something was read. That is sure to end, as the
    // last round leaves its definitions in place.
    while (!done.load() || reads == 0)
    {
        for (juce::int16 p = 0; p < 8; ++p)
        {
            if (auto d = manager.findParameterDefinition (ampBlock, p))
            {
                ++reads;
                ASSERT_EQ (d->maximum - d->minimum, 10.0f);
                juce::String text;
                const int lo = (int)d->minimum;
                // Fails while the worker has not yet added the fourth string, so the text is
                // checked only when there is one.
                if (d->getValueText (lo + 3, text))
                {
                    ASSERT_EQ (text, juce::String (lo + 3));
                }
                // Holds a limited number of handles, which by the end refer to definitions the
                // worker has long since cleared.
                if (kept.size() < 64)
                    kept.push_back (d);
            }
        }
        // The results do not matter; these calls walk the definitions while the worker changes
        // them.
        manager.getNumEffectDefinitions();
        manager.hasModifiedDefinitions();
        if (auto names = manager.findParameterDefinition (ID_GLOBAL, -1))
            names->getNumValueStrings();
    }
    // The worker uses the manager and the flag by reference, so it must have ended before they go
    // out of scope.
    worker.join();

    // Handles kept across many clears still point at whole definitions.
    for (const auto& d : kept)
        EXPECT_EQ (d->maximum - d->minimum, 10.0f);
    EXPECT_GT (reads, 0);
    // No clear follows the last round, so even the parameter stored last in it must be found.
    EXPECT_NE (manager.findParameterDefinition (ampBlock, 7), nullptr);
}
} // namespace
