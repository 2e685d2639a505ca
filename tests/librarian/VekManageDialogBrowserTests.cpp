// The manager window's browser panel on the shipped skin, with the real command target behind
// the command manager and scripted questions: the splitter and its remembered proportion, the
// "Browser" menu per tab, each browser command, the scan dialog's results, the search keys and
// browser entries dropped onto slots.

#include "app/commands/CommandTables.h"
#include "app/commands/ZQ3CommandTarget.h"
#include "browser/BrowserFixtures.h"
#include "controls/readouts/VekFxReadout.h"
#include "device/manager/DeviceManagerModelFixture.h"
#include "librarian/VekManageDialog.h"
#include "librarian/browser/ZQ3BrowserChooserDlg.h"
#include "librarian/browser/ZQ3BrowserList.h"
#include "model/texts/LocalisedTextTables.h"
#include "skin/ORBWindowSplitter.h"
#include "skin/celllist/OrbScrollableListCtrl.h"
#include "skin/celllist/ScrollableListCell.h"
#include "support/fakes/RecordingShell.h"
#include "support/fakes/ScriptedUiServices.h"
#include "support/fakes/TestPanelContext.h"
#include "support/fakes/TestScreenHost.h"
#include "support/processes/TempFolder.h"
#include "support/skin/ShippedEditorSkin.h"

namespace
{
using namespace devicetest;
using namespace browsertest;

/** A device manager holding a ZQ3's version and its preset count. */
class BrowserTestDevice : public TestManager
{
public:
    using TestManager::TestManager;

    // Fills the version and system info by hand and marks both valid, so the manager looks as if a
    // device had already answered. The model id 21 is the number that presetFile, presetBank and
    // cabFile7A get in the tests, which keeps the browser's entries in step with the device.
    void setDevice (int presetCount)
    {
        versionValid = true;
        versionInfo.modelId = 21;
        versionInfo.major = 3;
        systemInfoValid = true;
        systemInfo.presetCount = static_cast<juce::uint16> (presetCount);
    }
};

/** What the command target reads of the screen: the manager window and its browser panel. */
struct BrowserTestPanels final : public CommandPanels
{
    // The pointer must be set before the target asks for the selected count or the filter, because
    // those two go straight through it; the visibility query also accepts null and then reports a
    // hidden manager.
    VekManageDialog* getManager() const override { return manager; }
    bool isManagerVisible() const override { return manager != nullptr && manager->isVisible(); }
    int getNumSelectedBrowserCells() const override { return manager->getBrowserPanel()->getNumCells (true); }
    bool isShowingOnlyFavourites() const override { return manager->getBrowserPanel()->getShowOnlyFavorites(); }

    // Not owned. It repeats the fixture's window, so a test that exchanges the window has to set
    // it again.
    VekManageDialog* manager = nullptr;
};

// openManager wants a listener; the tests read the window's state directly, so both callbacks stay
// empty.
struct BrowserTestOwner : public VekManageDialog::Listener
{
    void managerClosed() override {}
    void managerContentChanged (int) override {}
};

/** One item of a menu as the user reads it: its path, greyed or not, ticked or not. */
struct BrowserMenuRow
{
    juce::String path;
    bool enabled = false, ticked = false;
};

// Walks the menu depth first and keeps its order, which lets a test address rows by index. A
// submenu gives no row of its own but lengthens the prefix of its items: "Clear Favorites" inside
// "Favorites" becomes "Favorites/Clear Favorites". Separators are dropped.
void collectBrowserMenuRows (const juce::PopupMenu& menu, const juce::String& prefix, std::vector<BrowserMenuRow>& out)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            continue;
        if (item.subMenu != nullptr)
            collectBrowserMenuRows (*item.subMenu, prefix + item.text + "/", out);
        else
            out.push_back ({prefix + item.text, item.isEnabled, item.isTicked});
    }
}

// Each poll first runs the message loop for 2 ms. Button clicks and the results of scans and drops
// arrive as messages, so waiting without dispatching would not let the condition come true.
bool runBrowserLoopUntil (const std::function<bool()>& condition)
{
    return waitUntil (
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
            return condition();
        });
}

// One name for each of the eight presets the fixture's device reports, in slot order from 0. Slot
// 3 has no name.
const juce::StringArray browserTestPresetNames{"Clean", "Lead", "Crunch", "", "Big", "Solo", "Ambient", "Last"};

// Wires a real window, command target and command manager to faked screen, shell, clock and user
// answers. A test calls open(), fills the panel with addEntries(), acts through perform() or a
// component, and then reads entries, rows or slots back.
class ManagerBrowserTest : public ::testing::Test
{
protected:
    // The order matters: the parts, settings, device and names are filled in first because the
    // window is built from them, and the target comes last because it looks at the window through
    // the panels.
    ManagerBrowserTest()
    {
        parts.skin = &shippedEditorSkin();
        parts.deviceManager = &device;
        parts.settings = &config;
        parts.commandManager = &commands;
        parts.ownTextStore.setTextTables (localisedTextKeys, localisedTextDefaults);
        texts.setTextTables (localisedTextKeys, localisedTextDefaults);
        config.promptManagerLoad = false;
        device.setEffectManager (&effects);
        device.startInitialization();
        device.setDevice (8);
        // The device's names are put into the effect manager directly, so the slots have known
        // names without any transfer over the link.
        for (auto& n : browserTestPresetNames)
            effects.addValueString (1, EffectManager::presetNamesParameterId, n);
        for (auto* n : {"Room", "Stack", "", "Combo"})
            effects.addValueString (62, EffectManager::cabinetNamesParameterId, n);

        // The menus are the application's own command tables, so the rows that showMenu() returns
        // are the ones a user gets.
        host.menus[ScreenHost::Menu::browser] = CommandTables::get (CommandTables::Table::browserPopup);
        host.menus[ScreenHost::Menu::cabBrowser] = CommandTables::get (CommandTables::Table::cabBrowserPopup);

        // The window gets the chooser as a plain pointer; the fixture owns it and destroys the
        // window first.
        window = std::make_unique<VekManageDialog> (parts.get(), host);
        window->setBrowserChooser (&chooser);
        panels.manager = window.get();
        target.setPanels (&panels);
        // Registering makes the command manager ask the target about each of its commands, so the
        // panels and their window must already be in place.
        commands.registerAllCommandsForTarget (&target);
        commands.setFirstCommandTarget (&target);
    }

