#pragma once

#include "device/manager/ZQ3DeviceManager.h"
#include "link/transport/SysExTransaction.h"
#include "model/definitions/ParameterDefinition.h"
#include "model/definitions/ZQ3EffectManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"

namespace devicetest
{
/** The link as the manager sees it: it takes requests, and the test finishes them as the
    link thread would. */
struct FakeManagerLink : public ManagerLink
{
    bool arePortsOpen() const override { return portsOpen; }
    bool isPaused() const override { return false; }
    double getSenderProgress() const override { return 0.0; }

    bool postTransaction (SysExTransaction* t) override
    {
        if (!accepts)
            return false;
        t->setQueued (true);
        posted.push_back (t);
        return true;
    }

    void cancelTransactions (const juce::Array<SysExTransaction*>& ts) override
    {
        for (auto* t : ts)
        {
            ++cancelled;
            if (!sentOnes.contains (t))
            {
                t->setState (SysExTransaction::cancelled);
                t->setQueued (false);
            }
        }
    }

    /** Completes a request with replies, as the link thread does. */
    static void complete (SysExTransaction& t, const std::vector<juce::MidiMessage>& replies)
    {
        // The reply matcher sets the count a dump header announces.
        if (!replies.empty())
            t.setExpectedReplyCount (static_cast<int> (replies.size()));
        for (const auto& r : replies)
            t.addReply (r);
        t.setState (SysExTransaction::complete);
        t.setQueued (false);
    }

    static void finish (SysExTransaction& t, int state)
    {
        t.setState (state);
        t.setQueued (false);
    }

    bool portsOpen = true;
    bool accepts = true;
    int cancelled = 0;
    juce::Array<SysExTransaction*> sentOnes; // requests the link cannot let go of yet
    std::vector<SysExTransaction*> posted;
};

struct ManagerFixtureBase
{
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    FakeManagerLink link;
    ZQ3EffectManager effects;
};
} // namespace devicetest

namespace devicetest
{
/** Gives the manager a version as a version reply would. */
inline void setVersion (ZQ3DeviceManager& manager, juce::uint8 model, juce::uint8 major, juce::uint8 minor)
{
    const juce::uint8 body[] = {0xF0, 0x00, 0x5E, 0x21, model, 0x08, major, minor, 0, 0, 0, 0, 0};
    juce::uint8 sum = 0;
    for (auto b : body)
        sum ^= b;
    juce::MemoryBlock bytes (body, sizeof (body));
    const juce::uint8 tail[] = {static_cast<juce::uint8> (sum & 0x7F), 0xF7};
    bytes.append (tail, sizeof (tail));

    juce::MidiMessage reply (bytes.getData(), static_cast<int> (bytes.getSize()));
    const juce::uint8 q[] = {
        0xF0, 0x00, 0x5E, 0x21, model, 0x08, static_cast<juce::uint8> ((0xF0 ^ 0x5E ^ 0x21 ^ model ^ 0x08) & 0x7F),
        0xF7};
    const juce::MidiMessage request (q, sizeof (q));
    auto* t = manager.postRequest (request, 3000);
    if (t == nullptr)
        return;
    FakeManagerLink::complete (*t, {reply});
    manager.handleRequestReplies();
}
} // namespace devicetest
