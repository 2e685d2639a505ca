#pragma once

// The manager window hosted headless on the shipped skin, against the simulated device over
// the real link: the device manager with its own workers, the window's worker on the same
// link, scripted questions and file choosers.

#include "data/CabinetData.h"
#include "data/presets/PresetTranslatorGen3.h"
#include "device/jobs/JobsOnDeviceFixture.h"
#include "librarian/ManagerMenuTables.h"
#include "librarian/VekManageDialog.h"
#include "librarian/VekManageThread.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/texts/LocalisedTextTables.h"
#include "sim/SimContent.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/processes/TempFolder.h"
#include "support/skin/ShippedEditorSkin.h"

namespace managertest
{
struct RecordingOwner : public VekManageDialog::Listener
{
    void managerClosed() override { ++closed; }
    void managerContentChanged (int kind) override { kinds.add (kind); }
    int closed = 0;
    juce::Array<int> kinds;
};

inline juce::MemoryBlock wordsToBlock (const std::vector<juce::uint32>& words)
{
    juce::MemoryBlock block;
    for (auto w : words)
    {
        const auto le = juce::ByteOrder::swapIfBigEndian (w);
        block.append (&le, 4);
    }
    return block;
}

class ManagerOnDeviceTest : public devicetest::JobsOnDeviceTest
{
protected:
    static constexpr juce::uint32 changedNumberColour = 0xFFFF0000;
    static constexpr juce::uint32 writtenNumberColour = 0xFF008000;
    static constexpr juce::uint32 normalNumberColour = 0xFF808080;

    ManagerOnDeviceTest()
    {
        parts.skin = &shippedEditorSkin();
        parts.deviceManager = &manager;
        parts.settings = &config;
        parts.presetTranslator = &translator;
        parts.ownTextStore.setTextTables (localisedTextKeys, localisedTextDefaults);
        config.promptManagerLoad = false;
        manager.realWorkers = true;
    }

    ~ManagerOnDeviceTest() override { window.reset(); }

    void SetUp() override
    {
        JobsOnDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        DeviceSystemInfo info;
        ASSERT_TRUE (manager.getSystemInfo (info));
        loadNamesFromDevice();
        device->clearRequestLog();
    }

    /** The names the device manager would have read: every preset's, every user cabinet's. */
    void loadNamesFromDevice()
    {
        manager.clearPresetNames();
        for (int i = 0; i < SimContent::numPresets; ++i)
            effects.addValueString (ID_GLOBAL, EffectManager::presetNamesParameterId, presetName (i));
        if (auto list = effects.findParameterDefinition (ID_CAB1, EffectManager::cabinetNamesParameterId))
            list->clearValueStrings();
        for (int i = 0; i < SimContent::numUserCabinets; ++i)
        {
            const auto name = cabName (i);
            const bool empty = name.isEmpty() || name == "<EMPTY>";
            effects.addValueString (ID_CAB1, EffectManager::cabinetNamesParameterId,
                                    empty ? juce::String ("<EMPTY>") : name);
            effects.addCabListCode (empty ? 0 : 2);
        }
    }

    VekManageDialog& open (int tab = VekManageDialog::presetsTab)
    {
        if (window == nullptr)
            window = std::make_unique<VekManageDialog> (parts.get(), host);
        window->openManager (&owner, tab);
        grid().setCellSelected (-1, false, true, false);
        return *window;
    }

    OrbScrollableListCtrl& grid() const { return *window->getGrid(); }
    SlotList& slots() const { return window->getCurrentMemory().slots; }

    void select (std::initializer_list<int> cells)
    {
        grid().setCellSelected (-1, false, true, false);
        for (auto c : cells)
            grid().setCellSelected (c, true, false, false);
    }

    void selectRange (int first, int count)
    {
        grid().setCellSelected (-1, false, true, false);
        for (int c = first; c < first + count; ++c)
            grid().setCellSelected (c, true, false, false);
    }

    /** Dispatches messages until the window has no worker (its 33 ms timer deletes it). */
    bool workerEnded()
    {
        return waitUntil (
            [&]
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
                return window->getWorker() == nullptr;
            },
            std::chrono::seconds (60));
    }

    /** Dispatches the grid's pending events. */
    void deliver() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

    /** Save with OK, run to the end. */
    bool save()
    {
        ui.answerBool (true);
        window->confirmSave();
        return window->getWorker() != nullptr && workerEnded();
    }

    juce::String cellName (int cell) const
    {
        juce::String number, name;
        grid().getCell (cell)->getTexts (number, name);
        return name;
    }
    juce::uint32 cellNumberColour (int cell) const { return grid().getCell (cell)->getNumbersColour(); }
    juce::uint32 flagsOf (int index) const
    {
        juce::uint32 f = 0;
        slots().getSlotFlags (index, f);
        return f;
    }

    juce::String presetName (int number)
    {
        return device->inspect ([&] (SimDeviceState& s) { return s.getPresetName (number); }).trim();
    }
    juce::String cabName (int number)
    {
        return device->inspect ([&] (SimDeviceState& s) { return s.getCabinetName (number); }).trim();
    }
    std::vector<juce::uint32> cabWords (int number)
    {
        return device->inspect ([&] (SimDeviceState& s) { return s.getCabinet (number); });
    }

    /** A preset's stored content: its blocks, scene names and block values. */
    juce::String presetContent (int number)
    {
        return device->inspect (
            [&] (SimDeviceState& s)
            {
                const int current = s.getCurrentPreset();
                s.selectPreset (number);
                const auto buffer = s.getEditBuffer();
                juce::String text;
                for (auto id : buffer.blockIds)
                {
                    text << id << ":";
                    if (id != 0)
                        for (auto v : s.blockData (id))
                            text << (int)v << ",";
                    text << ";";
                }
                for (const auto& scene : buffer.sceneNames)
                    text << scene << "|";
                s.selectPreset (current);
                return text;
            });
    }

    size_t requestCount() const { return device->getRequestLog().size(); }

    PresetTranslatorGen3 translator{{}};
    TestPanelContext parts;
    TestScreenHost host;
    RecordingOwner owner;
    std::unique_ptr<VekManageDialog> window;
};
} // namespace managertest