    ~ManagerBrowserTest() override
    {
        // The command manager forgets the target, and the target forgets the panels, before the
        // window is destroyed; otherwise a late query could follow a pointer to a window that is
        // gone.
        commands.setFirstCommandTarget (nullptr);
        target.setPanels (nullptr);
        window.reset();
    }

    VekManageDialog& open (int tab = VekManageDialog::presetsTab)
    {
        window->openManager (&owner, tab);
        return *window;
    }

    // These shortcuts look the object up at each call instead of keeping a reference, so they stay
    // right after a test has put another window in place.
    ZQ3BrowserList& panel() const { return *window->getBrowserPanel(); }
    OrbScrollableListCtrl& list() const { return *panel().getListControl(); }
    ORBWindowSplitter& splitter() const { return *window->getSplitter(); }

    /** Entries in the panel's current list, shown; each a preset of the device's model unless
        data is given. */
    void addEntries (const juce::StringArray& names)
    {
        // The entries go into the list of the mode the panel is in, so the window must have been
        // opened on the wanted tab first.
        auto& entries = *panel().getListForMode (panel().getMode());
        for (auto& n : names)
        {
            // The list creates and owns the entry. The path leads to no real file, which is enough
            // here because the entry carries its own data block, and the rising id gives each
            // block a different third argument.
            auto* e = entries.add (new BrowserEntry());
            e->name = n;
            e->id = nextId++;
            e->path = "/nowhere/" + n + ".syx";
            e->kind = browserEntryPreset;
            e->data = blockOf (presetFile (21, n, e->id + 1));
        }
        // Refreshes with an empty search, so all the new entries get a row. A test that wants its
        // search applied has to refresh again with that text.
        panel().refreshList ({});
    }

    // Reads the underlying list, so entries hidden by a search or by the favourites filter are
    // included; shownNames() gives the rows that are left.
    juce::StringArray entryNames() const
    {
        juce::StringArray out;
        for (auto* e : *panel().getListForMode (panel().getMode()))
            out.add (e->name);
        return out;
    }

    // Reads the names from the cells themselves, so it also shows whether the rows were rebuilt
    // after a change to the entries.
    juce::StringArray shownNames() const
    {
        juce::StringArray out;
        for (int i = 0; i < list().getNumCells(); ++i)
        {
            juce::String number, name;
            list().getCell (i)->getTexts (number, name);
            out.add (name);
        }
        return out;
    }

    // The numbers are rows of the list as shown. With a search or filter on, row 1 need not be
    // entry 1.
    juce::Array<int> selectedBrowserCells() const
    {
        juce::Array<int> out;
        for (int i = 0; i < list().getNumCells(); ++i)
            if (list().getCell (i)->isSelected())
                out.add (i);
        return out;
    }

    void selectBrowserCells (std::initializer_list<int> cells)
    {
        // The call with -1 empties the old selection first, so the given rows become the whole
        // selection and an empty list selects nothing.
        list().setCellSelected (-1, false, false, false);
        for (int c : cells)
            list().setCellSelected (c, true, false, false);
    }

    /** As the command manager runs a chosen item: the command target performs it. */
    void perform (int id) { target.perform (juce::ApplicationCommandTarget::InvocationInfo (id)); }

    std::vector<BrowserMenuRow> showMenu()
    {
        // Earlier calls are cleared first, because the wait below ends at the first recorded call
        // and would otherwise stop at an old one. triggerClick only posts the click, hence the
        // wait.
        ui.clear();
        window->getBrowserMenuButton()->triggerClick();
        EXPECT_TRUE (runBrowserLoopUntil ([&] { return !ui.getCalls().empty(); }));
        EXPECT_EQ (ui.lastMenuTarget, window->getBrowserMenuButton());
        std::vector<BrowserMenuRow> items;
        collectBrowserMenuRows (ui.lastMenu, {}, items);
        return items;
    }

    // The result points into the given vector and lasts only as long as that does. It is null when
    // no row has the path, which a test can use to show that a row is absent.
    static const BrowserMenuRow* findItem (const std::vector<BrowserMenuRow>& items, const juce::String& path)
    {
        for (auto& i : items)
            if (i.path == path)
                return &i;
        return nullptr;
    }

    // Members are built from top to bottom and destroyed in reverse. The device takes the link and
    // the settings, and the chooser and target keep addresses of members above them, so a member
    // must stay below whatever it refers to.
    ScriptedUiServices ui;
    RecordingShell shell;
    ManualClock clock;
    ScopedClock scopedClock{clock};
    FakeManagerLink link;
    ZQ3GlobalConfiguration config{"in", "out", "colours.dat"};
    ZQ3EffectManager effects;
    BrowserTestDevice device{link, config};
    LocalisedTextStore texts{juce::Array<juce::File>()};
    juce::ApplicationCommandManager commands;
    TestPanelContext parts;
    TestScreenHost host;
    BrowserTestPanels panels;
    BrowserTestOwner owner;
    ZQ3BrowserChooserDlg chooser{&texts, &config, &shippedEditorSkin()};
    ZQ3CommandTarget target{ZQ3CommandTarget::Sources{&device, &config, nullptr, nullptr, &commands, &texts}};
    std::unique_ptr<VekManageDialog> window;
    TempFolder tmp;
    int nextId = 0;
};
} // namespace

