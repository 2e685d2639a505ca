// Checks the sections of the built editor skin one by one: the widgets each window, dialog
// and panel reads, with the entries, texts and values they need.

#include "SkinArchiveCheck.h"

#include "skin/SkinParsers.h"

#include <functional>
#include <utility>
#include <vector>

namespace
{
// The widgets the look and feel and the message dialogs build, with the entries each needs.
TEST_F (SkinArchiveCheck, EditorSkinHasWindowAndDialogWidgets)
{
    // One row names an element and the attributes on it that must each hold the path of a file in
    // the skin archive.
    const struct
    {
        const char* section;
        const char* widget; // nullptr: attributes of the section itself
        // With an empty list the row only demands that the widget exists.
        juce::StringArray entries;
    } expected[] = {
        {"TitlebarSkin", "connectedIcon", {"font"}},
        {"TitlebarSkin", "pauseButton", {"upImage", "overImage", "downImage"}},
        {"TitlebarSkin", "settingsButton", {"upImage", "overImage", "downImage"}},
        {"TitlebarSkin", "netbookButton", {"upImage", "overImage", "downImage"}},
        {"TitlebarSkin", "closeButton", {"upImage", "overImage", "downImage"}},
        {"TitlebarSkin", "minimizeButton", {"upImage", "overImage", "downImage"}},
        {"TitlebarSkin",
         "maximizeButton",
         {"upImage", "overImage", "downImage", "upImageOn", "overImageOn", "downImageOn"}},
        {"GenericDialog",
         nullptr,
         {"imageLogo", "iconQuestion", "iconQuestionSmall", "iconWarning", "iconWarningSmall", "iconStop",
          "iconStopSmall", "textFont"}},
        {"GenericDialog", "okButton", {"imageUp", "imageDown", "labelFont"}},
        {"PopupMenuSkin", nullptr, {"font"}},
        {"MenuBarSkin", nullptr, {"font"}},
        {"AlertWindowSkin", nullptr, {"font", "msgFont"}},
        {"TableHeaderSkin", nullptr, {"font"}},
        {"ModifierDialog", "dlgBasic", {}},
        {"ModifierDialog", "dlgExpert", {}},
        {"ModifierDialog", "btnClose", {"imageNormal", "imageOver", "imageDown"}},
        {"ModifierDialog", "labelTitle", {"font"}},
        {"ModifierDialog", "btnExpertMode", {}},
        {"ModifierDialog", "btnSourceEdit", {}},
        {"BlockLibraryNameDialog", "labelTitle", {"font"}},
        {"BlockLibraryNameDialog", "btnClose", {"upImage", "overImage", "downImage"}},
        {"BlockLibraryNameDialog", "labelDescription", {"font"}},
        {"BlockLibraryNameDialog", "editBox", {"font"}},
        {"BlockLibraryNameDialog", "checkEntireBlock", {"font"}},
        {"BlockLibraryNameDialog", "checkCurrentChannel", {"font"}},
        {"BlockLibraryNameDialog", "labelChannelSvg", {"backgroundSvg"}},
        {"BlockLibraryNameDialog", "labelBlockSvg", {"backgroundSvg"}},
        {"BlockLibraryNameDialog", "slotSaveButton", {}},
        {"BlockLibraryNameDialog", "btnSave", {"labelFont"}},
        {"BlockLibraryNameDialog", "slotCancelButton", {}},
        {"BlockLibraryNameDialog", "btnCancel", {"labelFont"}},
        {"BrowserDialog", "labelTitle", {"font"}},
        {"BrowserDialog", "labelDescription", {"font"}},
        {"BrowserDialog", "labelDirectory", {"font"}},
        {"BrowserDialog", "progressLabel", {"font"}},
        {"BrowserDialog", "swatchProgress", {}},
        {"BrowserDialog", "progressBar", {}},
        {"BrowserDialog", "checkRecursive", {"font"}},
        {"BrowserDialog", "checkBankFiles", {"font"}},
        {"BrowserDialog", "btnBrowse", {"labelFont"}},
        {"BrowserDialog", "btnCancel", {"labelFont"}},
        {"BrowserDialog", "btnClose", {"labelFont"}},
        {"BrowserList", "searchClear", {"imageNormal", "imageOver", "imageDown"}},
        {"BrowserList", "searchField", {"font"}},
        {"BrowserList",
         "list",
         {"fontNumber", "fontPresetName", "fontBold", "fontItalic", "fontItalicBold", "imageLike"}},
        {"PreferencesDialog", "labelTitle", {"font"}},
        {"PreferencesDialog", "btnClose", {"upImage", "overImage", "downImage"}},
        {"PreferencesGeneral", "btnMidiIn", {"upImage", "labelFont"}},
        {"PreferencesGeneral", "MidiInCheck", {"upImage"}},
        {"PreferencesGeneral", "MidiOutCheck", {"upImage"}},
        {"PreferencesGeneral", "btnResetPort", {"labelFont"}},
        {"PreferencesCabImport", "btnIrProcessing", {"upImage", "labelFont"}},
        {"PreferencesWorkspace", "snapshotsBrowse", {"labelFont"}},
        {"PreferencesWorkspace", "blockLibBrowse", {"labelFont"}},
        {"PreferencesWorkspace", "templatesBrowse", {"labelFont"}},
        {"PreferencesWorkspace", "settingsShow", {"labelFont"}},
        {"PreferencesWorkspace", "snapshotEditBox", {"font"}},
        {"PreferencesWorkspace", "blockLibEditBox", {"font"}},
        {"PreferencesWorkspace", "templatesEditBox", {"font"}},
        {"PreferencesWorkspace", "settingsEditBox", {"font"}},
        {"PreferencesWorkspace", "blockLibNotes", {"font"}},
        {"PreferencesWorkspace", "templatesNotes", {"font"}},
        {"PreferencesWorkspace", "settingsNotes", {"font"}},
        {"PreferencesCache", "snapshotBubble", {"font"}},
        {"PreferencesCache", "presetNamesRefreshBtn", {"labelFont"}},
        {"PreferencesCache", "cabNamesRefreshBtn", {"labelFont"}},
        {"PreferencesCache", "blockDefsRefreshBtn", {"labelFont"}},
        {"PreferencesCache", "presetNamesNotes", {"font"}},
        {"PreferencesCache", "cabNamesNotes", {"font"}},
        {"PreferencesCache", "blockDefsNotes", {"font"}},
        {"PreferencesPrompts", "checkPromptVMLoad", {"font"}},
        {"PreferencesPrompts", "checkShowTooltips", {"font"}},
        {"PreferencesPrompts", "checkSearchNumberAndName", {"font"}},
        {"PreferencesPrompts", "checkCheckForUpdate", {"font"}},
        {"PreferencesPrompts", "checkPromptEdited", {"font"}},
        {"PreferencesPrompts", "checkReadPresetsAtStartup", {"font"}},
        {"PauseModeBubbleMsgSkin", nullptr, {"font"}},
        {"PauseCommunicationMode", nullptr, {"textFont"}},
        {"DeviceEnumerator", "labelTitle", {"font"}},
        {"DeviceEnumerator", "labelDescription", {"font"}},
        {"DeviceEnumerator", "listbox", {"font"}},
        {"DeviceEnumerator", "btnScan", {"labelFont"}},
        {"DeviceEnumerator", "btnPing", {"labelFont"}},
        {"DeviceEnumerator", "btnCancel", {"labelFont"}},
        {"DeviceEnumerator", "btnConnect", {"labelFont"}},
        {"DeviceEnumerator", "progressBar", {}},
        {"BlockLibraryMenu", "menuBlock", {"image"}},
        {"BlockLibraryMenu", "menuChannel", {"image"}},
        {"CabPickerIcons", nullptr, {"iconStandard", "iconLumora", "iconOmnira"}},
        {"PickerWindow",
         "ctrlList",
         {"fontNumber", "fontPresetName", "fontBold", "fontItalic", "fontItalicBold", "cellIcon"}},
        {"PickerWindow", "labelTitle", {"font"}},
        {"PickerWindow", "btnSearchClear", {"upImage", "overImage", "downImage"}},
        {"Vek-Manage-Dialog",
         "ctrlList",
         {"fontNumber", "fontPresetName", "fontBold", "fontItalic", "fontItalicBold", "cellIcon"}},
        {"Vek-Manage-Dialog", "btnSearchClear", {"imageNormal", "imageOver", "imageDown"}},
    };
    for (const auto& row : expected)
    {
        const auto* section = root->getChildByName (row.section);
        ASSERT_NE (section, nullptr) << row.section;
        // A row without a widget checks attributes on the section element, which the line above
        // has already proved present.
        const auto* e = row.widget == nullptr ? section : SkinManager::findWidget (section, row.widget);
        // The message may stream row.widget without a null test: this can only fail when a widget
        // name was given, since otherwise e is the section.
        ASSERT_NE (e, nullptr) << row.section << " lacks widget " << row.widget;
        for (const auto& attribute : row.entries)
        {
            // A missing attribute gives an empty text, so it fails the next check in the same way
            // as an attribute left blank.
            const auto path = e->getStringAttribute (attribute);
            // The path must name an entry in the archive, so a file that was renamed or left out
            // of the build fails even though the XML is complete. This is an expectation, not an
            // assertion, so one run reports every broken path. The message swaps a null widget
            // name for an empty text before streaming it.
            EXPECT_TRUE (path.isNotEmpty() && archive.zip.getEntry (path) != nullptr)
                << row.section << "/" << (row.widget ? row.widget : "") << " " << attribute << "=\"" << path << "\"";
        }
    }
    // No null test is needed: the table above has rows for TitlebarSkin and MenuBarSkin, and a
    // missing section would already have ended the test. Keep those rows if the table changes.
    const auto* titleBar = root->getChildByName ("TitlebarSkin");
    EXPECT_EQ (titleBar->getIntAttribute ("height"), 26);
    const auto* menuBar = root->getChildByName ("MenuBarSkin");
    const juce::Rectangle<int> design (0, 0, 1538, 922);
    // The menu bar gives its place as four attributes and not as bounds. Its right edge, positionX
    // + width, may reach 1538 and its bottom edge 922, but not pass them.
    EXPECT_TRUE (design.contains (
        juce::Rectangle<int> (menuBar->getIntAttribute ("positionX"), menuBar->getIntAttribute ("positionY"),
                              menuBar->getIntAttribute ("width"), menuBar->getIntAttribute ("height"))));
}

// Each block icon names its three pictures, its two gradient colours and its font.
TEST_F (SkinArchiveCheck, EveryBlockIconIsComplete)
{
    const auto* icons = root->getChildByName ("BlockIcons");
    ASSERT_NE (icons, nullptr);
    // Collects the names seen so far. It serves the repeat check inside the loop and the list of
    // required kinds after it.
    juce::StringArray names;
    for (const auto* icon : icons->getChildWithTagNameIterator ("BlockIcon"))
    {
        const auto name = icon->getStringAttribute ("name");
        // A lookup by name could reach only one of two icons that share it.
        EXPECT_FALSE (names.contains (name)) << "repeated " << name;
        names.add (name);
        for (const auto* attribute : {"iconMenu", "svgNormal", "svgBypassed", "font"})
        {
            // Same rule as for the window widgets: the attribute must be filled and its path must
            // be an entry of the archive. The name in the message tells which icon is at fault, as
            // the loop goes on after a failure.
            const auto path = icon->getStringAttribute (attribute);
            EXPECT_TRUE (path.isNotEmpty() && archive.zip.getEntry (path) != nullptr) << name << " " << attribute;
        }
        // Eight characters are two hex digits each for alpha, red, green and blue. The length
        // matters because parseSkinColour reads a six-digit text with alpha 0, which would make
        // the gradient colour transparent.
        for (const auto* attribute : {"clrGradiant1", "clrGradiant2"})
            EXPECT_EQ (icon->getStringAttribute (attribute).length(), 8) << name << " " << attribute;
    }
    // A sample of kinds, not the full list. The comparison is case-sensitive, so "shunt" must stay
    // in lower case.
    for (const auto* kind : {"Amp", "Cab", "Drive", "Reverb", "Input1", "Output4", "4CM", "shunt"})
        EXPECT_TRUE (names.contains (kind)) << kind;
}

// The colour menu offers the seven colours that users' stored assignments are keyed by.
TEST_F (SkinArchiveCheck, ColourFilterMenuHasTheSevenColours)
{
    const auto* menu = root->getChildByName ("ColorFilterMenu");
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->getIntAttribute ("width"), 100);
    EXPECT_EQ (menu->getIntAttribute ("height"), 20);

