// The sharing browser's search form, tabs and menus against the loopback catalogue.

#include "SharingBrowserFixture.h"
#include "controls/buttons/ORBPaginationComponent.h"
#include "skin/widgets/ORBLabelComponent.h"

using namespace sharingtest;

namespace
{
// Reads a label by its widget name. A missing widget, or one that is not a label, gives a text
// that matches no expected value, so the check fails with a readable message instead of a null
// access.
juce::String labelText (VekChange& b, const char* name)
{
    auto* l = dynamic_cast<juce::Label*> (b.findWidget (name));
    return l != nullptr ? l->getText() : juce::String ("<no label>");
}

class VekChangeBrowserTest : public SharingBrowserTest
{
protected:
    /** The name the details pane shows. */
    juce::String detailsName() const
    {
        auto* l = dynamic_cast<juce::Label*> (browser->getDetails()->findChildWithID ("labelName"));
        return l != nullptr ? l->getText() : juce::String ("<no label>");
    }

    // Types into the search field and presses Return by calling the handler directly, so no window
    // or keyboard focus is needed. It returns void because ASSERT_NE needs that, and a failure
    // there leaves this helper but not the test that called it.
    void searchFor (const juce::String& text)
    {
        browser->beginSearchTermsEdit();
        auto* terms = dynamic_cast<juce::TextEditor*> (browser->findWidget ("editSearchTerms"));
        ASSERT_NE (terms, nullptr);
        // The false suppresses the editor's change message, so the search comes from Return and
        // not from the text being set.
        terms->setText (text, false);
        browser->textEditorReturnKeyPressed (*terms);
        settle();
    }
};

// Downloads rise with the preset's number, so descending order runs from 40 down to 1. Row 0 of
// page 1 is Preset 40, and row 0 of page 2 is the 16th result, 40 - 15 = Preset 25. The selected
// row number is 0 throughout, so the pane must be refreshed by the arriving results and not by a
// change of row.
TEST_F (VekChangeBrowserTest, TheDetailsFollowTheSelectedRowAfterEverySearchAndAreEmptyOverAnEmptyTable)
{
    open();
    EXPECT_EQ (detailsName(), "Preset 1");

    // The first row stays selected while the sort brings another result there.
    table().getHeader().setSortColumnId (9, false); // "DLs", descending
    // The table header reports a new sort order asynchronously. The message has to be delivered
    // first, as it starts the search that settle() then waits for.
    flushMessages();
    settle();
    ASSERT_EQ (table().getSelectedRow(), 0);
    EXPECT_EQ (detailsName(), "Preset 40");

    // Page 2 of that order, its first row selected.
    browser->showPage (2);
    settle();
    EXPECT_EQ (detailsName(), "Preset 25");

    // A search that finds nothing empties the pane.
    searchFor ("no such preset");
    EXPECT_EQ (table().getNumResults(), 0);
    EXPECT_EQ (browser->getPositionText(), "0 of 0");
    EXPECT_EQ (detailsName(), "");
}

// The tab on display, presets, is searched last. A later opening must keep the results and the
// chosen product, even though the connected device is still the same.
TEST_F (VekChangeBrowserTest, TheFirstOpeningSearchesCabinetsThenPresetsAndASecondNone)
{
    open();
    // A copy, so requests that arrive later do not change it.
    const auto first = catalogue.searches();
    ASSERT_EQ (first.size(), 2u);
    EXPECT_EQ (formValue (first[0], "searchType"), "cab");
    EXPECT_EQ (formValue (first[1], "searchType"), "preset");
    EXPECT_EQ (formValue (first[1], "pageNumber"), "1");
    EXPECT_EQ (formValue (first[1], "product"), "0"); // the connected ZQ3
    EXPECT_EQ (labelText (*browser, "labelTabNumPresets"), "(40)");
    EXPECT_EQ (table().getSelectedRow(), 0);
    EXPECT_EQ (browser->getPositionText(), "1 of 40");
    EXPECT_TRUE (browser->isVisible());
    EXPECT_TRUE (browser->isEnabled());

    // The user picks WN7, closes and opens again: no search, the product stays.
    ui.answerMenu (20);
    browser->showProductMenu();
    browser->close();
    EXPECT_FALSE (browser->isVisible());
    open();
    EXPECT_EQ (catalogue.searches().size(), 2u);
    EXPECT_EQ (browser->getProductModelId(), 20);
    EXPECT_EQ (labelText (*browser, "labelSearchProducts"), "WN7");
}

// The menu answers with a model id, 20 for WN7. The request carries a different number for it, the
// product code 14.
TEST_F (VekChangeBrowserTest, TheProductMenuOffersOnlyWN7)
{
    open();
    EXPECT_EQ (labelText (*browser, "labelSearchProducts"), "ZQ3");
    EXPECT_TRUE (browser->findWidget ("labelSearchProducts")->isVisible());

    ui.answerMenu (20);
    browser->showProductMenu();
    ASSERT_FALSE (ui.getCalls().empty());
    EXPECT_EQ (ui.getCalls().back().kind, "menu");
    EXPECT_EQ (browser->getProductModelId(), 20);
    EXPECT_EQ (VekChange::productName (20), "WN7");
    EXPECT_EQ (VekChange::productName (21), "ZQ3");
    EXPECT_EQ (VekChange::productName (99), "");

    // The next search asks for WN7's product code.
    browser->searchBothTabs();
    settle();
    EXPECT_EQ (lastSearch ("product"), "14");
}

TEST_F (VekChangeBrowserTest, WithoutProductsTheProductDropDownStaysHidden)
{
    open ({});
    EXPECT_FALSE (browser->findWidget ("labelSearchProducts")->isVisible());
    EXPECT_FALSE (browser->findWidget ("searchProductsBackground")->isVisible());
    // Compared as a count because opening may already have used the UI services.
    const auto before = ui.getCalls().size();
    browser->showProductMenu();
    EXPECT_EQ (ui.getCalls().size(), before); // no menu at all
}

// Menu ids start at 1, since a dismissed menu returns 0. The request value is one lower: setup
// item 4 is sent as 3, and field item 6 as 5.
TEST_F (VekChangeBrowserTest, ASetupOrFieldChoiceChangesTheNextRequestAndStartsNone)
{
    open();
    const auto searches = catalogue.searches().size();
    ui.answerMenu (4);
    browser->showSetupMenu();
    ui.answerMenu (6);
    browser->showFieldMenu();
    // A search started by a posted message would show up only after this, so the count is compared
    // afterwards.
    flushMessages();
    EXPECT_EQ (catalogue.searches().size(), searches);
    EXPECT_EQ (labelText (*browser, "labelSearchSetups"), "Power Amp + Cab");
    EXPECT_EQ (labelText (*browser, "labelSearchFields"), "Genre");

    // A dismissed menu changes nothing.
    ui.answerMenu (0);
    browser->showSetupMenu();
    EXPECT_EQ (browser->getSetupMenuId(), 4);

    browser->searchBothTabs();
    settle();
    EXPECT_EQ (lastSearch ("setup"), "3");
    EXPECT_EQ (lastSearch ("field"), "5");
}

TEST_F (VekChangeBrowserTest, ClearingTheFilterSearchesPageOneClearingTheTermsDoesNot)
{
    open();
    browser->beginFilterEdit();
    auto* filter = dynamic_cast<juce::TextEditor*> (browser->findWidget ("editFilterTerms"));
    ASSERT_NE (filter, nullptr);
    filter->setText ("1", false);
    // The filter is applied when its field loses focus, whereas the search terms wait for Return
    // or a later search.
    browser->textEditorFocusLost (*filter);
    settle();
    EXPECT_EQ (lastSearch ("filterText"), "1");
    EXPECT_EQ (labelText (*browser, "labelTabNumPresets"), "(13)"); // 1, 10-19, 21, 31

    // Leaving the field again with the same filter does not search.
    auto searches = catalogue.searches().size();
    browser->beginFilterEdit();
    browser->textEditorFocusLost (*filter);
    settle();
    EXPECT_EQ (catalogue.searches().size(), searches);

    browser->showPage (2);
    settle();
    browser->clearFilter();
    settle();
    // One request comes from showPage() and one from clearFilter().
    EXPECT_EQ (catalogue.searches().size(), searches + 2);
    EXPECT_EQ (lastSearch ("pageNumber"), "1");
    EXPECT_EQ (lastSearch ("filterText"), "<missing>");
    EXPECT_EQ (pageBarPage(), 1);

    searches = catalogue.searches().size();
    browser->beginSearchTermsEdit();
    auto* terms = dynamic_cast<juce::TextEditor*> (browser->findWidget ("editSearchTerms"));
    ASSERT_NE (terms, nullptr);
    terms->setText ("Preset 3", false);
    // Escape ends the editing but keeps the typed text, and no search follows.
    browser->textEditorEscapeKeyPressed (*terms);
    EXPECT_EQ (labelText (*browser, "labelSearchText"), "Preset 3");
    browser->clearSearchTerms();
    flushMessages();
    EXPECT_EQ (catalogue.searches().size(), searches);
    EXPECT_EQ (browser->getTerms(), "");
}

// Starting on page 2 makes the return to page 1 visible. The "&" and "%" would split or corrupt
// the form if they were sent without escaping.
TEST_F (VekChangeBrowserTest, ReturnInTheSearchFieldSearchesTheOtherTabFirst)
{
    open();
    browser->showPage (2);
    settle();
    const auto before = catalogue.searches().size();
    browser->beginSearchTermsEdit();
    auto* terms = dynamic_cast<juce::TextEditor*> (browser->findWidget ("editSearchTerms"));
    ASSERT_NE (terms, nullptr);
    terms->setText ("rock&roll 50%", false);
    browser->textEditorReturnKeyPressed (*terms);
    settle();

    const auto all = catalogue.searches();
    ASSERT_EQ (all.size(), before + 2);
    EXPECT_EQ (formValue (all[before], "searchType"), "cab");
    EXPECT_EQ (formValue (all[before + 1], "searchType"), "preset");
    EXPECT_EQ (formValue (all[before + 1], "terms"), "rock&roll 50%");
    EXPECT_EQ (formValue (all[before + 1], "pageNumber"), "1");
    EXPECT_EQ (pageBarPage(), 1);
    EXPECT_FALSE (terms->isVisible());
}

// Page 3 is shown first so that the reset to page 1 can be told from a page that never moved.
TEST_F (VekChangeBrowserTest, ASortChangeSearchesPageOneInThatOrder)
{
    open();
    browser->showPage (3);
    settle();
    table().getHeader().setSortColumnId (9, false); // "DLs", descending
    flushMessages();
    settle();
    EXPECT_EQ (lastSearch ("sortBy"), "downloads");
    EXPECT_EQ (lastSearch ("isSortedForwards"), "0");
    EXPECT_EQ (lastSearch ("pageNumber"), "1");
    EXPECT_EQ (pageBarPage(), 1);
    ASSERT_FALSE (browser->getRecords (VekChange::tabPresets).empty());
    EXPECT_EQ (browser->getRecords (VekChange::tabPresets)[0].name, "Preset 40");
}

// The handler returns true for a key it has used and false for others, so those can go on to other
// components.
TEST_F (VekChangeBrowserTest, EscapeClosesTheBrowserWithoutAWindow)
{
    open();
    EXPECT_TRUE (browser->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (browser->isVisible());
    EXPECT_FALSE (browser->keyPressed (juce::KeyPress ('a')));
}

TEST_F (VekChangeBrowserTest, TheSetupHelpBoxExplainsTheSetups)
{
    open();
    auto* help = dynamic_cast<juce::Button*> (browser->findWidget ("helpSearch"));
    ASSERT_NE (help, nullptr);
    browser->buttonClicked (help);
    ASSERT_FALSE (ui.getCalls().empty());
    const auto& call = ui.getCalls().back();
    EXPECT_EQ (call.title, "Determining Your Setup");
    EXPECT_EQ (call.icon, UiServices::Icon::info);
    EXPECT_TRUE (call.text.contains ("\"Cab\" search results ignore the settings of this filter."));
}

TEST_F (VekChangeBrowserTest, AnUnreachableServiceGivesOneBoxAndAnEmptyTable)
{
    // Stored before open(), so that the first searches already use it.
    if (auto* file = panels.ownSettings.getUserSettings())
        file->setValue (SettingKeys::sharingServiceUrl, "http://127.0.0.1:1/"); // nothing listens there
    open();
    EXPECT_EQ (warnings(), 1);
    EXPECT_EQ (table().getNumResults(), 0);
    EXPECT_EQ (browser->getPositionText(), "0 of 0");
    EXPECT_EQ (labelText (*browser, "labelTabNumPresets"), "(0)");

    // This makes two requests, one for each tab, and both fail. The user must still see a single
    // box for the one action.
    browser->searchBothTabs();
    settle();
    EXPECT_EQ (warnings(), 2); // one per action, not one per request
}
} // namespace
