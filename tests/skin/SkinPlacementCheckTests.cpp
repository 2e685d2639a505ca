// Checks where the built editor skin places things: every widget the views read, the
// control strip clear of the grid and the editor, the editor's panels inside their frames.

#include "SkinArchiveCheck.h"

#include "skin/SkinParsers.h"

namespace
{
// Where a widget of a view section stands: its "bounds", the bounds of its device button
// ("btn" child), its arrow button's place (25 x 20) or its picture's size at its position.
juce::Rectangle<int> placeOfViewWidget (const SkinManager& skin, const juce::XmlElement& w)
{
    // The sources are tried in a fixed order and the first one present decides. An attribute that
    // is present but empty still decides: it parses to an empty rectangle, which the strip test
    // skips.
    if (w.hasAttribute ("bounds"))
        return parseSkinRectangle (w.getStringAttribute ("bounds"));
    // Reached only without bounds on the widget itself. A "btn" child lacking bounds gives an
    // empty text and so an empty rectangle; the position attributes are not tried after it.
    if (auto* btn = SkinManager::findWidget (&w, "btn"))
        return parseSkinRectangle (btn->getStringAttribute ("bounds"));
    // A missing coordinate reads as 0.
    const juce::Point<int> at (w.getIntAttribute ("positionX"), w.getIntAttribute ("positionY"));
    // Drawable bounds are floats, so the size is rounded outwards to whole pixels: a picture from
    // 0 to 24.5 counts as 25 wide. withPosition then moves that rectangle and keeps its size. If
    // no drawable is found, control falls through to the fixed size below.
    if (w.hasAttribute ("image"))
        if (auto* d = skin.getDrawable (w.getStringAttribute ("image"), false))
            return d->getDrawableBounds().getSmallestIntegerContainer().withPosition (at);
    if (w.hasAttribute ("positionX"))
        return {at.x, at.y, 25, 20};
    // The empty rectangle means "no place known"; the caller must test for it before checking
    // overlaps.
    return {};
}

// Every section and widget the views read is in the skin.
TEST_F (SkinArchiveCheck, EditorViewSectionsHoldEveryWidgetTheViewsRead)
{
    // Each row lists names that must exist in one section. The check goes one way: a skin may hold
    // further widgets without failing, but a name dropped from the skin fails here.
    const struct
    {
        const char* section;
        juce::StringArray widgets;
    } expected[] = {
        {"ControlUnitSkin",
         {"svgMenuBar",
          "svgEffectsBg",
          "svgEffectsPage",
          "labelLogo",
          "labelMode",
          "labelEdit",
          "labelPresets",
          "labelScenes",
          "labelPresetName",
          "labelCpu",
          "labelCpuWarning",
          "labelEdited",
          "btnTuner",
          "btnTap",
          "btnSnapshot",
          "btnSave",
          "btnFxEditor",
          "btnInGate",
          "btnOutEQ",
          "btnMixSettings",
          "btnControllers",
          "btnMIDI",
          "btnQuickBuild",
          "btnSetup",
          "btnModePresets",
          "btnModeScenes",
          "btnModeEffects",
          "btnModeTune",
          "btnModeAmp",
          "btnPresetsManage",
          "btnScenesManage",
          "btnScene1",
          "btnScene2",
          "btnScene3",
          "btnScene4",
          "btnCpuInfo",
          "btnPresetsPicker",
          "btnPresetsRefresh",
          "btnPresetsPrev",
          "btnPresetsNext",
          "btnScenesArrow",
          "btnSnapshotArrow",
          "fieldPresetScrollBg",
          "fieldPreset",
          "fieldScene1",
          "fieldScene2",
          "fieldScene3",
          "fieldScene4",
          "editPresetNumber",
          "editPresetName",
          "editSceneName1",
          "editSceneName2",
          "editSceneName3",
          "editSceneName4",
          "editTempo",
          "ledSave",
          "ledTempo",
          "meterCpu",
          "presetTable",
          "snapshotBubble",
          "fileDropTarget"}},
        {"GridUnitSkin", {"fieldGrid", "labelEffects", "btnInput", "btnOutput"}},
        {"EffectEditorSkin",
         {"fileDropTarget", "blockIcon", "fieldBlockName", "fieldChannels", "btnChannel", "labelChannel",
          "btnChannelArrow", "dropdownType", "btnBlockLibArrow", "dropdownBlockLib", "btnExpertMode", "fieldSeparator",
          "standardEditPanel", "mixRoutingPanel", "btnAmpColors"}},
        {"EffectStandardEditor", {"mixerDivider", "btnPage", "labelChannel", "fieldChannels", "btnChannel"}},
        {"EffectExpertEditor", {"btnPage", "fieldParams", "btnClose"}},
        {"ModifierDialog", {"dlgBasic", "dlgExpert", "btnClose", "labelTitle", "btnExpertMode", "btnSourceEdit"}},
        {"BrowserList",
         {"backgroundFill", "searchBackground", "searchClear", "searchField", "list", "fieldSearch", "btnSearchClear",
          "emptyListText"}},
        {"Vek-Manage-Dialog",
         {"ctrlList", "fieldSearch", "editSearch", "btnSearchClear", "btnSearchPrevious", "btnSearchNext",
          "labelSearchStatus", "labelStatusBar", "btnRefresh", "btnCloseSmallX", "btnBrowserPanel", "btnBrowserMenu",
          "btnBrowserHelp", "tabPresets", "tabCabs", "btnSave", "btnCancel", "windowSplitter", "progressBar"}},
        {"BlockLibraryMenu", {"menuBlock", "menuChannel"}},
    };
    for (const auto& row : expected)
    {
        const auto* section = root->getChildByName (row.section);
        // The assertion leaves the test at once, because the loop below dereferences the section.
        // It also covers the button loop further down, whose four sections all have a row in this
        // table.
        ASSERT_NE (section, nullptr) << row.section;
        juce::StringArray seen;
        // The iterator visits direct children only, so the nested "btn" of one button does not
        // count as a repeat of another's.
        for (auto* w : section->getChildWithTagNameIterator ("Widget"))
        {
            const auto name = w->getStringAttribute ("name");
            EXPECT_FALSE (seen.contains (name)) << row.section << " gives " << name << " twice";
            seen.add (name);
        }
        for (const auto& name : row.widgets)
            EXPECT_TRUE (seen.contains (name)) << row.section << " lacks widget " << name;
    }

    // Device buttons of the views are built from their "btn" child.
    for (const auto* section : {"ControlUnitSkin", "EffectEditorSkin", "ModifierDialog", "Vek-Manage-Dialog"})
        for (auto* w : root->getChildByName (section)->getChildWithTagNameIterator ("Widget"))
            if (w->getChildByName ("Widget") != nullptr && w->getStringAttribute ("name").startsWith ("btn") &&
                !w->hasAttribute ("bounds"))
            {
                // The filter picks widgets that contain another widget, are named "btn..." and
                // have no bounds of their own. For those, placeOfViewWidget looks for the place in
                // the child called "btn", so a nested widget by another name would not do.
                EXPECT_NE (SkinManager::findWidget (w, "btn"), nullptr)
                    << section << "/" << w->getStringAttribute ("name");
            }

    // Every block type has its icon set.
    const auto* icons = root->getChildByName ("BlockIcons");
    ASSERT_NE (icons, nullptr);
    // A lower bound, so added icons pass. It counts child elements of whatever tag.
    EXPECT_GE (icons->getNumChildElements(), 33);
}

// The control strip stands on the 1538 x 922 screen beside the block grid and above the
// editor frame; the preset list has rows to divide by.
TEST_F (SkinArchiveCheck, ControlStripKeepsClearOfTheGridAndTheEditor)
{
    SkinManager skin;
    // An empty result is taken as success. The loaded skin is needed here, not just the XML,
    // because placeOfViewWidget may ask it for a drawable's size.
    ASSERT_EQ (archive.load (skin), "");
    const auto* strip = skin.getSection ("ControlUnitSkin");
    ASSERT_NE (strip, nullptr);

    // Rectangles are x, y, width, height. The grid ends at x 1520 and y 490; the editor starts at
    // y 507 and ends at 507 + 415 = 922, the screen's bottom edge.
    const juce::Rectangle<int> screen (0, 0, 1538, 922), grid (985, 62, 535, 428), editor (0, 507, 1538, 415);
    int placed = 0;
    for (auto* w : strip->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = w->getStringAttribute ("name");
        if (name == "ledSave") // a child of the save button, placed inside it
            continue;
        const auto r = placeOfViewWidget (skin, *w);
        // Widgets without a place would fail or pass the checks below for no reason, so they are
        // left out and not counted.
        if (r.isEmpty())
            continue;
        ++placed;
        EXPECT_TRUE (screen.contains (r)) << name << " " << r.toString();
        EXPECT_FALSE (r.intersects (grid)) << name << " " << r.toString() << " covers the grid";
        // The two effects pictures belong to the editor area, so their rule is reversed: they must
        // lie wholly inside it, while the other widgets may not touch it.
        if (name != "svgEffectsBg" && name != "svgEffectsPage")
            EXPECT_FALSE (r.intersects (editor)) << name << " " << r.toString() << " covers the editor";
        else
            EXPECT_TRUE (editor.contains (r)) << name << " " << r.toString();
    }
    // Guards the loop against passing by skipping: if the places could no longer be read, few
    // widgets would be counted and this would fail.
    EXPECT_GE (placed, 50);

    const auto* table = SkinManager::findWidget (strip, "presetTable");
    ASSERT_NE (table, nullptr);
    const int rowHeight = table->getIntAttribute ("rowHeight");
    // A missing attribute reads as 0 and fails here. It would also make the next check hold for a
    // list of no height.
    EXPECT_GT (rowHeight, 0);
    // Room for at least five whole rows: a row height of 20 would need a list 100 high.
    EXPECT_GE (parseSkinRectangle (table->getStringAttribute ("bounds")).getHeight(), 5 * rowHeight);
}

TEST_F (SkinArchiveCheck, EditorPanelsFitTheirFrames)
{
    const auto widget = [this] (const char* section, const char* name)
    { return SkinManager::findWidget (root->getChildByName (section), name); };
    // A missing widget becomes an empty rectangle, so it fails a size check instead of
    // dereferencing null.
    const auto bounds = [] (const juce::XmlElement* e)
    { return e == nullptr ? juce::Rectangle<int>() : parseSkinRectangle (e->getStringAttribute ("bounds")); };

    // The modifier dialog's two panels, centred in the 1538 x 922 dialog.
    EXPECT_EQ (bounds (widget ("ModifierDialog", "dlgBasic")).getWidth(), 756);
    EXPECT_EQ (bounds (widget ("ModifierDialog", "dlgBasic")).getHeight(), 450);
    EXPECT_EQ (bounds (widget ("ModifierDialog", "dlgExpert")).getWidth(), 756);
    // 780 leaves 142 of the dialog's 922 pixels, or 71 above and below when centred.
    EXPECT_EQ (bounds (widget ("ModifierDialog", "dlgExpert")).getHeight(), 780);

    // The editor frame is 1538 x 415; the standard editor starts at x_offset.
    const auto* panel = widget ("EffectEditorSkin", "standardEditPanel");
    ASSERT_NE (panel, nullptr);
    const int xOffset = panel->getIntAttribute ("x_offset");
    // Both ends are excluded: 0, which a missing attribute also reads as, would leave no strip for
    // the block's own widgets, and 1538 no room for the editor.
    EXPECT_TRUE (xOffset > 0 && xOffset < 1538);
    EXPECT_EQ (widget ("EffectEditorSkin", "mixRoutingPanel")->getIntAttribute ("x_offset"), xOffset);
    const juce::Rectangle<int> frame (0, 0, 1538, 415);
    for (const auto* name : {"blockIcon", "fieldBlockName", "fieldChannels", "btnChannel", "labelChannel",
                             "dropdownType", "dropdownBlockLib", "fieldSeparator"})
    {
        const auto r = bounds (widget ("EffectEditorSkin", name));
        // The allowed area is the strip left of the standard editor, from 0 to xOffset and 415
        // high. Emptiness is tested first because an empty rectangle at 0,0 would count as
        // contained.
        EXPECT_TRUE (!r.isEmpty() && frame.withWidth (xOffset).contains (r)) << name << " " << r.toString();
    }
    const auto channel = bounds (widget ("EffectEditorSkin", "btnChannel"));
    // The skin gives the bounds of one button, and the other three follow at steps of its width.
    // With x 10 and width 40 the row would end at 170.
    EXPECT_LE (channel.getX() + 4 * channel.getWidth(), xOffset) << "four channel buttons side by side";

    // Ten page buttons: a column in the standard editor, a row with 1-pixel gaps in the expert one.
    const auto column = bounds (widget ("EffectStandardEditor", "btnPage"));
    // Only the first button has bounds; ten heights below its top must stay within the frame.
    // Starting at y 0, a button could be 41 high at most.
    EXPECT_TRUE (column.getHeight() > 0 && column.getY() + 10 * column.getHeight() <= 415) << column.toString();
    const auto row = bounds (widget ("EffectExpertEditor", "btnPage"));
    // Each button takes its width plus one pixel, the last one included: ten buttons of 79 need
    // 800. The room is what remains of the frame to the right of xOffset.
    EXPECT_TRUE (row.getWidth() > 0 && row.getX() + 10 * (row.getWidth() + 1) <= 1538 - xOffset) << row.toString();
    const auto params = bounds (widget ("EffectExpertEditor", "fieldParams"));
    EXPECT_LT (params.getY(), 803);
    // getBottom is the first line below the buttons, so fields starting exactly there touch the
    // row without covering it.
    EXPECT_GE (params.getY(), row.getBottom());

    // The search band of the browser list.
    const auto* search = widget ("BrowserList", "fieldSearch");
    ASSERT_NE (search, nullptr);
    // Compared as text, so the spelling counts too. Blanks after the commas would fail here, and
    // parseSkinRectangle would read them as zeros.
    EXPECT_EQ (search->getStringAttribute ("bounds"), "4,2,203,26");
    EXPECT_EQ (search->getIntAttribute ("radius"), 4);
    // Compared after parsing, so the case of the hex digits does not matter.
    EXPECT_EQ (parseSkinColour (search->getStringAttribute ("fillColor")), 0xff262626u);
    EXPECT_EQ (widget ("BrowserList", "emptyListText")->getStringAttribute ("text"),
               "Drop files here to add them to the Browser.");
}
} // namespace
