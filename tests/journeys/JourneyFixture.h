#pragma once

// How to write a journey
// ----------------------
// A journey is what a user does with the editor, step by step, through the real main window
// with the real mouse and keys, then what the user sees and what the device holds:
//
//     TEST_F (Journey, TurningBassUpChangesTheAmpOnTheDevice)
//     {
//         ASSERT_TRUE (clickGridCell (1));                  // the cell of FX1 (the amp)
//         ASSERT_TRUE (dragControlBy ("Bass", {0, -40}));   // the knob named "Bass", 40 px up
//         EXPECT_TRUE (waitFor ([&] { return deviceValue (58, bassId) > before; }, "the device's Bass rises"));
//         EXPECT_EQ (shownText ("Bass"), ...);
//     }
//
// Steps (each returns an AssertionResult: wrap it in ASSERT_TRUE, it says what went wrong):
//   click / doubleClick / rightClick (a component, or a visible name), clickGridCell (FX slot),
//   dragBy (component or name, pixels), dragTo (from, to), pressKeys ("ctrl+z", "F8", "Delete"),
//   typeText ("Clean", then pressKeys ("Return")), chooseFromMenuBar ("Preset", "Save a Copy...").
// Questions, messages and popup menus go through `ui` (JourneyUi): say the answer or the
//   item BEFORE the step that brings it (ui.answerNextQuestion (Answer::ok),
//   ui.pickNextMenuItem ("Cut")), then read what was shown (ui.lastQuestion().text,
//   ui.getLastMenuItems()). A question or menu nobody answered fails the journey.
// Finding and reading: find ("Bass") (by the name a user reads; null when not showing),
//   gridCell (slot), shownText (component or name), isSeenByUser (component), and the
//   panels through mainScreen() (grid(), strip(), effectEditor(), ...).
// Waiting: waitFor (condition, "what the user waits for"): a real-time deadline
//   (windowTimeoutMs), never a sleep; waitUntilIdle() for the editor's jobs to end.
// The device: onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().name; }) reads its
//   state under its lock; requestMark() and requestsSince (mark) / countRequests (function,
//   mark) read the messages it received.
//
// What a journey may assume when it starts
// ----------------------------------------
// - A fresh simulated ZQ3 (its generated content: preset 0 "Preset A1", not edited, scene 1,
//   slots AMP 58, CAB 62, then the preset's own), on a port pair of this process alone.
// - The program started as `ZQ3-Edit --simulate` starts it, in this process, with HOME a fresh
//   folder: fresh settings, empty library and documents, except that the definition cache
//   and the editor-version setting are those an earlier run leaves after reading every
//   definition (seeded once per runner build, see JourneyEditor.h), so start-up takes a
//   second, not sixteen.
// - Connected, start-up jobs done, no job running, the grid showing the device's preset,
//   the window at its design size (1540 x 950) on the screen, in front, with the keyboard
//   focus. Nothing is selected on purpose; the effect editor shows what start-up chose.
// Each journey runs in a process of its own (ctest), so nothing is left over from another.

#include "app/MainAppWindow.h"
#include "journeys/JourneyEditor.h"
#include "journeys/JourneyInput.h"
#include "journeys/JourneyScreen.h"
#include "journeys/JourneyUi.h"
#include "support/WindowTestSupport.h"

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

    //==============================================================================
    // Waiting (real-time deadlines; the message loop runs meanwhile)
    ::testing::AssertionResult waitFor (const std::function<bool()>& condition, const juce::String& what,
                                        int timeoutMs = windowTimeoutMs);
    ::testing::AssertionResult waitUntilIdle (int timeoutMs = windowTimeoutMs);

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
    ::testing::AssertionResult dragBy (juce::Component& c, juce::Point<int> delta);
    ::testing::AssertionResult dragBy (const juce::String& visibleName, juce::Point<int> delta);
    ::testing::AssertionResult dragTo (juce::Component& from, juce::Component& to);
    ::testing::AssertionResult pressKeys (const juce::String& keys) { return input.pressKeys (keys); }
    ::testing::AssertionResult typeText (const juce::String& text) { return input.typeText (text); }
    /** Opens a menu of the menu bar by its name and clicks its item, with the mouse. */
    ::testing::AssertionResult chooseFromMenuBar (const juce::String& menu, const juce::String& item);

    JourneyUi ui;
    RealInput input;
    std::unique_ptr<JourneyEditor> editor;

private:
    ::testing::AssertionResult clickWith (juce::Component& c, int button);
    ::testing::AssertionResult named (const juce::String& visibleName, juce::Component*& out) const;
};
} // namespace journey
