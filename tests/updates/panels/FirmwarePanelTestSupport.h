#pragma once

#include "app/startup/EmbeddedResources.h"
#include "skin/SkinManager.h"
#include "updates/cbPanel.h"

#include "support/processes/WaitUntil.h"

#include <gtest/gtest.h>

#include <vector>

/** The tool's skin as the tool loads it, once per runner. */
inline const SkinManager& toolSkin()
{
    static SkinManager skin;
    static const auto error = [&]
    {
        const auto bytes = EmbeddedResources::toolSkinArchive();
        juce::MemoryInputStream stream (bytes.data, bytes.size, false);
        juce::ZipFile zip (&stream, false);
        return skin.loadArchive (zip, "__components.xml", 2.0);
    }();
    EXPECT_EQ (error, "");
    return skin;
}

/** Everything a panel tells its host. */
struct RecordingPanelHost : cbPanel::Listener
{
    void panelAccepted (cbPanel* p) override { accepted.push_back (p); }
    void panelDismissed (cbPanel* p) override { dismissed.push_back (p); }
    void sendFirmwareData (juce::MemoryBlock& bytes) override { sent.push_back (bytes); }
    void cancelTransfer (int row) override { cancelled.push_back (row); }

    std::vector<cbPanel*> accepted, dismissed;
    std::vector<juce::MemoryBlock> sent;
    std::vector<int> cancelled;
};

/** Clicks a button as the mouse does (the click and the change message it sends arrive
    through the message loop) and waits until `done` holds. */
inline bool clickAndWait (juce::Button& button, const std::function<bool()>& done)
{
    button.triggerClick();
    return waitUntil (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            return done();
        });
}

/** Clicks a button and lets the loop deliver what follows, for clicks that must change
    nothing: the loop runs until both messages have surely been handled. */
inline void clickAndSettle (juce::Button& button)
{
    bool marker = false;
    button.triggerClick();
    juce::MessageManager::callAsync ([&marker] { juce::MessageManager::callAsync ([&marker] { marker = true; }); });
    waitUntil (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            return marker;
        });
}
