/*
 * The tests paint list cells into images and compare single pixels with expected colours, then
 * drive whole lists through renaming, overflowing texts and item copies. The painting tests are
 * tables: a struct holds a cell's state and the pixels it should give, a test body builds one cell
 * from it, and the table below runs that body row by row. The list tests act on a cell and let
 * pending change messages through before they look at the recorded event codes. Those codes are
 * plain numbers: 9 reports an accepted new name, 8 a text too wide for its cell.
 */
#include "CellListTestSupport.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/windows/PaintHelpers.h"

using namespace CellListTest;
using V = std::vector<int>;

//==============================================================================
// Painting by state
struct CellColourCase
{
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // just letters, digits and underscores; GoogleTest rejects other names.
    const char* name;
    bool filled, selected, mouseOver, dropHighlight, itemBackground;
    // The ARGB value of the sampled pixel; 0 means that nothing was painted there and the
    // transparent ground shows.
    juce::uint32 expected;
};

class ListCellColour : public testing::TestWithParam<CellColourCase>
{
};

TEST_P (ListCellColour, BackgroundFollowsTheState)
{
    const auto& c = GetParam();
    ScrollableListCell cell (0, 0);
    cell.setBounds (0, 0, 60, 20);
    // The order is mouse or drop highlight, then selected, then selected together with either of
    // them. Red, green and blue make the sampled pixel tell which of the three was used.
    cell.setCellColours (0xFFFF0000, 0xFF00FF00, 0xFF0000FF);
    ScrollableListItem item;
    // An empty name stands for an unfilled cell. Such a cell ignores the mouse and the item's own
    // background ("emptyUnderMouse" expects 0) but still shows a selection ("emptySelected"
    // expects green).
    item.nameText = c.filled ? "Name" : "";
    item.hasBackground = c.itemBackground;
    item.backgroundColour = 0xFFFFFF00;
    cell.setItem (&item);
    cell.setSelected (c.selected);
    cell.setMouseOver (c.mouseOver);
    cell.setDropHighlight (c.dropHighlight);

    const auto image = PaintHelpers::paintToImage (cell);
    EXPECT_EQ (image.getPixelAt (30, 10).getARGB(), c.expected);
    EXPECT_EQ (image.getPixelAt (0, 10).getAlpha(), 0); // the first column stays clear
}

// The mouse and the drop highlight share their colours. On a selected cell either one switches
// from the second colour to the third: "selectedHighlighted" gets 0xFF0000FF where "selected" gets
// 0xFF00FF00.
INSTANTIATE_TEST_SUITE_P (
    Table, ListCellColour,
    testing::Values (CellColourCase{"plain", true, false, false, false, false, 0},
                     CellColourCase{"selected", true, true, false, false, false, 0xFF00FF00},
                     CellColourCase{"selectedUnderMouse", true, true, true, false, false, 0xFF0000FF},
                     CellColourCase{"selectedHighlighted", true, true, false, true, false, 0xFF0000FF},
                     CellColourCase{"underMouse", true, false, true, false, false, 0xFFFF0000},
                     CellColourCase{"highlighted", true, false, false, true, false, 0xFFFF0000},
                     CellColourCase{"itemBackground", true, false, false, false, true, 0xFFFFFF00},
                     CellColourCase{"emptyUnderMouse", false, false, true, false, true, 0},
                     CellColourCase{"emptySelected", false, true, false, false, false, 0xFF00FF00}),
    [] (const testing::TestParamInfo<CellColourCase>& p) { return std::string (p.param.name); });

// Every selected cell shows as selected, whatever its selection colour and also under a drop
// highlight (the cells a Shift-press selected while a drag shows its targets): its frame
// takes the selected name colour. A cell that is not selected has none.
struct SelectedFrameCase
{
    const char* name;
    bool selected, dropHighlight;
    juce::uint32 selection; // the list's selection colour
    bool framed;
};

class ListCellSelectedFrame : public testing::TestWithParam<SelectedFrameCase>
{
};

