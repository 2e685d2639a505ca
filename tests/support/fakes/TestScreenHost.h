/*
 * Plays the main screen for a panel under test. Queries read public fields set beforehand, while
 * requests append their arguments to lists or raise counters that are read afterwards. The two
 * halves are mostly separate: selecting a grid column records it but leaves the reported selection
 * alone, so a test that needs the effect changes the fields itself. Hiding the quick build and
 * scene panels does clear the flags that the visibility queries read. Callbacks for help and the
 * modifier dialog let a test step in without deriving.
 */
#pragma once

// The main screen as panels see it in tests: every question answered from a field the test
// sets, every request recorded. Tests that need more (a real modifier dialog, a help
// callback) derive and override.

#include "editors/ScreenHost.h"
#include "model/definitions/PickerUser.h"

#include <functional>
#include <map>

// Pointers kept in the fields are borrowed, so the broadcaster, picker, menu tables and palette
// listener must outlive their use here. Lists and counters build up over the life of the object; a
// test that wants a fresh start clears them itself.
class TestScreenHost : public ScreenHost
{
public:
    bool isModalPanelShowing() const override { return modal; }
    bool isSceneManagerVisible() const override { return sceneManager; }
    bool isQuickBuildVisible() const override { return quickBuild; }
    bool isQuickBuildActive() const override { return quickBuildActive; }
    // Not counted, unlike hideQuickBuildAndScenePanels(), and `quickBuildActive` stays as the test
    // set it.
    void hideQuickBuild() override { quickBuild = false; }
    bool hideQuickBuildAndScenePanels() override
    {
        // Counted even when nothing is open. The old state is read before the flags are cleared
        // because it is the answer: with just `quickBuild` set, a first call returns true and a
        // second false, leaving `panelHides` at 2.
        ++panelHides;
        const bool wasOpen = quickBuild || sceneManager;
        quickBuild = sceneManager = false;
        return wasOpen;
    }
    bool isExpertEditorVisible() const override { return expertVisible; }
    void reselectGridBlock() override { ++gridReselects; }

    juce::ChangeBroadcaster* getWindowBroadcaster() override { return broadcaster; }
    int getWindowNotificationCode() const override { return code; }
    bool isCommunicationPaused() const override { return paused; }

    bool invokeCommand (int commandId) override
    {
        commands.add (commandId);
        return true;
    }
    bool invokeCommandIfEnabled (int commandId) override
    {
        // Kept apart from `commands` so a test can tell which of the two entry points was used. No
        // enabled state is looked up; the answer is true for any id.
        buttonCommands.add (commandId);
        return true;
    }
    juce::String getCommandTooltip (int commandId) override
    {
        // An unknown id gives an empty tooltip; find() leaves the map as it was, where operator[]
        // would add an entry.
        const auto found = tooltips.find (commandId);
        return found != tooltips.end() ? found->second : juce::String();
    }
    bool openFile (const juce::String& path, bool rememberFolder) override
    {
        // Path and flag share one string: "a.txt" is recorded as "a.txt remember" with the flag
        // set and as "a.txt" without it.
        opened.add (path + (rememberFolder ? " remember" : ""));
        return true;
    }
    void rebuildMenus() override { ++menuRebuilds; }
    const MenuItemDefinition* getMenuTable (Menu menu) const override
    {
        const auto found = menus.find (menu);
        return found != menus.end() ? found->second : nullptr;
    }

    bool invokeEditBlock (int blockId) override
    {
        editedBlocks.add (blockId);
        return true;
    }
    bool showBlockInEditor (int blockId) override
    {
        shownBlocks.add (blockId);
        return true;
    }
    void invokeInsertBlock (int blockType) override { insertedBlocks.add (blockType); }
    void invokeLibraryInsert (int entry) override { libraryInserts.add (entry); }
    // Callers get null here, and the insert menu below is left without added items.
    std::unique_ptr<juce::PopupMenu> createLibraryMenu (int) override { return nullptr; }
    void addInsertMenuItems (juce::PopupMenu&, int) override {}

