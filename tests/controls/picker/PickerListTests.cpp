// The picker's list model: bank ranges, text and colour filters, the name sort and the
// colour assignments, on the shipped "PickerWindow" skin section.

#include "PickerTestSupport.h"

#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/dropdowns/DropDownCtrl.h"
#include "controls/readouts/VekFxReadout.h"
#include "support/windows/PaintHelpers.h"

#include <algorithm>

namespace PickerListTest
{
using namespace PickerTest;

// One row of the filter table. Bank, text and colour narrow the list together, and `expected`
// holds the ids left over in the order of the view.
struct FilterCase
{
    const char* what;
    std::vector<int> bankCounts; // empty: no banks
    int bankIndex;               // index in the bank drop-down; -1 keeps the one opening chose
    juce::String search;
    bool searchNumbers;
    juce::uint32 colourFilter; // applied with colour mode on; the items' colours come from `colours`
    std::vector<int> expected;
};

// Items: ids 1..7, numbered 001..007 (id 5 is numbered 012 for the number search).
std::vector<ScrollableListItem> filterItems()
{
    auto items = numberedItems ({"Clean amp", "CRUNCH Amp", "lead", "Ambient pad", "Lead Amp", "bass", "aMp room"});
    // Index 4 is id 5, as the ids start at 1. Its number "012" differs from its place in the list,
    // so a search for 12 can match through the number text alone.
    items[4].numberText = "012";
    return items;
}

class PickerFilter : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P (PickerFilter, ShowsTheEntriesOfTheBankTextAndColour)
{
    const auto& c = GetParam();
    Rig rig;
    // The configuration is set up before the picker opens, and the colours go under list kind 0,
    // the kind that setFilterMode is given below.
    rig.configuration->searchNumberAndName = c.searchNumbers;
    // Red: ids 1, 2, 5; blue: id 3; the others have no colour.
    for (const auto& [name, colour] : std::vector<std::pair<juce::String, juce::uint32>>{
             {"Clean amp", red}, {"CRUNCH Amp", red}, {"Lead Amp", red}, {"lead", blue}})
        rig.configuration->colorAssignments.setColour (0, name, static_cast<juce::int32> (colour));

    // Each count takes the next stretch of the items, so {3, 4} means ids 1 to 3 and then 4 to 7.
    std::vector<PickerBank> banks;
    for (size_t i = 0; i < c.bankCounts.size(); ++i)
        banks.push_back ({"Bank " + juce::String (static_cast<int> (i)), c.bankCounts[i]});

    rig.open (filterItems(), banks, 0);
    // Colour mode is turned on after opening, because each opening starts with it off.
    rig.picker->setFilterMode (true, 0);
    // Selecting an index equal to the number of banks picks "<All Banks>", which follows the real
    // ones in the drop-down.
    if (c.bankIndex >= 0)
        rig.picker->getBankDropDown()->setSelectedIndex (c.bankIndex);
    // The text and colour are applied last, on top of the bank already chosen, so the ids below
    // are what passes all three.
    rig.picker->applyFilter (c.search, c.colourFilter);