//==============================================================================
TEST_F (ManagerBrowserTest, OpeningPlacesThePanelLeftOfTheGridAtTheTabsStoredProportion)
{
    struct Case
    {
        int tab;
        double stored;
    };
    for (const auto& c : {Case{VekManageDialog::presetsTab, 0.4}, Case{VekManageDialog::cabinetsTab, 0.2}})
    {
        // The other tab's setting is 0.5, far from both stored values, so reading the wrong one
        // would miss the 0.01 tolerance: 0.5 against 0.4 or against 0.2.
        config.browserSplitterPreset = c.tab == VekManageDialog::presetsTab ? c.stored : 0.5;
        config.browserSplitterCab = c.tab == VekManageDialog::cabinetsTab ? c.stored : 0.5;
        open (c.tab);

        const auto list = VekManageDialog::listArea;
        EXPECT_NEAR (splitter().getPosition(), c.stored, 0.01) << c.tab;
        // The panel's modes and the window's tabs share their numbers, so the two can be compared
        // directly.
        EXPECT_EQ (panel().getMode(), c.tab);
        EXPECT_TRUE (panel().isVisible());
        // The skin's offsets: 2 pixels from the list area and from the splitter.
        EXPECT_EQ (panel().getX(), list.getX() + 2);
        EXPECT_EQ (panel().getY(), list.getY() + 2);
        EXPECT_EQ (panel().getHeight(), list.getHeight() - 4);
        EXPECT_EQ (panel().getRight(), splitter().getX() - 2);
        EXPECT_GT (panel().getWidth(), 100);
        // Panel, divider and grid together fill the list area from left to right: the grid starts
        // where the divider ends and reaches the area's right edge.
        EXPECT_EQ (window->getGrid()->getX(), splitter().getRight());
        EXPECT_EQ (window->getGrid()->getRight(), list.getRight());
        window->setControlsEnabled (false);
        EXPECT_FALSE (panel().isEnabled());
        window->setControlsEnabled (true);
        EXPECT_TRUE (panel().isEnabled());
        // The window is closed before the next case, so that opening it again has to read the
        // proportion stored for the other tab.
        ASSERT_TRUE (window->closeManager());
    }
}

TEST_F (ManagerBrowserTest, ShowHideClosesThePanelAndOpensItAgainAtTheRememberedProportion)
{
    config.browserSplitterPreset = 0.4;
    config.browserSplitterCab = 0.35;
    open();
    // Taken while the panel is open, to show later that reopening restores the same width to the
    // pixel.
    const int openWidth = panel().getWidth();

    // Closing moves the divider to the left edge of the list area and leaves the panel no width.
    // The proportion has to be remembered apart from the divider, whose own position no longer
    // tells it.
    perform (CommandIds::browserShowHide);
    EXPECT_EQ (panel().getWidth(), 0);
    EXPECT_NEAR (window->getRememberedProportion(), 0.4, 0.01);
    EXPECT_EQ (window->getGrid()->getX(), splitter().getRight());
    EXPECT_EQ (splitter().getX(), VekManageDialog::listArea.getX());
    EXPECT_FALSE (window->getBrowserPanelButton()->getToggleState());

    // The button does the same.
    window->getBrowserPanelButton()->triggerClick();
    // The click is posted, so the panel is still closed on this line until the loop has run.
    ASSERT_TRUE (runBrowserLoopUntil ([&] { return panel().getWidth() > 0; }));
    EXPECT_EQ (panel().getWidth(), openWidth);
    EXPECT_NEAR (splitter().getPosition(), 0.4, 0.01);
    EXPECT_TRUE (window->getBrowserPanelButton()->getToggleState());

    // Closing stores where the divider is, here after a drag to a quarter.
    splitter().setPosition (0.25, true);
    // Waits until the panel has followed the divider, seen by its right edge lying 2 pixels before
    // it again, so the window is not closed in the middle of a layout.
    ASSERT_TRUE (runBrowserLoopUntil ([&] { return panel().getRight() == splitter().getX() - 2; }));
    ASSERT_TRUE (window->closeManager());
    EXPECT_NEAR (config.browserSplitterPreset, 0.25, 0.01);
    // The tolerance is tight on purpose. A value worked out again from pixel positions would be
    // slightly off, while an untouched 0.35 stays exact.
    EXPECT_NEAR (config.browserSplitterCab, 0.35, 1e-9) << "the other tab's proportion is left alone";
}

// The "Browser" toggle keeps its on look while the pointer rests on it: the skin's hover look
// is the off button's.
TEST_F (ManagerBrowserTest, TheBrowserToggleLooksOnWhileThePointerRestsOnIt)
{
    config.browserSplitterPreset = 0.4;
    open();
    auto& toggle = *window->getBrowserPanelButton();
    // A point of the button's face, clear of its outline and its text.
    const auto faceColour = [&] (bool on, juce::Button::ButtonState state)
    {
        toggle.setToggleState (on, juce::dontSendNotification);
        toggle.setState (state);
        juce::Image image (juce::Image::ARGB, toggle.getWidth(), toggle.getHeight(), true);
        {
            // The inner scope ends the drawing before the pixel is read.
            juce::Graphics g (image);
            toggle.paintEntireComponent (g, false);
        }
        return image.getPixelAt (6, 4).getARGB();
    };
    const auto on = faceColour (true, juce::Button::buttonNormal);
    const auto offHovered = faceColour (false, juce::Button::buttonOver);
    // Checks the premise first: if the skin drew both looks in the same colour, the comparisons
    // below could not tell the on look from the hover look.
    ASSERT_NE (on, offHovered) << "the skin draws on and hovered alike";
    EXPECT_EQ (faceColour (true, juce::Button::buttonOver), on) << std::hex << on << " " << offHovered;
    EXPECT_EQ (faceColour (true, juce::Button::buttonDown), on);
    EXPECT_NE (faceColour (false, juce::Button::buttonOver), faceColour (false, juce::Button::buttonNormal))
        << "an off button still shows that the pointer is on it";
}