    void showBubbleMessage (const juce::String& text, int ms) override
    {
        // Text and duration go into parallel lists, so entry i of `bubbles` belongs to entry i of
        // `bubbleTimes`.
        bubbles.add (text);
        bubbleTimes.add (ms);
    }
    void showHelpTexts (const FieldBoxProps& box, const juce::Array<HelpText>& texts) override
    {
        if (onHelp)
            onHelp (box, texts);
    }
    void lendPicker (PickerUser& user) override
    {
        // The user is handed the result of the virtual pickerToLend() even when that is null, as
        // it is by default.
        ++pickerLoans;
        user.setPicker (pickerToLend());
    }
    /** The picker lent; hosts that own one return theirs. */
    virtual PickerWindow* pickerToLend() { return picker; }
    bool showModifierDialog (int modelId, int blockId, int parameterId, const juce::String& title) override
    {
        // Without a callback the answer is false and the call leaves no trace, so a test that
        // checks the arguments must set `onModifier`.
        if (onModifier)
            return onModifier (modelId, blockId, parameterId, title);
        return false;
    }
    bool showSequencerDialog (const juce::String& variantName, const juce::String& pageName, ParameterEditor&) override
    {
        sequencerShows.add (variantName + "/" + pageName);
        return false;
    }
    bool setExpertEditorBlock (int blockId, bool requestValues) override
    {
        // Block 5 is stored as -5 when its values are requested and as 5 when they are not.
        expertBlocks.add (requestValues ? -blockId : blockId);
        return hasExpertEditor;
    }
    bool requestExpertPageValues() override
    {
        // Counted with or without an expert editor; `hasExpertEditor` decides just the answer.
        ++expertPageRequests;
        return hasExpertEditor;
    }
    bool stepExpertPage (bool forward) override
    {
        expertSteps.add (forward);
        return hasExpertEditor;
    }
    void showAmpChannelColorPalette (int channel, int colourIndex, juce::Point<int> topLeft,
                                     AmpChannelColorPalette::Listener* listener) override
    {
        paletteShown = true;
        paletteChannel = channel;
        paletteIndex = colourIndex;
        paletteAt = topLeft;
        paletteListener = listener;
    }
    void hideAmpChannelColorPalette() override
    {
        // Channel, index, position and listener keep their last values, so a test can still check
        // them after the palette is hidden.
        paletteShown = false;
        ++paletteHides;
    }

    void updateLibraryControls (int blockId) override { libraryUpdates.add (blockId); }
    void markLibraryEntryChanged() override { ++libraryChanges; }

    bool isMixRoutingShown() const override { return mixShown; }
    int getMixRoutingPage() const override { return mixPage; }
    int getEditorBlockId() const override { return editorBlock; }
    int getEditorPageIndex() const override { return editorPage; }
    bool hasGrid() const override { return grid; }
    bool getSelectedGridColumn (int& column) const override
    {
        // Written even when the answer is false, so the caller's variable changes without a
        // selection too.
        column = gridColumn;
        return gridSelected;
    }
    void clearGridSelection() override { ++gridClears; }
    void selectGridColumn (int column) override { selectedColumns.add (column); }
    void setGridExpertMode (bool expert) override { gridExpertModes.add (expert); }

    // What the test sets.
    bool modal = false, sceneManager = false, quickBuild = false, quickBuildActive = false, expertVisible = false;
    bool paused = false, mixShown = false, grid = false, gridSelected = false;
    int code = 0, mixPage = -1, editorBlock = 0, editorPage = 0, gridColumn = 0;
    juce::ChangeBroadcaster* broadcaster = nullptr;
    PickerWindow* picker = nullptr;
    bool hasExpertEditor = false;
    std::map<Menu, const MenuItemDefinition*> menus;
    std::map<int, juce::String> tooltips;
    std::function<void (const FieldBoxProps&, const juce::Array<HelpText>&)> onHelp;
    std::function<bool (int, int, int, const juce::String&)> onModifier;

    // What the panels asked for.
    juce::Array<int> commands, buttonCommands, editedBlocks, shownBlocks, insertedBlocks, libraryInserts;
    juce::Array<int> libraryUpdates, selectedColumns;
    juce::Array<bool> gridExpertModes;
    juce::StringArray opened, bubbles;
    juce::Array<int> bubbleTimes;
    int menuRebuilds = 0, panelHides = 0, gridReselects = 0, gridClears = 0, libraryChanges = 0;
    int pickerLoans = 0, expertPageRequests = 0;
    juce::StringArray sequencerShows;
    juce::Array<int> expertBlocks; // negative: the block's values were asked for
    juce::Array<bool> expertSteps;
    bool paletteShown = false;
    // The -1 start values tell "no palette asked for yet" from a recorded channel or index of 0.
    int paletteChannel = -1, paletteIndex = -1, paletteHides = 0;
    juce::Point<int> paletteAt;
    AmpChannelColorPalette::Listener* paletteListener = nullptr;
};
