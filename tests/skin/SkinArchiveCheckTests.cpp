// Checks the skin archives the program is built with: every entry the trees name
// exists, colours are eight hex digits (or a skin colour name), rectangles parse, fonts
// exist and have a size. The look-and-feel sections read colours as plain hex, so there
// colour names are refused too.

#include "BuiltSkinArchive.h"
#include "skin/SkinParsers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using Archive = BuiltSkinArchive;

bool looksLikeEntryPath (const juce::String& v)
{
    for (auto* ext : {".png", ".svg", ".ttf", ".otf", ".jpg", ".gif", ".xml", ".txt"})
        if (v.endsWithIgnoreCase (ext))
            return true;
    return false;
}

bool isColourAttribute (const juce::String& name)
{
    return name.containsIgnoreCase ("color") || name.containsIgnoreCase ("colour") || name.startsWith ("clr");
}

bool isSkinColourName (const juce::String& v)
{
    return juce::StringArray ({"orbYellow", "orbYellowDim", "orbYellowPlugin", "orbUniversalBlue", "orbUniversalValue",
                               "orbAqua", "black", "white"})
        .contains (v);
}

// Sections whose colours are read as plain hexadecimal: a name would become a wrong colour.
const juce::StringArray plainHexSections{"PopupMenuSkin",          "MenuBarSkin",      "AlertWindowSkin",
                                         "TitlebarSkin",           "TooltipSkin",      "ScrollbarSkin",
                                         "TableHeaderSkin",        "GenericDialog",    "PauseModeBubbleMsgSkin",
                                         "PauseCommunicationMode", "DeviceEnumerator", "ColorFilterMenu"};

// Sections the main screen reads besides those.
const juce::StringArray mainScreenSections{"MainContent", "BlockLibraryMenu", "CabPickerIcons", "BlockIcons",
                                           "PickerWindow"};

// Sections the effect pages, the control strip, the grid, the editors and dialogs read.
const juce::StringArray editorViewSections{"GenericControls",    "ParamValueBubble", "ControlUnitSkin",
                                           "GridUnitSkin",       "EffectEditorSkin", "EffectStandardEditor",
                                           "EffectExpertEditor", "ModifierDialog",   "BrowserList",
                                           "ColorFilterMenu",    "PageLayouts",      "Vek-Manage-Dialog"};

// The tuner overlay and the scene manager.
const juce::StringArray toolPanelSections{"TunerDialog", "SceneManagerPanel"};

// The quick-build palette, the sequencer dialog and the preset leveling panel.
const juce::StringArray buildPanelSections{"QuickBuildPanel", "SequencerDialog", "LevelingPanel"};

// The sharing browser's tables and its details pane.
const juce::StringArray sharingSections{"VekChangeDlg", "VekChangeDetailsComponent", "PickerWindowVekChange"};

// The preferences dialog and its pages.
const juce::StringArray preferencesSections{"PreferencesDialog", "PreferencesGeneral", "PreferencesWorkspace",
                                            "PreferencesCache",  "PreferencesPrompts", "PreferencesCabImport"};

bool isFontAttribute (const juce::String& name)
{
    return name == "font" || (name.endsWith ("Font") && !name.startsWith ("use"));
}

bool isRectangleAttribute (const juce::String& name)
{
    return name == "bounds" || name.containsIgnoreCase ("rect") || name.endsWith ("Position");
}

// Rectangles of four numbers: bounds, placements and the "...Rect" areas of the templates
// ("...Position" attributes hold two numbers).
bool isFourNumberRectangle (const juce::String& name)
{
    // The page bar's gaps ("pixelBufferBtnBounds") are single numbers despite their names.
    if (name.startsWith ("pixelBuffer"))
        return false;
    return name.containsIgnoreCase ("bounds") || name.containsIgnoreCase ("rect") ||
           name.endsWithIgnoreCase ("placement");
}