TEST_F (ManagerBrowserTest, AClosedPanelOpensAtTheDefaultAndWithoutOneAtAThird)
{
    struct Case
    {
        double defaultPosition, expected;
    };
    for (const auto& c : {Case{0.3, 0.3}, Case{0.0, 1.0 / 3.0}})
    {
        config.browserSplitterPreset = 0.0; // stored closed
        // Each case needs a new window, since a proportion remembered in the first case would
        // decide the second. It is built after the setting is 0.
        auto fresh = std::make_unique<VekManageDialog> (parts.get(), host);
        // After the swap the local pointer holds the old window and the fixture holds the new one.
        // The panels are set to the new one before the old is destroyed at the end of the round.
        std::swap (fresh, window);
        panels.manager = window.get();
        open();
        ASSERT_EQ (panel().getWidth(), 0);
        // Nothing is remembered, which is the condition that makes the toggle look elsewhere: a
        // default of 0.3 gives 0.3, and a default of 0 gives a third, about 0.333.
        ASSERT_EQ (window->getRememberedProportion(), 0.0);
        splitter().setDefaultPosition (c.defaultPosition);

        window->toggleBrowserPanel();
        EXPECT_NEAR (splitter().getPosition(), c.expected, 0.005) << c.defaultPosition;
        EXPECT_GT (panel().getWidth(), 0);
        fresh.reset();
    }
}

TEST_F (ManagerBrowserTest, TheBrowserButtonShowsEachTabsTableWithTheStateOfItsCommands)
{
    // Each setting counts its rows from 1: processing 2 is "Auto Trim", output 1 is "Normal" and
    // import 3 is "Both Left and Right". The cabinets part below expects just these ticks.
    config.irProcessingMode = 2;
    config.irOutputFormat = 1;
    config.wavImportFormat = 3;
    open();
    addEntries ({"One", "Two", "Three"});

    auto items = showMenu();
    juce::StringArray paths;
    for (auto& i : items)
        paths.add (i.path);
    // Compares the complete list at once, so a missing, added or moved row fails. The first 18
    // rows of the cabinets menu rely on the same count.
    EXPECT_EQ (paths, juce::StringArray (
                          {"Show / Hide", "Open Folder...", "Open Bank File", "Show in Folder", "Show only Favorites",
                           "Favorites/Mark selected as Favorite(s)", "Favorites/Unmark selected as Favorite(s)",
                           "Favorites/Toggle Mark/Unmark Favorites", "Favorites/Clear Favorites", "Select/All",
                           "Select/None", "Select/Inverse", "Clear All", "Clear Selected", "Sort/Alphabetically",
                           "Sort/Order Added", "Sort/File Date", "Sort/File Name"}));

    // Nothing selected: the rows of the selection are greyed, the others not; nothing ticked.
    for (auto& i : items)
    {
        // "Favorites/Mark selected as Favorite(s)" needs a selection and is greyed, while
        // "Favorites/Clear Favorites" works on the whole list and stays enabled. The two other
        // rows that need one lie outside that submenu and are named below.
        const bool needsSelection = i.path.startsWith ("Favorites/") && !i.path.endsWith ("Clear Favorites");
        EXPECT_EQ (i.enabled, !needsSelection && i.path != "Show in Folder" && i.path != "Clear Selected") << i.path;
        EXPECT_FALSE (i.ticked) << i.path;
    }

    // One selected: all rows; two: all but "Show in Folder"; the filter on: its row ticked.
    selectBrowserCells ({1});
    items = showMenu();
    for (auto& i : items)
        EXPECT_TRUE (i.enabled) << i.path;
    auto& entries = *panel().getListForMode (browserModePresets);
    // Two of the three entries become favourites, so the filter leaves two rows. Rows 0 and 1
    // selected below are then entries 0 and 2.
    entries[0]->favorite = entries[2]->favorite = 1;
    panel().setShowOnlyFavorites (true);
    ASSERT_EQ (list().getNumCells(), 2);
    selectBrowserCells ({0, 1});
    items = showMenu();
    // Showing a file in its folder takes a single entry, so this row is greyed again with two
    // selected; the others accept several.
    for (auto& i : items)
        EXPECT_EQ (i.enabled, i.path != "Show in Folder") << i.path;
    EXPECT_TRUE (findItem (items, "Show only Favorites")->ticked);
    // The converter settings belong to the cabinets tab, so the presets menu must not contain
    // them.
    EXPECT_EQ (findItem (items, "IR Processing Mode/None"), nullptr);

    // The cabinets tab adds the converter settings, ticked as they are set.
    ASSERT_TRUE (window->closeManager());
    open (VekManageDialog::cabinetsTab);
    items = showMenu();
    // The 18 rows shared with the presets tab come first and the 8 converter rows follow, so the
    // settings start at index 18.
    ASSERT_EQ (items.size(), 18u + 8u);
    const char* settingsRows[] = {"IR Processing Mode/None",      "IR Processing Mode/Auto Trim",
                                  "IR Processing Mode/Min Phase", "IR Output Format/Normal",
                                  "IR Output Format/Lumora",      "WAV Import Format/Left Only",
                                  "WAV Import Format/Right Only", "WAV Import Format/Both Left and Right"};
    // One tick per setting, in the order of the rows above: index 1 for processing 2, index 3 for
    // output 1 and index 7 for import 3.
    const bool ticks[] = {false, true, false, true, false, false, false, true};
    for (size_t k = 0; k < std::size (settingsRows); ++k)
    {
        EXPECT_EQ (items[18 + k].path, settingsRows[k]);
        EXPECT_TRUE (items[18 + k].enabled) << settingsRows[k];
        EXPECT_EQ (items[18 + k].ticked, ticks[k]) << settingsRows[k];
    }
}

TEST_F (ManagerBrowserTest, SelectCommandsSelectAllNoneOrTheInverse)
{
    open();
    addEntries ({"A", "B", "C", "D"});
    selectBrowserCells ({1});

    // Row 1 of four is selected, so the inverse is rows 0, 2 and 3. The commands run in an order
    // where each one has something to change: none follows a selection of three, and all follows
    // none.
    perform (CommandIds::browserSelectInverse);
    EXPECT_EQ (selectedBrowserCells(), (juce::Array<int>{0, 2, 3}));
    perform (CommandIds::browserSelectNone);
    EXPECT_TRUE (selectedBrowserCells().isEmpty());
    perform (CommandIds::browserSelectAll);
    EXPECT_EQ (selectedBrowserCells(), (juce::Array<int>{0, 1, 2, 3}));
}

