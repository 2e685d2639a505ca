/*
 * Runs the editor in the test process for one journey, plays the user's steps on it and compares
 * what the screen shows with what the simulated device holds. SetUp must have succeeded before
 * another method is called, since they reach the window, the panels and the device through the
 * editor it creates. A step given a name looks the component up, checks that the user could see
 * it, then hands screen points to the real input. Waits poll a condition while the message loop
 * runs and add the editor's state to their failure. TearDown saves evidence first and destroys the
 * editor last.
 */
#include "journeys/JourneyFixture.h"

#include "app/menus/MenuBarHost.h"
#include "editors/frame/EffectEditorContent.h"
#include "editors/grid/GridUnitContent.h"
#include "editors/strip/ControlUnitContent.h"

namespace journey
{
namespace
{
/** How long start-up may take: connecting, the version, the initialisation, the preset names. */
constexpr int startUpTimeoutMs = 3 * windowTimeoutMs;
} // namespace

// Each ASSERT leaves SetUp at once on failure; GoogleTest then skips the journey's body but still
// calls TearDown, which therefore has to cope with an editor that was never created.
void Journey::SetUp()
{
    // Fetched before the editor exists, so the time a missing cache takes to be seeded does not
    // count against startUpTimeoutMs.
    const auto cache = seededDefinitionsCache();
    ASSERT_TRUE (cache.existsAsFile()) << "no definition cache to start from";
    editor = std::make_unique<JourneyEditor> (cache);
    ASSERT_TRUE (editor->waitUntilReady (startUpTimeoutMs));
    // Drags are given in pixels, so a window that opened at another width stops the journey here
    // instead of giving odd values later.
    ASSERT_EQ (window().getWidth(), window().getDefaultWidth());
    // Keys go where the window system's focus is.
    window().toFront (true);
    // Bringing the window to the front is only a request to the window system. The peer is tested
    // first because a window without one has no focus to ask about.
    ASSERT_TRUE (waitFor ([&] { return window().getPeer() != nullptr && window().getPeer()->isFocused(); },
                          "the main window has the keyboard focus"));
    ui.forgetShown();
}

// The order matters: the picture is taken while menus and window still stand, open menus and held
// buttons are cleared next, and the editor goes last because the earlier steps still use its
// window.
void Journey::TearDown()
{
    // What the user saw when it went wrong, beside the runner.
    if (HasFailure() && editor != nullptr)
    {
        // The picture carries the test's name only, so a later failure of the same journey
        // replaces it.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto file = juce::File (ZQ3_JOURNEY_SEED_DIR)
                              .getSiblingFile ("journey-screens")
                              .getChildFile (juce::String (info->name()) + ".png");
        file.getParentDirectory().createDirectory();
        // A JUCE FileOutputStream appends to a file that exists, so the old picture has to go
        // first or the new one would be written behind it.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        if (out.openedOk() &&
            png.writeImageToStream (window().createComponentSnapshot (window().getLocalBounds()), out))
            std::cout << "The window as the journey left it: " << file.getFullPathName() << std::endl;
    }
    juce::PopupMenu::dismissAllActiveMenus();
    // A journey that stopped halfway through a drag leaves no button held for the next one.
    input.releaseButtons();
    const auto surprises = ui.getSurprises();
    // EXPECT rather than ASSERT: a surprise fails the journey but must not return from here, or
    // the editor would not be destroyed below.
    EXPECT_TRUE (surprises.isEmpty()) << "the user was asked or shown what the journey did not expect:\n"
                                      << surprises.joinIntoString ("\n");
    editor.reset();
}

GridUnitContent& Journey::grid() const { return *mainScreen().getGrid(); }
ControlUnitContent& Journey::strip() const { return *mainScreen().getControlStrip(); }
EffectEditorContent& Journey::effectEditor() const { return *mainScreen().getEffectEditor(); }

std::array<int, 4> Journey::deviceSlots() const
{
    // The lambda returns the array by value, so the caller compares a copy and not the device's
    // live state.
    return onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().blockIds; });
}

std::array<int, 4> Journey::gridSlots() const
{
    std::array<int, 4> out{};
    for (int column = 0; column < 4; ++column)
        out[static_cast<size_t> (column)] = grid().getBlockIdAtColumn (column);
    return out;
}

