#pragma once

// How to write a journey
// ----------------------
// A journey is what a user does with the editor, step by step, through the real main window
// with the real mouse and keys, then what the user sees and what the device holds. One file
// per topic in tests/journeys/ (named *Journeys.cpp), TEST_F (Journey, WhatTheUserDoesAndGets):
//
//     TEST_F (Journey, DraggingTheAmpsBassKnobUpRaisesItOnTheDevice)
//     {
//         ASSERT_TRUE (clickGridCell (1));                                 // the cell of FX1, the amp
//         ASSERT_TRUE (waitFor ([&] { return shownText ("Bass") == "5.00"; }, "the amp's page shows"));
//         ASSERT_TRUE (dragBy ("Bass", {0, -40}));                         // the knob named Bass, 40 px up
//         ASSERT_TRUE (waitUntilIdle());                                   // its values have reached the device
//         EXPECT_GT (deviceValue (58, 12), before);                        // what the device holds
//         EXPECT_EQ (shownText ("Bass"), "6.27");                          // what the user reads
//     }
//
// Steps (each returns an AssertionResult: wrap it in ASSERT_TRUE, it says what went wrong; a
// step waits until the editor has handled each event it sent, so it is neither lost nor
// doubled):
//   click / doubleClick / rightClick (a component or a visible name), clickGridCell (FX slot),
//   dragBy (component or name, pixels), dragTo (from, to), pressKeys ("ctrl+z", "F8", "Delete",
//   "Return", "ctrl+a"), typeText ("Clean") into the focused text box, chooseFromMenuBar
//   ("Preset", "Display Preset List...") with the mouse; input.* for raw screen points.
//   A click on something the user cannot see (hidden, outside the window, covered) fails.
// Questions, messages, popup menus, file choosers and prompts go through `ui` (JourneyUi, the
//   editor's UiServices): say the answer or the item BEFORE the step that brings it
//   (ui.answerNextQuestion (Answer::ok), ui.pickNextMenuItem ("Edit/Cut Block"),
//   ui.chooseNextFile (f), ui.typeIntoNextPrompt ("x")), then read what was shown
//   (ui.lastQuestion().text, ui.last ("message").text, ui.getLastMenuItems() with their
//   greyed state); ui.whileShown reads the screen as each message or question shows. For
//   the program's real dialogs see JourneyRealDialogs.h. A greyed item cannot be picked. A
//   question or menu nobody answered, or an answer never asked for, fails the journey at its
//   end. Menus of the menu bar are real popups: chooseFromMenuBar.
// Finding and reading: find ("Bass") finds what shows by the name a user reads (a knob's or
//   button's label, a readout's text, a list cell's name; null when nothing shows);
//   gridCell (slot); shownText (name or component) is what it shows (a knob's readout below
//   it, a box's text); isSeenByUser (component, &why); the panels through mainScreen()
//   (getTuner(), getPicker(), ...), grid(), strip() (strip().getWidget ("btnScenesManage")
//   where two buttons read the same), effectEditor().
// Waiting: waitFor (condition, "what the user waits for") on a real-time deadline
//   (windowTimeoutMs), never a sleep; waitUntilIdle() until no job runs or waits and every
//   value a page holds or a control has announced has reached the device. Wait for what the user would see before the
//   next step (e.g. "EDITED" showing before changing presets).
// The device: onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().name; }) reads its
//   state under its lock; deviceValue (block, parameter); device().frontPanelEdit (...)
//   changes it as its front panel would; requestMark() then requestsSince (mark) /
//   countRequests (function, mark) read the messages it received;
//   presetNamesNotOnTheDevice (strip) lists the names the editor shows otherwise than the
//   device stores them.
// A fixture of a topic derives from Journey and adds its own SetUp steps (see
//   EditedPresetJourney in PresetJourneys.cpp). When a journey fails, the window as it was
//   left is written to tests/journey-screens/<name>.png in the build folder.
//
// What a journey may assume when it starts
// ----------------------------------------
// - A fresh simulated ZQ3 (its generated content: preset 0 "Preset A1", not edited, scene 1,
//   slots AMP 58, CAB 62, compressor 46, empty; user cabinets 1 to 12), on a port pair of this
//   process alone.
// - The program started as `ZQ3-Edit --simulate` starts it, in this process, with HOME a fresh
//   folder: fresh settings, empty library and documents, except that the definition cache
//   and the editor-version setting are those an earlier run leaves after reading every
//   definition (seeded once per build of the runner, see JourneyEditor.h), so start-up takes
//   about a second, not sixteen.
// - Connected, start-up jobs done (the preset names read), no job running, the grid showing
//   the device's preset, the strip its name, the window at its design size (1540 x 950) on the
//   screen with the keyboard focus. Nothing is selected on purpose: the effect editor shows
//   what start-up chose, so a journey clicks the block it works on.
// Each journey runs in a process of its own (ctest), so nothing is left over from another.

#include "app/window/MainAppWindow.h"
#include "journeys/JourneyEditor.h"
#include "journeys/JourneyInput.h"
#include "journeys/JourneyScreen.h"
#include "journeys/JourneyUi.h"
#include "support/windows/WindowTestSupport.h"

#include <gtest/gtest.h>