TEST_F (ManagerBrowserTest, FavouriteCommandsMarkTheSelectionAndClearFavouritesReachesHiddenEntries)
{
    open();
    addEntries ({"Clean", "Crunch", "Lead"});
    auto& entries = *panel().getListForMode (browserModePresets);

    selectBrowserCells ({0, 2});
    perform (CommandIds::browserMarkFavorites);
    // The marks are added up with weights 1, 2 and 4, so one number tells the state of all three
    // entries. Entries 0 and 2 marked give 5.
    EXPECT_EQ (entries[0]->favorite + entries[1]->favorite * 2 + entries[2]->favorite * 4, 1 + 4);
    // The row must show the mark as well, not only the entry behind it.
    EXPECT_TRUE (list().getCell (2)->getItem().favorite);

    selectBrowserCells ({1, 2});
    perform (CommandIds::browserToggleFavorites);
    // From 5, toggling entries 1 and 2 marks the first and unmarks the second: 1 + 2 = 3. Entry 0
    // was not selected and keeps its mark.
    EXPECT_EQ (entries[0]->favorite + entries[1]->favorite * 2 + entries[2]->favorite * 4, 1 + 2);
    selectBrowserCells ({1});
    perform (CommandIds::browserUnmarkFavorites);
    EXPECT_EQ (entries[0]->favorite + entries[1]->favorite * 2 + entries[2]->favorite * 4, 1);

    // Only favourites: one row; the command switches the filter back off.
    perform (CommandIds::browserShowOnlyFavorites);
    EXPECT_TRUE (panel().getShowOnlyFavorites());
    EXPECT_EQ (shownNames(), juce::StringArray ({"Clean"}));

    // A search hides "Clean", a favourite: Clear Favorites still unmarks it and the filter goes.
    selectBrowserCells ({});
    // The second run of the same command turns the filter off again, which brings all three
    // entries back before the search narrows them.
    perform (CommandIds::browserShowOnlyFavorites);
    // Set directly on the entry, so there are two favourites: "Lead", which the search shows, and
    // "Clean", which it hides.
    entries[2]->favorite = 1;
    panel().refreshList ("Lead");
    ASSERT_EQ (shownNames(), juce::StringArray ({"Lead"}));
    panel().setShowOnlyFavorites (true);
    perform (CommandIds::browserClearFavorites);
    for (auto* e : entries)
        EXPECT_EQ (e->favorite, 0) << e->name;
    // With no favourite left the filter would show an empty list, so clearing them has to switch
    // it off too.
    EXPECT_FALSE (panel().getShowOnlyFavorites());
    EXPECT_FALSE (list().getCell (0)->getItem().favorite);
}

TEST_F (ManagerBrowserTest, ClearSelectedRemovesTheSelectionAndClearAllKeepsTheSearch)
{
    open();
    addEntries ({"Clean", "Crunch", "Lead", "Clear Sky"});
    // The field and the list are set separately: getSearchText() reads the field, while
    // refreshList() applies the text it is given.
    panel().getSearchField()->setValueText ("Cl");
    panel().refreshList ("Cl");
    ASSERT_EQ (shownNames(), juce::StringArray ({"Clean", "Clear Sky"}));

    selectBrowserCells ({1});
    // Row 1 of the filtered list is "Clear Sky", the fourth entry. If the row number were used on
    // the unfiltered list, "Crunch" would go instead.
    perform (CommandIds::browserClearSelected);
    EXPECT_EQ (entryNames(), juce::StringArray ({"Clean", "Crunch", "Lead"}));

    perform (CommandIds::browserClearAll);
    EXPECT_TRUE (entryNames().isEmpty());
    EXPECT_EQ (panel().getSearchText(), "Cl");
    addEntries ({"Clean", "Lead"});
    // addEntries() has just shown everything, so the text still in the field is applied again.
    // "Lead" is then hidden and "Clean" stays.
    panel().refreshList (panel().getSearchText());
    EXPECT_EQ (shownNames(), juce::StringArray ({"Clean"}));
}

TEST_F (ManagerBrowserTest, SortCommandsOrderTheListByTheirKeys)
{
    open();
    auto& entries = *panel().getListForMode (browserModePresets);
    // A moment three days back, so that the file times made from it are clearly not the times at
    // which the files are written.
    const auto base = juce::Time::getCurrentTime() - juce::RelativeTime::days (3);
    struct Made
    {
        const char* name;
        const char* file;
        int ageHours;
    };
    // The names test that case is ignored and digits are compared as numbers: "B2" comes before
    // "b10", and a9.syx before a10.syx. By age "a" is the oldest file with 30 hours, then "b10"
    // with 5 and "B2" with 1.
    for (const auto& m : {Made{"b10", "z.syx", 5}, Made{"B2", "a10.syx", 1}, Made{"a", "a9.syx", 30}})
    {
        auto* e = entries.add (new BrowserEntry());
        e->name = m.name;
        e->id = nextId++;
        // These entries need real files, because sorting by date depends on the modification time
        // set on the next line.
        const auto f = writeFile (tmp.file (m.file), presetFile (21, m.name));
        f.setLastModificationTime (base - juce::RelativeTime::hours (m.ageHours));
        e->path = f.getFullPathName();
    }
    panel().refreshList ({});

    struct Case
    {
        int command;
        juce::StringArray order;
    };
    for (const auto& c : {Case{CommandIds::browserSortAlphabetically, {"a", "B2", "b10"}},
                          Case{CommandIds::browserSortOrderAdded, {"b10", "B2", "a"}},
                          Case{CommandIds::browserSortFileDate, {"a", "b10", "B2"}},
                          Case{CommandIds::browserSortFileName, {"a", "B2", "b10"}}})
    {
        // The cases run one after another on the same list, which each command really reorders.
        // Order Added therefore starts from an alphabetical list and must recover the order of
        // creation, in which the ids rise.
        perform (c.command);
        EXPECT_EQ (entryNames(), c.order) << c.command;
        EXPECT_EQ (shownNames(), c.order) << c.command;
    }
}

