/*
 * Drives a pagination bar built from skin XML and checks its page count, its window of five
 * numbers, its button states, its page requests and its layout. A test builds a Bar, tells it the
 * item count and the current page, and then reads the buttons or sends a button event. Events
 * enter through the button's own notify, so no mouse or window is involved. Requests leave the bar
 * as change messages, which RequestRecorder turns into pairs of request code and page.
 */
#include "controls/ControlTestSupport.h"
#include "controls/buttons/ORBPaginationComponent.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "skin/widgets/ORBLabelComponent.h"

#include <gtest/gtest.h>

using namespace ControlTest;

namespace
{
// The four pixelBuffer values are the gaps that the layout tests add to a neighbour's right edge:
// 4 between number buttons, 1 before a divider, 6 before Next and 4 before Last. The x positions
// here are starting values; btn2, for example, begins at 116 but is later expected 4 pixels after
// btn1.
const char* const barXml = R"(<Widget name="PaginationWidget" bounds="100,0,400,24" pixelBufferBtnBounds="4"
    pixelBufferDivider="1" pixelBufferBtnNext="6" pixelBufferBtnLast="4">
  <Widget name="btnFirst" bounds="0,0,40,24" labelText="First"/>
  <Widget name="btnPrev" bounds="44,0,40,24" labelText="Prev"/>
  <Widget name="labelDivider1" bounds="86,0,4,24" text="|"/>
  <Widget name="btn1" bounds="90,0,20,24"/>
  <Widget name="labelDivider2" bounds="111,0,4,24" text="|"/>
  <Widget name="btn2" bounds="116,0,20,24"/>
  <Widget name="btn3" bounds="140,0,20,24"/>
  <Widget name="btn4" bounds="164,0,20,24"/>
  <Widget name="btn5" bounds="188,0,20,24"/>
  <Widget name="btnNext" bounds="214,0,40,24" labelText="Next"/>
  <Widget name="btnLast" bounds="258,0,40,24" labelText="Last"/>
</Widget>)";

struct Bar
{
    Bar()
    {
        element = juce::parseXML (barXml);
        bar = std::make_unique<ORBPaginationComponent> (test.skin, *element);
    }

    // Dereferences the lookup result, so the name must be one of the buttons in barXml.
    ORBPaintedButton& button (const char* name) { return *bar->getButton (name); }

    // Reads the numbers from left to right, including those on hidden or disabled buttons. The
    // ORBEffectParam qualifier selects the name that holds the page number rather than the JUCE
    // component name. Text without a leading number would read as 0.
    std::vector<int> labels()
    {
        std::vector<int> out;
        for (auto* name : {"btn1", "btn2", "btn3", "btn4", "btn5"})
            out.push_back (button (name).ORBEffectParam::getName().getIntValue());
        return out;
    }

    // Gives the position of the current button in the row, not its page: with labels 5 to 9 and
    // page 7 the result is 3. It is 0 when none of the five is current.
    int marked()
    {
        for (int k = 1; k <= 5; ++k)
            if (bar->getCurrentButton() == bar->getButton ("btn" + juce::String (k)))
                return k;
        return 0;
    }

    // A button's binding reports an event; the bar hears it at once.
    void event (const char* name, int code) { button (name).notify (code, true, 0); }

    // Members are destroyed in reverse order, so the bar goes before the XML and the skin it was
    // built from.
    TestSkin test;
    std::unique_ptr<juce::XmlElement> element;
    std::unique_ptr<ORBPaginationComponent> bar;
};

// Registers with the bar for its whole lifetime and deregisters in the destructor, so it must be
// declared after the Bar it listens to.
class RequestRecorder : public juce::ChangeListener
{
public:
    explicit RequestRecorder (ORBPaginationComponent& b)
        : bar (b)
    {
        bar.addChangeListener (this);
    }
    ~RequestRecorder() override { bar.removeChangeListener (this); }

    // Change messages are normally delivered later by the message loop; dispatching here makes a
    // pending one arrive before the list is read. The exchange leaves an empty list, so a second
    // call returns just what came in between.
    std::vector<std::pair<int, int>> take()
    {
        bar.dispatchPendingMessages();
        return std::exchange (requests, {});
    }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        int page = 0;
        // The code is the return value and the page comes back through the reference argument.
        const int code = bar.getRequest (page);
        requests.emplace_back (code, page);
    }

    ORBPaginationComponent& bar;
    std::vector<std::pair<int, int>> requests;
};

