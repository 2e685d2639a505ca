/*
 * Adds the device's search box, clear button, empty-list text and context menu to the common
 * browser list. loadSkin first has the base build its widgets, then goes through the skin section
 * and replaces or sets those named there. The menu takes its enabled states from the number of
 * selected cells and its key texts from menuShortcuts, so the shortcuts must be set before the
 * menu opens to appear in it.
 */
#include "librarian/browser/ZQ3BrowserList.h"

#include "controls/buttons/ORBDrawableButton.h"
#include "skin/SkinManager.h"
#include "skin/widgets/LabelProps.h"

ZQ3BrowserList::ZQ3BrowserList (const LocalisedTextStore* textStore, GlobalConfiguration* config,
                                const SkinManager* skinToUse)
    : BrowserListComponent (textStore, config, skinToUse)
{
    searchFieldBox = FieldBoxProps();
    loadSkin (skinToUse);
}

void ZQ3BrowserList::loadSkin (const SkinManager* skinToUse)
{
    skin = skinToUse;
    // The base goes first because the loop below replaces its clear button. Without a skin or a
    // matching section, the base's widgets simply remain.
    BrowserListComponent::buildFromSkin();
    const auto* section = skin != nullptr ? skin->getSection (sectionName) : nullptr;
    if (section == nullptr)
        return;

    for (auto* w : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = w->getStringAttribute ("name");
        if (name == "fieldSearch")
        {
            readFieldBoxProps (w, searchFieldBox);
        }
        else if (name == "btnSearchClear")
        {
            DrawableButtonProps props;
            readDrawableButtonProps (skin, w, props);
            std::unique_ptr<juce::Button> made (createDrawableButton (props));
            // If no button could be made, the existing one stays in use.
            if (made == nullptr)
                continue;
            // The old button leaves the child list before the assignment destroys it. The new one
            // needs this object as listener, or its clicks would not reach buttonClicked.
            if (clearButton != nullptr)
                removeChildComponent (clearButton.get());
            clearButton = std::move (made);
            clearButton->addListener (this);
            addAndMakeVisible (*clearButton);
        }
        else if (name == "emptyListText")
        {
            LabelProps props;
            readLabelProps (skin, w, props);
            auto font = props.font;
            // A size of 0 or less keeps the height the font already has.
            if (props.fontSize > 0.0f)
                font = font.withHeight (props.fontSize);
            setEmptyListText (props.text, font, props.fontColour, props.justification, props.bounds);
        }
    }
}

juce::String ZQ3BrowserList::shortcutText (int commandId) const
{
    // The first valid key for the command wins; an entry with an invalid key is passed over, so a
    // later one can still match. With no match the item shows no key text.
    for (const auto& s : menuShortcuts)
        if (s.commandId == commandId && s.key.isValid())
            return s.key.getTextDescription().trim();
    return {};
}

void ZQ3BrowserList::showContextMenu()
{
    const int selected = getNumCells (true);
    juce::PopupMenu menu;
    // In other modes the menu stays empty but is still handed to runContextMenu.
    if (mode == browserModePresets || mode == browserModeUserCabs || mode == browserModeOmniraCabs)
    {
        auto add = [&] (int id, const char* itemText, bool enabled)
        {
            juce::PopupMenu::Item item (itemText);
            item.itemID = id;
            item.isEnabled = enabled;
            // This is display text only; it does not bind the key.
            item.shortcutKeyDescription = shortcutText (id);
            menu.addItem (item);
        };
        add (commandMarkFavorites, "Mark selected as Favorite(s)", selected > 0);
        add (commandUnmarkFavorites, "Unmark selected as Favorite(s)", selected > 0);
        add (commandToggleFavorites, "Toggle Mark/Unmark Favorites", selected > 0);
        menu.addSeparator();
        add (commandClearSelected, "Clear Selected", selected > 0);
        menu.addSeparator();
        // This needs exactly one selected cell, while the commands above accept one or more.
        add (commandShowInFolder, "Show in folder", selected == 1);
    }

    runContextMenu (menu);
}

void ZQ3BrowserList::paint (juce::Graphics& g)
{
    // The base's paint is not called, so its background and bar are drawn again here. The field
    // box comes last, or the bar would cover it.
    g.fillAll (backgroundColour);
    g.setColour (searchBarColour);
    g.fillRect (0, 0, getWidth(), searchBarHeight);
    paintFieldBox (g, searchFieldBox);
}