class ControlUnitContent;
class EffectEditorContent;
class GridUnitContent;

namespace journey
{
using Answer = JourneyUi::Answer;

class Journey : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    //==============================================================================
    // The program
    ApplicationContext& context() const { return editor->getContext(); }
    MainAppWindow& window() const { return editor->getWindow(); }
    MainContentComponent& mainScreen() const { return *window().getContent(); }
    ZQ3DeviceManager& deviceManager() const { return *context().deviceManager; }
    GridUnitContent& grid() const;
    ControlUnitContent& strip() const;
    EffectEditorContent& effectEditor() const;

    //==============================================================================
    // The device
    SimulatedZQ3& device() const { return editor->getDevice(); }
    template <typename Function>
    auto onDevice (Function&& f) const
    {
        return device().inspect (std::forward<Function> (f));
    }
    /** A mark in the device's request log: what came before it is not counted after. */
    size_t requestMark() const { return device().getRequestLog().size(); }
    std::vector<SimulatedZQ3::LoggedRequest> requestsSince (size_t mark) const;
    /** Requests of one function (byte 5 of the message) since the mark. */
    int countRequests (int function, size_t sinceMark = 0) const;
    /** The value of a parameter as the device reports it (see SimDeviceState::getValue). */
    float deviceValue (int blockId, int parameterId) const;
    /** The preset's four effect slots as the device holds them (block ids, 0 for empty). */
    std::array<int, 4> deviceSlots() const;
    /** Slots whose name the editor lists otherwise than the device stores it ("i: listed
        (device: stored)"), from the device manager's names, or with `asTheStripShows` from the
        control strip's list, where the current preset, while edited, shows the edit buffer's
        name. Empty when every name is the device's. */
    juce::StringArray presetNamesNotOnTheDevice (bool asTheStripShows) const;
    /** The preset-name queries the device received since the mark. */
    int countPresetNameQueries (size_t sinceMark) const;
    /** The grid's four effect slots as the user sees them (the block each cell draws). */
    std::array<int, 4> gridSlots() const;
    /** Waits until the device holds these four slots and the grid shows them. */
    ::testing::AssertionResult deviceAndGridShow (const std::array<int, 4>& expected);

    //==============================================================================
    // Waiting (real-time deadlines; the message loop runs meanwhile)
    ::testing::AssertionResult waitFor (const std::function<bool()>& condition, const juce::String& what,
                                        int timeoutMs = windowTimeoutMs);
    ::testing::AssertionResult waitUntilIdle (int timeoutMs = windowTimeoutMs);
    /** Waits until a component of that name shows and takes clicks (a tool greys its controls
        while it works). */
    ::testing::AssertionResult canBeUsed (const juce::String& visibleName);

    //==============================================================================
    // Finding and reading
    juce::Component* find (const juce::String& visibleName) const { return screen::find (visibleName); }
    /** The grid cell of FX slot 1 to 4 (the first row's). */
    juce::Component* gridCell (int fxSlot) const;
    juce::String shownText (const juce::String& visibleName) const;
    juce::String shownText (juce::Component& c) const { return screen::shownTextOf (c); }
    bool isSeenByUser (juce::Component& c, juce::String* why = nullptr) const { return screen::isSeenByUser (c, why); }

    //==============================================================================
    // Steps, with the real mouse and keys
    ::testing::AssertionResult click (juce::Component& c);
    ::testing::AssertionResult click (const juce::String& visibleName);
    ::testing::AssertionResult doubleClick (juce::Component& c);
    ::testing::AssertionResult doubleClick (const juce::String& visibleName);
    ::testing::AssertionResult rightClick (juce::Component& c);
    ::testing::AssertionResult rightClick (const juce::String& visibleName);
    ::testing::AssertionResult clickGridCell (int fxSlot);
    /** Presses on the component's centre, moves by `delta` pixels, releases. */
    /** Drags from the component's centre in `steps` moves, each one waited for; a knob's moves
        more than 100 ms apart are separate undo steps, so a drag meant as one step uses 1. */
    ::testing::AssertionResult dragBy (juce::Component& c, juce::Point<int> delta, int steps = 8);
    ::testing::AssertionResult dragBy (const juce::String& visibleName, juce::Point<int> delta, int steps = 8);
    ::testing::AssertionResult dragTo (juce::Component& from, juce::Component& to);
    ::testing::AssertionResult pressKeys (const juce::String& keys) { return input.pressKeys (keys); }
    ::testing::AssertionResult typeText (const juce::String& text) { return input.typeText (text); }
    /** Opens a menu of the menu bar by its name and clicks its item, with the mouse. */
    ::testing::AssertionResult chooseFromMenuBar (const juce::String& menu, const juce::String& item);
    /** Where the title of a menu of the menu bar lies on the screen. */
    ::testing::AssertionResult findMenuTitle (const juce::String& menu, juce::Point<int>& title) const;

    JourneyUi ui;
    RealInput input;
    std::unique_ptr<JourneyEditor> editor;

private:
    ::testing::AssertionResult clickWith (juce::Component& c, int button);
    ::testing::AssertionResult named (const juce::String& visibleName, juce::Component*& out) const;
};
} // namespace journey
