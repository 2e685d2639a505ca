// The scripted user of the soak run: what a guitarist does with the editor, one action at a
// time, each through the real mouse and keys.

#include "soak/SoakRun.h"

#include "soak/SoakOptions.h"

#include "app/window/PausedCommContent.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "controls/picker/PickerWindow.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/grid/GridUnitContent.h"
#include "editors/strip/ControlUnitContent.h"
#include "model/definitions/ORBEffectParam.h"
#include "tools/preferences/PreferencesDialog.h"
#include "tools/scenes/SceneManagerPanel.h"
#include "tools/tuner/TunerContent.h"

namespace soak
{
namespace
{
using ::testing::AssertionFailure;
using ::testing::AssertionSuccess;

// Climbs the chain of parents from c. The climb starts above c, so a component does not count as
// being under itself.
bool isUnder (juce::Component& c, juce::Component& parent)
{
    for (auto* p = c.getParentComponent(); p != nullptr; p = p->getParentComponent())
        if (p == &parent)
            return true;
    return false;
}

/** Waits a moment for something a user would see before going on; false when it did not come. */
bool seen (const std::function<bool()>& condition, int timeoutMs = 4000)
{
    // The message loop runs during the wait; blocking the thread instead would keep the editor
    // from ever reaching the awaited state.
    return runMessageLoopUntil (condition, timeoutMs);
}
} // namespace

juce::Component* SoakRun::anyKnob()
{
    auto& page = effectEditor();
    const auto knobs = journey::screen::findAll (
        [&] (juce::Component& c)
        {
            // A drop-down can pass the first cast as well, so the second one sorts it out.
            // Controls narrower or lower than 16 pixels are left out too.
            return dynamic_cast<ORBEffectParam*> (&c) != nullptr && dynamic_cast<ZQ3DropDownCtrl*> (&c) == nullptr &&
                   isUnder (c, page) && c.getWidth() >= 16 && c.getHeight() >= 16 && isSeenByUser (c);
        });
    if (knobs.empty())
        return nullptr;
    // Both ends of between() are included, hence the minus one. The empty case has to return
    // before this, as a range from 0 to -1 is not valid for the distribution.
    return knobs[static_cast<size_t> (between (0, static_cast<int> (knobs.size()) - 1))];
}

SoakRun::Result SoakRun::turnKnob()
{
    auto* knob = anyKnob();
    if (knob == nullptr)
        return AssertionFailure() << "no knob shows";
    // A draw of 0 becomes 10, so the drag always has some vertical travel; the few pixels sideways
    // imitate an unsteady hand.
    const int dy = between (-70, 70);
    return dragBy (*knob, {between (-4, 4), dy == 0 ? 10 : dy});
}

// Turns the wheel one notch at a time, all in one direction. X reports the wheel as buttons 4 (up)
// and 5 (down), and such a click lands wherever the pointer is, so the pointer has to be on the
// knob first.
SoakRun::Result SoakRun::wheelKnob()
{
    auto* knob = anyKnob();
    if (knob == nullptr)
        return AssertionFailure() << "no knob shows";
    const auto at = journey::screen::centreOf (*knob);
    if (auto moved = input.moveTo (at); !moved)
        return moved;
    const bool up = chance (0.5);
    const int notches = between (1, 6);
    for (int i = 0; i < notches; ++i)
    {
        if (!runXdotool ({"click", up ? "4" : "5"}))
            return AssertionFailure() << "xdotool could not turn the wheel";
        wakeWindowEventHandling();
        // Goes through pause() rather than a plain sleep, so a fault can strike between two
        // notches.
        pause (between (30, 120));
    }
    return AssertionSuccess();
}

// Key presses go to whatever has the focus, so the knob is clicked before the first arrow. The
// direction is drawn once and kept for all one to five steps.
SoakRun::Result SoakRun::stepKnobWithArrows()
{
    auto* knob = anyKnob();
    if (knob == nullptr)
        return AssertionFailure() << "no knob shows";
    if (auto clicked = click (*knob); !clicked)
        return clicked;
    const auto key = juce::String (chance (0.5) ? "Up" : "Down");
    for (int i = between (1, 5); i > 0; --i)
    {
        if (auto pressed = pressKeys (key); !pressed)
            return pressed;
        pause (between (60, 250));
    }
    return AssertionSuccess();
}

// Clicks the readout, selects what it holds and types over it. The usual text runs from "0" to
// "10.5"; about one time in seven it is "-999" or "abc" instead.
SoakRun::Result SoakRun::typeValue()
{
    auto* knob = anyKnob();
    if (knob == nullptr)
        return AssertionFailure() << "no knob shows";
    auto* readout = journey::screen::readoutIn (*knob);
    if (readout == nullptr)
        return AssertionFailure() << "the knob shows no readout";
    if (auto clicked = click (*readout); !clicked)
        return clicked;
    if (auto all = pressKeys ("ctrl+a"); !all)
        return all;
    // What a user types: mostly a number in reach, now and then something the box refuses.
    juce::String text = chance (0.85) ? juce::String (between (0, 10)) + (chance (0.3) ? ".5" : "")
                                      : juce::String (chance (0.5) ? "-999" : "abc");
    if (auto typed = typeText (text); !typed)
    {
        // Leaves no half-typed text behind; the result handed back is still that of the typing,
        // not of this key.
        pressKeys ("Escape");
        return typed;
    }
    // One entry in ten is abandoned instead of confirmed.
    return pressKeys (chance (0.9) ? "Return" : "Escape");
}

SoakRun::Result SoakRun::doubleClickDefault()
{
    auto* knob = anyKnob();
    if (knob == nullptr)
        return AssertionFailure() << "no knob shows";
    return doubleClick (*knob);
}

// Picks among the filled cells only. A slot holding 0 is empty, and cells count from 1 while the
// slots count from 0: slots {5, 0, 9, 0} give the cells 1 and 3.
SoakRun::Result SoakRun::chooseBlock()
{
    std::vector<int> filled;
    const auto slots = gridSlots();
    for (int i = 0; i < 4; ++i)
        if (slots[static_cast<size_t> (i)] != 0)
            filled.push_back (i + 1);
    if (filled.empty())
        return AssertionFailure() << "the grid shows no block";
    return clickGridCell (filled[static_cast<size_t> (between (0, static_cast<int> (filled.size()) - 1))]);
}

// Gathers the buttons that can be seen at this moment and draws from those, so a button that is
// absent or hidden is never the target.
SoakRun::Result SoakRun::changeChannel()
{
    auto& page = effectEditor();
    std::vector<juce::Component*> shown;
    for (int i = 0; i < page.getNumChannelButtons(); ++i)
        if (auto* b = static_cast<juce::Component*> (page.getChannelButton (i)); b != nullptr && isSeenByUser (*b))
            shown.push_back (b);
    if (shown.empty())
        return AssertionFailure() << "the page shows no channel button";
    return click (*shown[static_cast<size_t> (between (0, static_cast<int> (shown.size()) - 1))]);
}

SoakRun::Result SoakRun::changePreset()
{
    // With unsaved edits the editor may ask before it leaves the preset. The answer must be in
    // place before the click that raises the question; if no question comes, actOnce() drops it
    // afterwards.
    const bool edited = find ("EDITED") != nullptr;
    if (edited)
        ui.answerNextQuestion (chance (0.5) ? journey::Answer::ok : journey::Answer::cancel);
    return click (chance (0.6) ? ">" : "<");
}

SoakRun::Result SoakRun::changeScene()
{
    const auto name = "btnScene" + juce::String (between (1, 4));
    auto* button = strip().getWidget (name);
    if (button == nullptr)
        return AssertionFailure() << "the strip has no " << name;
    return click (*button);
}

SoakRun::Result SoakRun::moveBlock()
{
    const int from = between (1, 4);
    // Draws one of the three other cells with equal chance by stepping over the source: with from
    // = 2, the draws 1, 2 and 3 become 1, 3 and 4.
    int to = between (1, 3);
    if (to >= from)
        ++to;
    auto *a = gridCell (from), *b = gridCell (to);
    // Only the source has to hold a block; the target may be empty or filled.
    if (a == nullptr || b == nullptr || gridSlots()[static_cast<size_t> (from - 1)] == 0)
        return AssertionFailure() << "no block to move from FX" << from;
    return dragTo (*a, *b);
}

// Cuts one block and pastes it after a pause, in which a fault can arrive. Each menu choice is set
// before the right click that opens the menu, since the menu takes it from there.
SoakRun::Result SoakRun::cutAndPasteBlock()
{
    const int from = between (1, 4);
    auto* a = gridCell (from);
    if (a == nullptr || gridSlots()[static_cast<size_t> (from - 1)] == 0)
        return AssertionFailure() << "no block to cut at FX" << from;
    ui.pickNextMenuItem ("Edit/Cut Block");
    if (auto cut = rightClick (*a); !cut)
        return cut;
    pause (between (300, 1500));
    // Drawn afresh, so the block may go back into the cell it came from. The cell is looked up
    // only now because the screen can change during the pause.
    auto* b = gridCell (between (1, 4));
    if (b == nullptr)
        return AssertionFailure() << "no cell to paste into";
    ui.pickNextMenuItem ("Edit/Paste Block");
    return rightClick (*b);
}

// Undo comes out at 80 percent in all, 60 by key and 20 from the menu, and redo at 20, so there is
// mostly something to redo.
SoakRun::Result SoakRun::undoOrRedo()
{
    if (chance (0.6))
        return pressKeys ("ctrl+z");
    return chooseFromMenuBar ("Block", chance (0.5) ? "Undo" : "Redo");
}

SoakRun::Result SoakRun::openAndCloseTuner()
{
    if (auto clicked = click ("TUNER"); !clicked)
        return clicked;
    auto* tuner = mainScreen().getTuner();
    if (tuner == nullptr || !seen ([&] { return tuner->isShowing(); }))
        return AssertionFailure() << "the tuner did not open";
    pause (between (500, 3000));
    if (auto closed = pressKeys ("Escape"); !closed)
        return closed;
    if (!seen ([&] { return !tuner->isShowing(); }))
        return AssertionFailure() << "the tuner stayed open after Escape";
    return AssertionSuccess();
}

// Each call of the toggle draws its way anew, so the panel may be opened from the menu and closed
// with the button. The wait for it to show matters: a second toggle sent too early would be aimed
// at a panel not yet open.
SoakRun::Result SoakRun::openAndCloseSceneManager()
{
    // Opened and closed again (it toggles) from the menu bar or the strip's button.
    const auto toggle = [&]
    {
        if (chance (0.5))
            return chooseFromMenuBar ("Tools", "Manage Scenes");
        auto* button = strip().getWidget ("btnScenesManage");
        if (button == nullptr)
            return Result (AssertionFailure() << "the strip has no scene manager button");
        return click (*button);
    };
    if (auto opened = toggle(); !opened)
        return opened;
    auto* scenes = mainScreen().getSceneManager();
    if (scenes == nullptr || !seen ([&] { return scenes->isShowing(); }))
        return AssertionFailure() << "the scene manager did not open";
    pause (between (500, 2500));
    if (auto closed = toggle(); !closed)
        return closed;
    if (!seen ([&] { return !scenes->isShowing(); }))
        return AssertionFailure() << "the scene manager stayed open";
    return AssertionSuccess();
}

SoakRun::Result SoakRun::openAndClosePreferences()
{
    if (auto chosen = chooseFromMenuBar ("Settings", "Preferences..."); !chosen)
        return chosen;
    const auto showing = [&]
    {
        // Asked for again on every check, so a dialog that does not exist yet, or no longer does,
        // counts as not showing.
        auto* p = mainScreen().getPreferencesDialog();
        return p != nullptr && p->isShowing();
    };
    if (!seen (showing))
        return AssertionFailure() << "the preferences did not open";
    pause (between (500, 2500));
    // Closed with its close button; Escape closes it only while it has the focus.
    auto* close = mainScreen().getPreferencesDialog()->getCloseButton();
    if (close == nullptr)
        return AssertionFailure() << "the preferences show no close button";
    if (auto closed = click (*close); !closed)
        return closed;
    if (!seen ([&] { return !showing(); }))
        return AssertionFailure() << "the preferences stayed open after their close button";
    return AssertionSuccess();
}

// Judges both steps by the state of the link, not by what the screen shows.
SoakRun::Result SoakRun::pauseAndResume()
{
    auto& link = *context().getLink();
    if (auto pressed = pressKeys ("F8"); !pressed)
        return pressed;
    if (!seen ([&] { return link.isPaused(); }))
        return AssertionFailure() << "F8 did not pause";
    pause (between (500, 4000));
    // Resumes by a click on the panel about half the time when it shows, otherwise with a second
    // F8. Without a panel no chance is drawn.
    if (auto* panel = mainScreen().getPausedPanel(); panel != nullptr && chance (0.5) && panel->isShowing())
    {
        if (auto clicked = click (*panel); !clicked)
            return clicked;
    }
    else if (auto again = pressKeys ("F8"); !again)
        return again;
    if (!seen ([&] { return !link.isPaused(); }))
        return AssertionFailure() << "the link stayed paused";
    return AssertionSuccess();
}

SoakRun::Result SoakRun::takeSnapshot()
{
    auto* button = strip().getWidget ("btnSnapshot");
    if (button == nullptr)
        return AssertionFailure() << "the strip has no snapshot button";
    return click (*button);
}

SoakRun::Result SoakRun::savePreset()
{
    PresetState state;
    // Noted before the click, so the preset counts as touched even when the save is refused, cut
    // short or still under way.
    if (deviceManager().getPresetState (state))
        touchedPresets.insert (state.getPresetNumber());
    auto* button = strip().getWidget ("btnSave");
    if (button == nullptr)
        return AssertionFailure() << "the strip has no save button";
    return click (*button);
}

// Looks for the scene's label by the name the device holds, not the one the editor believes in.
// While the two differ the click can miss, and the action then counts as refused.
SoakRun::Result SoakRun::renameScene()
{
    const auto name = onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().sceneNames[(size_t)d.getScene()]; });
    if (auto clicked = click (name); !clicked)
        return clicked;
    if (auto all = pressKeys ("ctrl+a"); !all)
        return all;
    static const char* const names[] = {"Verse", "Chorus", "Solo", "Clean", "Lead", "Scene 1"};
    // The upper bound is the last index of the names and has to follow when the list changes.
    if (auto typed = typeText (names[between (0, 5)]); !typed)
    {
        pressKeys ("Escape");
        return typed;
    }
    return pressKeys ("Return");
}