void checkTree (Archive& archive, const char* which, const juce::StringArray& requiredSections)
{
    auto root = archive.tree();
    ASSERT_NE (root, nullptr) << which;
    EXPECT_TRUE (root->hasTagName ("SKIN")) << which;
    EXPECT_EQ (root->getStringAttribute ("skinEngineVersion"), "2.0") << which;
    EXPECT_TRUE (root->getStringAttribute ("skin").isNotEmpty()) << which;
    EXPECT_NE (archive.zip.getEntry (SkinManager::missingImagePath), nullptr) << which;

    for (const auto& section : requiredSections)
        EXPECT_NE (root->getChildByName (section), nullptr) << which << " lacks section " << section;

    std::function<void (const juce::XmlElement&, bool)> visit = [&] (const juce::XmlElement& e, bool plainHex)
    {
        plainHex = plainHex || plainHexSections.contains (e.getTagName());
        for (int i = 0; i < e.getNumAttributes(); ++i)
        {
            const auto name = e.getAttributeName (i);
            const auto value = e.getAttributeValue (i);
            const auto where = juce::String (which) + " <" + e.getTagName() + " " + name + "=\"" + value + "\">";

            if (looksLikeEntryPath (value) && &e != root.get())
            {
                EXPECT_NE (archive.zip.getEntry (value), nullptr) << where << ": no such entry";
            }

            if (isColourAttribute (name) && value.isNotEmpty() && (plainHex || !isSkinColourName (value)))
            {
                EXPECT_TRUE (value.length() == 8 && value.containsOnly ("0123456789abcdefABCDEF"))
                    << where << ": not 8 hex digits";
            }

            if (isRectangleAttribute (name) && value.isNotEmpty())
            {
                EXPECT_FALSE (value.contains (", ")) << where << ": blank after a comma";
            }

            if (isFontAttribute (name) && value.isNotEmpty())
            {
                EXPECT_NE (archive.zip.getEntry (value), nullptr) << where << ": no such font";
                EXPECT_TRUE (e.hasAttribute (name + "Size")) << where << ": font without " << name << "Size";
            }

            if (isFourNumberRectangle (name) && value.isNotEmpty())
            {
                juce::StringArray parts;
                parts.addTokens (value, ",", "");
                EXPECT_EQ (parts.size(), 4) << where;
                for (auto& p : parts)
                    EXPECT_TRUE (p.isNotEmpty() && p.containsOnly ("-0123456789.")) << where;
            }
        }
        for (auto* child : e.getChildIterator())
            visit (*child, plainHex);
    };
    visit (*root, false);
}

TEST (SkinArchiveCheck, EditorSkinIsComplete)
{
    Archive archive (EmbeddedResources::editorSkinArchive());
    juce::StringArray sections (mainScreenSections);
    sections.add ("BlockLibraryNameDialog");
    sections.add ("BrowserDialog");
    sections.addArray (preferencesSections);
    sections.addArray (toolPanelSections);
    sections.addArray (editorViewSections);
    sections.addArray (buildPanelSections);
    sections.addArray (sharingSections);
    sections.addArray (plainHexSections);
    checkTree (archive, "editor", sections);
    EXPECT_NE (archive.zip.getEntry ("Fonts/Roboto-Regular.ttf"), nullptr);
    const auto* notes = archive.zip.getEntry ("ZQ3-Edit-Release-Notes.txt");
    ASSERT_NE (notes, nullptr);
    EXPECT_GT (notes->uncompressedSize, 0);
}

// The widgets the look and feel and the message dialogs build, with the entries each needs.
TEST (SkinArchiveCheck, EditorSkinHasWindowAndDialogWidgets)
{
    Archive archive (EmbeddedResources::editorSkinArchive());
    auto root = archive.tree();
    ASSERT_NE (root, nullptr);

    const struct
    {
        const char* section;
        const char* widget; // nullptr: attributes of the section itself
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
        const auto* e = row.widget == nullptr ? section : SkinManager::findWidget (section, row.widget);
        ASSERT_NE (e, nullptr) << row.section << " lacks widget " << row.widget;
        for (const auto& attribute : row.entries)
        {
            const auto path = e->getStringAttribute (attribute);
            EXPECT_TRUE (path.isNotEmpty() && archive.zip.getEntry (path) != nullptr)
                << row.section << "/" << (row.widget ? row.widget : "") << " " << attribute << "=\"" << path << "\"";
        }
    }
    const auto* titleBar = root->getChildByName ("TitlebarSkin");
    EXPECT_EQ (titleBar->getIntAttribute ("height"), 26);
    const auto* menuBar = root->getChildByName ("MenuBarSkin");
    const juce::Rectangle<int> design (0, 0, 1538, 922);
    EXPECT_TRUE (design.contains (
        juce::Rectangle<int> (menuBar->getIntAttribute ("positionX"), menuBar->getIntAttribute ("positionY"),
                              menuBar->getIntAttribute ("width"), menuBar->getIntAttribute ("height"))));
}

