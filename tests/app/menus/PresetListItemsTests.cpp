// The preset list window's items and modes, and the preset name list text.

#include "app/commands/PresetListItems.h"
#include "model/catalogues/PresetLocations.h"

#include <gtest/gtest.h>

namespace
{
// Checks the functions that turn preset names into list rows, on plain string arrays without a
// window or a device. Names go in as raw text; rows come out with a trimmed name, a label, a band
// flag and colours, and a separate mode function decides whether a list must wait for its names.
// This helper pads each name with spaces, so that a name compared without them also proves the
// trimming.
juce::StringArray presetNamesOf (int count)
{
    juce::StringArray names;
    for (int i = 0; i < count; ++i)
        names.add ("  Name " + juce::String (i) + " ");
    return names;
}
} // namespace

TEST (PresetListItems, HundredAndFourPresetsLieOnTwentySixBandsOfFour)
{
    // Preset 5 is current but not edited, so no row, its own included, may get a text colour.
    const auto items = PresetListItems::makePresetItems (presetNamesOf (104), 5, false);
    ASSERT_EQ (items.size(), 104u);

    int bands = 0;
    for (size_t i = 0; i < items.size(); ++i)
    {
        // The band flag flips at each multiple of four and holds in between: row 4 differs from
        // row 3, row 5 equals row 4. 104 / 4 gives the 26 bands counted below.
        if (i % 4 == 0)
        {
            ++bands;
            if (i > 0)
            {
                EXPECT_NE (items[i].band, items[i - 1].band) << i;
            }
        }
        else
        {
            EXPECT_EQ (items[i].band, items[i - 1].band) << i;
        }
        EXPECT_EQ (items[i].index, (int)i);
        EXPECT_EQ (items[i].background, juce::Colour (0xFF292929));
        EXPECT_EQ (items[i].name, "Name " + juce::String (i));
        EXPECT_FALSE (items[i].hasTextColour) << i;
    }
    EXPECT_EQ (bands, 26);
    EXPECT_TRUE (items[0].band);

    juce::String first;
    ASSERT_TRUE (formatPresetLocation (0, first));
    EXPECT_EQ (items[0].label, " " + first + " ");
}

TEST (PresetListItems, EditedCurrentPresetIsRedAndMarkedAndEmptySlotsGrey)
{
    auto names = presetNamesOf (8);
    names.set (2, "<EMPTY>");
    names.set (3, " <EMPTY> ");

    // Slot 3 is both empty and the edited current preset: red must win over the grey that slot 2
    // gets.
    auto items = PresetListItems::makePresetItems (names, 3, true);
    EXPECT_TRUE (items[3].editedMark);
    EXPECT_TRUE (items[3].hasTextColour);
    EXPECT_EQ (items[3].textColour, juce::Colour (0xFFFF0000));
    EXPECT_TRUE (items[2].hasTextColour);
    EXPECT_EQ (items[2].textColour, juce::Colour (0xFF666666));
    EXPECT_FALSE (items[2].editedMark);
    EXPECT_FALSE (items[4].hasTextColour);

    // Unedited: no mark, and the empty current slot is grey like any other.
    items = PresetListItems::makePresetItems (names, 3, false);
    EXPECT_FALSE (items[3].editedMark);
    EXPECT_EQ (items[3].textColour, juce::Colour (0xFF666666));
}

TEST (PresetListItems, ModesWaitForNamesOnceAndComeBack)
{
    struct Case
    {
        int mode;
        bool complete;
        int expected;
        bool refresh;
    };
    const Case cases[] = {
        {1, false, 2, true}, {3, false, 4, true}, {2, false, 1, false}, {4, false, 3, false},
        {1, true, 1, false}, {2, true, 1, false}, {3, true, 3, false},  {4, true, 3, false},
        {5, true, 5, false}, {5, false, 5, true}, {0, true, 0, false},
    };
    for (const auto& c : cases)
    {
        // Starts as the opposite of what is expected, so a call that leaves the flag unwritten
        // fails in every row.
        bool refresh = !c.refresh;
        EXPECT_EQ (PresetListItems::advanceMode (c.mode, c.complete, refresh), c.expected) << c.mode << c.complete;
        EXPECT_EQ (refresh, c.refresh) << c.mode << c.complete;
    }
}

TEST (PresetListItems, NameListHasALabelTabAndTrimmedNamePerLine)
{
    juce::StringArray labels;
    // The expected labels come from the location function itself, so this test fixes the line
    // layout and not the label text.
    makePresetLocationNames (3, {}, "  ", labels);
    const auto text = PresetListItems::makePresetNameList ({" Clean ", "Lead", "<EMPTY>"});
    EXPECT_EQ (text, labels[0] + "\tClean\n" + labels[1] + "\tLead\n" + labels[2] + "\t<EMPTY>\n");
    EXPECT_TRUE (PresetListItems::makePresetNameList ({}).isEmpty());
}

TEST (PresetListItems, BankItemsKeepTheirDumpIndex)
{
    const auto items = PresetListItems::makeBankItems ({"One ", " Two"}, {0, 2});
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[1].name, "Two");
    EXPECT_EQ (items[1].index, 2);
    EXPECT_TRUE (items[0].band && items[1].band);
    EXPECT_FALSE (items[0].hasTextColour);
}