::testing::AssertionResult Journey::deviceAndGridShow (const std::array<int, 4>& expected)
{
    // Lists the ids in slot order, so the slots AMP 58, CAB 62, compressor 46 and empty read "58
    // 62 46 0".
    const auto describe = [] (const std::array<int, 4>& ids)
    {
        return juce::String (ids[0]) + " " + juce::String (ids[1]) + " " + juce::String (ids[2]) + " " +
               juce::String (ids[3]);
    };
    // Both sides are compared in the same poll: a grid that changed ahead of the device, or the
    // other way round, does not pass.
    auto result = waitFor ([&] { return deviceSlots() == expected && gridSlots() == expected; },
                           "the device and the grid hold " + describe (expected));
    // Both are read again for the message, after the deadline, so it tells which side lagged
    // behind.
    if (!result)
        result << " (the device holds " << describe (deviceSlots()) << ", the grid shows " << describe (gridSlots())
               << ")";
    return result;
}

std::vector<SimulatedZQ3::LoggedRequest> Journey::requestsSince (size_t mark) const
{
    auto log = device().getRequestLog();
    // A mark equal to the log's size means nothing has arrived since, and a larger one would put
    // the start beyond the end. With 10 entries, mark 7 gives entries 7, 8 and 9, and mark 10
    // gives none.
    if (mark >= log.size())
        return {};
    return {log.begin() + static_cast<std::ptrdiff_t> (mark), log.end()};
}

int Journey::countRequests (int function, size_t sinceMark) const
{
    int n = 0;
    // Messages of five bytes or fewer have no byte 5 to compare, so the size is tested first and
    // they count for no function.
    for (const auto& r : requestsSince (sinceMark))
        if (r.bytes.size() > 5 && r.bytes[5] == function)
            ++n;
    return n;
}

juce::StringArray Journey::presetNamesNotOnTheDevice (bool asTheStripShows) const
{
    // The index in the list is taken as the preset's number on the device, and both names are
    // trimmed, so padding makes no difference. Presets beyond the end of the list are not
    // compared.
    juce::StringArray listed;
    if (asTheStripShows)
        listed = strip().getTableModel().names;
    else
        deviceManager().getPresetNames (listed, false);
    const auto current = onDevice ([] (SimDeviceState& d) { return d.getCurrentPreset(); });
    const auto edited = onDevice ([] (SimDeviceState& d) { return d.isEdited(); });
    juce::StringArray differ;
    for (int i = 0; i < listed.size(); ++i)
    {
        auto held = onDevice ([i] (SimDeviceState& d) { return d.getStoredPresetName (i); }).trim();
        // The strip shows an unsaved rename at once while the stored name stays as it was. If
        // edited preset 3 is now called "Solo", the strip must read "Solo" at 3, whereas the
        // device manager's list is still held to the stored name.
        if (asTheStripShows && edited && i == current)
            held = onDevice ([] (SimDeviceState& d) { return d.getEditBuffer().name; }).trim();
        // The lists are expected to show a nameless preset as this text, so an empty name on the
        // device is turned into it before comparing.
        if (held.isEmpty())
            held = "<EMPTY>";
        if (listed[i].trim() != held)
            differ.add (juce::String (i) + ": " + listed[i] + " (device: " + held + ")");
    }
    return differ;
}

int Journey::countPresetNameQueries (size_t sinceMark) const
{
    // A device command (function 1) for the preset block (206), parameter 11, action 18: the
    // 14-bit fields from byte 6 on, low septet first.
    int n = 0;
    // The block number spans two septets: 206 & 0x7F is 78 and 206 >> 7 is 1, and 78 + 1 * 128
    // gives 206 again. Parameter and action fit in the low septet, so their high bytes must be 0.
    // Byte 11 is the last one read, hence the size test.
    for (const auto& r : requestsSince (sinceMark))
        if (r.bytes.size() > 11 && r.bytes[5] == 0x01 && r.bytes[6] == (206 & 0x7F) && r.bytes[7] == (206 >> 7) &&
            r.bytes[8] == 11 && r.bytes[9] == 0 && r.bytes[10] == 18 && r.bytes[11] == 0)
            ++n;
    return n;
}

float Journey::deviceValue (int blockId, int parameterId) const
{
    return onDevice ([&] (SimDeviceState& d) { return d.getValue (blockId, parameterId); });
}