// Every label says its text colour: without one its text would be invisible.
TEST (SkinArchiveCheck, EveryLabelHasAFontColour)
{
    Archive archive (EmbeddedResources::editorSkinArchive());
    auto root = archive.tree();
    ASSERT_NE (root, nullptr);
    int labels = 0;
    std::function<void (const juce::XmlElement&)> visit = [&] (const juce::XmlElement& e)
    {
        const auto name = e.getStringAttribute ("name");
        if (e.hasTagName ("Widget") && name.startsWithIgnoreCase ("label"))
        {
            ++labels;
            EXPECT_TRUE (e.getStringAttribute ("fontColor").isNotEmpty() ||
                         e.getStringAttribute ("normalTextColor").isNotEmpty())
                << "label " << name << " has no font colour";
        }
        for (auto* child : e.getChildIterator())
            visit (*child);
    };
    visit (*root);
    EXPECT_GE (labels, 2);
}

// Each block icon names its three pictures, its two gradient colours and its font.
TEST (SkinArchiveCheck, EveryBlockIconIsComplete)
{
    Archive archive (EmbeddedResources::editorSkinArchive());
    auto root = archive.tree();
    ASSERT_NE (root, nullptr);
    const auto* icons = root->getChildByName ("BlockIcons");
    ASSERT_NE (icons, nullptr);
    juce::StringArray names;
    for (const auto* icon : icons->getChildWithTagNameIterator ("BlockIcon"))
    {
        const auto name = icon->getStringAttribute ("name");
        EXPECT_FALSE (names.contains (name)) << "repeated " << name;
        names.add (name);
        for (const auto* attribute : {"iconMenu", "svgNormal", "svgBypassed", "font"})
        {
            const auto path = icon->getStringAttribute (attribute);
            EXPECT_TRUE (path.isNotEmpty() && archive.zip.getEntry (path) != nullptr) << name << " " << attribute;
        }
        for (const auto* attribute : {"clrGradiant1", "clrGradiant2"})
            EXPECT_EQ (icon->getStringAttribute (attribute).length(), 8) << name << " " << attribute;
    }
    for (const auto* kind : {"Amp", "Cab", "Drive", "Reverb", "Input1", "Output4", "4CM", "shunt"})
        EXPECT_TRUE (names.contains (kind)) << kind;
}

// The colour menu offers the seven colours that users' stored assignments are keyed by.
TEST (SkinArchiveCheck, ColourFilterMenuHasTheSevenColours)
{
    Archive archive (EmbeddedResources::editorSkinArchive());
    auto root = archive.tree();
    ASSERT_NE (root, nullptr);
    const auto* menu = root->getChildByName ("ColorFilterMenu");
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->getIntAttribute ("width"), 100);
    EXPECT_EQ (menu->getIntAttribute ("height"), 20);

    const std::vector<std::pair<juce::String, juce::uint32>> expected{
        {"None", 0x00000000u},  {"Red", 0xfff29cc1u},  {"Orange", 0xffeeb66cu}, {"Yellow", 0xfffbf182u},
        {"Green", 0xffa6d5a7u}, {"Blue", 0xff76aeddu}, {"Purple", 0xff9e87bfu}};
    std::vector<std::pair<juce::String, juce::uint32>> got;
    for (const auto* w : menu->getChildWithTagNameIterator ("Widget"))
        got.emplace_back (w->getStringAttribute ("name"),
                          static_cast<juce::uint32> (w->getStringAttribute ("color").getHexValue64()));
    EXPECT_EQ (got, expected);
}

