// Moving through the results, results per page, audition and saving, against the loopback
// catalogue: what the browser shows and what it asks the service.

#include "SharingBrowserFixture.h"
#include "controls/buttons/ORBPaginationComponent.h"
#include "sharing/VekChangeFileRules.h"
#include "support/processes/TempFolder.h"

using namespace sharingtest;

namespace
{
// The value chooseResultsPerPage() takes for one page that holds everything. The request that
// follows carries itemsPerPage=0, not 1.
constexpr int allResults = 1;

enum class Action
{
    next,
    previous,
    pageSize
};

// One start state, one action and what must be seen afterwards. Rows count from 0 within their
// page, while pages and the position text count from 1.
struct NavigationCase
{
    const char* what;
    int results;
    int pageSize;  // before the action
    int startPage; // shown before the action
    int startRow;  // -1: no selection
    Action action;
    int newPageSize; // for Action::pageSize
    int expectPage;
    int expectRow;
    const char* expectText;
    int expectSearches; // requests the action makes
};

// A result's number is (page - 1) * page size + row + 1. Page 8, row 14 at 15 per page is 7 * 15 +
// 14 + 1 = 120. At 50 per page its index 119 falls on page 119 / 50 + 1 = 3, row 119 % 50 = 19.
// One search is expected where the action needs a page that is not loaded or a new page size, and
// none where it stays on the page or has nowhere to go.
const NavigationCase navigationCases[] = {
    {"All from the 20th", 40, 15, 2, 4, Action::pageSize, allResults, 1, 19, "20 of 40", 1},
    {"50 per page from the 120th", 200, 15, 8, 14, Action::pageSize, 50, 3, 19, "120 of 200", 1},
    {"Next from page 2's last row of 31", 31, 15, 2, 14, Action::next, 0, 3, 0, "31 of 31", 1},
    {"Next on page 3 of 31", 31, 15, 3, 0, Action::next, 0, 3, 0, "31 of 31", 0},
    {"Next on a single page's last row", 10, 15, 1, 9, Action::next, 0, 1, 9, "10 of 10", 0},
    {"Next within a page", 40, 15, 2, 3, Action::next, 0, 2, 4, "20 of 40", 0},
    {"Previous from page 2 row 0", 40, 15, 2, 0, Action::previous, 0, 1, 14, "15 of 40", 1},
    {"Previous from page 1 row 0", 40, 15, 1, 0, Action::previous, 0, 1, 0, "1 of 40", 0},
    {"Next with no selection", 40, 15, 2, -1, Action::next, 0, 2, 0, "16 of 40", 0},
    {"Previous with no selection", 40, 15, 2, -1, Action::previous, 0, 2, -1, "", 0},
};

class VekChangeNavigationTest : public SharingBrowserTest, public ::testing::WithParamInterface<NavigationCase>
{
protected:
    VekChangeNavigationTest()
        : SharingBrowserTest (GetParam().results)
    {
    }
};

// The start state is reached through the browser's own calls. Each is settled before the next, so
// that a page or row is chosen on results that have arrived.
TEST_P (VekChangeNavigationTest, MovesAndPageSizesKeepTheirPlace)
{
    const auto& c = GetParam();
    open();
    if (c.pageSize != 15)
        browser->chooseResultsPerPage (c.pageSize);
    settle();
    if (c.startPage != 1)
        browser->showPage (c.startPage);
    settle();
    if (c.startRow >= 0)
    {
        selectRow (c.startRow);
    }
    else
    {
        // Opening selects row 0, so a start without a selection has to be made by hand.
        table().deselectAllRows();
        flushMessages();
    }

    // Counted after the start state is reached, so that the difference below holds the action's
    // requests alone.
    const auto before = catalogue.searches().size();
    switch (c.action)
    {
        case Action::next:
            browser->performDetailsEvent (VekChangeDetailsComponent::nextResult);
            settle();
            break;
        case Action::previous:
            browser->performDetailsEvent (VekChangeDetailsComponent::previousResult);
            settle();
            break;
        case Action::pageSize:
            browser->chooseResultsPerPage (c.newPageSize);
            settle();
            break;
    }
    flushMessages();

    EXPECT_EQ (catalogue.searches().size() - before, (size_t)c.expectSearches);
    EXPECT_EQ (pageBarPage(), c.expectPage);
    EXPECT_EQ (table().getSelectedRow(), c.expectRow);
    EXPECT_EQ (browser->getPositionText(), c.expectText);
    // Without a search of its own the action leaves the start state's request as the last one, and
    // that says nothing about the action.
    if (c.expectSearches > 0)
    {
        EXPECT_EQ (lastSearch ("pageNumber"), juce::String (c.expectPage));
        if (c.action == Action::pageSize)
        {
            EXPECT_EQ (lastSearch ("itemsPerPage"), juce::String (c.newPageSize == allResults ? 0 : c.newPageSize));
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Cases, VekChangeNavigationTest, ::testing::ValuesIn (navigationCases),
    [] (const auto& testInfo)
    {
        // GoogleTest accepts only letters, digits and underscores in a parameter name and needs
        // each name to be unique. Cases must therefore still differ once spaces and punctuation
        // are gone: "Next within a page" becomes "Nextwithinapage".
        juce::String name (testInfo.param.what);
        return name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString();
    });

class VekChangePositionTest : public SharingBrowserTest
{
protected:
    VekChangePositionTest()
        : SharingBrowserTest (10)
    {
    }
};

TEST_F (VekChangePositionTest, ABlankRowHasNoPositionAndNoDetails)
{
    open();
    selectRow (12); // 10 results, 15 rows
    EXPECT_EQ (browser->getPositionText(), "");
    // Set by the callback, which must not run for a row without a result. settle() gives a wrongly
    // started download time to finish before the flag is read.
    bool downloaded = false;
    browser->downloadPreset ([&] (const juce::MemoryBlock&, const juce::String&) { downloaded = true; });
    settle();
    EXPECT_FALSE (downloaded);
    EXPECT_TRUE (catalogue.fileRequests().empty());
}

class VekChangeEmptyCatalogueTest : public SharingBrowserTest
{
protected:
    VekChangeEmptyCatalogueTest()
        : SharingBrowserTest (0)
    {
    }
};

TEST_F (VekChangeEmptyCatalogueTest, NoResultsReadZeroOfZeroWithoutAWarning)
{
    open();
    EXPECT_EQ (browser->getPositionText(), "0 of 0");
    EXPECT_EQ (warnings(), 0);
}

// open() is left out on purpose, since it would search. The chosen size has to wait in the tab's
// search state, with page 1, until the first search uses it.
TEST_F (VekChangeEmptyCatalogueTest, APageSizeBeforeTheFirstSearchOnlyStoresIt)
{
    browser->chooseResultsPerPage (30);
    settle();
    EXPECT_TRUE (catalogue.searches().empty());
    EXPECT_EQ (browser->getSearchState (VekChange::tabPresets).pageSize, 30);
    EXPECT_EQ (browser->getSearchState (VekChange::tabPresets).pageNumber, 1);
}

//==============================================================================
class VekChangeActionsTest : public SharingBrowserTest
{
};

TEST_F (VekChangeActionsTest, AutomaticAuditionDownloadsCountsSearchesAndSendsOnce)
{
    open();
    // Switched on after open(), which selects row 0 itself, so that the counts below belong to row
    // 6 alone.
    setAutoAudition (true);
    const auto searches = catalogue.searches().size();
    selectRow (6);

    // Row 6 is the seventh result, hence preset-7 and id 7. The chain is file request, download
    // count, repeated search, and one hand-over. The repeated search refills the table and must
    // neither lose the row nor audition it again. The size is asserted because the next line reads
    // the first element.
    ASSERT_EQ (browser->sent.size(), 1u);
    EXPECT_TRUE (browser->sent[0].audition);
    EXPECT_EQ (catalogue.fileRequests(), std::vector<std::string> ({"/presets/preset-7.syx"}));
    ASSERT_EQ (catalogue.counts().size(), 1u);
    EXPECT_EQ (formValue (catalogue.counts()[0], "id"), "7");
    EXPECT_EQ (formValue (catalogue.counts()[0], "searchType"), "preset");
    EXPECT_EQ (catalogue.searches().size(), searches + 1); // the new download count
    EXPECT_EQ (browser->getRecords (VekChange::tabPresets)[6].downloads, 8);
    EXPECT_FALSE (browser->areControlsEnabled()); // until the load ends
    EXPECT_FALSE (browser->isSkipNextAudition());
    EXPECT_EQ (table().getSelectedRow(), 6);
}

TEST_F (VekChangeActionsTest, ARefusedLoadLeavesTheControlsEnabled)
{
    open();
    // The hand-over still happens and is recorded, but no load begins. Nothing would then end to
    // enable the controls again, so they must not stay disabled.
    browser->startsLoads = false;
    selectRow (2);
    browser->auditionSelection();
    settle();
    flushMessages();
    ASSERT_EQ (browser->sent.size(), 1u);
    EXPECT_TRUE (browser->areControlsEnabled());
}

TEST_F (VekChangeActionsTest, AFailedDownloadShowsOneBoxSendsNothingAndKeepsTheControls)
{
    open();
    // Row 2 is the third result, so its file is preset-3.syx. The route is replaced before the
    // download is asked for.
    LoopbackHttpServer::Route missing;
    missing.status = 404;
    missing.body = "<html>gone</html>";
    catalogue.server.setRoute ("/presets/preset-3.syx", missing);
    selectRow (2);

    browser->auditionSelection();
    settle();
    flushMessages();
    EXPECT_TRUE (browser->sent.empty());
    EXPECT_EQ (warnings(), 1);
    EXPECT_TRUE (browser->areControlsEnabled());
    EXPECT_TRUE (catalogue.counts().empty());

    // A second action on the same file reports again, which brings the total to two. The first
    // failure does not silence later ones.
    browser->performDetailsEvent (VekChangeDetailsComponent::saveToDevice);
    settle();
    EXPECT_EQ (warnings(), 2);
    EXPECT_TRUE (browser->sent.empty());
}

TEST_F (VekChangeActionsTest, SaveToDeviceDownloadsAndHandsThePresetOver)
{
    open();
    selectRow (4);
    browser->performDetailsEvent (VekChangeDetailsComponent::saveToDevice);
    settle();
    ASSERT_EQ (browser->sent.size(), 1u);
    // Saving uses the same hand-over as an audition, and this flag tells the two apart.
    EXPECT_FALSE (browser->sent[0].audition);
    EXPECT_EQ (browser->sent[0].data.toString(), "F0 file F7");
}

struct SaveCase
{
    const char* typed;    // the name chosen in the dialog
    const char* expected; // the file written
};

TEST_F (VekChangeActionsTest, SavingToDiskWritesTheBytesUnderALegalNameAndRemembersTheFolder)
{
    TempFolder temp;
    panels.ownSettings.mruDirectory = temp.get().getFullPathName();
    open();
    selectRow (0);

    // A name without the extension gets ".syx" added. "x.SYX" stays as typed, because the
    // extension is compared without regard to case.
    const SaveCase cases[] = {{"mine", "mine.syx"}, {"x.SYX", "x.SYX"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        auto sub = temp.get().getChildFile ("chosen");
        sub.createDirectory();
        // The answer is queued before the save is asked for, since the dialog takes it as soon as
        // it is shown.
        ui.answerFile (sub.getChildFile (c.typed));
        browser->performDetailsEvent (VekChangeDetailsComponent::saveToDisk);
        settle();
        const auto written = sub.getChildFile (c.expected);
        ASSERT_TRUE (written.existsAsFile());
        juce::MemoryBlock bytes;
        written.loadFileAsData (bytes);
        EXPECT_EQ (bytes.toString(), "F0 file F7");
        EXPECT_EQ (panels.ownSettings.mruDirectory, sub.getFullPathName());
        EXPECT_FALSE (panels.ownSettings.mruDirectory.endsWithChar (juce::File::getSeparatorChar()));
        EXPECT_EQ (ui.getCalls().back().title, "Save Preset to Disk");
        EXPECT_EQ (ui.getCalls().back().patterns, "*.syx");
        // Put back so that the next pass has to store the chosen folder again. Otherwise its check
        // would pass on the value left by this one.
        panels.ownSettings.mruDirectory = temp.get().getFullPathName();
    }
}

TEST_F (VekChangeActionsTest, AServedPathIsProposedAsItsLastSegmentInTheRecentFolder)
{
    TempFolder temp;
    panels.ownSettings.mruDirectory = temp.get().getFullPathName();
    open();
    selectRow (0);
    // An empty file stands for a cancelled dialog. The call is still recorded, so the proposed
    // name can be read from it.
    ui.answerFile ({}); // cancelled
    browser->performDetailsEvent (VekChangeDetailsComponent::saveToDisk);
    settle();
    const auto& call = ui.getCalls().back();
    EXPECT_EQ (call.initial, temp.get().getChildFile ("preset-1.syx"));

    // The rule itself with a hostile name (the catalogue's names are plain).
    EXPECT_EQ (VekChangeFileRules::proposedSaveFile (temp.get().getFullPathName(), "../evil.syx"),
               temp.get().getChildFile ("evil.syx"));
    EXPECT_EQ (panels.ownSettings.mruDirectory, temp.get().getFullPathName()); // cancelled: unchanged
}

TEST_F (VekChangeActionsTest, AFailedWriteShowsItsBoxAndKeepsTheFolder)
{
    TempFolder temp;
    panels.ownSettings.mruDirectory = temp.get().getFullPathName();
    open();
    selectRow (0);
    // A folder stands where the file would go.
    temp.get().getChildFile ("taken.syx").createDirectory();
    // A file cannot be written over a folder of the same name, so the write fails without any
    // change to permissions.
    ui.answerFile (temp.get().getChildFile ("taken.syx"));
    browser->performDetailsEvent (VekChangeDetailsComponent::saveToDisk);
    settle();
    EXPECT_EQ (warnings(), 1);
    EXPECT_NE (ui.getCalls().back().text, "");
    EXPECT_EQ (panels.ownSettings.mruDirectory, temp.get().getFullPathName());
}
} // namespace
