#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The preset list window's content as the command target fills it, kept apart from the
    window so it can be checked on its own: the modes, the items with their bands, colours
    and edited mark, and the text of the preset name list. */
namespace PresetListItems
{
/** What the command target uses the window for. */
enum Mode
{
    modeUnused = 0,
    modeDisplay = 1,
    modeDisplayAwaitingNames = 2,
    modeSaveCopy = 3,
    modeSaveCopyAwaitingNames = 4,
    modeBankFile = 5
};

inline const juce::Colour itemBackground{0xFF292929};
inline const juce::Colour editedText{0xFFFF0000};
inline const juce::Colour emptySlotText{0xFF666666};

struct Item
{
    juce::String label;
    juce::String name; // trimmed
    int index = 0;
    /** Each group of four items (one location letter) lies on one band. */
    bool band = false;
    juce::Colour background = itemBackground;
    bool hasTextColour = false;
    juce::Colour textColour;
    bool editedMark = false;
};

/** Where the mode goes when the list is asked for. Incomplete names turn 1 into 2 and 3
    into 4 and ask for a name refresh (`refresh` set, the list not shown yet); complete
    names, or a mode already waiting, turn 2 into 1 and 4 into 3 and show the list. */
int advanceMode (int mode, bool namesComplete, bool& refresh) noexcept;

/** The band flag of item `index`: it toggles before items 0, 4, 8 ... */
bool isBandItem (int index) noexcept;

/** One item per preset name, labelled " A1 " etc.; the current preset is red and marked
    while it is edited; otherwise an "<EMPTY>" slot is grey. */
std::vector<Item> makePresetItems (const juce::StringArray& names, int currentPreset, bool currentEdited);

/** One item per name of a bank file's parsed presets, with the export's labels. */
std::vector<Item> makeBankItems (const juce::StringArray& names, const juce::Array<int>& indices);

/** The preset name list: per preset its label ("A1  "), a tab, the trimmed name and a line feed. */
juce::String makePresetNameList (const juce::StringArray& names);
} // namespace PresetListItems