// The picker's dialog, colours and the seventeen widgets at their places.
TEST (SkinArchiveCheck, PickerWindowSection)
{
    Archive archive (EmbeddedResources::editorSkinArchive());
    auto root = archive.tree();
    ASSERT_NE (root, nullptr);
    const auto* picker = root->getChildByName ("PickerWindow");
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->getStringAttribute ("dlgBounds"), "0,0,1248,808");
    EXPECT_EQ (picker->getStringAttribute ("overlayColor").toUpperCase(), "7F000000");
    EXPECT_EQ (picker->getStringAttribute ("titleBarColor").toUpperCase(), "FF333333");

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
        const auto* placed = btn != nullptr ? btn : w;
        if (row.bounds != nullptr)
        {
            EXPECT_EQ (placed->getStringAttribute ("bounds"), row.bounds) << row.name;
        }
        if (row.text != nullptr)
        {
            juce::StringArray texts;
            std::function<void (const juce::XmlElement&)> collect = [&] (const juce::XmlElement& e)
            {
                texts.add (e.getStringAttribute ("text"));
                for (auto* c : e.getChildIterator())
                    collect (*c);
            };
            collect (*w);
            EXPECT_TRUE (texts.contains (row.text)) << row.name;
        }
    }
    const auto* search = SkinManager::findWidget (picker, "btnSearchClear");
    EXPECT_EQ (search->getIntAttribute ("positionX"), 1080);
    EXPECT_EQ (search->getIntAttribute ("positionY"), 21);
    EXPECT_EQ (search->getStringAttribute ("toolTip"), "Clear search");
}

TEST (SkinArchiveCheck, ToolSkinIsComplete)
{
    Archive archive (EmbeddedResources::toolSkinArchive());
    checkTree (archive, "tool",
               {"SendFileSystem", "SendFileBank", "SendFileCab", "InformationDlg", "cbBackupPanel", "ZQ3BackupSkin",
                "FirmwareUpdateSkin", "cbFirmwarePanel", "cbMultiFirmwarePanel", "CorvaneBotDialog"});

    // Every widget the send dialogs and the backup panels read, with the sizes they are laid out in.
    auto root = archive.tree();
    ASSERT_NE (root, nullptr);
    const struct
    {
        const char* section;
        int width, height;
        juce::StringArray widgets;
    } dialogs[] = {
        {"SendFileSystem",
         375,
         285,
         {"labelFileName", "labelFileType", "labelInfo", "labelBackground", "btnSend", "btnCancel"}},
        {"SendFileBank",
         375,
         285,
         {"labelFileName", "labelFileType", "labelInfo", "btnBank", "labelBackground", "btnSend", "btnCancel"}},
        {"SendFileCab",
         375,
         285,
         {"labelFileName", "labelFileType", "labelDirections", "labelWarning", "checkUser", "ddBank", "ddSlot",
          "checkScratchpad", "ddScratchpad", "labelBackground", "btnSend", "btnCancel"}},
        {"InformationDlg", 375, 475, {"labelFileName", "labelInfo", "labelBackground", "btnSend", "btnCancel"}},
        {"cbBackupPanel", 0, 0, {"btnOkay", "btnCancel"}},
        {"CorvaneBotDialog",
         0,
         0,
         {"backgroundColor",
          "backgroundGradient",
          "backgroundField",
          "imgLogo",
          "svgHelpBalloon",
          "svgBot",
          "svgBotEyeLids",
          "svgBotEyes",
          "svgTitle",
          "btnManual",
          "btnVideo",
          "btnForum",
          "btnSupport",
          "btnTabSend",
          "btnTabRecv",
          "circle1",
          "circle2",
          "circle3",
          "circle4",
          "labelStep1",
          "labelStep2",
          "labelStep3",
          "labelStep4",
          "labelDescription1",
          "labelDescription2",
          "labelDescription3",
          "labelDescription4",
          "ddDevice",
          "ddInput",
          "ddOutput",
          "checkConnected",
          "checkInput",
          "checkOutput",
          "checkTransmit",
          "labelConnected",
          "labelBufDelay",
          "labelProgress",
          "sliderBufDelay",
          "btnFirmwareAvailable",
          "btnFirmwareReady",
          "btnRecvHelp",
          "btnBrowse",
          "btnShowFile",
          "btnBegin",
          "btnCancel",
          "editorDirectory",
          "progressBar",
          "btnCopyright",
          "btnCheckUpdate",
          "dropTarget",
          "checkHideLegacyDevices"}},
        {"ZQ3BackupSkin",
         0,
         0,
         {"divider1", "divider2", "divider3", "selectAllButton", "deselectAllButton", "invertSelectionButton",
          "BackUpAllToggle", "PresetBankAllToggle", "CabBank1Toggle", "SystemToggle", "SystemDescription",
          "PresetToggle", "PresetSpinControl", "PresetCurrentToggle", "UserCabToggle", "UserCabBankCombo",
          "UserCabSlotSpin"}},
    };
    for (const auto& d : dialogs)
    {
        const auto* section = root->getChildByName (d.section);
        ASSERT_NE (section, nullptr) << d.section;
        if (d.width > 0)
        {
            EXPECT_EQ (section->getIntAttribute ("width"), d.width) << d.section;
            EXPECT_EQ (section->getIntAttribute ("height"), d.height) << d.section;
        }
        for (const auto& w : d.widgets)
            EXPECT_NE (SkinManager::findWidget (section, w), nullptr) << d.section << " lacks " << w;
    }
    const auto* backup = root->getChildByName ("ZQ3BackupSkin");
    EXPECT_EQ (SkinManager::findWidget (backup, "divider1")->getStringAttribute ("point"), "25,260");
    EXPECT_EQ (SkinManager::findWidget (backup, "divider2")->getStringAttribute ("point"), "25,297");
    EXPECT_EQ (SkinManager::findWidget (backup, "divider3")->getStringAttribute ("point"), "25,327");
    // Wide enough for their labels, with a gap between them.
    EXPECT_EQ (SkinManager::findWidget (backup, "selectAllButton")->getStringAttribute ("bounds"), "161,40,80,18");
    EXPECT_EQ (SkinManager::findWidget (backup, "deselectAllButton")->getStringAttribute ("bounds"), "247,40,80,18");
    EXPECT_EQ (SkinManager::findWidget (backup, "invertSelectionButton")->getStringAttribute ("bounds"),
               "333,40,80,18");
    const auto* ok = SkinManager::findWidget (root->getChildByName ("cbBackupPanel"), "btnOkay");
    EXPECT_EQ (ok->getIntAttribute ("positionX"), 186);
    EXPECT_EQ (ok->getIntAttribute ("positionY"), 435);
    EXPECT_EQ (ok->getStringAttribute ("upImage"), "btn-ok.png");
    const auto* slot = SkinManager::findWidget (backup, "UserCabSlotSpin");
    EXPECT_EQ (slot->getIntAttribute ("minVal"), 1);
    EXPECT_EQ (slot->getIntAttribute ("maxVal"), 256);
    EXPECT_EQ (slot->getIntAttribute ("initialValue"), 1);
    for (const char* image : {"plus.png", "plus-down.png", "minus.png", "minus-down.png"})
        EXPECT_NE (archive.zip.getEntry (image), nullptr) << image;
    EXPECT_NE (archive.zip.getEntry ("Corvane-Bot-Release-Notes.txt"), nullptr);
}