TEST_F (ManagerBrowserTest, ShowInFolderRevealsTheSelectedFile)
{
    open();
    addEntries ({"One", "Two"});
    selectBrowserCells ({1});
    perform (CommandIds::browserShowInFolder);
    // The recording shell notes the request instead of opening a folder, so the file does not have
    // to exist.
    ASSERT_EQ (shell.calls.size(), 1u);
    EXPECT_EQ (shell.calls[0].kind, "reveal");
    // The expected path goes through juce::File as well, so both sides are written in the
    // platform's form.
    EXPECT_EQ (shell.calls[0].target, juce::File ("/nowhere/Two.syx").getFullPathName());
}

TEST_F (ManagerBrowserTest, SettingsRowsSetTheConverterSettings)
{
    open (VekManageDialog::cabinetsTab);
    struct Case
    {
        int command;
        // A pointer to the member lets one loop check three different settings.
        int ZQ3GlobalConfiguration::*setting;
        int value;
    };
    for (const auto& c : {Case{CommandIds::irProcessingNone, &ZQ3GlobalConfiguration::irProcessingMode, 1},
                          Case{CommandIds::irProcessingAutoTrim, &ZQ3GlobalConfiguration::irProcessingMode, 2},
                          Case{CommandIds::irProcessingMinPhase, &ZQ3GlobalConfiguration::irProcessingMode, 3},
                          Case{CommandIds::irOutputNormal, &ZQ3GlobalConfiguration::irOutputFormat, 1},
                          Case{CommandIds::irOutputLumora, &ZQ3GlobalConfiguration::irOutputFormat, 2},
                          Case{CommandIds::wavImportLeftOnly, &ZQ3GlobalConfiguration::wavImportFormat, 1},
                          Case{CommandIds::wavImportRightOnly, &ZQ3GlobalConfiguration::wavImportFormat, 2},
                          Case{CommandIds::wavImportBoth, &ZQ3GlobalConfiguration::wavImportFormat, 3}})
    {
        // 0 is none of the expected values 1 to 3, so the check passes only if the command has
        // written the setting.
        config.*c.setting = 0;
        perform (c.command);
        EXPECT_EQ (config.*c.setting, c.value) << c.command;
        const auto items = showMenu();
        int ticked = 0;
        for (auto& i : items)
            ticked += i.ticked ? 1 : 0;
        // At least one, not exactly one, because the two settings that are not being tested can
        // tick rows of their own.
        EXPECT_GE (ticked, 1) << c.command;
    }
}

TEST_F (ManagerBrowserTest, PanelRowsDoNothingWhileTheManagerIsHidden)
{
    open();
    addEntries ({"Clean", "Crunch", "Lead"});
    const int openWidth = panel().getWidth();
    ASSERT_TRUE (window->closeManager());
    // Selected after closing, directly in the list. With one row of three selected and no
    // favourite, the listed commands would leave a visible trace if they ran: another selection, a
    // mark, a removed entry, the filter or a changed width.
    selectBrowserCells ({1});

    for (int id :
         {CommandIds::browserShowHide, CommandIds::browserSelectAll, CommandIds::browserSelectNone,
          CommandIds::browserSelectInverse, CommandIds::browserMarkFavorites, CommandIds::browserToggleFavorites,
          CommandIds::browserShowOnlyFavorites, CommandIds::browserClearSelected, CommandIds::browserClearAll})
    {
        perform (id);
        EXPECT_EQ (panel().getWidth(), openWidth) << id;
        EXPECT_EQ (selectedBrowserCells(), (juce::Array<int>{1})) << id;
        EXPECT_EQ (entryNames(), juce::StringArray ({"Clean", "Crunch", "Lead"})) << id;
        EXPECT_FALSE (panel().getShowOnlyFavorites()) << id;
        for (auto* e : *panel().getListForMode (browserModePresets))
            EXPECT_EQ (e->favorite, 0) << id;
    }
}

//==============================================================================
TEST_F (ManagerBrowserTest, OpenFolderShowsTheScanDialogAndItsFindsFillThePanel)
{
    // The files lie in a subfolder of their own, which is the folder the dialog is later given.
    for (int i = 0; i < 3; ++i)
        writeFile (tmp.file ("presets/p" + juce::String (i) + ".syx"), presetFile (21, "Found " + juce::String (i)));
    open();
    // An entry from before the scan, whose absence afterwards shows that the finds replace the
    // list.
    addEntries ({"Kept"});

    perform (CommandIds::browserOpenFolder);
    ASSERT_TRUE (chooser.isVisible());
    EXPECT_EQ (chooser.getMode(), browserModePresets);
    EXPECT_FALSE (chooser.getCloseButton()->isEnabled()) << "it waits for a folder";

    // The answer has to be ready before browse() asks for the folder.
    ui.answerFile (tmp.file ("presets"));
    chooser.browse();
    ASSERT_TRUE (runBrowserLoopUntil ([&] { return !chooser.isScanning(); }));
    chooser.closeDialog (false);
    // The panel is filled by way of the message loop after the dialog has closed, so the count is
    // waited for.
    ASSERT_TRUE (runBrowserLoopUntil ([&] { return entryNames().size() == 3; }));
    auto names = entryNames();
    // The order in which a folder's files are found is not fixed, so the names are sorted before
    // they are compared.
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({"Found 0", "Found 1", "Found 2"})) << "not appended: the list is replaced";
    EXPECT_EQ (list().getNumCells(), 3);

    // A cancelled dialog leaves the panel as it was.
    perform (CommandIds::browserOpenFolder);
    ui.answerFile (tmp.file ("presets"));
    chooser.browse();
    ASSERT_TRUE (runBrowserLoopUntil ([&] { return !chooser.isScanning(); }));
    chooser.closeDialog (true);
    // That nothing happens cannot be waited for as a condition, so messages are run for a fixed 20
    // ms to give a late result time to arrive.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (entryNames().size(), 3);
}