TEST_P (ListCellSelectedFrame, ASelectedCellIsFramed)
{
    // The frame is recognised by this exact value, so it has to differ from the cell colours and
    // from the white given for the other names.
    constexpr juce::uint32 selectedName = 0xFF00FFFF;
    const auto& c = GetParam();
    ScrollableListCell cell (0, 0);
    cell.setBounds (0, 0, 60, 20);
    cell.setCellColours (0x6600CCFF, c.selection, 0x7F00CCFF);
    // Null fonts are enough, as the test looks at the frame and not at the letters. The second of
    // the three trailing colours is the one the frame takes.
    cell.setNameFonts (nullptr, nullptr, nullptr, nullptr, 14.0f, 0xFFFFFFFF, selectedName, 0xFFFFFFFF);
    ScrollableListItem item;
    item.nameText = "Name";
    cell.setItem (&item);
    cell.setSelected (c.selected);
    cell.setDropHighlight (c.dropHighlight);

    const auto image = PaintHelpers::paintToImage (cell);
    // One point on each side of the frame. The left and right points lie at x 1 and 58 of a cell
    // that spans 0 to 59, because column 0 stays clear. Comparing two truth values lets the same
    // loop check that a frame is there and that it is absent.
    for (const auto& p :
         {juce::Point<int> (30, 0), juce::Point<int> (30, 19), juce::Point<int> (1, 10), juce::Point<int> (58, 10)})
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB() == selectedName, c.framed) << p.toString();
}

// The two selected black rows differ just in the drop highlight and both keep the frame, while
// "dropTargetOnly" shows that the highlight alone brings none.
INSTANTIATE_TEST_SUITE_P (Table, ListCellSelectedFrame,
                          testing::Values (SelectedFrameCase{"selectedBlack", true, false, 0xFF000000, true},
                                           SelectedFrameCase{"selectedUnderADropHighlight", true, true, 0xFF000000,
                                                             true},
                                           SelectedFrameCase{"selectedBlue", true, false, 0xFF3D5A80, true},
                                           SelectedFrameCase{"notSelected", false, false, 0xFF000000, false},
                                           SelectedFrameCase{"dropTargetOnly", false, true, 0xFF000000, false}),
                          [] (const testing::TestParamInfo<SelectedFrameCase>& p)
                          { return std::string (p.param.name); });

// A band lies behind a plain cell; the colour tag, the mouse and the selection cover it.
struct CellBandCase
{
    const char* name;
    bool banded, tagged;
    juce::uint32 tag; // the tag's colour: 0 is no colour
    bool mouseOver, selected;
    juce::uint32 expected;
};

class ListCellBand : public testing::TestWithParam<CellBandCase>
{
};

TEST_P (ListCellBand, BandShowsUnlessSomethingCoversIt)
{
    const auto& c = GetParam();
    ScrollableListCell cell (0, 0);
    cell.setBounds (0, 0, 60, 20);
    cell.setCellColours (0xFFFF0000, 0xFF00FF00, 0xFF0000FF);
    ScrollableListItem item;
    item.nameText = "Name";
    item.banded = c.banded;
    item.bandColour = 0xFF292929;
    item.hasBackground = c.tagged;
    item.backgroundColour = c.tag;
    // Painting from the copy also tests the copy constructor: a band or tag field it failed to
    // carry over would turn up as a wrong colour in this table.
    ScrollableListItem copy (item); // cells and pickers hold copies
    cell.setItem (&copy);
    cell.setMouseOver (c.mouseOver);
    cell.setSelected (c.selected);

    EXPECT_EQ (PaintHelpers::paintToImage (cell).getPixelAt (30, 10).getARGB(), c.expected);
}

// In "colourlessTagOverBand" the tag is switched on, but its colour 0 is fully transparent, so the
// band's 0xFF292929 must still be seen. The flag alone does not hide a band.
INSTANTIATE_TEST_SUITE_P (
    Table, ListCellBand,
    testing::Values (CellBandCase{"band", true, false, 0, false, false, 0xFF292929},
                     CellBandCase{"noBand", false, false, 0, false, false, 0},
                     CellBandCase{"tagOverBand", true, true, 0xFFFFFF00, false, false, 0xFFFFFF00},
                     CellBandCase{"tagWithoutBand", false, true, 0xFFFFFF00, false, false, 0xFFFFFF00},
                     CellBandCase{"colourlessTagOverBand", true, true, 0, false, false, 0xFF292929},
                     CellBandCase{"mouseOverBand", true, false, 0, true, false, 0xFFFF0000},
                     CellBandCase{"selectedBand", true, false, 0, false, true, 0xFF00FF00}),
    [] (const testing::TestParamInfo<CellBandCase>& p) { return std::string (p.param.name); });

