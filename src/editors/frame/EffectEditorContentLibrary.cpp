// The effect editor frame's block library list: the entries of the shown block's type, the
// colour that tells whether the block still matches its entry, and choosing an entry.
#include "EffectEditorContent.h"

#include "editors/library/BlockLibraryWorkflows.h"

#include "controls/buttons/RectTextButton.h"
#include "controls/dropdowns/ZQ3DropDownCtrl.h"
#include "data/BlockLibraryManager.h"
#include "model/catalogues/BlockCatalogue.h"
#include "model/catalogues/EffectCatalogue.h"
#include "model/catalogues/ZQ3ImageDepot.h"

namespace
{
// The shunt range counts both its end ids. The type is looked up before any id is tested, so
// effectTypeForBlock is asked about ID_NULL as well.
bool hidesLibrary (juce::uint16 id) noexcept
{
    const auto type = effectTypeForBlock (id);
    return id == ID_NULL || id == ID_GLOBAL || type == EffectType::footController || type == EffectType::presetTk ||
           id == ID_PATCHCTRL || (id >= firstShuntBlockId && id <= lastShuntBlockId);
}
} // namespace

void EffectEditorContent::setLibraryVisible (juce::uint16 forBlockId)
{
    const bool visible = !hidesLibrary (forBlockId);
    if (libraryDropDown != nullptr)
        libraryDropDown->setVisible (visible);
    if (libraryArrow != nullptr)
        libraryArrow->setVisible (visible);
}

// Works in a fixed order: entries first, then the selection among them, then the colour, which
// refreshLibraryColour derives from the selection just made. Without a library, or with shown
// block 0, the list is emptied and nothing is selected.
void EffectEditorContent::refreshLibraryList()
{
    if (libraryDropDown == nullptr)
        return;

    auto* library = parts.blockLibrary;
    juce::int32 assigned = -1;
    juce::Array<ValueLabel> items;

    if (library != nullptr && shownBlockId != 0)
    {
        const auto id = static_cast<juce::int16> (shownBlockId);
        // An assignment found under channel -1 wins; the current channel is asked only when that
        // lookup gives -1.
        assigned = library->getAssignedBlockId (id, -1);
        if (assigned == -1)
            assigned = library->getAssignedBlockId (id, currentChannel);

        juce::Array<juce::Uuid> uuids;
        library->getBlockUuidsForEffectType (effectType, uuids);
        auto* depot = &context.imageDepot;

        for (const auto& uuid : uuids)
        {
            const auto block = library->findBlockByUuid (uuid);
            if (block == nullptr)
                continue;

            ValueLabel item;
            item.value = static_cast<juce::int16> (block->libraryId);
            item.label = block->name + (block->readOnly ? " (Factory)" : "");
            if (depot != nullptr)
                item.data = block->channelOnly ? depot->menuChannelIcon.get() : depot->menuBlockIcon.get();
            items.add (item);
        }
    }

    libraryDropDown->setValueLabelList (items);
    host.lendPicker (*libraryDropDown);

    // Both -1 and 0 count as no assignment. Clearing the text matters, since hasLibrarySelection
    // judges by the text and not by the value.
    if (assigned > 0)
        libraryDropDown->setValue (static_cast<juce::int16> (assigned));
    else
        libraryDropDown->setDisplayText ({});

    refreshLibraryColour();
}

void EffectEditorContent::refreshLibraryColour()
{
    if (libraryDropDown == nullptr)
        return;

    bool matches = false;
    // The value is read only while text is shown, because refreshLibraryList clears the text
    // without setting a value. Otherwise matches stays false and the box takes the change colour.
    if (parts.blockLibrary != nullptr && hasLibrarySelection())
        matches = parts.blockLibrary->isAssignmentMatched (static_cast<juce::uint16> (libraryDropDown->getValue()));

    // Repaints its box only when the colour changes.
    libraryDropDown->setTextColour (matches ? libraryMatchColour : libraryChangeColour);
}

void EffectEditorContent::markLibraryEntryChanged()
{
    if (libraryDropDown == nullptr || parts.blockLibrary == nullptr || !hasLibrarySelection())
        return;
    parts.blockLibrary->clearAssignmentMatched (static_cast<juce::uint16> (libraryDropDown->getValue()));
}

void EffectEditorContent::chooseLibraryEntry()
{
    if (libraryDropDown == nullptr)
        return;

    const auto value = libraryDropDown->getPendingValue();
    // An arrow key on an empty list steps to no entry: nothing to insert.
    juce::Array<juce::int16> entries;
    libraryDropDown->getValueLabelValues (entries);
    if (!entries.contains (value))
        return;
    // The selection is committed before the host is called, so code run by the insert already
    // finds the new entry selected.
    libraryDropDown->setValue (value);
    // The cast undoes the narrowing made when the list was filled: id 40000 is held as -25536 and
    // becomes 40000 again.
    host.invokeLibraryInsert (static_cast<juce::uint16> (value));
}

bool EffectEditorContent::hasLibrarySelection() const
{
    return libraryDropDown != nullptr && libraryDropDown->getDisplayedText().isNotEmpty();
}

// Answers false also when nothing is selected or the library has no block for the id, so false
// alone does not mean that a writable entry is selected.
bool EffectEditorContent::isLibraryEntryReadOnly() const
{
    if (libraryDropDown == nullptr || parts.blockLibrary == nullptr || !hasLibrarySelection())
        return false;
    const auto block = parts.blockLibrary->findBlockById (static_cast<juce::uint16> (libraryDropDown->getValue()));
    return block != nullptr && block->readOnly;
}

// The save dialog's answers belong to the library workflows, which set themselves as the
// dialog's listener; one that reaches the frame is handed on.
void EffectEditorContent::saveRequested()
{
    if (auto* workflows = getLibraryWorkflows())
        workflows->saveRequested();
}

void EffectEditorContent::cancelRequested()
{
    // Reset first and unconditionally, so a pending save is dropped even when there is no library
    // and therefore no workflows to tell.
    pendingSaveBlock = 0;
    pendingSaveMode = 0;
    if (auto* workflows = getLibraryWorkflows())
        workflows->cancelRequested();
}