TEST_F (ManagerBrowserTest, OpenBankFileAsksForAFileAndScansIt)
{
    writeFile (tmp.file ("bank.syx"), presetBank (21, {"Bank A", "Bank B"}));
    open();
    // The command asks for the file while it is being performed, so the answer is prepared before
    // it.
    ui.answerFile (tmp.file ("bank.syx"));
    perform (CommandIds::browserOpenBankFile);
    ASSERT_FALSE (ui.getCalls().empty());
    EXPECT_EQ (ui.getCalls().back().kind, "open");
    EXPECT_EQ (ui.getCalls().back().title, "Import Preset");
    ASSERT_TRUE (chooser.isVisible());
    // Here the scan starts with the file already chosen; no browse() is needed as it is for a
    // folder.
    ASSERT_TRUE (runBrowserLoopUntil ([&] { return !chooser.isScanning(); }));
    chooser.closeDialog (false);
    ASSERT_TRUE (runBrowserLoopUntil ([&] { return entryNames().size() == 2; }));
    // Both presets come from one file, so their order is that of the bank and is compared without
    // sorting.
    EXPECT_EQ (entryNames(), juce::StringArray ({"Bank A", "Bank B"}));
}

TEST_F (ManagerBrowserTest, ClosingTheManagerClosesAnOpenScanDialogAsCancelledAndEmptiesTheSearch)
{
    open();
    addEntries ({"Clean", "Lead"});
    panel().getSearchField()->setValueText ("Lead");
    // The search leaves one row of two, so the two rows at the end show that closing removed the
    // search and kept the entries.
    panel().refreshList ("Lead");
    perform (CommandIds::browserOpenFolder);
    ASSERT_TRUE (chooser.isVisible());

    ASSERT_TRUE (window->closeManager());
    EXPECT_FALSE (chooser.isVisible());
    EXPECT_EQ (chooser.getResult(), BrowserChooserDlg::resultCancelled);
    EXPECT_TRUE (panel().getSearchText().isEmpty());
    EXPECT_EQ (list().getNumCells(), 2);
}