::testing::AssertionResult Journey::waitFor (const std::function<bool()>& condition, const juce::String& what,
                                             int timeoutMs)
{
    // The condition runs again and again on the message thread until it holds, so it should look
    // things up afresh rather than keep pointers to components that may be replaced meanwhile.
    if (runMessageLoopUntil (condition, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << timeoutMs << " ms in vain until " << what << "; "
                                         << editor->describeState();
}

::testing::AssertionResult Journey::waitUntilIdle (int timeoutMs)
{
    // A control announces its value with a posted message (a drag's last step, say), which no
    // panel has seen yet: the editor counts as idle once a message posted while it was idle
    // has run, after every message posted before it, and it is idle still.
    std::shared_ptr<bool> markerRan;
    // At best this takes two polls: the first finds the editor idle and posts the marker, a later
    // one finds that it ran and the editor still idle. An editor that is already idle therefore
    // does not pass at the first look.
    return waitFor (
        [&]
        {
            if (!editor->isIdle())
            {
                // Work has turned up since the marker was posted, so that marker proves nothing
                // any more. Its message may still be queued, but it sets a flag nobody reads now.
                markerRan.reset();
                return false;
            }
            if (markerRan == nullptr)
            {
                markerRan = std::make_shared<bool> (false);
                // The message holds its own share of the flag, so it may run after this wait has
                // timed out and returned without writing to a dead variable.
                juce::MessageManager::callAsync ([ran = markerRan] { *ran = true; });
                return false;
            }
            return *markerRan;
        },
        "the editor's jobs are done and every value announced has reached the device", timeoutMs);
}

juce::Component* Journey::gridCell (int fxSlot) const
{
    // FX slots count from 1 and grid columns from 0, so FX3 is the cell in column 2. Hidden cells
    // and other rows are passed over, and a slot outside the first row's columns gives null.
    for (int i = 0; i < GridUnitContent::numCells; ++i)
        if (auto* cell = grid().getCell (i);
            cell != nullptr && cell->isVisible() && cell->getGridColumn() == fxSlot - 1 && cell->getGridRow() == 0)
            return cell;
    return nullptr;
}

::testing::AssertionResult Journey::named (const juce::String& visibleName, juce::Component*& out) const
{
    // The lookup happens once, without waiting: a step by name needs its component on the screen
    // already, so wait for it first when the step before brings it up. On failure `out` is null.
    out = find (visibleName);
    if (out != nullptr)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "nothing named \"" << visibleName << "\" shows";
}

juce::String Journey::shownText (const juce::String& visibleName) const
{
    auto* c = find (visibleName);
    // A missing component gives a text instead of a failure, so a waitFor condition can keep
    // polling and a failed comparison says what was absent.
    return c != nullptr ? screen::shownTextOf (*c) : juce::String ("<nothing named " + visibleName + " shows>");
}

::testing::AssertionResult Journey::clickWith (juce::Component& c, int button)
{
    juce::String why;
    // The real pointer hits whatever lies on top at that point, so a covered or hidden component
    // is refused before anything is clicked in its place. Button numbers are those of X: 1 is
    // left, 3 is right.
    if (!isSeenByUser (c, &why))
        return ::testing::AssertionFailure() << "\"" << screen::visibleNameOf (c) << "\" cannot be clicked: " << why;
    return input.click (screen::centreOf (c), button);
}

::testing::AssertionResult Journey::click (juce::Component& c) { return clickWith (c, 1); }
::testing::AssertionResult Journey::rightClick (juce::Component& c) { return clickWith (c, 3); }

::testing::AssertionResult Journey::doubleClick (juce::Component& c)
{
    juce::String why;
    if (!isSeenByUser (c, &why))
        return ::testing::AssertionFailure() << "\"" << screen::visibleNameOf (c) << "\" cannot be clicked: " << why;
    return input.doubleClick (screen::centreOf (c));
}

::testing::AssertionResult Journey::canBeUsed (const juce::String& visibleName)
{
    return waitFor (
        [&]
        {
            // Looked up at every poll, so a component created or replaced during the wait is found
            // too.
            auto* c = find (visibleName);
            return c != nullptr && c->isEnabled();
        },
        visibleName + " can be used");
}

::testing::AssertionResult Journey::click (const juce::String& visibleName)
{
    juce::Component* c = nullptr;
    if (auto found = named (visibleName, c); !found)
        return found;
    return click (*c);
}

::testing::AssertionResult Journey::doubleClick (const juce::String& visibleName)
{
    juce::Component* c = nullptr;
    if (auto found = named (visibleName, c); !found)
        return found;
    return doubleClick (*c);
}

::testing::AssertionResult Journey::rightClick (const juce::String& visibleName)
{
    juce::Component* c = nullptr;
    if (auto found = named (visibleName, c); !found)
        return found;
    return rightClick (*c);
}

::testing::AssertionResult Journey::clickGridCell (int fxSlot)
{
    auto* cell = gridCell (fxSlot);
    if (cell == nullptr)
        return ::testing::AssertionFailure() << "the grid shows no cell for FX" << fxSlot;
    return click (*cell);
}

::testing::AssertionResult Journey::dragBy (juce::Component& c, juce::Point<int> delta, int steps)
{
    juce::String why;
    if (!isSeenByUser (c, &why))
        return ::testing::AssertionFailure() << "\"" << screen::visibleNameOf (c) << "\" cannot be dragged: " << why;
    // The start is fixed in screen coordinates before the press, so a component that moves during
    // the drag does not shift the path. The end may lie outside the component; only the start has
    // to be seen.
    const auto from = screen::centreOf (c);
    return input.drag (from, from + delta, steps);
}

::testing::AssertionResult Journey::dragBy (const juce::String& visibleName, juce::Point<int> delta, int steps)
{
    juce::Component* c = nullptr;
    if (auto found = named (visibleName, c); !found)
        return found;
    return dragBy (*c, delta, steps);
}

::testing::AssertionResult Journey::dragTo (juce::Component& from, juce::Component& to)
{
    juce::String why;
    if (!isSeenByUser (from, &why))
        return ::testing::AssertionFailure() << "\"" << screen::visibleNameOf (from) << "\" cannot be dragged: " << why;
    // The drop place is checked before the press, so a hidden target fails the step without
    // leaving a drag half done.
    if (!isSeenByUser (to, &why))
        return ::testing::AssertionFailure() << "\"" << screen::visibleNameOf (to) << "\" is no place to drop: " << why;
    return input.drag (screen::centreOf (from), screen::centreOf (to), 12);
}

::testing::AssertionResult Journey::findMenuTitle (const juce::String& menu, juce::Point<int>& title) const
{
    auto* host = mainScreen().menuBar.get();
    if (host == nullptr)
        return ::testing::AssertionFailure() << "the main screen has no menu bar";
    auto& bar = host->getBar();
    // The position is worked out from the names and widths the bar draws with: the widths before
    // the title are added up and half its own is added. With widths 40, 50 and 60, the third
    // title's centre lies at 90 + 30 = 120, halfway down the bar.
    const auto names = host->getModel().getMenuBarNames();
    const int index = names.indexOf (menu);
    if (index < 0)
        return ::testing::AssertionFailure()
               << "the menu bar has no menu \"" << menu << "\" (it has " << names.joinIntoString (", ") << ")";
    auto& lf = bar.getLookAndFeel();
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += lf.getMenuBarItemWidth (bar, i, names[i]);
    title = bar.localPointToGlobal (
        juce::Point<int> (x + lf.getMenuBarItemWidth (bar, index, menu) / 2, bar.getHeight() / 2));
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult Journey::chooseFromMenuBar (const juce::String& menu, const juce::String& item)
{
    juce::Point<int> title;
    if (auto found = findMenuTitle (menu, title); !found)
        return found;

    // Items of an open menu, outside the main window (whose menu bar names the same texts).
    const auto findItem = [&]
    {
        return findShowingItem (item,
                                [] (juce::Component& top) { return dynamic_cast<MainAppWindow*> (&top) == nullptr; });
    };
    if (auto clicked = input.click (title); !clicked)
        return clicked;
    if (!runMessageLoopUntil ([&] { return findItem() != nullptr; }))
        return ::testing::AssertionFailure() << "the menu \"" << menu << "\" shows no item \"" << item << "\"";

    // A menu takes no release in its first quarter second; the pointer rests on the item
    // until it is highlighted, then the click picks it.
    const auto opened = juce::Time::getMillisecondCounter();
    // The item is looked up anew for each use, because the menu's components can go away whenever
    // the message loop runs.
    auto* shown = findItem();
    if (auto moved = input.moveTo (screen::centreOf (*shown)); !moved)
        return moved;
    runMessageLoopUntil ([&] { return juce::Time::getMillisecondCounter() > opened + 400; });
    // A click can fall on the menu without picking anything, so up to three are tried. The item's
    // disappearance is the sign that the menu took one, and each try waits a quarter of the usual
    // deadline for it.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        auto* now = findItem();
        if (now == nullptr)
            return ::testing::AssertionSuccess();
        if (auto pressed = input.clickUnconfirmed (screen::centreOf (*now)); !pressed)
            return pressed;
        if (runMessageLoopUntil ([&] { return findItem() == nullptr; }, windowTimeoutMs / 4))
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the item \"" << item << "\" of the menu \"" << menu
                                         << "\" stayed open after clicks";
}
} // namespace journey