TEST (SkinArchiveCheck, EditorSkinLoadsWithEveryEntryDecoded)
{
    Archive archive (EmbeddedResources::editorSkinArchive());
    juce::MemoryBlock xml;
    auto* entry = archive.zip.getEntry ("__components.xml");
    ASSERT_NE (entry, nullptr);
    std::unique_ptr<juce::InputStream> in (archive.zip.createStreamForEntry (*entry));
    in->readIntoMemoryBlock (xml);

    SkinManager skin;
    ASSERT_EQ (skin.loadSkinXml (xml, 2.0), "");
    ASSERT_EQ (skin.loadResources (archive.zip), "");
    EXPECT_TRUE (skin.getRefusedImagePaths().isEmpty());

    for (int i = 0; i < archive.zip.getNumEntries(); ++i)
    {
        const auto path = archive.zip.getEntry (i)->filename;
        if (path.endsWithIgnoreCase (".png"))
        {
            EXPECT_TRUE (skin.getImage (SkinManager::imageKey (path)).isValid()) << path;
        }
        if (path.endsWithIgnoreCase (".svg"))
        {
            EXPECT_NE (skin.getDrawable (path, false), nullptr) << path;
        }
        if (path.endsWithIgnoreCase (".ttf") || path.endsWithIgnoreCase (".otf"))
        {
            EXPECT_NE (skin.findTypeface (path), nullptr) << path;
        }
    }
}
// Where a widget of a view section stands: its "bounds", the bounds of its device button
// ("btn" child), its arrow button's place (25 x 20) or its picture's size at its position.
juce::Rectangle<int> placeOf (const SkinManager& skin, const juce::XmlElement& w)
{
    if (w.hasAttribute ("bounds"))
        return parseSkinRectangle (w.getStringAttribute ("bounds"));
    if (auto* btn = SkinManager::findWidget (&w, "btn"))
        return parseSkinRectangle (btn->getStringAttribute ("bounds"));
    const juce::Point<int> at (w.getIntAttribute ("positionX"), w.getIntAttribute ("positionY"));
    if (w.hasAttribute ("image"))
        if (auto* d = skin.getDrawable (w.getStringAttribute ("image"), false))
            return d->getDrawableBounds().getSmallestIntegerContainer().withPosition (at);
    if (w.hasAttribute ("positionX"))
        return {at.x, at.y, 25, 20};
    return {};
}

