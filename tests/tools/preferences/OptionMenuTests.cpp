// The option tables of the drop-down settings and the menu that shows them: rows up to the
// end row, the chosen row's text as the caption, nothing without settings or button.

#include "controls/buttons/ORBDrawableButton.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "support/fakes/ScriptedUiServices.h"
#include "tools/preferences/OptionItem.h"
#include "tools/preferences/PrefsCabImport.h"
#include "tools/preferences/PrefsGeneralContent.h"

#include <gtest/gtest.h>

namespace
{
// Reads the top level of the menu only and checks along the way that each row is enabled and
// unticked. Ids are appended to the array, which is not cleared first.
juce::StringArray menuTexts (const juce::PopupMenu& menu, juce::Array<int>* ids = nullptr)
{
    juce::StringArray texts;
    juce::PopupMenu::MenuItemIterator it (menu);
    while (it.next())
    {
        texts.add (it.getItem().text);
        if (ids != nullptr)
            ids->add (it.getItem().itemID);
        EXPECT_TRUE (it.getItem().isEnabled);
        EXPECT_FALSE (it.getItem().isTicked);
    }
    return texts;
}

// The ids differ from the row positions, so returning a position instead of an id would show up.
// The row after the -1 end row must never be listed or found.
const OptionItem shortTable[] = {{4, "Four"}, {9, "Nine"}, {-1, nullptr}, {5, "Beyond the end"}};
} // namespace

TEST (OptionMenu, ListsTheRowsUpToTheEndAndCaptionsTheChoice)
{
    ScriptedUiServices ui;
    ZQ3GlobalConfiguration settings ("ZQ3", "ZQ3", "colours.dat");
    ORBDrawableButton button ("btn", juce::DrawableButton::ImageRaw);
    // The caption is the name held by ORBEffectParam, not the component name, so the call names
    // the base class.
    button.ORBEffectParam::setName ("Four");

    // One answer is scripted for two menus. The second call finds none left and counts as
    // dismissed.
    ui.answerMenu (9);
    EXPECT_EQ (showOptionMenu (&button, shortTable, &settings), 9);
    juce::Array<int> ids;
    EXPECT_EQ (menuTexts (ui.lastMenu, &ids), juce::StringArray ({"Four", "Nine"}));
    EXPECT_EQ (ids, (juce::Array<int>{4, 9}));
    EXPECT_EQ (ui.lastMenuTarget, &button);
    EXPECT_EQ (button.ORBEffectParam::getName(), "Nine");

    // Dismissed: 0 and the caption stays.
    EXPECT_EQ (showOptionMenu (&button, shortTable, &settings), 0);
    EXPECT_EQ (button.ORBEffectParam::getName(), "Nine");

    // Without the settings or the button no menu shows.
    ui.clear();
    // With an answer waiting, a menu that did open would return 4, so the zeros below show that
    // none opened.
    ui.answerMenu (4);
    EXPECT_EQ (showOptionMenu (&button, shortTable, nullptr), 0);
    EXPECT_EQ (showOptionMenu (nullptr, shortTable, &settings), 0);
    EXPECT_TRUE (ui.getCalls().empty());
    EXPECT_EQ (button.ORBEffectParam::getName(), "Nine");
}

TEST (OptionMenu, TablesHoldTheSettingsValuesAndTexts)
{
    // Ids run from 1 without gaps, so row i has id i + 1. The row after the last text must be the
    // -1 end row: for the three refresh texts that is index 3.
    const struct
    {
        const OptionItem* table;
        juce::StringArray texts;
    } tables[] = {
        {PrefsGeneralContent::knobTable, {"Linear Knob Mode", "Circular Knob Mode"}},
        {PrefsGeneralContent::wheelTable,
         {"Default mouse wheel/scroll action ", "Reverse mouse wheel/scroll action",
          "Disable mouse wheel/scroll action"}},
        {PrefsGeneralContent::refreshTable, {"Fast (Default)", "Medium", "Slow"}},
        {PrefsCabImport::irProcessingTable, {"None", "Auto Trim", "Min Phase"}},
        {PrefsCabImport::irOutputTable, {"Normal", "Lumora"}},
        {PrefsCabImport::wavImportTable, {"Left Only", "Right Only", "Both Left and Right (default)"}},
    };
    for (const auto& t : tables)
    {
        for (int i = 0; i < t.texts.size(); ++i)
        {
            EXPECT_EQ (t.table[i].id, i + 1);
            EXPECT_EQ (findOptionText (t.table, i + 1), t.texts[i]);
        }
        EXPECT_EQ (t.table[t.texts.size()].id, -1);
        // An unknown id gives an empty text on either side of the range: 0 below it and, for a
        // three-row table, 4 above it.
        EXPECT_EQ (findOptionText (t.table, 0), "");
        EXPECT_EQ (findOptionText (t.table, t.texts.size() + 1), "");
    }
    EXPECT_EQ (findOptionText (shortTable, 5), ""); // past the end row
}
