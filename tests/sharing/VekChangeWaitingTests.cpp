// The sharing browser while the service is slow: the window says it is searching and stays
// usable, a new search supersedes the one waiting, and hiding the browser ends its requests
// at once; against the loopback catalogue made to hold its replies.

#include "SharingBrowserFixture.h"
#include "platform/web/AsyncWebRequest.h"
#include "support/processes/WaitUntil.h"

#include <chrono>

using namespace sharingtest;

namespace
{
juce::String labelText (VekChange& b, const char* name)
{
    auto* l = dynamic_cast<juce::Label*> (b.findWidget (name));
    return l != nullptr ? l->getText() : juce::String ("<no label>");
}

class VekChangeWaitingTest : public SharingBrowserTest
{
protected:
    void TearDown() override
    {
        catalogue.stallSearches (false);
        browser.reset();
        EXPECT_TRUE (dispatchUntil ([] { return AsyncWebRequest::getNumUnjoinedWorkers() == 0; }));
    }

    /** Runs the message loop until the condition holds (real-time deadline). */
    bool dispatchUntil (const std::function<bool()>& condition)
    {
        return waitUntil (
            [&]
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
                return condition();
            },
            std::chrono::milliseconds (10000 * ZQ3_TEST_TIME_FACTOR));
    }

    /** Opens the browser on a stalling service: its first searches wait. */
    void openStalled()
    {
        catalogue.stallSearches (true);
        browser->setProductIds (juce::Array<int> (20));
        browser->open (version, system, 0);
        ASSERT_TRUE (catalogue.server.waitForRequests (1));
    }

    void typeTerms (const juce::String& text)
    {
        browser->beginSearchTermsEdit();
        auto* terms = dynamic_cast<juce::TextEditor*> (browser->findWidget ("editSearchTerms"));
        ASSERT_NE (terms, nullptr);
        terms->setText (text, false);
    }
};

TEST_F (VekChangeWaitingTest, WhileASearchWaitsTheBrowserSaysSoAndStaysUsable)
{
    const auto started = std::chrono::steady_clock::now();
    openStalled();
    // The opening returned while the service still holds its reply.
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (5000 * ZQ3_TEST_TIME_FACTOR));
    EXPECT_TRUE (browser->isSearching());
    EXPECT_TRUE (browser->isVisible());
    EXPECT_TRUE (browser->areControlsEnabled());
    EXPECT_EQ (browser->getPositionText(), VekChange::searchingText);
    EXPECT_EQ (browser->getPositionText(), "Searching...");

    // A menu answers meanwhile and starts no search of its own.
    ui.answerMenu (4);
    browser->showSetupMenu();
    EXPECT_EQ (labelText (*browser, "labelSearchSetups"), "Power Amp + Cab");
    EXPECT_EQ (catalogue.searches().size(), 1u);

    catalogue.stallSearches (false);
    settle();
    EXPECT_EQ (browser->getPositionText(), "1 of 40");
    EXPECT_EQ (labelText (*browser, "labelTabNumPresets"), "(40)");
    const auto all = catalogue.searches();
    ASSERT_EQ (all.size(), 2u);
    EXPECT_EQ (formValue (all[0], "searchType"), "cab");
    EXPECT_EQ (formValue (all[1], "searchType"), "preset");
}

TEST_F (VekChangeWaitingTest, ANewSearchSupersedesTheOneWaiting)
{
    openStalled();

    // The user searches for "Preset 3" while the opening's searches wait.
    typeTerms ("Preset 3");
    auto* terms = dynamic_cast<juce::TextEditor*> (browser->findWidget ("editSearchTerms"));
    browser->textEditorReturnKeyPressed (*terms);
    ASSERT_TRUE (catalogue.server.waitForRequests (2));

    catalogue.stallSearches (false);
    settle();

    // Only the user's search was shown: "Preset 3" and "Preset 30" to "Preset 39".
    EXPECT_EQ (browser->getTotal (VekChange::tabPresets), 11);
    EXPECT_EQ (labelText (*browser, "labelTabNumPresets"), "(11)");
    EXPECT_EQ (browser->getPositionText(), "1 of 11");
    const auto all = catalogue.searches();
    ASSERT_FALSE (all.empty());
    EXPECT_EQ (formValue (all.back(), "terms"), "Preset 3");
    EXPECT_EQ (formValue (all.back(), "searchType"), "preset");
    // The superseded search's request was the first one; no third search was queued.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_EQ (formValue (all[i], "terms"), "Preset 3");
}

TEST_F (VekChangeWaitingTest, HidingTheBrowserEndsItsRequestsAtOnce)
{
    openStalled();
    ASSERT_TRUE (browser->isWaitingForService());

    const auto started = std::chrono::steady_clock::now();
    browser->close();
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (1000));
    EXPECT_FALSE (browser->isWaitingForService());
    EXPECT_FALSE (browser->isVisible());

    // The worker ends while the service still stalls; its answer reaches nothing.
    EXPECT_TRUE (dispatchUntil ([] { return AsyncWebRequest::getNumUnjoinedWorkers() == 0; }));
    catalogue.stallSearches (false);
    flushMessages();
    EXPECT_FALSE (browser->hasSearchRun());
    EXPECT_EQ (browser->getTotal (VekChange::tabPresets), 0);
    EXPECT_EQ (warnings(), 0);

    // Opened again, it searches anew.
    open();
    EXPECT_EQ (browser->getPositionText(), "1 of 40");
}

TEST_F (VekChangeWaitingTest, DestroyingTheBrowserWhileASearchWaitsReturnsAtOnce)
{
    openStalled();
    const auto started = std::chrono::steady_clock::now();
    browser.reset();
    EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::milliseconds (1000));
}
} // namespace