// The selection covers the cell, but a colour tag stays in sight in the number column: the
// current entry of a coloured list is selected whenever the list is rebuilt.
struct SelectedTagCase
{
    const char* name;
    bool selected, tagged;
    juce::uint32 tag;
    // The colours expected in the two columns; they differ when a tag stays visible beside the
    // selection.
    juce::uint32 numberColumn, nameColumn;
};

class ListCellSelectedTag : public testing::TestWithParam<SelectedTagCase>
{
};

TEST_P (ListCellSelectedTag, TheTagShowsInTheNumberColumn)
{
    const auto& c = GetParam();
    ScrollableListCell cell (0, 0);
    cell.setBounds (0, 0, 100, 20);
    // The first rectangle is left empty. The number column takes x 0 to 29 and the name column x
    // 30 to 99, so the samples at x 3 and x 90 fall into one column each.
    cell.setRects ({}, {0, 0, 30, 20}, {30, 0, 70, 20});
    cell.setCellColours (0xFFFF0000, 0xFF00FF00, 0xFF0000FF);
    ScrollableListItem item;
    item.numberText = "A1";
    item.nameText = "Name";
    item.hasBackground = c.tagged;
    item.backgroundColour = c.tag;
    cell.setItem (&item);
    cell.setSelected (c.selected);

    const auto image = PaintHelpers::paintToImage (cell);
    // Row 2 lies below the top row and x 3 to the right of x 1, where a selected cell has its
    // frame, so the samples meet the background instead.
    EXPECT_EQ (image.getPixelAt (3, 2).getARGB(), c.numberColumn);
    EXPECT_EQ (image.getPixelAt (90, 2).getARGB(), c.nameColumn);
}

// "selectedTagged" gives yellow in the number column and green in the name column. With a
// transparent tag, or with the flag off, the selection's green fills both. Without a selection the
// tag fills both.
INSTANTIATE_TEST_SUITE_P (
    Table, ListCellSelectedTag,
    testing::Values (SelectedTagCase{"selectedTagged", true, true, 0xFFFFFF00, 0xFFFFFF00, 0xFF00FF00},
                     SelectedTagCase{"selectedColourlessTag", true, true, 0, 0xFF00FF00, 0xFF00FF00},
                     SelectedTagCase{"selectedUntagged", true, false, 0xFFFFFF00, 0xFF00FF00, 0xFF00FF00},
                     SelectedTagCase{"tagged", false, true, 0xFFFFFF00, 0xFFFFFF00, 0xFFFFFF00}),
    [] (const testing::TestParamInfo<SelectedTagCase>& p) { return std::string (p.param.name); });

// Two items carry the same magenta image and differ in the favourite flag, so the pixel counts
// show that the flag decides whether the image is painted.
TEST (ListCell, DropMarkerAndFavouriteImage)
{
    auto list = makeList (4);
    list->setImageColumnWidth (20);
    auto items = makeItems (2);
    juce::DrawableRectangle mark;
    mark.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
    mark.setFill (juce::Colours::magenta);
    // An item owns its image, so each one gets a copy and the local drawable stays free to be
    // copied again.
    items[0].image = mark.createCopy();
    items[0].imageSize = 10;
    items[1].image = mark.createCopy();
    items[1].imageSize = 10;
    items[1].favorite = true;
    list->setItems (pointers (items));

    const auto magenta = [] (juce::Colour c) { return c.getARGB() == 0xFFFF00FF; };
    EXPECT_EQ (PaintHelpers::countPixels (PaintHelpers::paintToImage (*list->getCell (0)), magenta), 0);
    const auto favourite = PaintHelpers::paintToImage (*list->getCell (1));
    // A 10 pixel image in the middle of the 20 pixel column covers x and y 5 to 14, which is 100
    // pixels. Asking for more than 80 leaves room for blended edges.
    EXPECT_GT (PaintHelpers::countPixels (favourite, {5, 5, 10, 10}, magenta), 80);
    EXPECT_EQ (PaintHelpers::countPixels (favourite, {20, 0, 100, 20}, magenta), 0);
    // The point (3, 3) lies outside the painted square, which starts at 5, and still counts as a
    // hit, so the clickable area is larger than the image. The point at x 30 is past the 20 pixel
    // column.
    EXPECT_TRUE (list->getCell (1)->hitTestImage (3, 3));
    EXPECT_FALSE (list->getCell (1)->hitTestImage (30, 3));
}

