/*
 * Turns a skin widget's attributes into cell sizes, fonts and colours, then hands them to a list.
 * read builds a self-contained value and applyTo pushes it through the list's setters, so one look
 * can serve several lists.
 */
#include "CellListSkin.h"

#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/celllist/OrbScrollableListCtrl.h"

CellListSkin CellListSkin::read (const SkinManager& skin, const juce::XmlElement& w, float defaultFontSize,
                                 float largestFontSize)
{
    CellListSkin look;
    // The spacer widens the pitch: a cellWidth of 120 and a columnWidthSpacer of 4 give 124.
    look.cellWidth = readSkinInt (w, "cellWidth") + readSkinInt (w, "columnWidthSpacer");
    look.cellHeight = readSkinInt (w, "cellHeight");
    look.numbersSize = juce::jlimit (0.1f, largestFontSize, readSkinFloat (w, "numbersFontSize", defaultFontSize));
    look.namesSize = juce::jlimit (0.1f, largestFontSize, readSkinFloat (w, "namesFontSize", defaultFontSize));
    const auto font = [&] (const char* attribute, float size)
    { return skin.getFont (w.getStringAttribute (attribute), size); };
    // Fonts are fetched at the limited sizes, so the two sizes have to be worked out before this.
    look.numbersFont = font ("fontNumber", look.numbersSize);
    look.nameFonts[0] = font ("fontPresetName", look.namesSize);
    look.nameFonts[1] = font ("fontBold", look.namesSize);
    look.nameFonts[2] = font ("fontItalic", look.namesSize);
    look.nameFonts[3] = font ("fontItalicBold", look.namesSize);
    look.numbersColour = parseSkinColour (w.getStringAttribute ("numbersColor"));
    look.namesColour = parseSkinColour (w.getStringAttribute ("namesColor"));
    look.mouseOverColour = parseSkinColour (w.getStringAttribute ("mouseOverColor"));
    look.selectionColour = parseSkinColour (w.getStringAttribute ("selectionColor"));
    look.overlapColour = parseSkinColour (w.getStringAttribute ("overlappingColor"));
    return look;
}

void CellListSkin::applyTo (OrbScrollableListCtrl& list, juce::uint32 selectedNamesColour) const
{
    // The list only stores the cell size until its next setItems, and it copies the fonts, so this
    // object may go away afterwards.
    list.setCellSize (cellWidth, cellHeight);
    list.setNumbersFont (&numbersFont, numbersSize, numbersColour);
    list.setNameFonts (&nameFonts[0], &nameFonts[1], &nameFonts[2], &nameFonts[3], namesSize, namesColour,
                       selectedNamesColour);
    list.setCellColours (mouseOverColour, selectionColour, overlapColour);
}