// Waits for the list to show before looking for its close button, and for it to vanish before
// reporting success, so the next action does not start under it.
SoakRun::Result SoakRun::openAndClosePresetList()
{
    if (auto chosen = chooseFromMenuBar ("Preset", "Display Preset List..."); !chosen)
        return chosen;
    auto* list = mainScreen().getPicker();
    if (list == nullptr || !seen ([&] { return list->isShowing(); }))
        return AssertionFailure() << "the preset list did not open";
    pause (between (500, 3000));
    auto* close = list->getCloseButton();
    if (close == nullptr)
        return AssertionFailure() << "the preset list shows no close button";
    if (auto closed = click (*close); !closed)
        return closed;
    if (!seen ([&] { return !list->isShowing(); }))
        return AssertionFailure() << "the preset list stayed open";
    return AssertionSuccess();
}

// Draws an action by weight, runs it, books the outcome and the messages shown, then clears the
// screen. The clearing follows a success as well as a refusal, so every action starts from the
// same ground.
void SoakRun::actOnce()
{
    struct Choice
    {
        const char* name;
        Result (SoakRun::*act)();
        int weight;
    };
    // The weights add up to 89, so a knob is turned in 14 of 89 draws. Order and weights belong to
    // the replay: changing either makes an old seed choose other actions.
    static const Choice choices[] = {
        {"turn a knob", &SoakRun::turnKnob, 14},
        {"wheel a knob", &SoakRun::wheelKnob, 8},
        {"step a knob with arrows", &SoakRun::stepKnobWithArrows, 6},
        {"type a value", &SoakRun::typeValue, 6},
        {"double-click a knob", &SoakRun::doubleClickDefault, 3},
        {"choose a block", &SoakRun::chooseBlock, 10},
        {"change channel", &SoakRun::changeChannel, 6},
        {"change preset", &SoakRun::changePreset, 6},
        {"change scene", &SoakRun::changeScene, 6},
        {"rename a scene", &SoakRun::renameScene, 2},
        {"preset list", &SoakRun::openAndClosePresetList, 2},
        {"move a block", &SoakRun::moveBlock, 3},
        {"cut and paste a block", &SoakRun::cutAndPasteBlock, 2},
        {"undo or redo", &SoakRun::undoOrRedo, 5},
        {"tuner", &SoakRun::openAndCloseTuner, 2},
        {"scene manager", &SoakRun::openAndCloseSceneManager, 2},
        {"preferences", &SoakRun::openAndClosePreferences, 1},
        {"pause and resume", &SoakRun::pauseAndResume, 2},
        {"snapshot", &SoakRun::takeSnapshot, 2},
        {"save the preset", &SoakRun::savePreset, 1},
    };
    int total = 0;
    for (const auto& c : choices)
        total += c.weight;
    int pick = between (0, total - 1);
    const Choice* chosen = &choices[0];
    for (const auto& c : choices)
    {
        // Walks the table, taking off each weight passed. A pick of 25 becomes 11 after the first
        // entry and 3 after the second, which is below 6, so the arrows are chosen. The pick is
        // below the total, so some entry always matches.
        if (pick < c.weight)
        {
            chosen = &c;
            break;
        }
        pick -= c.weight;
    }

    // Set before the action runs, so whatever is recorded meanwhile can name it.
    lastAction = chosen->name;
    ++figures.actions;
    ++figures.actionsByName[chosen->name];
    const auto result = (this->*chosen->act)();
    if (!result)
    {
        // A refusal is counted, not failed: the screen may simply not have offered the action.
        ++figures.actionsRefused;
        if (options().verbose)
            std::cout << "  (" << chosen->name << ": " << result.message() << ")" << std::endl;
    }
    // What the editor told the user, counted; answers the screen never asked for are dropped.
    for (const auto& s : ui.getShown())
        if (s.kind == "message")
        {
            ++figures.messagesShown;
            // Keyed by the title and the first line only, so messages that differ further down
            // share one count.
            ++figures.messagesByText[s.title + ": " + s.text.upToFirstOccurrenceOf ("\n", false, false)];
        }
    ui.forgetShown();
    ui.forgetPending();
    recover();
}