//==============================================================================
// Rename
namespace
{
// Ends a rename as a user would who types a text and confirms it. The cell's editor must be open.
// A failed assertion here leaves just this helper, and the calling test goes on.
void commitRename (ScrollableListCell& cell, const juce::String& text)
{
    auto* editor = cell.getRenameLabel().getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText (text, false);
    // False means that the editor's contents are not discarded, so the label takes the typed text
    // over; true would cancel the rename.
    cell.getRenameLabel().hideEditor (false);
}
} // namespace

TEST (ListCellRename, OnlyARenamableCellOpensTheEditor)
{
    auto list = makeList (4);
    auto items = makeItems (2);
    items[1].renamable = true;
    items[1].hasRenameLimits = true;
    // The limits apply to what is typed and not to the name already there: "Preset 1" has 8
    // characters and letters outside "abc", yet the editor opens with it whole.
    items[1].renameMaxLength = 6;
    items[1].renameAllowedCharacters = "abc";
    list->setItems (pointers (items));

    EXPECT_FALSE (list->getCell (0)->startRename());
    EXPECT_TRUE (list->getCell (1)->startRename());
    EXPECT_TRUE (list->getCell (1)->getRenameLabel().isVisible());
    EXPECT_FALSE (list->getCell (1)->startRename()); // already open
    EXPECT_EQ (list->getCell (1)->getRenameLabel().getMaxLength(), 6);
    EXPECT_EQ (list->getCell (1)->getRenameLabel().getAllowedCharacters(), "abc");
    EXPECT_EQ (list->getCell (1)->getRenameLabel().getCurrentTextEditor()->getText(), "Preset 1");
}

TEST (ListCellRename, AnAcceptedNameIsDeliveredAsNineWithTheNewName)
{
    auto list = makeList (4);
    auto items = makeItems (3);
    items[2].renamable = true;
    list->setItems (pointers (items));
    EventRecorder rec (*list);

    auto* cell = list->getCell (2);
    ASSERT_TRUE (cell->startRename());
    juce::String nameSeen;
    // Reads the name from inside the callback, because the test wants to know what a listener
    // finds at the moment the event arrives, not afterwards.
    struct NameReader : juce::ChangeListener
    {
        OrbScrollableListCtrl* list;
        juce::String* out;
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            // The name is taken over just while no cell is selected. Were one selected, an empty
            // string would be stored and the comparison below would fail, so that check covers the
            // selection too.
            if (list->getEventCode() == 9)
                *out = list->getFirstSelectedCell() == nullptr ? list->getCell (2)->getItem().nameText : juce::String();
        }
    } reader;
    reader.list = list.get();
    reader.out = &nameSeen;
    list->addChangeListener (&reader);

    commitRename (*cell, "Clean Lead");
    EXPECT_FALSE (cell->getRenameLabel().isVisible());
    cell->dispatchPendingMessages(); // the cell's event; the list's 9 is synchronous
    EXPECT_EQ (rec.codes, V{9});
    EXPECT_EQ (nameSeen, "Clean Lead");
    // The list holds a plain pointer to the listener, and the reader is destroyed before the list
    // at the end of the test, so it is taken off first.
    list->removeChangeListener (&reader);
}

