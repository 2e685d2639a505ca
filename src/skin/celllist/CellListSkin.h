#pragma once

#include <juce_graphics/juce_graphics.h>

class OrbScrollableListCtrl;
class SkinManager;

/** How a cell list looks, as its skin widget says: the cells' pitch (the column spacer is part
    of it), the fonts, sizes and colours of the numbers and the names, and the colours of a
    hovered, a selected and an overlapped cell. The picker, the manager's grid and the browser
    read it alike. */
struct CellListSkin
{
    /** Reads the widget; font sizes missing from it are `defaultFontSize`, and every size is
        held between 0.1 and `largestFontSize`. */
    static CellListSkin read (const SkinManager& skin, const juce::XmlElement& w, float defaultFontSize,
                              float largestFontSize = 10000.0f);

    /** Gives the list its cell size, fonts and colours; names of selected cells are drawn in
        `selectedNamesColour` (0: as the others). */
    void applyTo (OrbScrollableListCtrl& list, juce::uint32 selectedNamesColour = 0) const;

    int cellWidth = 0, cellHeight = 0;
    float numbersSize = 0.0f, namesSize = 0.0f;
    juce::Font numbersFont;
    juce::Font nameFonts[4]; // regular, bold, italic, italic bold
    juce::uint32 numbersColour = 0, namesColour = 0;
    juce::uint32 mouseOverColour = 0, selectionColour = 0, overlapColour = 0;
};