    EXPECT_EQ (visibleIds (*rig.picker), c.expected) << c.what;
}

// Bank 1 of {5, 10} starts at the sixth item and only two are left, giving ids 6 and 7. In {-4, 3,
// 4} the negative count takes no items and moves nothing back, so bank 1 still starts at id 1.
INSTANTIATE_TEST_SUITE_P (
    Table, PickerFilter,
    ::testing::Values (FilterCase{"no banks: all", {}, -1, "", true, none, {1, 2, 3, 4, 5, 6, 7}},
                       FilterCase{"bank 1 of 3 and 4", {3, 4}, 1, "", true, none, {4, 5, 6, 7}},
                       FilterCase{"bank 0 of 3 and 4", {3, 4}, 0, "", true, none, {1, 2, 3}},
                       FilterCase{"<All Banks>", {3, 4}, 2, "", true, none, {1, 2, 3, 4, 5, 6, 7}},
                       FilterCase{"one bank of all", {7}, -1, "", true, none, {1, 2, 3, 4, 5, 6, 7}},
                       FilterCase{"bank past the end is cut", {5, 10}, 1, "", true, none, {6, 7}},
                       FilterCase{"negative count counts as 0", {-4, 3, 4}, 1, "", true, none, {1, 2, 3}},
                       FilterCase{"bank after a negative one", {-4, 3, 4}, 2, "", true, none, {4, 5, 6, 7}},
                       FilterCase{"upper case finds any case", {}, -1, "AMP", true, none, {1, 2, 5, 7}},
                       FilterCase{"12 finds the number 012", {}, -1, "12", true, none, {5}},
                       FilterCase{"12 without number search", {}, -1, "12", false, none, {}},
                       FilterCase{"number search off still finds names", {}, -1, "lead", false, none, {3, 5}},
                       FilterCase{"red", {}, -1, "", true, red, {1, 2, 5}},
                       FilterCase{"red with a text", {}, -1, "lead", true, red, {5}},
                       FilterCase{"None shows every colour", {}, -1, "lead", true, none, {3, 5}},
                       FilterCase{"bank and text", {3, 4}, 1, "amp", true, none, {5, 7}}),
    [] (const auto& testInfo)
    {
        // Test names may hold only letters, digits and underscores, so other characters are
        // dropped and spaces replaced: "<All Banks>" becomes All_Banks. The texts must still
        // differ from one another after that.
        auto name = juce::String (testInfo.param.what)
                        .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
        return name.replaceCharacter (' ', '_').toStdString();
    });

TEST (PickerBanks, DropDownListsTheBanksAndAllBanksAndHidesForOneBank)
{
    Rig rig;
    rig.open (filterItems(), {{"Factory", 3}, {"User", 4}}, 0);
    auto* bank = rig.picker->getBankDropDown();
    ASSERT_NE (bank, nullptr);
    EXPECT_TRUE (bank->isVisible());
    // Two banks give three entries, as "<All Banks>" is added at the end with an id of its own.
    ASSERT_EQ (bank->getNumItems(), 3);
    EXPECT_EQ (bank->getItem (0)->text, "Factory");
    EXPECT_EQ (bank->getItem (2)->text, "<All Banks>");
    EXPECT_EQ (bank->getItem (2)->id, PickerWindow::allBanksId);

    rig.picker->closePicker();
    // With a single bank there is nothing to choose, so the drop-down is emptied and hidden while
    // all seven items show.
    rig.open (filterItems(), {{"All", 7}}, 0);
    EXPECT_FALSE (bank->isVisible());
    EXPECT_EQ (bank->getNumItems(), 0);
    EXPECT_EQ (visibleIds (*rig.picker).size(), 7u);
}

TEST (PickerBanks, OpeningSelectsTheBankOfTheCurrentEntry)
{
    Rig rig;
    const std::vector<PickerBank> banks{{"A", 2}, {"B", 2}, {"C", 3}};
    // The counts put ids 1 and 2 in A, 3 and 4 in B, and 5 to 7 in C. The current entry 6
    // therefore opens the list on index 2.
    rig.open (filterItems(), banks, 6);
    EXPECT_EQ (rig.picker->getBankDropDown()->getSelectedIndex(), 2);
    EXPECT_EQ (visibleIds (*rig.picker), (std::vector<int>{5, 6, 7}));
    ASSERT_NE (rig.picker->getList()->getFirstSelectedCell(), nullptr);
    EXPECT_EQ (rig.picker->getList()->getFirstSelectedCell()->getId(), 6);

    rig.picker->closePicker();
    // No item has id 99, so opening falls back to the first bank and selects nothing.
    rig.open (filterItems(), banks, 99);
    EXPECT_EQ (rig.picker->getBankDropDown()->getSelectedIndex(), 0);
    EXPECT_EQ (visibleIds (*rig.picker), (std::vector<int>{1, 2}));
    EXPECT_EQ (rig.picker->getList()->getFirstSelectedCell(), nullptr);
}

TEST (PickerBanks, FindBankOfItemAndFindItemById)
{
    Rig rig;
    rig.open (filterItems(), {{"A", 3}, {"B", 4}}, 0);
    EXPECT_EQ (rig.picker->findBankOfItem (1), 0);
    EXPECT_EQ (rig.picker->findBankOfItem (4), 1);
    EXPECT_EQ (rig.picker->findBankOfItem (7), 1);
    // An unknown id also gives 0, the same answer as for an item in the first bank. Callers that
    // need to tell them apart must use findItemById, which gives a null pointer.
    EXPECT_EQ (rig.picker->findBankOfItem (8), 0);
    ASSERT_NE (rig.picker->findItemById (3), nullptr);
    EXPECT_EQ (rig.picker->findItemById (3)->nameText, "lead");
    EXPECT_EQ (rig.picker->findItemById (42), nullptr);

    // Items beyond the banks' counts belong to no bank.
    rig.picker->closePicker();
    // The banks cover four items in all, so id 6, the sixth item, lies outside both and gives 0 as
    // well.
    rig.open (filterItems(), {{"A", 2}, {"B", 2}}, 0);
    EXPECT_EQ (rig.picker->findBankOfItem (6), 0);
}

TEST (PickerSort, NamesCompareNaturallyIgnoringCaseWithEmptiesLast)
{
    // Numbers compare by value, so "Amp 2" comes before "amp 10". Outer spaces are ignored, and
    // blank names and "<EMPTY>" are equal and go last. The marker counts only in upper case:
    // "<empty>" is an ordinary name and sorts before "b".
    const struct
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"alpha", "Beta", -1},   {"BETA", "alpha", 1}, {"Amp 2", "amp 10", -1}, {"amp 10", "AMP 9", 1},
        {"  lead  ", "Lead", 0}, {"", "zzz", 1},       {"zzz", "   ", -1},      {"<EMPTY>", "a", 1},
        {" <EMPTY> ", "", 0},    {"", "   ", 0},       {"<empty>", "b", -1},
    };
    for (const auto& c : cases)
    {
        // Only the sign of the comparison has a meaning, so any positive result is reduced to 1
        // and any negative one to -1 before it is compared.
        const int r = comparePickerItemNames (item (1, "", c.a), item (2, "", c.b));
        EXPECT_EQ ((r > 0) - (r < 0), c.sign) << "'" << c.a << "' vs '" << c.b << "'";
    }
}