//==============================================================================
TEST_F (ManagerBrowserTest, F3MovesTheTextEntryToTheWindowsSearchAndShiftF3ToTheBrowsers)
{
    open();
    auto& own = *window->getSearchEntry();
    auto& browsers = *panel().getSearchField();

    // True means that the window used the key up. Each press must also close the other field's
    // editor, so that typed text has one place to go.
    EXPECT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::F3Key, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (browsers.isTextEditorOpen());
    EXPECT_FALSE (own.isTextEditorOpen());

    EXPECT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::F3Key)));
    EXPECT_TRUE (own.isTextEditorOpen());
    EXPECT_FALSE (browsers.isTextEditorOpen());
    EXPECT_FALSE (window->getSearchClearButton()->isVisible());

    EXPECT_TRUE (window->keyPressed (juce::KeyPress (juce::KeyPress::F3Key, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (browsers.isTextEditorOpen());
    EXPECT_FALSE (own.isTextEditorOpen());

    // With Ctrl the key is not the window's.
    own.cancelTextEntry();
    browsers.cancelTextEntry();
    // False passes the key on to whoever else wants it. Both editors were closed just before, so
    // one opened by mistake would be noticed.
    EXPECT_FALSE (window->keyPressed (juce::KeyPress (juce::KeyPress::F3Key, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (own.isTextEditorOpen());
    EXPECT_FALSE (browsers.isTextEditorOpen());
}

//==============================================================================
TEST_F (ManagerBrowserTest, BrowserEntriesDroppedOnACellFillConsecutiveSlotsAsChanges)
{
    open();
    addEntries ({"Drop One", "Drop Two", "Drop Three"});
    // Rows 0 and 2 leave a gap on purpose: the slots filled must follow each other even though the
    // dragged rows do not.
    selectBrowserCells ({0, 2});
    auto& grid = *window->getGrid();
    // An old selection in the grid. After the drop only the filled cells may be selected, so cell
    // 6 has to lose it.
    grid.setCellSelected (6, true, true, false);

    // One dragged cell is passed, but the browser's whole selection is dropped, in row order,
    // starting at the target cell.
    grid.itemDroppedOnCell (grid.getCell (2), list().getCell (0), 3, 0);
    // The slots change through the message loop; -1 means that no slot has been changed yet.
    ASSERT_TRUE (runBrowserLoopUntil ([&] { return window->getCurrentMemory().slots.firstChangedSlot() != -1; }));

    auto& slots = window->getCurrentMemory().slots;
    EXPECT_TRUE (ui.getCalls().empty());
    for (int i = 0; i < slots.getCount(); ++i)
    {
        // Starts at a value that is neither expected result, so a slot whose flags are not written
        // fails the check.
        juce::uint32 flags = 99;
        juce::String name, number, shown;
        slots.getSlotFlags (i, flags);
        slots.getSlotName (i, name);
        auto* cell = grid.getCell (i);
        cell->getTexts (number, shown);
        // Row 0 goes to slot 2 and row 2 to slot 3, the one that had no name.
        const bool filled = i == 2 || i == 3;
        EXPECT_EQ (flags, filled ? (juce::uint32)SLOT_MODIFIED : 0u) << i;
        EXPECT_EQ (cell->isSelected(), filled) << i;
        EXPECT_EQ (cell->getItem().favorite, filled) << i << ": the dot of a change";
        if (filled)
        {
            EXPECT_EQ (name, i == 2 ? "Drop One" : "Drop Three");
            EXPECT_EQ (shown, name);
            EXPECT_TRUE (slots.hasSlotData (i));
        }
        else
        {
            EXPECT_EQ (shown, browserTestPresetNames[i].isEmpty() ? "<EMPTY>" : browserTestPresetNames[i]) << i;
        }
    }
    juce::MemoryBlock data;
    ASSERT_TRUE (slots.getSlotData (3, data));
    // Slot 3 must hold the third entry's block byte for byte, which shows that the data moved
    // along with the name.
    EXPECT_EQ (data, panel().getListForMode (browserModePresets)->getUnchecked (2)->data);
}

TEST_F (ManagerBrowserTest, LoadingAPresetClearsTheBrowsersCurrentMarks)
{
    open();
    addEntries ({"One", "Two"});
    // Marked by hand as the current one. Loading a preset from the grid makes another preset
    // current, so the mark in the browser would then be wrong.
    list().getCell (1)->setCurrent (true);
    window->getGrid()->setCellSelected (2, true, true, false);

    window->loadSelected();
    EXPECT_FALSE (list().getCell (1)->isCurrent());
}

TEST_F (ManagerBrowserTest, ADropThatRunsPastTheLastSlotIsRefusedAndChangesNothing)
{
    open();
    addEntries ({"Drop One", "Drop Two"});
    selectBrowserCells ({0, 1});
    auto& grid = *window->getGrid();

    // Two entries from slot 7 would need slots 7 and 8, but the last of eight slots is 7. The drop
    // is refused as a whole, so slot 7 is not filled either.
    grid.itemDroppedOnCell (grid.getCell (7), list().getCell (1), 3, 0);
    ASSERT_TRUE (runBrowserLoopUntil ([&] { return !ui.getCalls().empty(); }));
    EXPECT_EQ (ui.getCalls()[0].icon, UiServices::Icon::warning);
    EXPECT_EQ (ui.getCalls()[0].title, "Manage Presets");
    EXPECT_EQ (ui.getCalls()[0].text, "Unable to complete the drop operation.\nThe number of dragged items is greater "
                                      "than the available target items.");
    EXPECT_EQ (window->getCurrentMemory().slots.firstChangedSlot(), -1);

    // Onto the second-last slot both fit.
    ui.clear();
    grid.itemDroppedOnCell (grid.getCell (6), list().getCell (1), 3, 0);
    // From slot 6 the two entries take slots 6 and 7 and just fit.
    ASSERT_TRUE (runBrowserLoopUntil ([&] { return window->getCurrentMemory().slots.firstChangedSlot() == 6; }));
    EXPECT_TRUE (ui.getCalls().empty());
}

TEST_F (ManagerBrowserTest, CellsFromAnotherListAreNoBrowserDrop)
{
    open();
    addEntries ({"Drop One"});
    // A browser entry stays selected, so a drop that ignored where its cell came from would place
    // "Drop One" and change a slot.
    selectBrowserCells ({0});
    OrbScrollableListCtrl stranger (0, 0, 100, 100);
    ScrollableListItem item;
    item.nameText = "Elsewhere";
    stranger.setItems ({&item});
    auto& grid = *window->getGrid();

    grid.itemDroppedOnCell (grid.getCell (1), stranger.getCell (0), 3, 0);
    // Gives a wrongly accepted drop 30 ms of messages in which to show itself before the slots are
    // checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (window->getCurrentMemory().slots.firstChangedSlot(), -1);
}

TEST_F (ManagerBrowserTest, ACabinetEntryDroppedOnTheCabinetsTabBecomesACabinetImage)
{
    open (VekManageDialog::cabinetsTab);
    // Built by hand because addEntries() makes preset entries, while this tab takes cabinet
    // entries with cabinet data.
    auto& entries = *panel().getListForMode (browserModeUserCabs);
    auto* e = entries.add (new BrowserEntry());
    e->name = "Dropped Cab";
    e->id = 1;
    e->path = "/nowhere/cab.syx";
    e->kind = browserEntryUserCab;
    e->data = blockOf (cabFile7A (21, "Dropped Cab"));
    panel().refreshList ({});
    selectBrowserCells ({0});
    auto& grid = *window->getGrid();

    grid.itemDroppedOnCell (grid.getCell (1), list().getCell (0), 3, 0);
    // Waits for slot 1 itself and not for just any change, so a cabinet placed elsewhere fails
    // here.
    ASSERT_TRUE (runBrowserLoopUntil ([&] { return window->getCurrentMemory().slots.firstChangedSlot() == 1; }));
    juce::String name, number, shown;
    window->getCurrentMemory().slots.getSlotName (1, name);
    grid.getCell (1)->getTexts (number, shown);
    EXPECT_EQ (name, "Dropped Cab");
    EXPECT_EQ (shown, "Dropped Cab");
    EXPECT_FALSE (grid.getCell (1)->getItem().hasBackground) << "the colour tag of the old cabinet goes";
}

TEST_F (ManagerBrowserTest, ThePanelsOwnMenuShowsTheApplicationsDefaultKeys)
{
    open();
    addEntries ({"One", "Two"});
    selectBrowserCells ({0});
    // Called directly and not through a click, so the menu is there at once and no wait is needed.
    panel().showContextMenu();
    std::map<juce::String, juce::String> keys;
    // Collects the shortcut text of each row under the row's text; separators have neither and are
    // left out.
    for (juce::PopupMenu::MenuItemIterator it (ui.lastMenu); it.next();)
        if (!it.getItem().isSeparator)
            keys[it.getItem().text] = it.getItem().shortcutKeyDescription;
    // The expected text is built with KeyPress too, so it matches whatever name JUCE gives the
    // key.
    EXPECT_EQ (keys["Mark selected as Favorite(s)"], juce::KeyPress ('F').getTextDescription());
    EXPECT_EQ (keys["Unmark selected as Favorite(s)"], juce::KeyPress ('U').getTextDescription());
    EXPECT_EQ (keys["Toggle Mark/Unmark Favorites"], juce::KeyPress (juce::KeyPress::spaceKey).getTextDescription());
    EXPECT_EQ (keys["Clear Selected"], "");
    // Looking up a missing text in a map adds it, so the count covers the four texts asked for
    // above and one further row.
    EXPECT_EQ (keys.size(), 5u);
}
