#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** One row of a static menu table. Tables are constant arrays that end with a row whose
    id is menuTableEndId; the text fields are NUL-terminated 8-bit texts. */
struct MenuItemDefinition
{
    juce::int32 commandId;
    char shortName[64];
    char description[256];
    char category[64];
    juce::uint8 enabled;
    juce::uint8 ticked;
};

/** Sentinel command ids; real command ids lie far below them. */
constexpr juce::int32 menuSeparatorId = 0x7FFFFFFF;
constexpr juce::int32 menuTableEndId = 0x7FFFFFFE;
constexpr juce::int32 menuSubmenuStartId = 0x7FFFFFFD;
constexpr juce::int32 menuSubmenuEndId = 0x7FFFFFFC;

/** True for the four sentinel ids. */
bool isMenuSentinelId (juce::int32 commandId) noexcept;

/** One row of a command's default key table; a command id of 0 ends the table. Modifiers:
    1 shift, 2 ctrl (the command key), 4 alt, added together. */
struct DefaultKeyDefinition
{
    juce::int32 commandId;
    juce::int32 keyCode;
    juce::int32 modifiers;
};

/** Appends the table's items to `menu`, opening and closing submenus at the sentinel
    rows. With a command manager every command row becomes a command item (the command's
    own state decides enabled and ticked); without one, a plain item from the row's flags.
    Reads no row after the end row; submenus still open there are attached in place. */
void buildPopupMenu (juce::PopupMenu& menu, const MenuItemDefinition* table,
                     juce::ApplicationCommandManager* commandManager);

/** Takes the command manager off every command item of the menu and its submenus, keeping
    the item's text, key, enabled and ticked state: choosing one then only returns its id, and
    the caller runs the command once it has checked that what the menu opened on still holds
    (the framework would run it later, on whatever is current by then). */
void detachCommandItems (juce::PopupMenu& menu);

/** A new menu filled by buildPopupMenu; null for a null table. */
std::unique_ptr<juce::PopupMenu> createPopupMenuFromTable (const MenuItemDefinition* table,
                                                           juce::ApplicationCommandManager* commandManager);

/** The texts of the first row before the end row with that id; false (outputs untouched)
    when there is none. */
bool getMenuItemTexts (const MenuItemDefinition* table, juce::int32 commandId, juce::String& shortName,
                       juce::String& description, juce::String& category);

/** Adds every non-sentinel id before the end row, each once, in table order. */
bool collectMenuCommandIds (const MenuItemDefinition* table, juce::Array<int>* ids);
bool collectMenuCommandIds (const MenuItemDefinition* table, juce::Array<int>& ids);

/** The first row's key for the command, without a text character. */
bool findDefaultKeyPress (const DefaultKeyDefinition* keys, juce::int32 commandId, juce::KeyPress& keyPress);

/** A result id that carries an index: the command in the lower 16 bits, the index in the
    upper 16 bits. */
int makeMenuCommandId (int command, int index) noexcept;
void splitMenuCommandId (int id, juce::uint16& command, juce::uint16& index) noexcept;

/** The text of one of the row's fixed-size fields, read no further than the field. */
template <size_t size>
juce::String menuRowText (const char (&field)[size])
{
    size_t length = 0;
    while (length < size && field[length] != 0)
        ++length;
    return juce::String::fromUTF8 (field, static_cast<int> (length));
}

/** Builds the table's menu and shows it through UiServices at `target`; the chosen item
    id, 0 when dismissed or for a null table. */
int showPopupMenuFromTable (const MenuItemDefinition* table, juce::ApplicationCommandManager* commandManager,
                            juce::Component* target);