TEST (ListCellRename, AReservedNameInAnotherCaseIsRefusedAndTheEditorReopens)
{
    ScriptedUiServices ui;
    auto list = makeList (4);
    auto items = makeItems (3);
    items[0].renamable = true;
    list->setItems (pointers (items));
    // Reserved names are compared without regard to case but as a whole: "DEFAULT" is refused
    // below, while "Default 2" is accepted.
    list->addReservedName ("Default");
    EventRecorder rec (*list);

    auto* cell = list->getCell (0);
    ASSERT_TRUE (cell->startRename());
    commitRename (*cell, "DEFAULT");
    deliver (*list);

    // A refusal leaves no trace in the list: no event goes out and the item keeps its old name.
    // The rejected text stays in the label so that the user can go on editing it.
    EXPECT_TRUE (rec.codes.empty());
    EXPECT_EQ (cell->getItem().nameText, "Preset 0");
    EXPECT_TRUE (cell->isRenaming());
    EXPECT_EQ (cell->getRenameLabel().getText(), "DEFAULT");
    // An assertion rather than an expectation, because the lines below index the first call.
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].kind, "messageAsync");
    EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
    EXPECT_EQ (ui.getCalls()[0].title, "Warning");
    EXPECT_EQ (ui.getCalls()[0].text, "This name is reserved.\nPlease enter a different name.");

    // This second commit needs the editor that the refusal opened again; without it the helper
    // would find no editor.
    commitRename (*cell, "Default 2");
    deliver (*list);
    EXPECT_EQ (rec.codes, V{9});
    EXPECT_EQ (cell->getItem().nameText, "Default 2");
}

//==============================================================================
// Texts that outgrow the cell
TEST (ListCellTexts, WiderTextsSendEightEvenWithoutARebuild)
{
    auto list = makeList (4);
    const auto items = makeItems (3);
    list->setItems (pointers (items));
    auto* cell = list->getCell (1);
    bool flag = true;

    // A text that fits must not raise event 8; this is the control for the long text that follows.
    cell->setTexts ("2", "Short");
    EXPECT_NE (cell->getCellEvent (flag), 8);
    cell->setTexts ("2", "A preset name far too long for a cell of this width");
    EXPECT_EQ (cell->getCellEvent (flag), 8);
    // The flag went in as true, so a false here was written by the call itself.
    EXPECT_FALSE (flag);
    deliver (*list); // relayout is off: the same cells stay
    // The same pointer shows that the list did not replace its cells.
    EXPECT_EQ (list->getCell (1), cell);
}

TEST (ListCellTexts, RelayoutKeepsTheSelectionByIdAndShowsIt)
{
    auto list = makeList (4, 200);
    list->enableRelayoutOnOverflow();
    auto items = makeItems (12);
    // Ids run from 500 down to 489, so a selection restored by position or by mistaking an id for
    // an index would not pass.
    for (int i = 0; i < 12; ++i)
        items[(size_t)i].id = 500 - i; // ids are not positions
    list->setItems (pointers (items));
    list->setCellSelected (9, true, true, false);
    const auto oldWidth = list->getCellWidth();

    // The text is changed on the cell and not on the items passed in, so the check after the
    // relayout also shows that the list carried the cell's current text over.
    list->getCell (2)->setTexts ("3", "A preset name far too long for a cell of this width");
    deliver (*list);

    EXPECT_GT (list->getCellWidth(), oldWidth);
    EXPECT_EQ (list->getCell (2)->getItem().nameText, "A preset name far too long for a cell of this width");
    EXPECT_EQ (selectedIndices (*list), V{9});
    // Index 9 got the id 500 - 9 = 491, so the selected cell is still the same entry.
    EXPECT_EQ (list->getCell (9)->getId(), 491);
    // Wider than the view: its left edge is placed at the view's left edge.
    ASSERT_GT (list->getCellWidth(), list->getViewport().getMaximumVisibleWidth());
    // The cell's x counts from the start of the content; subtracting the scroll position gives its
    // place in the view, where 0 is the left edge.
    EXPECT_EQ (list->getCell (9)->getX() - list->getViewPosition().x, 0);
}

// An item owns its drawable, so a copy needs a drawable of its own. Two items sharing one pointer
// would both delete it.
TEST (ListCellItem, CopiesAreDeep)
{
    ScrollableListItem a;
    a.nameText = "A";
    a.id = 7;
    a.image = std::make_unique<juce::DrawableRectangle>();
    ScrollableListItem b (a);
    EXPECT_EQ (b.id, 7);
    EXPECT_EQ (b.nameText, "A");
    ASSERT_NE (b.image, nullptr);
    EXPECT_NE (b.image.get(), a.image.get());

    ScrollableListCell cell (0, 0);
    cell.setItem (&a);
    // A null item is allowed and resets the cell to an empty item: the id 7 set just before goes
    // back to 0.
    cell.setItem (nullptr);
    EXPECT_EQ (cell.getItem().id, 0);
    EXPECT_FALSE (cell.isFilled());
}
