// The block library's lookups, the name order of its lists and the assignments of entries
// to device blocks; lookups while the "Library Load" worker reloads.

#include "LibraryFolderFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

using namespace librarytest;

namespace
{
// Most tests here fill the library in memory through add() and read it back through its own
// lookups. Only the reload test writes block files, because the worker needs something to scan.
// namesInOrder() and idsInOrder() both fetch a type's uuid list and then resolve each uuid, so
// they check the list and the lookup together.
class LibraryListsTest : public ::testing::Test, protected LibraryFolder
{
protected:
    // Sets nothing but type and name, the two values that decide an entry's list and its place in
    // it. The block's ownership passes to the library, and the returned id is how a test finds the
    // entry again.
    juce::uint16 add (juce::int32 effectType, const juce::String& name)
    {
        auto block = std::make_unique<LibraryBlock>();
        block->effectType = effectType;
        block->name = name;
        return library.addBlock (std::move (block), true, true);
    }

    /** The names of a type's list, in the order the library gives them. */
    juce::StringArray namesInOrder (juce::int32 effectType) const
    {
        juce::Array<juce::Uuid> uuids;
        library.getBlockUuidsForEffectType (effectType, uuids);
        juce::StringArray names;
        // The lookup's result is used without a null check. That holds only while no other thread
        // changes the library between the listing and the lookup, so the reload test does not use
        // this helper.
        for (const auto& uuid : uuids)
            names.add (library.findBlockByUuid (uuid)->name);
        return names;
    }

    // Ids tell entries apart whose names are equal, which a list of names cannot do.
    juce::Array<juce::uint16> idsInOrder (juce::int32 effectType) const
    {
        juce::Array<juce::Uuid> uuids;
        library.getBlockUuidsForEffectType (effectType, uuids);
        juce::Array<juce::uint16> ids;
        for (const auto& uuid : uuids)
            ids.add (library.findBlockByUuid (uuid)->libraryId);
        return ids;
    }
};
} // namespace

TEST_F (LibraryListsTest, ATypesBlocksListInNaturalOrderIgnoringCase)
{
    // Added out of order on purpose. Digits compare as a number, so 9 comes before 10, although a
    // plain text comparison would put "1" before "9".
    add (10, "Clean 10");
    add (10, "clean 9");
    add (10, "Lead");
    add (10, "#hash");
    add (11, "Another type");
    EXPECT_EQ (namesInOrder (10).joinIntoString (","), "#hash,clean 9,Clean 10,Lead");
    EXPECT_EQ (namesInOrder (11).joinIntoString (","), "Another type");

    juce::Array<juce::Uuid> uuids;
    uuids.add (juce::Uuid()); // a stale list is replaced
    // A type without entries returns false and still empties the array, so a caller cannot go on
    // with the uuids of an earlier call.
    EXPECT_FALSE (library.getBlockUuidsForEffectType (12, uuids));
    EXPECT_TRUE (uuids.isEmpty());
    EXPECT_TRUE (library.getBlockUuidsForEffectType (11, uuids));
    EXPECT_EQ (uuids.size(), 1);

    const struct
    {
        const char* a;
        const char* b;
        int sign;
    } pairs[] = {{"clean 9", "Clean 10", -1},
                 {"Drive 2", "drive 2", 0},
                 {"b", "A", 1},
                 {"Amp 2", "amp 10", -1},
                 {"", "a", -1},
                 {"x", "x", 0}};
    for (const auto& p : pairs)
    {
        // Only the sign of the result is relied on. The expression below reduces it to -1, 0 or 1:
        // a result of 7 gives 1 - 0 = 1, and -7 gives 0 - 1 = -1.
        const int result = BlockLibraryManager::compareBlockNames (p.a, p.b);
        EXPECT_EQ ((result > 0) - (result < 0), p.sign) << p.a << " / " << p.b;
    }
}

TEST_F (LibraryListsTest, EqualNamesKeepTheOrderTheyWereAdded)
{
    // Three spellings that compare equal, with "Jazz" added between them. It has to sort ahead of
    // all three without disturbing their order.
    const auto first = add (10, "Lead");
    const auto second = add (10, "lead");
    const auto before = add (10, "Jazz");
    const auto third = add (10, "LEAD");
    EXPECT_EQ (idsInOrder (10), juce::Array<juce::uint16> ({before, first, second, third}));

    // Removing and adding again puts the newcomer last among its equals.
    ASSERT_TRUE (library.removeBlock (library.findBlockById (first)->uuid, false));
    // The same spelling as the removed entry, but the old place is not given back: the order among
    // equals goes by when an entry was added.
    const auto fourth = add (10, "Lead");
    EXPECT_EQ (idsInOrder (10), juce::Array<juce::uint16> ({before, second, third, fourth}));
}