// Every section and widget the views read is in the skin.
TEST (SkinArchiveCheck, EditorViewSectionsHoldEveryWidgetTheViewsRead)
{
    Archive archive (EmbeddedResources::editorSkinArchive());
    auto root = archive.tree();
    ASSERT_NE (root, nullptr);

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
        ASSERT_NE (section, nullptr) << row.section;
        juce::StringArray seen;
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
                EXPECT_NE (SkinManager::findWidget (w, "btn"), nullptr)
                    << section << "/" << w->getStringAttribute ("name");
            }

    // Every block type has its icon set.
    const auto* icons = root->getChildByName ("BlockIcons");
    ASSERT_NE (icons, nullptr);
    EXPECT_GE (icons->getNumChildElements(), 33);
}

TEST (SkinArchiveCheck, GridDragCursorsAreAllThere)
{
    Archive archive (EmbeddedResources::editorSkinArchive());
    SkinManager skin;
    ASSERT_EQ (archive.load (skin), "");
    const auto* cursors = skin.getSection ("GridUnitSkin") == nullptr
                              ? nullptr
                              : skin.getSection ("GridUnitSkin")->getChildByName ("MouseCursors");
    ASSERT_NE (cursors, nullptr);
    juce::StringArray names;
    for (auto* c : cursors->getChildWithTagNameIterator ("Cursor"))
    {
        names.add (c->getStringAttribute ("name"));
        const auto image = skin.getImage (SkinManager::imageKey (c->getStringAttribute ("image")));
        ASSERT_TRUE (image.isValid()) << c->getStringAttribute ("image");
        EXPECT_TRUE (
            juce::Rectangle<int> (image.getWidth(), image.getHeight())
                .contains (juce::Point<int> (c->getIntAttribute ("hotSpotX"), c->getIntAttribute ("hotSpotY"))))
            << c->getStringAttribute ("name") << ": hot spot off the picture";
    }
    EXPECT_EQ (names, juce::StringArray ({"Move", "Swap", "Copy", "NotAllowed"}));
}

TEST (SkinArchiveCheck, ValueBubbleShowsOnlyTheValueBelowAFlyOut)
{
    Archive archive (EmbeddedResources::editorSkinArchive());
    auto root = archive.tree();
    ASSERT_NE (root, nullptr);
    const auto* bubble = root->getChildByName ("ParamValueBubble");
    ASSERT_NE (bubble, nullptr);
    const std::pair<const char*, const char*> values[] = {
        {"bounds", "0,0,81,48"},        {"fade", "true"},
        {"fadeInTime", "150"},          {"paramFontSize", "18"},
        {"paramFontColor", "FF888888"}, {"paramJustify", "centredLeft"},
        {"valueBounds", "0,21,81,18"},  {"valueFontSize", "18"},
        {"valueFontColor", "FFFFFFFF"}, {"valueJustify", "centredTop"}};
    for (const auto& [attribute, value] : values)
        EXPECT_EQ (bubble->getStringAttribute (attribute), value) << attribute;
    EXPECT_TRUE (parseSkinRectangle (bubble->getStringAttribute ("paramBounds")).isEmpty());
    EXPECT_NE (archive.zip.getEntry (bubble->getStringAttribute ("background")), nullptr);
}

