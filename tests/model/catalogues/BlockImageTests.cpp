// Block images: sets found by block id, the ZQ3's name-to-id table, ownership.

#include "model/catalogues/ZQ3ImageDepot.h"

#include <gtest/gtest.h>

namespace
{
// Fills in the name and leaves blockIds empty; assignBlockIds later finds the set by that name.
std::unique_ptr<BLOCK_IMAGES> set (const juce::String& name)
{
    auto s = std::make_unique<ZQ3BlockImages>();
    s->name = name;
    return s;
}

class BlockImages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // "Looper" and "amp" are accepted like the others but end up without ids, so a successful
        // add says nothing about whether a block can find the set.
        for (auto* name : {"Amp", "Cab", "Drive", "Reverb", "Looper", "amp", "Input3", "Controllers"})
            ASSERT_TRUE (depot.addImageSet (set (name)));
        // Runs after the additions because it matches the names of sets already in the depot.
        depot.assignBlockIds();
    }

    const BLOCK_IMAGES* find (int id) const { return depot.findBlockImages (static_cast<juce::int16> (id)); }

    ZQ3ImageDepot depot;
};
} // namespace

TEST_F (BlockImages, FindsTheSetServingABlockId)
{
    const std::pair<int, const char*> cases[] = {{58, "Amp"},    {62, "Cab"},    {118, "Drive"},    {119, "Drive"},
                                                 {66, "Reverb"}, {39, "Input3"}, {2, "Controllers"}};
    for (const auto& [id, name] : cases)
    {
        const auto* found = find (id);
        ASSERT_NE (found, nullptr) << id;
        EXPECT_EQ (found->name, name) << id;
    }

    EXPECT_EQ (find (59), nullptr);  // a second amp has no set
    EXPECT_EQ (find (230), nullptr); // no shunt set here
    EXPECT_EQ (find (0), nullptr);
}

TEST_F (BlockImages, UnofferedAndMiscasedNamesGetNoIds)
{
    juce::StringArray withoutIds;
    for (int i = 0; i < depot.getNumImageSets(); ++i)
        if (const auto* s = depot.getImageSet (i); s->blockIds.isEmpty())
            withoutIds.add (s->name);
    EXPECT_EQ (withoutIds, juce::StringArray ({"Looper", "amp"}));
}

TEST_F (BlockImages, AssigningAgainAppendsButAnswersStayTheSame)
{
    // Ids 210 to 273 find nothing until a set named "shunt" is present: 64 ids, since 210 + 64 - 1
    // = 273.
    depot.addImageSet (set ("shunt"));
    depot.assignBlockIds();

    EXPECT_EQ (find (58)->name, "Amp");
    // SetUp gave this set id 58 once and the second call added it again. The lookup still returns
    // the same set.
    EXPECT_EQ (find (58)->blockIds.size(), 2); // appended, not cleared
    EXPECT_EQ (find (210)->name, "shunt");
    EXPECT_EQ (find (273)->name, "shunt");
    EXPECT_EQ (find (274), nullptr);
    // 64 and not 128, because this set was present for one of the two assignments.
    EXPECT_EQ (find (210)->blockIds.size(), 64);
}

TEST_F (BlockImages, RefusesNullSetsAndClears)
{
    EXPECT_FALSE (depot.addImageSet (nullptr));
    EXPECT_FALSE (ImageDepot::containsBlockId (nullptr, 58));
    EXPECT_EQ (depot.iconWidth, -1);

    // The unique_ptr hands the entry over to the depot, which drops it in clearColorFilterItems.
    depot.addColorFilterItem (std::make_unique<ColourMenuEntry>());
    EXPECT_EQ (depot.getColorFilterItems().size(), 1);
    depot.clearColorFilterItems();
    EXPECT_EQ (depot.getColorFilterItems().size(), 0);

    depot.clearImageSets();
    EXPECT_EQ (find (58), nullptr);
}
