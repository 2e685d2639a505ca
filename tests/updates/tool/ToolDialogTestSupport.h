#pragma once

// The tool window on a link to the simulated ZQ3, with a manual clock, scripted questions and
// a scripted device description: ticked by hand, the link and the sender run for real.

#include "ToolTestSupport.h"

#include "device/comm/MidiProcessingLink.h"
#include "link/transport/MidiProcessing.h"
#include "link/transport/SysExMultiMsgTimer.h"
#include "link/wire/SysExFraming.h"
#include "platform/Clock.h"
#include "platform/midi/VirtualMidiBackend.h"
#include "sim/SimDeviceState.h"
#include "sim/SimWire.h"
#include "sim/SimulatedZQ3.h"
#include "support/fakes/RecordingShell.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/processes/WaitUntil.h"
#include "updates/tool/window/ComponentComm.h"
#include "updates/tool/window/CorvaneBotDialog.h"

#include <gtest/gtest.h>

namespace tooldialog
{
/** A preset dump of the given image words, addressed to bank/slot as a file holds it. */
inline juce::MemoryBlock presetDumpOfImage (const std::vector<std::uint16_t>& image, int bank, int slot)
{
    return ToolTest::presetDump (21, bank, slot, image);
}

/** The bank dialog's script: choose this menu item as the bank, then Send. */
inline ToolTest::ScriptedZQ3Device::Script pickBankThenSend (ScriptedUiServices& ui, int menuItem)
{
    return [&ui, menuItem] (ToolTest::ScriptedZQ3Device& d, juce::Component&)
    {
        ui.answerMenu (menuItem);
        d.press (cbDevice::Dialog::bank, "btnBank");
        d.press (cbDevice::Dialog::bank, "btnSend");
    };
}

/** Requests of one function whose bytes 6 and 7 (bank and slot) are these. */
inline std::function<bool (const SimWire::Bytes&)> atLocation (int bank, int slot)
{
    return [bank, slot] (const SimWire::Bytes& b) { return b.size() > 7 && b[6] == bank && b[7] == slot; };
}

/** n presets named "Sent 1".. "Sent n", made by a device of their own, as a bank file
    saved from locations 0.. holds them. */
inline juce::MemoryBlock namedPresetFile (int n)
{
    SimDeviceState donor;
    juce::MemoryBlock out;
    for (int i = 0; i < n; ++i)
    {
        donor.renamePreset (i, "Sent " + juce::String (i + 1));
        const auto dump = presetDumpOfImage (donor.presetImage (i), i >> 7, i & 0x7F);
        out.append (dump.getData(), dump.getSize());
    }
    return out;
}

class Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousModel = currentModelId.load();
        // The tool's requests go through the panels' link adapter, on the lent link.
        panelContext.comm.link = &panelLink;
        // The editor's settings as a fresh start has them: an earlier test's keys go.
        editorSettings.clear();
        ASSERT_TRUE (link->openPortsByName (SimulatedZQ3::defaultPortName, SimulatedZQ3::defaultPortName, true));
        ASSERT_TRUE (ToolTest::loadToolSkin (skin).isEmpty());
    }

    void TearDown() override
    {
        dialog.reset();
        link->getSender().cancel();
        link.reset();
        ComponentComm::purgeRetiredRequests();
        editorSettings.clear();
        currentModelId.store (previousModel);
    }

    /** The window a test opens; a fixture may make a derived one. */
    virtual std::unique_ptr<CorvaneBotDialog> makeDialog()
    {
        return std::make_unique<CorvaneBotDialog> (panelContext, screen, *link, skin);
    }

    /** The tool as the editor opens it: the device, the editor's ports, the version set. */
    void openTool()
    {
        dialog = makeDialog();
        dialog->stopTimer(); // ticked by hand
        dialog->addDevice (&device);
        dialog->setPortsSelectable (false);
        dialog->setToolVersion();
        juce::String in, out;
        link->getCurrentPortIdentifier (true, in);
        link->getCurrentPortIdentifier (false, out);
        ASSERT_TRUE (dialog->selectDeviceAndPorts (in, out));
    }

    /** One tick of the tool, then the messages and timers of the message thread. */
    void tick()
    {
        dialog->timerCallback();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        dialog->handleUpdateNowIfNeeded();
    }

    bool tickUntil (const std::function<bool()>& condition)
    {
        return waitUntil (
            [&]
            {
                tick();
                return condition();
            });
    }

    void identify()
    {
        openTool();
        ASSERT_TRUE (tickUntil ([&] { return dialog->isIdentified(); }));
    }

    /** Moves the manual clock and lets the link's thread see it. */
    void advance (juce::uint32 ms)
    {
        const auto before = link->getCompletedPasses();
        clock.advance (ms);
        waitUntil ([&] { return link->getCompletedPasses() >= before + 2; });
    }

    /** Moves the clock a second at a time until the tool is no longer busy: what waits on the
        device times out, is sent again or gives up. */
    bool tickPastTimeoutsUntilIdle()
    {
        return tickUntil (
            [&]
            {
                advance (1000);
                return !dialog->isBusy();
            });
    }

    juce::File writeFile (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        auto f = folder.getChildFile (name);
        f.replaceWithData (bytes.getData(), bytes.getSize());
        return f;
    }

    juce::Button* button (const char* name) { return dynamic_cast<juce::Button*> (dialog->findWidget (name)); }

    /** Whether the window has the named widget and it is visible. */
    bool shown (const char* name)
    {
        auto* c = dialog->findWidget (name);
        return c != nullptr && c->isVisible();
    }

    void press (const char* name)
    {
        auto* b = button (name);
        ASSERT_NE (b, nullptr) << name;
        dialog->buttonClicked (b);
    }

    juce::StringArray messages() const
    {
        juce::StringArray out;
        for (const auto& c : ui.getCalls())
            if (c.kind == "message")
                out.add (c.text);
        return out;
    }

    int countLogged (int function) const
    {
        int n = 0;
        for (const auto& r : sim->getRequestLog())
            n += r.bytes.size() > 5 && r.bytes[5] == function ? 1 : 0;
        return n;
    }

    int senderState() const { return link->getSender().getState(); }

    ManualClock clock;
    ScopedClock scopedClock{clock};
    ScriptedUiServices ui;
    RecordingShell shell;
    std::shared_ptr<VirtualMidiBackend> backend = std::make_shared<VirtualMidiBackend>();
    std::unique_ptr<SimulatedZQ3> sim = std::make_unique<SimulatedZQ3> (backend);
    std::unique_ptr<MidiProcessing> link = std::make_unique<MidiProcessing> (backend);
    MidiProcessingLink panelLink{*link};
    TestPanelContext panelContext;
    TestScreenHost screen;
    SkinManager skin;
    ToolTest::ScriptedZQ3Device device;
    /** The editor's settings file of the panel context. */
    juce::PropertySet& editorSettings = *panelContext.settings->getUserSettings();
    std::unique_ptr<CorvaneBotDialog> dialog;
    juce::TemporaryFile tempFolder;
    juce::File folder = [this]
    {
        auto f = tempFolder.getFile();
        f.createDirectory();
        return f;
    }();
    juce::uint8 previousModel = 0;
};
} // namespace tooldialog