// The control strip stands on the 1538 x 922 screen beside the block grid and above the
// editor frame; the preset list has rows to divide by.
TEST (SkinArchiveCheck, ControlStripKeepsClearOfTheGridAndTheEditor)
{
    Archive archive (EmbeddedResources::editorSkinArchive());
    SkinManager skin;
    ASSERT_EQ (archive.load (skin), "");
    const auto* strip = skin.getSection ("ControlUnitSkin");
    ASSERT_NE (strip, nullptr);

    const juce::Rectangle<int> screen (0, 0, 1538, 922), grid (985, 62, 535, 428), editor (0, 507, 1538, 415);
    int placed = 0;
    for (auto* w : strip->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = w->getStringAttribute ("name");
        if (name == "ledSave") // a child of the save button, placed inside it
            continue;
        const auto r = placeOf (skin, *w);
        if (r.isEmpty())
            continue;
        ++placed;
        EXPECT_TRUE (screen.contains (r)) << name << " " << r.toString();
        EXPECT_FALSE (r.intersects (grid)) << name << " " << r.toString() << " covers the grid";
        if (name != "svgEffectsBg" && name != "svgEffectsPage")
            EXPECT_FALSE (r.intersects (editor)) << name << " " << r.toString() << " covers the editor";
        else
            EXPECT_TRUE (editor.contains (r)) << name << " " << r.toString();
    }
    EXPECT_GE (placed, 50);

    const auto* table = SkinManager::findWidget (strip, "presetTable");
    ASSERT_NE (table, nullptr);
    const int rowHeight = table->getIntAttribute ("rowHeight");
    EXPECT_GT (rowHeight, 0);
    EXPECT_GE (parseSkinRectangle (table->getStringAttribute ("bounds")).getHeight(), 5 * rowHeight);
}

TEST (SkinArchiveCheck, EditorPanelsFitTheirFrames)
{
    Archive archive (EmbeddedResources::editorSkinArchive());
    auto root = archive.tree();
    ASSERT_NE (root, nullptr);
    const auto widget = [&root] (const char* section, const char* name)
    { return SkinManager::findWidget (root->getChildByName (section), name); };
    const auto bounds = [] (const juce::XmlElement* e)
    { return e == nullptr ? juce::Rectangle<int>() : parseSkinRectangle (e->getStringAttribute ("bounds")); };

    // The modifier dialog's two panels, centred in the 1538 x 922 dialog.
    EXPECT_EQ (bounds (widget ("ModifierDialog", "dlgBasic")).getWidth(), 756);
    EXPECT_EQ (bounds (widget ("ModifierDialog", "dlgBasic")).getHeight(), 450);
    EXPECT_EQ (bounds (widget ("ModifierDialog", "dlgExpert")).getWidth(), 756);
    EXPECT_EQ (bounds (widget ("ModifierDialog", "dlgExpert")).getHeight(), 780);

    // The editor frame is 1538 x 415; the standard editor starts at x_offset.
    const auto* panel = widget ("EffectEditorSkin", "standardEditPanel");
    ASSERT_NE (panel, nullptr);
    const int xOffset = panel->getIntAttribute ("x_offset");
    EXPECT_TRUE (xOffset > 0 && xOffset < 1538);
    EXPECT_EQ (widget ("EffectEditorSkin", "mixRoutingPanel")->getIntAttribute ("x_offset"), xOffset);
    const juce::Rectangle<int> frame (0, 0, 1538, 415);
    for (const auto* name : {"blockIcon", "fieldBlockName", "fieldChannels", "btnChannel", "labelChannel",
                             "dropdownType", "dropdownBlockLib", "fieldSeparator"})
    {
        const auto r = bounds (widget ("EffectEditorSkin", name));
        EXPECT_TRUE (!r.isEmpty() && frame.withWidth (xOffset).contains (r)) << name << " " << r.toString();
    }
    const auto channel = bounds (widget ("EffectEditorSkin", "btnChannel"));
    EXPECT_LE (channel.getX() + 4 * channel.getWidth(), xOffset) << "four channel buttons side by side";

    // Ten page buttons: a column in the standard editor, a row with 1-pixel gaps in the expert one.
    const auto column = bounds (widget ("EffectStandardEditor", "btnPage"));
    EXPECT_TRUE (column.getHeight() > 0 && column.getY() + 10 * column.getHeight() <= 415) << column.toString();
    const auto row = bounds (widget ("EffectExpertEditor", "btnPage"));
    EXPECT_TRUE (row.getWidth() > 0 && row.getX() + 10 * (row.getWidth() + 1) <= 1538 - xOffset) << row.toString();
    const auto params = bounds (widget ("EffectExpertEditor", "fieldParams"));
    EXPECT_LT (params.getY(), 803);
    EXPECT_GE (params.getY(), row.getBottom());

    // The search band of the browser list.
    const auto* search = widget ("BrowserList", "fieldSearch");
    ASSERT_NE (search, nullptr);
    EXPECT_EQ (search->getStringAttribute ("bounds"), "4,2,203,26");
    EXPECT_EQ (search->getIntAttribute ("radius"), 4);
    EXPECT_EQ (parseSkinColour (search->getStringAttribute ("fillColor")), 0xff262626u);
    EXPECT_EQ (widget ("BrowserList", "emptyListText")->getStringAttribute ("text"),
               "Drop files here to add them to the Browser.");
}
} // namespace