    // The whole list is compared, so order, count, names and values must all match; an eighth
    // colour or two swapped entries would fail. A changed value would no longer match the keys
    // users have stored.
    const std::vector<std::pair<juce::String, juce::uint32>> expected{
        {"None", 0x00000000u},  {"Red", 0xfff29cc1u},  {"Orange", 0xffeeb66cu}, {"Yellow", 0xfffbf182u},
        {"Green", 0xffa6d5a7u}, {"Blue", 0xff76aeddu}, {"Purple", 0xff9e87bfu}};
    std::vector<std::pair<juce::String, juce::uint32>> got;
    // The colour is read as a 64-bit number and then cut to 32 bits, because an opaque colour does
    // not fit a signed 32-bit integer: fff29cc1 is 4294089921, above the limit of 2147483647.
    for (const auto* w : menu->getChildWithTagNameIterator ("Widget"))
        got.emplace_back (w->getStringAttribute ("name"),
                          static_cast<juce::uint32> (w->getStringAttribute ("color").getHexValue64()));
    EXPECT_EQ (got, expected);
}

// The picker's dialog, colours and the seventeen widgets at their places.
TEST_F (SkinArchiveCheck, PickerWindowSection)
{
    const auto* picker = root->getChildByName ("PickerWindow");
    ASSERT_NE (picker, nullptr);
    // Bounds are compared as text, so even a blank after a comma fails. parseSkinRectangle would
    // read such a blank as an extra, empty token.
    EXPECT_EQ (picker->getStringAttribute ("dlgBounds"), "0,0,1248,808");
    // Upper-cased first, so the skin may write its hex digits in either case. The leading 7F is
    // the alpha, about half opaque.
    EXPECT_EQ (picker->getStringAttribute ("overlayColor").toUpperCase(), "7F000000");
    EXPECT_EQ (picker->getStringAttribute ("titleBarColor").toUpperCase(), "FF333333");

    // A nullptr in bounds or text switches that check off for the row; the widget itself must
    // still exist. btnCancel and btnManage have the same bounds on purpose of this table, so
    // moving one means moving both rows only if the skin moves both.
    const struct
    {
        const char* name;
        const char* bounds; // of the widget, or of its "btn" child for the device buttons
        const char* text;   // the button text or label text, where it has one
    } widgets[] = {
        {"ctrlList", "8,56,1232,694", nullptr},
        {"labelTitle", "10,0,370,56", nullptr}, // tall enough to show a caller's title
        {"btnCabLock", "10,12,84,30", "Cab Lock"},
        {"dropdownJump", "100,10,200,36", "QUICK JUMP"},
        {"dropdownBank", "390,10,180,36", "Bank: "},
        {"btnMultiSelection", "580,12,30,30", nullptr},
        {"labelFilterColor", "622,13,114,30", "Filter by Color"},
        {"fieldSearch", "772,13,330,32", nullptr},
        {"editSearch", "786,16,290,28", nullptr},
        {"btnSearchClear", nullptr, nullptr},
        {"btnRefresh", "1116,15,25,25", nullptr},
        {"btnPushpin", "1155,15,25,25", nullptr},
        {"btnClose", "1194,15,25,25", nullptr},
        {"btnSortAlpha", "20,762,109,36", "Sort by Name"},
        {"btnSave", "999,761,109,38", "Save"},
        {"btnCancel", "1116,761,109,38", "Cancel"},
        {"btnManage", "1116,761,109,38", "Manage"},
    };
    for (const auto& row : widgets)
    {
        const auto* w = SkinManager::findWidget (picker, row.name);
        ASSERT_NE (w, nullptr) << row.name;
        const auto* btn = SkinManager::findWidget (w, "btn");
        // Device buttons keep their bounds on the nested "btn", the other widgets on themselves.
        // Reading the outer element of a device button would compare the wrong attribute.
        const auto* placed = btn != nullptr ? btn : w;
        if (row.bounds != nullptr)
        {
            EXPECT_EQ (placed->getStringAttribute ("bounds"), row.bounds) << row.name;
        }
        if (row.text != nullptr)
        {
            juce::StringArray texts;
            // The label can sit at an unknown depth below the widget, so the texts of the whole
            // subtree are gathered. A std::function is used because the lambda calls itself by
            // name, which a plain auto variable does not allow. It captures texts and itself by
            // reference, so it must not outlive this block.
            std::function<void (const juce::XmlElement&)> collect = [&] (const juce::XmlElement& e)
            {
                // Elements without a text add an empty string. That cannot cause a false match, as
                // the texts looked for are not empty.
                texts.add (e.getStringAttribute ("text"));
                for (auto* c : e.getChildIterator())
                    collect (*c);
            };
            collect (*w);
            // One entry must equal the whole text, so "Bank: " needs its trailing blank.
            EXPECT_TRUE (texts.contains (row.text)) << row.name;
        }
    }
    // Its table row has no bounds because this button is placed by positionX and positionY. The
    // row has already asserted that the widget exists, so the pointer can be used directly.
    const auto* search = SkinManager::findWidget (picker, "btnSearchClear");
    EXPECT_EQ (search->getIntAttribute ("positionX"), 1080);
    EXPECT_EQ (search->getIntAttribute ("positionY"), 21);
    EXPECT_EQ (search->getStringAttribute ("toolTip"), "Clear search");
}

