#include "BrowserFixtures.h"
#include "librarian/browser/BrowserChooserDlg.h"
#include "librarian/browser/ZQ3BrowserList.h"
#include "link/messages/DeviceModels.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "support/fakes/RecordingShell.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/processes/TempFolder.h"
#include "support/skin/ShippedEditorSkin.h"
#include "support/skin/SkinFixtures.h"
#include "support/windows/PaintHelpers.h"

#include <gtest/gtest.h>

using namespace browsertest;

namespace
{
// Several short rounds rather than one, so that a message posted while another is being handled
// gets its turn as well.
void dispatchMessages()
{
    for (int i = 0; i < 5; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

class BrowserListTest : public ::testing::Test
{
protected:
    BrowserListTest()
    {
        browser.setSize (211, 600);
        // Replaces the keyboard query, so a test holds Shift by setting `shift`. The lambda reads
        // the member at each call, so later changes take effect.
        browser.isShiftHeld = [this] { return shift; };
    }

    /** Adds entries named after `names` to the current list, ids in order. */
    void add (const juce::StringArray& names, int kind = browserEntryPreset)
    {
        // The list owns the new entries; `e` is only borrowed to fill them in.
        auto& l = *browser.getListForMode (browser.getMode());
        for (const auto& n : names)
        {
            auto* e = l.add (new BrowserEntry());
            e->name = n;
            e->kind = kind;
            // The counter runs on across calls and is not reset by clearAll(), so ids stay unique
            // within a test and follow the order of adding. The id also seeds the preset words,
            // which makes equal names differ in data.
            e->id = nextId++;
            e->path = "/nowhere/" + n + ".syx";
            e->data = blockOf (presetFile (16, n, e->id + 1));
        }
        // The entries were added behind the component's back, so the cells have to be rebuilt,
        // here without a search text.
        browser.refreshList ({});
    }

    // Reads the cells in display order, so filtered entries are absent; the padding spaces are
    // part of the text.
    juce::StringArray shownNumbers() const
    {
        juce::StringArray out;
        auto* list = browser.getListControl();
        for (int i = 0; i < list->getNumCells(); ++i)
            out.add (list->getCell (i)->getItem().numberText);
        return out;
    }

    juce::StringArray shownNames() const
    {
        juce::StringArray out;
        auto* list = browser.getListControl();
        for (int i = 0; i < list->getNumCells(); ++i)
            out.add (list->getCell (i)->getItem().nameText);
        return out;
    }

    // Reads the stored list instead of the cells, so it shows what exists even while a filter
    // hides some of it.
    juce::StringArray entryNames()
    {
        juce::StringArray out;
        for (auto* e : *browser.getListForMode (browser.getMode()))
            out.add (e->name);
        return out;
    }

    // Clears the selection first, so that exactly the given cells end up selected; an empty list
    // just deselects. The indices refer to the cells shown at the moment.
    void select (std::initializer_list<int> cells)
    {
        auto* list = browser.getListControl();
        for (int i = 0; i < list->getNumCells(); ++i)
            list->setCellSelected (i, false, false, false);
        for (int c : cells)
            list->setCellSelected (c, true, false, false);
    }

    ScriptedUiServices ui;
    RecordingShell shell;
    TempFolder tmp;
    ZQ3BrowserList browser{nullptr, nullptr, &shippedEditorSkin()};
    bool shift = false;
    int nextId = 0;
};
} // namespace

TEST_F (BrowserListTest, TheShippedSkinBuildsEveryWidget)
{
    ASSERT_NE (browser.getListControl(), nullptr);
    EXPECT_EQ (browser.getListControl()->getName(), "BrowserListCtrl");
    EXPECT_NE (browser.getSearchField(), nullptr);
    EXPECT_NE (browser.getClearButton(), nullptr);
    EXPECT_EQ (browser.getListControl()->getEmptyText(), "Drop files here to add them to the Browser.");
    EXPECT_EQ (browser.getSearchFieldBox().bounds, juce::Rectangle<float> (4, 2, 203, 26));
    EXPECT_EQ (browser.getListControl()->getDragDescription(), "Vek-Manage Browser");
}

TEST_F (BrowserListTest, NumbersArePaddedToTheWidestAndKeptUnderASearch)
{
    // A number is followed by two spaces and padded with zeros to the width of the highest one: a
    // single entry gives "1  ", while twelve give "01  " to "12  ".
    add ({"One"});
    EXPECT_EQ (shownNumbers(), juce::StringArray ({"1  "}));
    browser.clearAll();

    juce::StringArray twelve;
    for (int i = 0; i < 12; ++i)
        twelve.add ("Tone " + juce::String (i));
    add (twelve);
    ASSERT_EQ (shownNumbers().size(), 12);
    EXPECT_EQ (shownNumbers()[0], "01  ");
    EXPECT_EQ (shownNumbers()[11], "12  ");

    browser.clearAll();
    add ({"Crunch", "Lead", "My CLEAN Tone", "Clean Two"});
    // The search ignores case and matches anywhere in the name. The two hits keep 3 and 4, their
    // places in the whole list, rather than being renumbered from 1.
    browser.refreshList ("clean");
    EXPECT_EQ (shownNames(), juce::StringArray ({"My CLEAN Tone", "Clean Two"}));
    EXPECT_EQ (shownNumbers(), juce::StringArray ({"3  ", "4  "}));
}

TEST_F (BrowserListTest, FavouritesMarkFilterAndClear)
{
    add ({"A", "B", "C"});
    browser.setShowOnlyFavorites (true);
    EXPECT_TRUE (shownNames().isEmpty()) << "no favourites yet";
    browser.setShowOnlyFavorites (false);
    EXPECT_EQ (shownNames().size(), 3);

    // The argument picks the action: 1 sets the mark on the selected cells, and 2, used below,
    // toggles it.
    select ({0, 2});
    browser.markSelectedFavorites (1);
    EXPECT_TRUE (browser.getListControl()->getCell (0)->getItem().favorite);
    browser.setShowOnlyFavorites (true);
    EXPECT_EQ (shownNames(), juce::StringArray ({"A", "C"}));

    // Only A and C are shown here, so cell 0 is A. Toggling its mark off removes it from the view
    // at once.
    select ({0});
    browser.markSelectedFavorites (2); // toggled off, and gone from the favourites view
    EXPECT_EQ (shownNames(), juce::StringArray ({"C"}));

    // Clearing the marks also leaves the favourites view; otherwise the list would now look empty.
    browser.clearAllFavorites();
    EXPECT_FALSE (browser.getShowOnlyFavorites());
    EXPECT_EQ (shownNames().size(), 3);
    for (auto* e : *browser.getListForMode (0))
        EXPECT_EQ (e->favorite, 0);
}

TEST_F (BrowserListTest, TheFavouriteMarkStandsInAColumnOfItsOwnBeforeTheNumber)
{
    add ({"Clean", "Lead"});
    select ({0});
    browser.markSelectedFavorites (1);
    // Marking needs a selection, but painting must not have one: both cells are drawn unselected,
    // so the mark is what sets the first apart.
    select ({});
    auto* list = browser.getListControl();
    const auto marked = PaintHelpers::paintToImage (*list->getCell (0));
    const auto plain = PaintHelpers::paintToImage (*list->getCell (1));

    // The mark is the favourite image's red; the plain cell shows none of it.
    const auto isMark = [] (juce::Colour c)
    { return c.getAlpha() > 128 && c.getRed() > 150 && c.getGreen() < 100 && c.getBlue() < 100; };
    EXPECT_EQ (PaintHelpers::countPixels (plain, isMark), 0);
    // The loop goes through every column without stopping, so this ends one past the rightmost
    // column that shows the mark, or stays -1 if there is none.
    int markRight = -1;
    for (int x = 0; x < marked.getWidth(); ++x)
        if (PaintHelpers::countPixels (marked, {x, 0, 1, marked.getHeight()}, isMark) > 0)
            markRight = x + 1;
    ASSERT_GT (markRight, 0) << "the favourite shows its mark";

    // The numbers start right of the mark: it covers no digit.
    const auto plainInk = PaintHelpers::inkColumns (plain, 64);
    ASSERT_GE (plainInk.getStart(), 0);
    EXPECT_LE (markRight, plainInk.getStart()) << "the mark reaches into the number";
}

TEST_F (BrowserListTest, RemovingAFilteredSelectionDeletesExactlyTheSelectedEntries)
{
    add ({"Crunch", "Clean A", "Lead", "Clean B", "Clean C"});
    browser.refreshList ("clean");
    // The filter shows Clean A, Clean B and Clean C, so cell 1 stands for entry 3. Using the cell
    // index on the stored list would delete "Clean A" instead.
    select ({1}); // "Clean B", the second shown, the fourth in the list
    EXPECT_TRUE (browser.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (entryNames(), juce::StringArray ({"Crunch", "Clean A", "Lead", "Clean C"}));
    select ({});
    // Returning false leaves the key unhandled, so a parent component can still make use of it.
    EXPECT_FALSE (browser.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey))) << "nothing selected";
}

TEST_F (BrowserListTest, CellsDraggedWithinTheListMoveBeforeOrAfterTheTarget)
{
    struct Case
    {
        std::initializer_list<int> dragged;
        int target;
        // Where the insertion mark stands: 1 is before the target, 2 is after it and 0 means there
        // is none.
        int position;
        juce::StringArray expected;
    };
    // In the third case B and D are lifted out, leaving A, C, E, and go in before C in their own
    // order: A, B, D, C, E.
    const Case cases[] = {
        {{0, 1}, 4, 2, {"C", "D", "E", "A", "B"}}, // after the last
        {{3, 4}, 0, 1, {"D", "E", "A", "B", "C"}}, // before the first
        {{1, 3}, 2, 1, {"A", "B", "D", "C", "E"}},
        {{1, 3}, 3, 2, {"A", "B", "C", "D", "E"}}, // onto a dragged cell: unchanged
        {{0}, 2, 0, {"A", "B", "C", "D", "E"}},    // no insertion mark: unchanged
    };
    for (const auto& c : cases)
    {
        // Each case starts from a fresh list, so the order left by one move cannot affect the
        // next.
        browser.clearAll();
        add ({"A", "B", "C", "D", "E"});
        select (c.dragged);
        auto* list = browser.getListControl();
        list->startDraggingSelection();
        // The first dragged cell is passed as the source. Being one of the list's own cells, it
        // makes this a move within the list.
        list->itemDroppedOnCell (list->getCell (c.target), list->getCell (*c.dragged.begin()), 1, c.position);
        dispatchMessages();
        EXPECT_EQ (entryNames(), c.expected) << "target " << c.target << " position " << c.position;
        // A move within the list raises no message, not even when it changes nothing.
        EXPECT_TRUE (ui.getCalls().empty());
    }
}

TEST_F (BrowserListTest, CellsFromTheGridAreRefused)
{
    add ({"A", "B"});
    // A bare component that is no cell of this list is enough to stand for a drag from elsewhere.
    juce::Component gridCell;
    auto* list = browser.getListControl();
    list->itemDroppedOnCell (list->getCell (0), &gridCell, 3, 0);
    dispatchMessages();
    EXPECT_EQ (entryNames(), juce::StringArray ({"A", "B"}));
    ASSERT_EQ (ui.getCalls().size(), 1u);
    EXPECT_EQ (ui.getCalls()[0].text, BrowserListComponent::gridDragRefusal);

    // JUCE offers a drag to a target only if isInterestedInDragSource() agrees. Accepting the
    // grid's description therefore lets such a drop arrive, so that it can be answered with the
    // refusal text.
    browser.addAcceptedDragDescription ("Vek-Manage Cell");
    juce::DragAndDropTarget::SourceDetails details ("Vek-Manage Cell", &gridCell, {});
    EXPECT_TRUE (browser.isInterestedInDragSource (details));
    EXPECT_FALSE (browser.isInterestedInDragSource ({"Something else", &gridCell, {}}));
}

TEST_F (BrowserListTest, BankExportNeedsShiftAboveOneHundredTwentyEightAndTakesOnlySysEx)
{
    juce::StringArray names;
    for (int i = 0; i < 129; ++i)
        names.add ("P" + juce::String (i));
    // 129 presets are one more than a bank takes. add() gives the IR entry below the same sort of
    // preset data, so it is the entry's kind that keeps it out of the bank.
    add (names);
    add ({"An IR"}, browserEntryUserCabIr); // its image is no SysEx

    const auto target = tmp.file ("out/bank");
    ui.answerFile (target);
    // Without Shift the limit is checked before a chooser opens, so the scripted file is not used
    // and nothing is written.
    EXPECT_FALSE (browser.exportBankFile());
    ASSERT_EQ (ui.getCalls().size(), 1u) << "the warning, and no chooser";
    EXPECT_EQ (ui.getCalls()[0].text, "Banks can contain up to 128 entries. Please delete from the browser all entries "
                                      "except those to be included in your bank.");
    EXPECT_FALSE (tmp.file ("out/bank.syx").exists());
    // Forgets the recorded calls only: the file scripted above still answers the next chooser.
    ui.clear();

    shift = true;
    EXPECT_TRUE (browser.exportBankFile());
    const auto written = tmp.file ("out/bank.syx");
    ASSERT_TRUE (written.existsAsFile()) << "\".syx\" is appended";
    juce::MemoryBlock expected, actual;
    // The expected bytes follow the order of the stored list, so the comparison checks the order
    // of the dumps as well as their content.
    for (auto* e : *browser.getListForMode (0))
        if (e->kind == browserEntryPreset)
            expected.append (e->data.getData(), e->data.getSize());
    written.loadFileAsData (actual);
    EXPECT_EQ (actual, expected) << "the 129 dumps back to back, the IR left out";
    EXPECT_EQ (classifySysExFile (actual), SysExFileKind::presetBank);
    // First the chooser, then a note about the entry that was left out.
    ASSERT_EQ (ui.getCalls().size(), 2u);
    EXPECT_EQ (ui.getCalls()[0].title, "Save As Bank");
    EXPECT_TRUE (ui.getCalls()[1].text.startsWith ("1 entry was left out")) << ui.getCalls()[1].text;
    ui.clear();

    // The extension is recognised in any case, so ".SYX" stays as chosen and no second one is
    // appended.
    ui.answerFile (tmp.file ("out/second.SYX"));
    EXPECT_TRUE (browser.exportBankFile());
    EXPECT_TRUE (tmp.file ("out/second.SYX").existsAsFile());
    EXPECT_FALSE (tmp.file ("out/second.SYX.syx").exists());
}

TEST_F (BrowserListTest, SortingIsDeterministicWhenAFileIsGone)
{
    const auto older = writeFile (tmp.file ("b-older.syx"), presetFile (16, "x"));
    const auto newer = writeFile (tmp.file ("a-newer.syx"), presetFile (16, "y"));
    // Fixed times make the date order the opposite of the file name order, so the two sorts cannot
    // be mistaken for each other.
    older.setLastModificationTime (juce::Time (2020, 1, 1, 0, 0));
    newer.setLastModificationTime (juce::Time (2024, 1, 1, 0, 0));

    add ({"Gone", "Older", "Newer", "Gone too"});
    auto& l = *browser.getListForMode (0);
    // Entries 0 and 3 point at files that were never written, so there is no date to read for
    // them.
    l[0]->path = tmp.file ("deleted.syx").getFullPathName();
    l[1]->path = older.getFullPathName();
    l[2]->path = newer.getFullPathName();
    l[3]->path = tmp.file ("deleted-too.syx").getFullPathName();

    // The missing files go behind the dated ones and keep their order among themselves.
    browser.sortEntries (BrowserListComponent::sortByFileDate);
    EXPECT_EQ (entryNames(), juce::StringArray ({"Older", "Newer", "Gone", "Gone too"}));
    browser.sortEntries (BrowserListComponent::sortByFileName);
    EXPECT_EQ (entryNames(), juce::StringArray ({"Newer", "Older", "Gone", "Gone too"}));
    // Restores the order in which add() handed out the ids, whatever the sorts before it did.
    browser.sortEntries (BrowserListComponent::sortByOrderAdded);
    EXPECT_EQ (entryNames(), juce::StringArray ({"Gone", "Older", "Newer", "Gone too"}));
    browser.sortEntries (BrowserListComponent::sortByName);
    EXPECT_EQ (entryNames(), juce::StringArray ({"Gone", "Gone too", "Newer", "Older"}));
}

TEST_F (BrowserListTest, DroppedFilesOpenTheScanDialogAndItsResultsComeIn)
{
    writeFile (tmp.file ("drop/one.syx"), presetFile (16, "Dropped One"));
    writeFile (tmp.file ("drop/two.syx"), presetFile (16, "Dropped Two", 2));
    BrowserChooserDlg chooser (nullptr, nullptr, &shippedEditorSkin());
    browser.setChooserDialog (&chooser);
    browser.setVersionInfo (versionOf (16));
    add ({"Kept"});

    auto* list = browser.getListControl();
    shift = true; // added to the entries, not replacing them
    // The files are handed over as two, one; the expected order at the end shows that the order of
    // the drop does not decide.
    list->filesDropped ({tmp.file ("drop/two.syx").getFullPathName(), tmp.file ("drop/one.syx").getFullPathName()}, 5,
                        5);
    // The dialog is looked for only after the loop has run, which gives the drop time to be
    // handled.
    dispatchMessages();
    ASSERT_TRUE (chooser.isVisible());
    // Shift, held during the drop, reached the dialog as a request to append, which is why "Kept"
    // survives.
    EXPECT_TRUE (chooser.getAppend());
    ASSERT_TRUE (waitUntil (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
            return !chooser.isScanning();
        }));
    chooser.buttonClicked (chooser.getCloseButton());
    // Closing the dialog leaves the results with it; this call moves them into the list.
    browser.takeChooserResults();
    EXPECT_EQ (entryNames(), juce::StringArray ({"Kept", "Dropped One", "Dropped Two"})) << "in natural order";
}