TEST (Pagination, PageCountAndVisibility)
{
    const struct
    {
        // A partly filled page counts as a full one: 95 items at 10 give 10 pages and 101 give 11.
        // A total or page size of zero or less gives 0 pages, even for -20 and -10, whose quotient
        // would be positive. One page or none hides the bar.
        int total, perPage, pages;
        bool visible;
    } cases[] = {
        {95, 10, 10, true}, {100, 10, 10, true}, {101, 10, 11, true}, {0, 10, 0, false},    {5, 0, 1, false},
        {10, 10, 1, false}, {-5, 10, 0, false},  {20, -10, 0, false}, {-20, -10, 0, false},
    };
    for (const auto& c : cases)
    {
        Bar b;
        // Asks for page 3 first, so that the later check for page 1 covers a bar that was asked
        // for another page.
        b.bar->setCurrentPage (3);
        b.bar->setItemCount (c.total, c.perPage);
        EXPECT_EQ (b.bar->getPageCount(), c.pages) << c.total << "/" << c.perPage;
        EXPECT_EQ (b.bar->isVisible(), c.visible) << c.total << "/" << c.perPage;
        if (!c.visible)
        {
            EXPECT_EQ (b.bar->getCurrentPage(), 1) << c.total << "/" << c.perPage;
        }
    }
}

TEST (Pagination, FiveNumberWindowAroundTheCurrentPage)
{
    const struct
    {
        // The window starts two pages before the current one but stays within 1 to 12. Page 7
        // gives 5 to 9 with the mark in the middle; page 11 would start at 9, is held back to 8,
        // and so is marked at position 4.
        int page;
        std::vector<int> labels;
        int marked;
    } cases[] = {
        {1, {1, 2, 3, 4, 5}, 1}, {2, {1, 2, 3, 4, 5}, 2},     {3, {1, 2, 3, 4, 5}, 3},
        {7, {5, 6, 7, 8, 9}, 3}, {11, {8, 9, 10, 11, 12}, 4}, {12, {8, 9, 10, 11, 12}, 5},
    };
    for (const auto& c : cases)
    {
        Bar b;
        b.bar->setItemCount (120, 10);
        b.bar->setCurrentPage (c.page);
        EXPECT_EQ (b.labels(), c.labels) << c.page;
        EXPECT_EQ (b.marked(), c.marked) << c.page;
    }

    // Beyond the last page nothing changes.
    Bar b;
    b.bar->setItemCount (120, 10);
    b.bar->setCurrentPage (7);
    b.bar->setCurrentPage (13);
    EXPECT_EQ (b.labels(), (std::vector<int>{5, 6, 7, 8, 9}));
    EXPECT_EQ (b.marked(), 3);
}