TEST_F (LibraryListsTest, LookupsByUuidAndName)
{
    const auto lead = add (10, "Lead");
    // The same name under another type is a separate entry, so a lookup by name needs the type as
    // well.
    const auto reverbLead = add (12, "Lead");
    const auto entry = library.findBlockById (lead);
    ASSERT_NE (entry, nullptr);

    // Compares the pointers, so both lookups have to lead to the same object and not to an equal
    // copy.
    EXPECT_EQ (library.findBlockByUuid (entry->uuid), entry);
    EXPECT_EQ (library.findBlockByUuid (juce::Uuid()), nullptr);

    EXPECT_EQ (library.findBlockByName (10, "Lead"), entry);
    EXPECT_EQ (library.findBlockByName (12, "Lead")->libraryId, reverbLead);
    // Lookup by name is exact, unlike the list order: "lead" sorts as equal to "Lead" but does not
    // find it, and a trailing space is not trimmed.
    EXPECT_EQ (library.findBlockByName (10, "lead"), nullptr);
    EXPECT_EQ (library.findBlockByName (10, "Lead "), nullptr);
    EXPECT_EQ (library.findBlockByName (11, "Lead"), nullptr);
}

TEST_F (LibraryListsTest, EffectTypesAreCollectedOnce)
{
    // The array starts with one type in it to show that this call adds to what is there, where
    // getBlockUuidsForEffectType() replaces it. With an empty library it returns false and leaves
    // the array alone.
    juce::Array<int> types{12};
    EXPECT_FALSE (library.collectEffectTypes (types));
    EXPECT_EQ (types, juce::Array<int> ({12}));

    add (10, "a");
    add (12, "b");
    add (10, "c");
    add (11, "d");
    EXPECT_TRUE (library.collectEffectTypes (types));
    // 12 was already present and is not repeated, and the two entries of type 10 add it once.
    EXPECT_EQ (types, juce::Array<int> ({12, 10, 11}));
}

TEST_F (LibraryListsTest, AssignmentsAsATable)
{
    enum Op
    {
        set,
        get,
        removeOne,
        removeEffect,
        removeBlock,
        match,
        clearMatch,
        isMatched,
        count
    };
    // The steps share one library, so their order matters. After "a third effect" the assignments
    // are 5/2, 5/3 and 6/0 to entry 9 and 7/1 to entry 4, four in all. Removing 5/2 leaves three,
    // and removing entry 9 takes two more. Fields that an operation does not use are 0.
    const struct
    {
        const char* what;
        Op op;
        int effectId, channel, libraryId;
        int expected; // get: the id; removeOne, match, clearMatch, isMatched: 0 or 1; count
    } steps[] = {
        {"entire block", set, 5, -1, 7, 0},
        {"one channel", set, 5, 2, 9, 0},
        {"the channel's entry", get, 5, 2, 0, 9},
        {"the entire block's is gone", get, 5, -1, 0, -1},
        {"made matched", isMatched, 0, 0, 9, 1},
        {"cleared by library id", clearMatch, 0, 0, 9, 1},
        {"reads cleared", isMatched, 0, 0, 9, 0},
        {"set by effect and channel", match, 5, 2, 0, 1},
        {"reads set", isMatched, 0, 0, 9, 1},
        {"no such assignment to match", match, 5, 3, 0, 0},
        {"no such library id to clear", clearMatch, 0, 0, 99, 0},
        {"no such library id is not matched", isMatched, 0, 0, 99, 0},
        {"another channel", set, 5, 3, 9, 0},
        {"another effect", set, 6, 0, 9, 0},
        {"a third effect", set, 7, 1, 4, 0},
        {"four so far", count, 0, 0, 0, 4},
        {"first match only", removeOne, 5, 2, 0, 1},
        {"already gone", removeOne, 5, 2, 0, 0},
        {"the other channel stays", get, 5, 3, 0, 9},
        {"all of a library id", removeBlock, 0, 0, 9, 0},
        {"effect 6 went with it", get, 6, 0, 0, -1},
        {"effect 7 stays", get, 7, 1, 0, 4},
        {"one left", count, 0, 0, 0, 1},
        {"all of an effect", removeEffect, 7, 0, 0, 0},
        {"none left", count, 0, 0, 0, 0},
    };
    for (const auto& s : steps)
    {
        // The table holds plain ints, which are narrowed here to the types the library takes. The
        // channel stays an int, so -1 for the entire block passes through unchanged.
        const auto effectId = static_cast<juce::int16> (s.effectId);
        const auto libraryId = static_cast<juce::uint16> (s.libraryId);
        switch (s.op)
        {
            case set:
                // Nothing is checked here; the get and count steps that follow show the effect.
                // The same goes for removeEffect and removeBlock.
                library.setAssignedBlockId (effectId, s.channel, libraryId);
                break;
            case get:
                EXPECT_EQ (library.getAssignedBlockId (effectId, s.channel), s.expected) << s.what;
                break;
            case removeOne:
                EXPECT_EQ (library.removeAssignment (effectId, s.channel), s.expected == 1) << s.what;
                break;
            case removeEffect:
                library.removeAssignmentsOfEffect (effectId);
                break;
            case removeBlock:
                library.removeAssignmentsOfBlock (libraryId);
                break;
            case match:
                // The mark is set by effect and channel but cleared and read by library id, so the
                // steps for 5/2 and for entry 9 speak of the same assignment.
                EXPECT_EQ (library.setAssignmentMatched (effectId, s.channel), s.expected == 1) << s.what;
                break;
            case clearMatch:
                EXPECT_EQ (library.clearAssignmentMatched (libraryId), s.expected == 1) << s.what;
                break;
            case isMatched:
                EXPECT_EQ (library.isAssignmentMatched (libraryId), s.expected == 1) << s.what;
                break;
            case count:
                EXPECT_EQ (library.getNumAssignments(), s.expected) << s.what;
                break;
        }
    }
}

