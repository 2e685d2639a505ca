#pragma once

// The sharing browser built from the shipped skin against a catalogue of the tests' own on
// the loopback server. The device operations are recorded; the test decides whether a
// load starts.

#include "SharingCatalogue.h"
#include "controls/buttons/ORBPaginationComponent.h"
#include "model/definitions/ORBEffectParam.h"
#include "sharing/VekChange.h"
#include "sharing/VekChangeDetailsComponent.h"
#include "sharing/VekChangeTableListBox.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/skin/ShippedEditorSkin.h"

#include <gtest/gtest.h>

namespace sharingtest
{
/** The browser with recorded device operations. */
class RecordingBrowser : public VekChange
{
public:
    using VekChange::VekChange;

    struct Sent
    {
        juce::MemoryBlock data;
        bool audition = false;
        bool cabinet = false;
    };

    bool sendPresetToDevice (const juce::MemoryBlock& data, bool audition) override
    {
        sent.push_back ({data, audition, false});
        return startsLoads;
    }
    bool sendCabToDevice (const juce::MemoryBlock& data, bool audition, int) override
    {
        sent.push_back ({data, audition, true});
        return false;
    }

    std::vector<Sent> sent;
    bool startsLoads = true;
};

/** Runs the message loop until every message posted so far, and what they post in turn, has
    been delivered (a marker posted last arrives last). */
inline void flushMessages()
{
    for (int round = 0; round < 4; ++round)
    {
        auto done = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([done] { *done = true; });
        const auto deadline = juce::Time::getMillisecondCounter() + 10000u;
        while (!*done && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        ASSERT_TRUE (*done);
    }
}

/** Runs the message loop until the browser waits for no reply, then delivers what the
    replies posted. */
inline void settleBrowser (VekChange& browser)
{
    // Twice: a table's report of new results may audition, which downloads again.
    for (int round = 0; round < 2; ++round)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000u * ZQ3_TEST_TIME_FACTOR;
        while (browser.isWaitingForService() && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        ASSERT_FALSE (browser.isWaitingForService());
        flushMessages();
    }
}

class SharingBrowserTest : public ::testing::Test
{
protected:
    explicit SharingBrowserTest (int presets = 40, int cabs = 3)
        : catalogue (presets, cabs)
    {
        panels.skin = &shippedEditorSkin();
        if (auto* file = panels.ownSettings.getUserSettings())
            catalogue.configure (*file);
        browser = std::make_unique<RecordingBrowser> (panels.get(), screen);
        version.modelId = 21;
        system.value3 = 4;
    }

    void open (const juce::Array<int>& products = juce::Array<int> (20))
    {
        browser->setProductIds (products);
        browser->open (version, system, 0);
        settle();
    }

    /** Runs the message loop until the browser waits for no reply, then delivers what the
        replies posted. */
    void settle() { settleBrowser (*browser); }

    VekChangeTableListBox& table() { return *browser->getTable (VekChange::tabPresets); }
    void selectRow (int row)
    {
        table().selectRow (row);
        settle();
    }
    int pageBarPage() const
    {
        auto* bar = browser->getPageBar();
        return bar != nullptr ? bar->getCurrentPage() : -1;
    }
    juce::String lastSearch (const juce::String& field) const
    {
        const auto all = catalogue.searches();
        return all.empty() ? juce::String ("<none>") : formValue (all.back(), field);
    }
    void setAutoAudition (bool on)
    {
        auto* box = dynamic_cast<juce::Button*> (browser->getDetails()->findChildWithID ("autoAuditionCheckbox"));
        ASSERT_NE (box, nullptr);
        box->setToggleState (on, juce::dontSendNotification);
    }
    int warnings() const
    {
        int n = 0;
        for (const auto& c : ui.getCalls())
            if (c.kind == "message" && c.title == "Vek-Change")
                ++n;
        return n;
    }

    SharingCatalogue catalogue;
    ScriptedUiServices ui;
    TestPanelContext panels;
    TestScreenHost screen;
    FirmwareVersionInfo version;
    DeviceSystemInfo system;
    std::unique_ptr<RecordingBrowser> browser;
};
} // namespace sharingtest
