// The command target's preset list window: the device's presets shown in the main content's
// picker, to change to one or to choose where "Save a Copy..." goes.

#include "ZQ3CommandTarget.h"
#include "controls/buttons/RectTextButton.h"
#include "controls/buttons/ZQ3RectTextBtn.h"
#include "controls/picker/PickerWindow.h"
#include "data/presets/PresetTranslator.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"

namespace
{
constexpr int textBankImportTitle = 17;

ScrollableListItem toListItem (const PresetListItems::Item& item)
{
    // The number and name columns share one colour and one has-colour flag, so an item is either
    // tinted in both or in neither.
    ScrollableListItem out;
    out.id = item.index;
    out.numberText = item.label;
    out.numberJustification = juce::Justification::centred;
    out.nameText = item.name;
    out.nameJustification = juce::Justification::centredLeft;
    // Each letter's four presets lie on one band; colour tags, when shown, cover it.
    out.banded = item.band;
    out.bandColour = item.background.getARGB();
    out.hasNumberColour = out.hasNameColour = item.hasTextColour;
    out.numberColour = out.nameColour = item.textColour.getARGB();
    // The edited current preset reads in italics besides its colour.
    out.italic = item.editedMark;
    return out;
}
} // namespace

PickerWindow* ZQ3CommandTarget::getPicker() const { return panels != nullptr ? panels->getPicker() : nullptr; }

void ZQ3CommandTarget::displayPresetList (int mode, bool focusSearch)
{
    // The request is kept in members because showPresetList may have to return without showing
    // anything while names are read. A later call then finds the same mode and focus wish.
    presetListMode = mode;
    presetListFocusSearch = focusSearch;
    showPresetList();
}

void ZQ3CommandTarget::showPresetList()
{
    if (panels != nullptr && panels->isModalPanelVisible())
        panels->closeModalPanels();

    auto* dm = getSources().deviceManager;
    juce::StringArray names;
    PresetState state;
    // The state counts as valid only if a device manager exists and the read succeeds. Everything
    // below that uses the preset number or edited flag depends on this.
    const bool stateValid = dm != nullptr && dm->getPresetState (state);
    if (dm != nullptr)
        dm->getPresetNames (names, true);

    bool refresh = false;
    // The names are complete only when there is exactly one for each device preset. advanceMode
    // gets that answer with the present mode, returns the mode to go on with and says through
    // refresh whether names must be read first.
    presetListMode = PresetListItems::advanceMode (presetListMode, names.size() == getNumDevicePresets(), refresh);
    if (refresh)
    {
        // A names job already running is left to finish instead of being asked for twice.
        if (dm != nullptr && dm->isConnected() && !dm->getJob (DeviceJob::refreshPresetNames).isRunning())
            dm->refreshPresetNames();
        // This return skips the resets at the end, so the pin and the search text survive until
        // the list is really shown.
        return;
    }

    // With no valid state, -1 is used as the current preset.
    const int current = stateValid ? state.getPresetNumber() : -1;
    presetListItems = PresetListItems::makePresetItems (names, current, stateValid && state.getEdited() != 0);
    // What the list was built from is remembered, so polledStateChanged can tell a real change
    // from a repeated poll.
    presetListShownCurrent = current;
    presetListShownEdited = stateValid && state.getEdited() != 0;

    if (auto* picker = getPicker())
    {
        std::vector<ScrollableListItem> items;
        items.reserve (presetListItems.size());
        for (const auto& item : presetListItems)
            items.push_back (toListItem (item));

        picker->setPinned (presetListKeepOpen);
        picker->setListLayout (2, 24);
        picker->showList (this, items, {}, current, presetListSearchText);
        // Opening gives the list the focus; the search field takes it afterwards.
        if (presetListFocusSearch && picker->getSearchField() != nullptr)
            picker->focusSearch();

        // Save mode hides the manage button and sets its own title. In that mode a choice is a
        // destination slot, not a preset to change to.
        const bool saveCopy = presetListMode == PresetListItems::modeSaveCopy;
        // The clicked preset is marked current only once the change goes ahead: the discard
        // question may still keep the edited one.
        picker->setChoiceMarksCurrent (presetListMode != PresetListItems::modeDisplay);
        picker->setManageVisible (!saveCopy);
        picker->setSaveMode (saveCopy);
        if (saveCopy)
            picker->setTitle (true, "Save a Copy To");

        const auto* settings = getSources().settings;
        picker->setSortOptions (true, settings != nullptr && settings->presetPickerSort);
        picker->setFilterMode (true, 0);
    }

    // Both values serve one showing only. A caller that wants the pin or the search text kept must
    // set them again before calling showPresetList.
    presetListKeepOpen = false;
    presetListSearchText.clear();
}