// The worker reloads the folder while the message thread looks entries up, lists, assigns
// and removes (run under the thread sanitizer too).
TEST_F (LibraryListsTest, LookupsWhileTheWorkerReloads)
{
    for (int i = 0; i < 6; ++i)
        write ("Amplifier/b" + juce::String (i) + ".blk", {21, 2, 5, 10, "Block " + juce::String (i)});

    // The message thread sets stop and the worker counts rounds. Both are atomic because each is
    // written on one thread and read on the other.
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread worker (
        [&]
        {
            while (!stop.load())
            {
                library.resetLibrary();
                library.clearAssignedBlockIds();
                if (library.startLibraryScan())
                {
                    juce::String name;
                    int code = 0;
                    // The body is empty because the call itself does the loading; it returns false
                    // when no file is left.
                    while (library.loadNextLibraryFile (name, code))
                    {
                    }
                }
                ++rounds;
            }
        });

    // Bounds the wait, so a slow worker fails the check at the end instead of keeping this loop
    // going. The steady clock does not jump when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    int lookups = 0;
    while (rounds.load() < 20 && std::chrono::steady_clock::now() < deadline)
    {
        juce::Array<juce::Uuid> uuids;
        library.getBlockUuidsForEffectType (10, uuids);
        for (const auto& uuid : uuids)
        {
            // Null is a normal answer here: the worker may have emptied the library since the list
            // was fetched.
            if (const auto entry = library.findBlockByUuid (uuid))
            {
                // An ASSERT would return from the test with the worker still joinable, and
                // destroying a joinable std::thread ends the program.
                EXPECT_TRUE (entry->name.startsWith ("Block ")) << entry->name;
                // The results of these calls are not checked, since the worker may clear the
                // assignments between any two of them.
                library.setAssignedBlockId (58, -1, entry->libraryId);
                library.setAssignmentMatched (58, -1);
                library.isAssignmentMatched (entry->libraryId);
            }
        }
        if (const auto byName = library.findBlockByName (10, "Block 3"))
        {
            EXPECT_EQ (byName->effectType, 10);
            // Every fifth successful lookup removes the entry, so this thread changes the
            // library's lists too. The next reload brings the block back from its file.
            if ((++lookups % 5) == 0)
                library.removeBlock (byName->uuid, false);
        }
        juce::Array<int> types;
        library.collectEffectTypes (types);
        library.saveModifiedBlocks(); // loaded entries are not modified: nothing is written
    }
    stop = true;
    // The worker finishes the round it is in before it sees stop. Joining first means the folder
    // is no longer in use when its files are counted.
    worker.join();

    EXPECT_GE (rounds.load(), 20) << "the worker did not finish its reloads within 10 s";
    // All six files are still there: removeBlock() with false took entries out of memory only, and
    // saving added no file.
    EXPECT_EQ (folder().getChildFile ("Amplifier").getNumberOfChildFiles (juce::File::findFiles), 6);
}