TEST_F (SkinArchiveCheck, GridDragCursorsAreAllThere)
{
    SkinManager skin;
    // The cursors' pictures are fetched from a loaded skin, so an XML check alone would not do. An
    // empty result is taken as success.
    ASSERT_EQ (archive.load (skin), "");
    // The section is tested before its child is asked for, so a missing section and a missing
    // MouseCursors element both end in the one assertion below.
    const auto* cursors = skin.getSection ("GridUnitSkin") == nullptr
                              ? nullptr
                              : skin.getSection ("GridUnitSkin")->getChildByName ("MouseCursors");
    ASSERT_NE (cursors, nullptr);
    juce::StringArray names;
    for (auto* c : cursors->getChildWithTagNameIterator ("Cursor"))
    {
        names.add (c->getStringAttribute ("name"));
        // The attribute is passed through imageKey first, since getImage looks pictures up by that
        // key.
        const auto image = skin.getImage (SkinManager::imageKey (c->getStringAttribute ("image")));
        // An assertion, because the hot spot check needs the size of a real picture. The message
        // gives the attribute as written in the skin.
        ASSERT_TRUE (image.isValid()) << c->getStringAttribute ("image");
        // The rectangle starts at 0,0 and leaves out its right and bottom edges: on a picture 32
        // wide, 31 is the last valid hotSpotX and 32 fails, as does a negative one.
        EXPECT_TRUE (
            juce::Rectangle<int> (image.getWidth(), image.getHeight())
                .contains (juce::Point<int> (c->getIntAttribute ("hotSpotX"), c->getIntAttribute ("hotSpotY"))))
            << c->getStringAttribute ("name") << ": hot spot off the picture";
    }
    // Compares names, count and order, so a fifth cursor or a changed order fails as well.
    EXPECT_EQ (names, juce::StringArray ({"Move", "Swap", "Copy", "NotAllowed"}));
}