void ZQ3CommandTarget::showBankImportList()
{
    // Only the dumps that parse are offered; each item keeps its dump's index.
    juce::StringArray names;
    // names and indices grow together, one entry for each dump that parses. If dumps 0 and 2 of
    // three parse, indices holds 0 and 2, which presetListResult can use directly on
    // loadedPresets.
    juce::Array<int> indices;
    if (auto* translator = getSources().presetTranslator)
        for (size_t i = 0; i < loadedPresets.size(); ++i)
            if (translator->parsePresetDump (loadedPresets[i], loadedPresetsModel))
            {
                names.add (translator->getPresetName());
                indices.add (static_cast<int> (i));
            }
    presetListItems = PresetListItems::makeBankItems (names, indices);

    auto* picker = getPicker();
    if (picker == nullptr)
        return;
    if (panels != nullptr && panels->isModalPanelVisible())
        panels->closeModalPanels();

    std::vector<ScrollableListItem> items;
    for (const auto& item : presetListItems)
        items.push_back (toListItem (item));
    // The mode is what makes presetListResult treat a choice as an index into the loaded dumps
    // instead of a device preset number.
    presetListMode = PresetListItems::modeBankFile;
    picker->setListLayout (0, 1);
    // The first offered dump starts as the current one, or -1 when none parsed. The list is still
    // shown in that case, but empty.
    picker->showList (this, items, {}, items.empty() ? -1 : items.front().id, {});
    picker->setManageVisible (false);
    picker->setSaveMode (false);
    picker->setRefreshVisible (false);
    picker->setTitle (true, getText (textBankImportTitle));
}

void ZQ3CommandTarget::polledStateChanged (bool presetState, bool)
{
    // The device may change its preset behind the list (its front panel, the manager's save
    // ending on the last slot it wrote): the open list marks what the device is on.
    auto* picker = getPicker();
    auto* dm = getSources().deviceManager;
    if (!presetState || presetListMode != PresetListItems::modeDisplay || picker == nullptr || dm == nullptr ||
        !picker->isVisible())
        return;
    // A rebuild needs a difference in the number or in the edited flag. If the list shows preset
    // 12 unedited and the device reports 12 edited, it is rebuilt; the same report again changes
    // nothing.
    PresetState state;
    if (!dm->getPresetState (state) ||
        (state.getPresetNumber() == presetListShownCurrent && (state.getEdited() != 0) == presetListShownEdited))
        return;
    // showPresetList consumes and then clears these two, so they are taken from the open picker
    // first. Otherwise a poll would unpin the list and drop the typed search.
    presetListKeepOpen = picker->isPinned();
    presetListSearchText = picker->getSearchText();
    showPresetList();
}

void ZQ3CommandTarget::closePresetList (bool forgetBankFile)
{
    // The mode returns to unused even if there is no picker. The loaded dumps go only on request,
    // so closing after a device preset change or a saved copy keeps them.
    if (auto* picker = getPicker())
        picker->closePicker();
    presetListMode = PresetListItems::modeUnused;
    if (forgetBankFile)
    {
        loadedPresets.clear();
        loadedPresetsModel = 0xFE;
    }
}

void ZQ3CommandTarget::presetListResult (PickerWindow& picker)
{
    // The sort choice is stored for every result, before the result is examined, so it is kept
    // even when the user just closes the list.
    const auto sources = getSources();
    if (auto* settings = sources.settings)
        if (auto* sort = picker.getSortButton())
            settings->presetPickerSort = sort->getToggleState();

    int index = 0;
    switch (picker.getResult (index))
    {
        case PickerWindow::resultClosed:
            closePresetList (true);
            break;

        case PickerWindow::resultChosen:
            // The meaning of index depends on the mode: a slot to overwrite, a preset to change
            // to, or a position in loadedPresets.
            if (presetListMode == PresetListItems::modeSaveCopy)
            {
                // A false answer covers a cancelled question as well as a save that was not
                // accepted. The list then stays open for another choice.
                if (confirmSavePreset (index))
                {
                    closePresetList (false);
                    invokeCommand (CommandIds::refreshPresetNames);
                }
            }
            else if (presetListMode == PresetListItems::modeDisplay)
            {
                auto* dm = sources.deviceManager;
                // This is read before changePreset, which refuses while the same job runs. It
                // separates a refusal by a busy job from one by the user, since both return false.
                const bool changing = dm != nullptr && dm->getJob (DeviceJob::changePreset).isRunning();
                const bool changed = dm != nullptr && dm->changePreset (index, true);
                // An unpinned list closes whether or not the change went ahead; only a pinned one
                // has its marking brought up to date.
                if (!picker.isPinned())
                {
                    closePresetList (false);
                }
                else if (changed)
                {
                    picker.markCurrent (index);
                }
                else if (dm != nullptr && !changing)
                {
                    // The user kept the edit: the open list marks the device's preset again.
                    presetListKeepOpen = true;
                    presetListSearchText = picker.getSearchText();
                    showPresetList();
                }
            }
            else if (presetListMode == PresetListItems::modeBankFile)
            {
                // The index is checked against the present number of dumps before use. A pinned
                // list keeps the dumps, so several can be imported in turn, while closing the list
                // releases them.
                if (index >= 0 && index < static_cast<int> (loadedPresets.size()))
                    importPresetToEditBuffer (loadedPresets[static_cast<size_t> (index)]);
                if (!picker.isPinned())
                    closePresetList (true);
            }
            break;

        case PickerWindow::resultRefresh:
            // Nothing is redrawn here. The pin and search text are put aside for the next
            // showPresetList call, which can show the names once they are read.
            presetListKeepOpen = picker.isPinned();
            presetListSearchText = picker.getSearchText();
            if (sources.deviceManager != nullptr)
                sources.deviceManager->refreshPresetNames();
            break;

        case PickerWindow::resultManage:
            closePresetList (true);
            invokeCommand (CommandIds::managePresets);
            break;

        default:
            break;
    }
}