TEST (Pagination, EnablementWithThreePages)
{
    // One bar serves the three cases in turn, so First and Previous must also come back on when
    // page 1 is left.
    Bar b;
    b.bar->setItemCount (30, 10);
    const struct
    {
        int page;
        bool firstPrev, nextLast;
    } cases[] = {{1, false, true}, {2, true, true}, {3, true, false}};
    for (const auto& c : cases)
    {
        b.bar->setCurrentPage (c.page);
        EXPECT_EQ (b.labels(), (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ (b.marked(), c.page);
        EXPECT_EQ (b.button ("btnFirst").isEnabled(), c.firstPrev) << c.page;
        EXPECT_EQ (b.button ("btnPrev").isEnabled(), c.firstPrev) << c.page;
        EXPECT_EQ (b.button ("btnNext").isEnabled(), c.nextLast) << c.page;
        EXPECT_EQ (b.button ("btnLast").isEnabled(), c.nextLast) << c.page;
        for (auto* name : {"btn1", "btn2", "btn3"})
            EXPECT_TRUE (b.button (name).isEnabled()) << name;
        // The window still reads 1 to 5 with three pages; the numbers past the last page are
        // disabled, not relabelled.
        for (auto* name : {"btn4", "btn5"})
            EXPECT_FALSE (b.button (name).isEnabled()) << name;
    }
}

TEST (Pagination, ClicksFromPageFourSendRequests)
{
    const struct
    {
        const char* button;
        // Pairs hold code and target page. Next and Last share code 4, so the page tells them
        // apart: 5 against 12. The button btn5 shows 6 while page 4 is current, hence page 6.
        std::pair<int, int> request;
    } cases[] = {
        {"btnPrev", {2, 3}}, {"btnNext", {4, 5}}, {"btnLast", {4, 12}}, {"btnFirst", {1, 1}}, {"btn5", {3, 6}},
    };
    for (const auto& c : cases)
    {
        Bar b;
        RequestRecorder requests (*b.bar);
        b.bar->setItemCount (120, 10);
        b.bar->setCurrentPage (4);
        ASSERT_EQ (b.labels(), (std::vector<int>{2, 3, 4, 5, 6}));
        b.event (c.button, ORBEvent::clickOrToggle);
        EXPECT_EQ (requests.take(), (std::vector<std::pair<int, int>>{c.request})) << c.button;
        // The bar moves to the requested page by itself; the recorder does not answer the request.
        EXPECT_EQ (b.bar->getCurrentPage(), c.request.second) << c.button;
    }
}

TEST (Pagination, OtherEventsOnlyRenumber)
{
    Bar b;
    // Attached before the setters run, so the empty list shows that they send no request either.
    RequestRecorder requests (*b.bar);
    b.bar->setItemCount (120, 10);
    b.bar->setCurrentPage (7);
    b.bar->setItemCount (30, 10); // fewer pages: page 7 is now beyond the window rules
    b.event ("btn2", ORBEvent::focus);
    EXPECT_TRUE (requests.take().empty());
    EXPECT_EQ (b.bar->getCurrentPage(), 7);

    Bar c;
    RequestRecorder none (*c.bar);
    c.bar->setItemCount (120, 10);
    c.event ("btn3", ORBEvent::focus); // page 1 with 12 pages: numbered 1 to 5 though never set
    EXPECT_EQ (c.labels(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE (none.take().empty());
}

TEST (Pagination, ADisabledBarIgnoresClicks)
{
    Bar b;
    RequestRecorder requests (*b.bar);
    b.bar->setItemCount (120, 10);
    b.bar->setCurrentPage (4);
    b.bar->setEnabled (false);
    // The event bypasses the button's own mouse handling, so it is the bar that has to drop it.
    b.event ("btnNext", ORBEvent::clickOrToggle);
    EXPECT_TRUE (requests.take().empty());
    EXPECT_EQ (b.bar->getCurrentPage(), 4);
}

TEST (Pagination, OnlyPagesThatExistShowAndNextFollowsTheLastOne)
{
    Bar b;
    // 42 items fill two pages of 15 and leave 12 for a third.
    b.bar->setItemCount (42, 15); // three pages
    b.bar->setCurrentPage (1);
    for (auto* name : {"btn1", "btn2", "btn3"})
        EXPECT_TRUE (b.button (name).isVisible()) << name;
    for (auto* name : {"btn4", "btn5"})
        EXPECT_FALSE (b.button (name).isVisible()) << name;
    // Next follows btn3, the last visible number, so the hidden buttons leave no gap. The bar's
    // width then ends at Last.
    EXPECT_EQ (b.button ("btnNext").getX(), b.button ("btn3").getRight() + 6);
    EXPECT_EQ (b.bar->getWidth(), b.button ("btnLast").getRight());

    // More pages show them again.
    b.bar->setItemCount (100, 15);
    b.bar->setCurrentPage (1);
    for (auto* name : {"btn1", "btn2", "btn3", "btn4", "btn5"})
        EXPECT_TRUE (b.button (name).isVisible()) << name;
    EXPECT_EQ (b.button ("btnNext").getX(), b.button ("btn5").getRight() + 6);
}

TEST (Pagination, AFreshBarEndsAtTheSkinsRightEdgeAndStartsRightOfItsLeft)
{
    // bounds="100,0,400,24": the bar ends at 500 and is never wider than the skin made it.
    Bar b;
    EXPECT_EQ (b.bar->getRight(), 500);
    EXPECT_GE (b.bar->getX(), 100);
    b.bar->setItemCount (100, 15);
    b.bar->setCurrentPage (2);
    EXPECT_EQ (b.bar->getRight(), 500);
    EXPECT_GE (b.bar->getX(), 100);
}

TEST (Pagination, GrowsToTheLeftKeepingItsRightEdge)
{
    Bar b;
    b.bar->setItemCount (120, 10);
    b.bar->setCurrentPage (1);
    // Button positions are relative to the bar while its right edge is in parent coordinates, so a
    // wider bar with the same right edge has moved to the left.
    const int right = b.bar->getRight();
    const int width = b.bar->getWidth();
    EXPECT_EQ (width, b.button ("btnLast").getRight());

    b.bar->setCurrentPage (12); // labels 8 to 12: two digits appear
    EXPECT_EQ (b.bar->getRight(), right);
    EXPECT_GT (b.bar->getWidth(), width);
    EXPECT_EQ (b.bar->getWidth(), b.button ("btnLast").getRight());

    // Number buttons follow one another, Next and Last follow them, dividers sit behind.
    EXPECT_EQ (b.button ("btn2").getX(), b.button ("btn1").getRight() + 4);
    EXPECT_EQ (b.button ("btnNext").getX(), b.button ("btn5").getRight() + 6);
    EXPECT_EQ (b.button ("btnLast").getX(), b.button ("btnNext").getRight() + 4);
    EXPECT_EQ (b.bar->getDivider (2)->getX(), b.button ("btn1").getRight() + 1);
    // First and the first divider keep their skin positions inside the bar; the growth happens to
    // their right.
    EXPECT_EQ (b.bar->getDivider (1)->getX(), 86);
    EXPECT_EQ (b.button ("btnFirst").getX(), 0);
}
} // namespace