TEST_F (SkinArchiveCheck, ValueBubbleShowsOnlyTheValueBelowAFlyOut)
{
    const auto* bubble = root->getChildByName ("ParamValueBubble");
    ASSERT_NE (bubble, nullptr);
    // Pairs of attribute and expected text, compared letter by letter. The value's place,
    // 0,21,81,18, ends at y 39 and so stays inside the bubble's height of 48.
    const std::pair<const char*, const char*> values[] = {
        {"bounds", "0,0,81,48"},        {"fade", "true"},
        {"fadeInTime", "150"},          {"paramFontSize", "18"},
        {"paramFontColor", "FF888888"}, {"paramJustify", "centredLeft"},
        {"valueBounds", "0,21,81,18"},  {"valueFontSize", "18"},
        {"valueFontColor", "FFFFFFFF"}, {"valueJustify", "centredTop"}};
    for (const auto& [attribute, value] : values)
        EXPECT_EQ (bubble->getStringAttribute (attribute), value) << attribute;
    // An empty rectangle leaves the parameter's name no room, so only the value shows. A width or
    // height of 0 is enough for isEmpty; the text need not be blank.
    EXPECT_TRUE (parseSkinRectangle (bubble->getStringAttribute ("paramBounds")).isEmpty());
    // The background must be a file in the archive.
    EXPECT_NE (archive.zip.getEntry (bubble->getStringAttribute ("background")), nullptr);
}
} // namespace