TEST_F (BrowserListTest, TheDeviceMenuEnablesByTheSelectionAndShowsTheKeysHandedIn)
{
    // Shortcuts are handed in by menu item id, and the menu only displays them. An item without
    // one, such as 2215, shows an empty text.
    juce::Array<ZQ3BrowserList::MenuShortcut> keys;
    keys.add ({2207, juce::KeyPress ('f')});
    keys.add ({2208, juce::KeyPress ('u')});
    keys.add ({2209, juce::KeyPress (juce::KeyPress::spaceKey)});
    browser.setMenuShortcuts (keys);
    add ({"A", "B", "C"});

    struct Row
    {
        int id;
        bool enabled;
        juce::String shortcut;
    };
    auto rows = [this]
    {
        std::vector<Row> out;
        // Reads the menu last passed to the UI services, leaving out separators so that the
        // indices count real items only.
        for (juce::PopupMenu::MenuItemIterator it (ui.lastMenu); it.next();)
            if (!it.getItem().isSeparator)
                out.push_back ({it.getItem().itemID, it.getItem().isEnabled, it.getItem().shortcutKeyDescription});
        return out;
    };

    select ({});
    browser.showContextMenu();
    auto none = rows();
    ASSERT_EQ (none.size(), 5u);
    for (const auto& r : none)
        EXPECT_FALSE (r.enabled) << r.id;
    EXPECT_EQ (none[0].shortcut, juce::KeyPress ('f').getTextDescription().trim());
    EXPECT_EQ (none[1].shortcut, juce::KeyPress ('u').getTextDescription().trim());
    EXPECT_EQ (none[2].shortcut, juce::KeyPress (juce::KeyPress::spaceKey).getTextDescription().trim());
    EXPECT_TRUE (none[3].shortcut.isEmpty());
    EXPECT_EQ (none[3].id, 2215);
    EXPECT_EQ (none[4].id, 2224);

    select ({0, 2});
    // Scripts the choice made in the next menu. Item 2207 marks the selected entries as
    // favourites, so entry 0 gets the mark and the unselected entry 1 does not.
    ui.answerMenu (2207);
    browser.showContextMenu();
    for (const auto& r : rows())
        EXPECT_EQ (r.enabled, r.id != 2224) << r.id;
    EXPECT_EQ ((*browser.getListForMode (0))[0]->favorite, 1);
    EXPECT_EQ ((*browser.getListForMode (0))[1]->favorite, 0);

    // With a single entry selected, 2224 can be chosen, and it passes that entry's file path to
    // the shell.
    select ({1});
    ui.answerMenu (2224);
    browser.showContextMenu();
    ASSERT_EQ (shell.calls.size(), 1u);
    EXPECT_EQ (shell.calls[0].target, "/nowhere/B.syx");
}