// A result table copies its column bindings when its model is read: a model listed before
// the header would leave every cell blank.
TEST (SkinArchiveCheck, SharingTablesListTheirHeaderBeforeTheirModel)
{
    Archive archive (EmbeddedResources::editorSkinArchive());
    const auto root = archive.tree();
    ASSERT_NE (root, nullptr);
    const auto* section = root->getChildByName ("VekChangeDlg");
    ASSERT_NE (section, nullptr);
    for (const auto* name : {"tableListBoxPresets", "tableListBoxCabs"})
    {
        const auto* table = SkinManager::findWidget (section, name);
        ASSERT_NE (table, nullptr) << name;
        juce::StringArray order;
        for (auto* child : table->getChildWithTagNameIterator ("Widget"))
            order.add (child->getStringAttribute ("name"));
        EXPECT_EQ (order, juce::StringArray ({"tableHeader", "tableModel"})) << name;
        const auto* header = SkinManager::findWidget (table, "tableHeader");
        ASSERT_NE (header, nullptr);
        EXPECT_EQ (header->getIntAttribute ("headerHeight"), 21) << name;
        for (auto* column : header->getChildWithTagNameIterator ("Column"))
        {
            EXPECT_TRUE (column->getStringAttribute ("identifier").isNotEmpty()) << name;
            EXPECT_TRUE (
                juce::StringArray ({"string", "int", "bool"}).contains (column->getStringAttribute ("identifierType")))
                << name << "/" << column->getStringAttribute ("identifier");
        }
    }
}

// The details pane reads its widgets by name; its description keeps a 6-pixel margin above
// the bottom of the pane's rectangle.
TEST (SkinArchiveCheck, SharingDetailsPaneHoldsEveryWidgetItReads)
{
    Archive archive (EmbeddedResources::editorSkinArchive());
    const auto root = archive.tree();
    ASSERT_NE (root, nullptr);
    const auto* section = root->getChildByName ("VekChangeDetailsComponent");
    ASSERT_NE (section, nullptr);
    for (const auto* name : {"btnPreviousPreset", "btnNextPreset", "labelSelectedItemIndex", "labelAuditionTo",
                             "ddAuditionTo", "autoAuditionCheckbox", "btnAudition", "btnSaveToDisk", "btnSaveToDevice",
                             "labelName", "labelAuthor", "labelArtist", "labelSong", "labelInstrument",
                             "descriptionText", "detailsDividerRect", "detailsTopRect", "detailsBottomRect"})
        EXPECT_NE (SkinManager::findWidget (section, name), nullptr) << name;
    for (const auto* name : {"detailsDividerRect", "detailsTopRect", "detailsBottomRect"})
    {
        const auto* rect = SkinManager::findWidget (section, name);
        ASSERT_NE (rect, nullptr) << name;
        EXPECT_EQ (rect->getStringAttribute ("color").length(), 8) << name;
    }

    const auto* bottom = SkinManager::findWidget (section, "detailsBottomRect");
    const auto* description = SkinManager::findWidget (section, "descriptionText");
    ASSERT_NE (bottom, nullptr);
    ASSERT_NE (description, nullptr);
    const auto pane = parseSkinRectangle (bottom->getStringAttribute ("bounds"));
    const auto text = parseSkinRectangle (description->getStringAttribute ("bounds"));
    EXPECT_EQ (pane.getHeight() - text.getBottom(), 6);
}