// A result table copies its column bindings when its model is read: a model listed before
// the header would leave every cell blank.
TEST_F (SkinArchiveCheck, SharingTablesListTheirHeaderBeforeTheirModel)
{
    const auto* section = root->getChildByName ("VekChangeDlg");
    ASSERT_NE (section, nullptr);
    for (const auto* name : {"tableListBoxPresets", "tableListBoxCabs"})
    {
        const auto* table = SkinManager::findWidget (section, name);
        ASSERT_NE (table, nullptr) << name;
        // Gathers the names in document order, which is the order that matters here.
        juce::StringArray order;
        for (auto* child : table->getChildWithTagNameIterator ("Widget"))
            order.add (child->getStringAttribute ("name"));
        // The list must match exactly: the header first, the model second and no other widget
        // beside them. Looking both up by name would not notice them swapped.
        EXPECT_EQ (order, juce::StringArray ({"tableHeader", "tableModel"})) << name;
        const auto* header = SkinManager::findWidget (table, "tableHeader");
        ASSERT_NE (header, nullptr);
        EXPECT_EQ (header->getIntAttribute ("headerHeight"), 21) << name;
        // The binding of a column is its identifier plus a type, and both are checked for each
        // column the header lists.
        for (auto* column : header->getChildWithTagNameIterator ("Column"))
        {
            EXPECT_TRUE (column->getStringAttribute ("identifier").isNotEmpty()) << name;
            // The type must be one of these three words in lower case. A missing attribute reads
            // as an empty text and fails too.
            EXPECT_TRUE (
                juce::StringArray ({"string", "int", "bool"}).contains (column->getStringAttribute ("identifierType")))
                << name << "/" << column->getStringAttribute ("identifier");
        }
    }
}

