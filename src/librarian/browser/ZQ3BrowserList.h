#pragma once

#include "librarian/browser/BrowserListComponent.h"
#include "skin/widgets/FieldBoxProps.h"

/** The device's browser list, the one the manager builds: its own search box, clear button
    and empty-list text from the "BrowserList" section, its own painting, a shorter entry
    menu without "Audition" (its shortcuts handed in from the application's key table), and
    no audition on activation. */
class ZQ3BrowserList : public BrowserListComponent
{
public:
    struct MenuShortcut
    {
        int commandId;
        juce::KeyPress key;
    };

    ZQ3BrowserList (const LocalisedTextStore* texts, GlobalConfiguration* settings, const SkinManager* skin);

    /** The base's widgets again, then the device's three. */
    void loadSkin (const SkinManager* skinToUse);

    /** The keys the menu shows beside its items. */
    void setMenuShortcuts (const juce::Array<MenuShortcut>& shortcuts) { menuShortcuts = shortcuts; }

    const FieldBoxProps& getSearchFieldBox() const noexcept { return searchFieldBox; }

    void activateCurrentEntry() override {}
    void showContextMenu() override;
    void paint (juce::Graphics& g) override;

private:
    juce::String shortcutText (int commandId) const;

    FieldBoxProps searchFieldBox;
    juce::Array<MenuShortcut> menuShortcuts;
};