// The order matters: an open menu or a mouse button still held from a broken-off drag would spoil
// the keys and clicks that follow. Results are ignored here, as the next action ends with another
// attempt.
void SoakRun::recover()
{
    juce::PopupMenu::dismissAllActiveMenus();
    input.releaseButtons();
    // One Escape may close only one panel, so up to three are sent; the limit keeps a panel that
    // will not close from holding up the run.
    for (int attempt = 0; attempt < 3 && mainScreen().isModalPanelVisible(); ++attempt)
    {
        pressKeys ("Escape");
        pause (150);
    }
    // This button toggles, so it is pressed only while the panel shows; otherwise it would open
    // it.
    if (auto* scenes = mainScreen().getSceneManager(); scenes != nullptr && scenes->isShowing())
        if (auto* button = strip().getWidget ("btnScenesManage"); button != nullptr)
            click (*button);
    if (auto* list = mainScreen().getPicker(); list != nullptr && list->isShowing())
        if (auto* close = list->getCloseButton(); close != nullptr)
            click (*close);
    if (auto* p = mainScreen().getPreferencesDialog(); p != nullptr && p->isShowing())
        if (auto* close = p->getCloseButton(); close != nullptr)
            click (*close);
    if (auto* link = context().getLink(); link != nullptr && link->isPaused())
    {
        // F8 toggles too, hence the check above. The wait is bounded, so a link that stays paused
        // does not stall the run.
        pressKeys ("F8");
        runMessageLoopUntil ([&] { return !link->isPaused(); }, 3000);
    }
}
} // namespace soak