// The details pane reads its widgets by name; its description keeps a 6-pixel margin above
// the bottom of the pane's rectangle.
TEST_F (SkinArchiveCheck, SharingDetailsPaneHoldsEveryWidgetItReads)
{
    const auto* section = root->getChildByName ("VekChangeDetailsComponent");
    ASSERT_NE (section, nullptr);
    // These lookups only report what is missing and let the test go on, so one run lists every
    // absent widget.
    for (const auto* name : {"btnPreviousPreset", "btnNextPreset", "labelSelectedItemIndex", "labelAuditionTo",
                             "ddAuditionTo", "autoAuditionCheckbox", "btnAudition", "btnSaveToDisk", "btnSaveToDevice",
                             "labelName", "labelAuthor", "labelArtist", "labelSong", "labelInstrument",
                             "descriptionText", "detailsDividerRect", "detailsTopRect", "detailsBottomRect"})
        EXPECT_NE (SkinManager::findWidget (section, name), nullptr) << name;
    for (const auto* name : {"detailsDividerRect", "detailsTopRect", "detailsBottomRect"})
    {
        // Looked up again with an assertion, because the loop above does not stop at a missing
        // widget and the next line dereferences this one.
        const auto* rect = SkinManager::findWidget (section, name);
        ASSERT_NE (rect, nullptr) << name;
        // Eight digits include the alpha; with six, parseSkinColour would give alpha 0 and the
        // rectangle would not be seen.
        EXPECT_EQ (rect->getStringAttribute ("color").length(), 8) << name;
    }

    const auto* bottom = SkinManager::findWidget (section, "detailsBottomRect");
    const auto* description = SkinManager::findWidget (section, "descriptionText");
    ASSERT_NE (bottom, nullptr);
    ASSERT_NE (description, nullptr);
    const auto pane = parseSkinRectangle (bottom->getStringAttribute ("bounds"));
    const auto text = parseSkinRectangle (description->getStringAttribute ("bounds"));
    // The text's bottom is measured against the pane's height, not its bottom edge, so the
    // description's bounds count from the pane's top. In a pane 200 high the text must end at 194.
    // Changing the height of either rectangle means adjusting the other.
    EXPECT_EQ (pane.getHeight() - text.getBottom(), 6);
}