TEST (ZQ3BrowserListPaint, WithoutAFieldSearchWidgetNoBoxIsPainted)
{
    // Builds a small skin in memory with a background and a search band 30 pixels high, adds
    // `extra` to it, and paints a 200 by 100 list into an image.
    auto paintWith = [] (const juce::String& extra)
    {
        SkinManager skin;
        const auto error = skin.loadSkinXml (
            SkinFixtures::textBytes (
                "<?xml version=\"1.0\"?>\n<SKIN skinEngineVersion=\"2.0\" skin=\"resources.zip\" name=\"Test\">"
                "<MainContent/><BrowserList><Widget name=\"backgroundFill\" color=\"FF102030\"/>"
                "<Widget name=\"searchBackground\" color=\"FF405060\" height=\"30\"/>" +
                extra + "</BrowserList></SKIN>"),
            2.0);
        EXPECT_EQ (error, "");
        // The list is declared after the skin it points to, so it is destroyed first.
        ZQ3BrowserList list (nullptr, nullptr, &skin);
        list.setSize (200, 100);
        juce::Image image (juce::Image::ARGB, 200, 100, true);
        juce::Graphics g (image);
        list.paint (g);
        return image;
    };
    const auto plain = paintWith ({});
    // Row 15 lies inside the 30 pixel band and row 60 below it, so the two pixels tell the band
    // from the background.
    EXPECT_EQ (plain.getPixelAt (50, 15).getARGB(), 0xFF405060u) << "the band alone";
    EXPECT_EQ (plain.getPixelAt (50, 60).getARGB(), 0xFF102030u);
    const auto boxed =
        paintWith ("<Widget name=\"fieldSearch\" bounds=\"4,2,150,26\" radius=\"4\" fillColor=\"FF262626\"/>");
    // The box covers x 4 to 154 and y 2 to 28, so the pixel that showed the band before now shows
    // the box's fill.
    EXPECT_EQ (boxed.getPixelAt (50, 15).getARGB(), 0xFF262626u);
}