TEST (PickerSort, SortByNameOrdersTheViewAndLeavesTheItems)
{
    Rig rig;
    rig.open (numberedItems ({"<EMPTY>", "amp 10", "", "Amp 2", "   ", "bass", "AMP 1"}), {}, 0);
    // Setting the options does not sort anything yet; the view changes only with the toggle below.
    rig.picker->setSortOptions (true, false);
    EXPECT_FALSE (rig.picker->isSortedByName());
    rig.picker->toggleSortByName();
    EXPECT_TRUE (rig.picker->isSortedByName());

    const auto ids = visibleIds (*rig.picker);
    ASSERT_EQ (ids.size(), 7u);
    // The named entries come out as "AMP 1", "Amp 2", "amp 10", "bass", which are ids 7, 4, 2 and
    // 6.
    EXPECT_EQ (std::vector<int> (ids.begin(), ids.begin() + 4), (std::vector<int>{7, 4, 2, 6}));
    // The three empty names compare as equal, so the test does not fix their order among
    // themselves, only that they fill the last three places.
    for (size_t i = 4; i < 7; ++i)
        EXPECT_TRUE (ids[i] == 1 || ids[i] == 3 || ids[i] == 5) << ids[i];

    // The items keep the caller's order.
    EXPECT_EQ (rig.picker->getItems()[1].nameText, "amp 10");

    // Switching the sort off brings back the caller's order, which is possible because sorting
    // never touched the items.
    rig.picker->toggleSortByName();
    EXPECT_EQ (visibleIds (*rig.picker), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

// The view's sort prepares each name once; its order must agree with comparePickerItemNames
// on names mixing case, spaces, punctuation, numbers with and without leading zeros and
// letters outside ASCII.
TEST (PickerSort, SortedViewAgreesWithTheNameComparison)
{
    const char* const fixed[] = {"amp 2",   "Amp 10", "amp 010", "amp 01", "amp  2", "amp2",    "amp-2", "amp_2",
                                 "Ämp 3",   "ämp 3",  "émp",     "Zed",    "zed 0",  "zed 00",  "a1b2",  "A1B10",
                                 "10",      "9",      "09",      "x 9 y",  "x 09 y", "x\t9 y",  "!",     "~",
                                 "<EMPTY>", "",       "   ",     "Lead ∞", "lead 1", "LEAD 1 ", "a b",   "a  b"};
    juce::StringArray names;
    // The literals hold letters outside ASCII, so they are decoded as UTF-8 explicitly; the plain
    // String constructor expects ASCII.
    for (const auto* name : fixed)
        names.add (juce::String::fromUTF8 (name));
    // A fixed seed gives the same names on each run, so a failure can be repeated.
    juce::Random random (39);
    // Sixteen characters, matching nextInt (16) below, which never reaches the terminating null.
    // The space and 0 stand in it twice and so turn up more often, which gives more blanks and
    // leading zeros.
    const char alphabet[] = "aAbBzZ019 0 -_.~";
    for (int i = 0; i < 300; ++i)
    {
        juce::String name;
        // Lengths run from 0 to 8, so some of the names are empty.
        for (int n = random.nextInt (9); --n >= 0;)
            name += juce::String::charToString (static_cast<juce::juce_wchar> (alphabet[random.nextInt (16)]));
        names.add (name);
    }

    Rig rig;
    rig.open (numberedItems (names), {}, 0);
    rig.picker->setSortOptions (true, false);
    rig.picker->toggleSortByName();
    ASSERT_TRUE (rig.picker->isSortedByName());

    const auto ids = visibleIds (*rig.picker);
    ASSERT_EQ (ids.size(), static_cast<size_t> (names.size()));
    const auto& items = rig.picker->getItems();
    // The view gives ids only, so the items are looked up again for the comparison. The result of
    // the search is used unchecked, which holds because each id comes from an item in this list.
    const auto byId = [&items] (int id) -> const ScrollableListItem&
    { return *std::find_if (items.begin(), items.end(), [id] (const auto& it) { return it.id == id; }); };
    // Comparing neighbours is enough to show that the whole view is in order. Equal names are
    // allowed in either order, hence "not greater" instead of "less".
    for (size_t i = 1; i < ids.size(); ++i)
        EXPECT_LE (comparePickerItemNames (byId (ids[i - 1]), byId (ids[i])), 0)
            << "'" << byId (ids[i - 1]).nameText << "' before '" << byId (ids[i]).nameText << "'";
}

TEST (PickerColours, AssigningUnderAFilterMovesCellsOutAndStoresByName)
{
    Rig rig;
    auto& store = rig.configuration->colorAssignments;
    // The colours are stored by name under list kind 10 before the mode is set, as entering colour
    // mode for that kind is what puts them on the items.
    store.setColour (10, "Clean amp", static_cast<juce::int32> (red));
    store.setColour (10, "CRUNCH Amp", static_cast<juce::int32> (red));
    store.setColour (10, "lead", static_cast<juce::int32> (red));

    rig.open (filterItems(), {}, 0);
    rig.picker->setFilterMode (true, 10);
    rig.picker->chooseColourFilter (1); // Red
    EXPECT_EQ (rig.picker->getColourFilter(), red);
    EXPECT_EQ (visibleIds (*rig.picker), (std::vector<int>{1, 2, 3}));

    selectIds (*rig.picker, {1, 3});
    // Under the Red filter the two entries stop matching as soon as they turn blue, so the view is
    // filtered again at once and only id 2 stays.
    rig.picker->assignColour (blue);
    EXPECT_EQ (visibleIds (*rig.picker), (std::vector<int>{2}));
    EXPECT_EQ (store.getColour (10, "Clean amp"), static_cast<juce::int32> (blue));
    EXPECT_EQ (store.getColour (10, "lead"), static_cast<juce::int32> (blue));
    EXPECT_EQ (store.getColour (0, "lead"), 0); // only under the list kind
    EXPECT_TRUE (rig.picker->findItemById (1)->hasBackground);
    EXPECT_EQ (rig.picker->findItemById (1)->backgroundColour, blue);

    // None removes the assignments.
    rig.picker->chooseColourFilter (5); // Blue
    EXPECT_EQ (visibleIds (*rig.picker), (std::vector<int>{1, 3}));
    selectIds (*rig.picker, {1, 3});
    // Stored colours read back as 0 once removed. With the Blue filter still on, both entries drop
    // out and the view is left empty.
    rig.picker->assignColour (none);
    EXPECT_EQ (store.getColour (10, "Clean amp"), 0);
    EXPECT_EQ (store.getColour (10, "lead"), 0);
    EXPECT_TRUE (visibleIds (*rig.picker).empty());

    rig.picker->chooseColourFilter (0); // None: every colour
    EXPECT_EQ (visibleIds (*rig.picker).size(), 7u);
}

TEST (PickerColours, AssignedCellsAreColouredAndLoseTheirSelection)
{
    Rig rig;
    rig.open (filterItems(), {}, 0);
    rig.picker->setFilterMode (true, 0);
    selectIds (*rig.picker, {2, 4});
    rig.picker->assignColour (blue);
    auto* list = rig.picker->getList();
    // The selection is dropped so that it does not stay on the cells that have just been given
    // their colour.
    EXPECT_EQ (list->getNumSelectedCells(), 0);
    for (int id : {2, 4})
    {
        // With no filter and no sort, an entry's cell index is its id minus one.
        const auto* cell = list->getCell (id - 1);
        EXPECT_TRUE (cell->getItem().hasBackground);
        EXPECT_EQ (cell->getItem().backgroundColour, blue);
    }
    // An untouched cell may have no background at all or one with colour 0; either counts as
    // uncoloured.
    EXPECT_FALSE (list->getCell (0)->getItem().hasBackground && list->getCell (0)->getItem().backgroundColour != 0);
}

TEST (PickerColours, WithoutAConfigurationCellsAreColouredAndNothingStored)
{
    // A rig without a configuration has nowhere to store assignments, so the colour can live only
    // in the items and cells of the open list.
    Rig rig (false);
    rig.open (filterItems(), {}, 0);
    rig.picker->setFilterMode (true, 0);
    selectIds (*rig.picker, {2});
    rig.picker->assignColour (red);
    EXPECT_TRUE (rig.picker->findItemById (2)->hasBackground);
    EXPECT_EQ (rig.picker->findItemById (2)->backgroundColour, red);
    EXPECT_EQ (rig.picker->getList()->getCell (1)->getItem().backgroundColour, red);

    // Without a configuration a mode change leaves the items' colours alone.
    rig.picker->setFilterMode (true, 11);
    EXPECT_EQ (rig.picker->findItemById (2)->backgroundColour, red);
}

TEST (PickerColours, EveryOpeningStartsWithoutColoursOrFilter)
{
    Rig rig;
    rig.configuration->colorAssignments.setColour (11, "lead", static_cast<juce::int32> (red));
    rig.open (filterItems(), {}, 0);
    rig.picker->setFilterMode (true, 11);
    EXPECT_TRUE (rig.picker->findItemById (3)->hasBackground);
    EXPECT_EQ (rig.picker->findItemById (3)->backgroundColour, red);
    EXPECT_TRUE (rig.picker->getFilterColourButton()->isVisible());
    // Leaves a filter, a list kind and item colours behind, so that the next opening has something
    // of each to clear.
    rig.picker->chooseColourFilter (1);

    rig.picker->closePicker();
    rig.open (filterItems(), {}, 0);
    EXPECT_FALSE (rig.picker->isColourMode());
    EXPECT_EQ (rig.picker->getListKind(), 0);
    EXPECT_EQ (rig.picker->getColourFilter(), 0u);
    // The colour of "lead" is still stored under kind 11. The reopened list does not show it
    // because colour mode is off again.
    EXPECT_FALSE (rig.picker->findItemById (3)->hasBackground);
    EXPECT_FALSE (rig.picker->getFilterColourButton()->isVisible());
    EXPECT_FALSE (rig.picker->getMultiSelectButton()->isVisible());
    EXPECT_EQ (visibleIds (*rig.picker).size(), 7u);
}

TEST (PickerColours, BandsOutlastTheColourModeAndLieUnderAssignedColours)
{
    constexpr juce::uint32 band = 0xFF292929;
    Rig rig;
    rig.configuration->colorAssignments.setColour (0, "lead", static_cast<juce::int32> (red));
    auto items = filterItems();
    for (auto& item : items)
    {
        // Ids 1 to 4 get a band. "lead", id 3, has both a band and a stored colour, and id 5 has
        // neither.
        item.banded = item.id <= 4;
        item.bandColour = band;
    }
    // Paints one cell and reads a pixel near its corner. It works only while the view is
    // unfiltered and unsorted, which the id check inside makes sure of.
    auto paintedAt = [&] (int id)
    {
        auto* cell = rig.picker->getList()->getCell (id - 1);
        EXPECT_EQ (cell->getId(), id);
        return PaintHelpers::paintToImage (*cell).getPixelAt (3, 2).getARGB();
    };

    rig.open (items, {}, 7); // the current entry is selected: keep it off the cells looked at
    EXPECT_EQ (paintedAt (1), band);
    EXPECT_EQ (paintedAt (5), 0u);

    rig.picker->setFilterMode (true, 0);
    // The assigned colour covers the band, while id 1, which has no colour, goes on showing its
    // band in colour mode.
    EXPECT_EQ (paintedAt (3), red); // "lead" has a colour
    EXPECT_EQ (paintedAt (1), band);

    rig.picker->setFilterMode (false, 0);
    // Leaving colour mode takes away the assigned colour and uncovers the band, so the two must be
    // kept apart in the item.
    EXPECT_EQ (paintedAt (3), band);
    EXPECT_TRUE (rig.picker->findItemById (2)->banded);
}

TEST (PickerColours, TheFilterButtonOutlineShowsTheFilterColour)
{
    Rig rig;
    rig.open (filterItems(), {}, 0);
    rig.picker->setFilterMode (true, 0);
    rig.picker->chooseColourFilter (1);
    auto* button = rig.picker->getFilterColourButton();
    // The button paints from a separate record for each of its states, so the outline colour has
    // to be set in all three or it would change under the mouse.
    for (auto r : {RectTextButton::normalRecord, RectTextButton::overRecord, RectTextButton::downRecord})
    {
        const auto& shapes = button->getRecord (r).shapes;
        ASSERT_FALSE (shapes.isEmpty());
        EXPECT_EQ (shapes.getReference (0).colour, red);
    }
    // Setting the mode again resets the filter even though colour mode was already on, and the
    // outline follows.
    rig.picker->setFilterMode (true, 0);
    EXPECT_EQ (button->getRecord (RectTextButton::normalRecord).shapes.getReference (0).colour, none);
}

TEST (PickerSearch, SearchFieldTakesThirtyOnePrintableCharactersAndFeedsTheFilter)
{
    Rig rig;
    // The last argument is the search text to start with, and it filters the list right at
    // opening.
    rig.open (filterItems(), {}, 0, "amp");
    EXPECT_EQ (rig.picker->getSearchText(), "amp");
    EXPECT_EQ (visibleIds (*rig.picker), (std::vector<int>{1, 2, 5, 7}));

    rig.picker->clearSearch (false);
    EXPECT_EQ (rig.picker->getSearchText(), "");
    EXPECT_EQ (visibleIds (*rig.picker).size(), 7u);

    rig.picker->closePicker();
    // Forty characters are more than the field takes, so the text given at opening is cut to the
    // same limit.
    rig.open (filterItems(), {}, 0, juce::String::repeatedString ("x", 40));
    EXPECT_EQ (rig.picker->getSearchText().length(), PickerWindow::searchMaxLength);
}

TEST (PickerClose, ClosingDeletesItemsKeepsBanksAndEmptiesTheView)
{
    Rig rig;
    rig.open (filterItems(), {{"A", 3}, {"B", 4}}, 0, "amp");
    rig.picker->closePicker();
    EXPECT_FALSE (rig.picker->isVisible());
    EXPECT_TRUE (rig.picker->getItems().empty());
    // The items go with closing but the banks stay, so code that looks at the banks of a closed
    // picker still finds the earlier ones. Only clearItemsAndBanks removes them.
    EXPECT_EQ (rig.picker->getBanks().size(), 2u);
    EXPECT_EQ (rig.picker->getSearchText(), "");
    EXPECT_EQ (rig.picker->getList()->getNumFilledCells(), 0);
    rig.picker->clearItemsAndBanks();
    EXPECT_TRUE (rig.picker->getBanks().empty());
}
} // namespace PickerListTest
