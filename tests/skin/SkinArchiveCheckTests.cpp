// Checks the skin archives the program is built with as a whole: every entry the trees name
// exists, colours are eight hex digits (or a skin colour name), rectangles parse, fonts
// exist and have a size. The look-and-feel sections read colours as plain hex, so there
// colour names are refused too. Every entry decodes, every label has a colour.

#include "SkinArchiveCheck.h"

#include "skin/SkinParsers.h"

#include <functional>

namespace
{
using Archive = BuiltSkinArchive;

// Goes by the value's ending alone, whatever the attribute is called, so an attribute with a new
// name is covered without being listed. "btn-ok.png" and "BTN-OK.PNG" both count.
bool looksLikeEntryPath (const juce::String& v)
{
    for (auto* ext : {".png", ".svg", ".ttf", ".otf", ".jpg", ".gif", ".xml", ".txt"})
        if (v.endsWithIgnoreCase (ext))
            return true;
    return false;
}

// "fontColor" and "backgroundColour" match in any case, but "clr" counts only in lower case and at
// the start of the name.
bool isColourAttribute (const juce::String& name)
{
    return name.containsIgnoreCase ("color") || name.containsIgnoreCase ("colour") || name.startsWith ("clr");
}

// The match is exact and case-sensitive: "Black" is not a colour name and would then be checked as
// hex digits. A name added to the skins has to be added here too.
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

// "font" and "titleFont" name a font entry. "useTitleFont" is left out by its prefix, and
// "titleFontSize" by its ending.
bool isFontAttribute (const juce::String& name)
{
    return name == "font" || (name.endsWith ("Font") && !name.startsWith ("use"));
}

// Used only for the blank-after-comma check, so it also takes the two-number "...Position"
// attributes that the four-number test leaves out.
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
    // Wider than the test above: "textBounds" counts here, while there the name must be exactly
    // "bounds".
    return name.containsIgnoreCase ("bounds") || name.containsIgnoreCase ("rect") ||
           name.endsWithIgnoreCase ("placement");
}

// Checks the root first, then the required sections, then walks every element and judges each
// attribute by its name and value. It returns void because gtest's ASSERT macros need that; a
// failed ASSERT leaves only this function, and the calling test goes on.
void checkTree (Archive& archive, const char* which, const juce::StringArray& requiredSections)
{
    // This local owns the whole tree, and the walk below refers to it, so it has to live until the
    // walk is done.
    auto root = archive.tree();
    ASSERT_NE (root, nullptr) << which;
    EXPECT_TRUE (root->hasTagName ("SKIN")) << which;
    // Compared as text, which is stricter than the loader: that also accepts "2" and "2.00".
    EXPECT_EQ (root->getStringAttribute ("skinEngineVersion"), "2.0") << which;
    EXPECT_TRUE (root->getStringAttribute ("skin").isNotEmpty()) << which;
    // A lookup of an unknown image falls back to this entry, so an archive must carry it even if
    // no widget names it.
    EXPECT_NE (archive.zip.getEntry (SkinManager::missingImagePath), nullptr) << which;

    // Only direct children of the root count as sections. EXPECT carries on after a failure, so
    // one run lists every section that is absent.
    for (const auto& section : requiredSections)
        EXPECT_NE (root->getChildByName (section), nullptr) << which << " lacks section " << section;

    // A std::function, because the lambda calls itself by name for the children. The flag is
    // passed by value: what one section sets reaches its descendants but not its siblings.
    std::function<void (const juce::XmlElement&, bool)> visit = [&] (const juce::XmlElement& e, bool plainHex)
    {
        // Once set, the flag stays set further down, so a colour nested deep inside "TooltipSkin"
        // is held to plain hex as well.
        plainHex = plainHex || plainHexSections.contains (e.getTagName());
        for (int i = 0; i < e.getNumAttributes(); ++i)
        {
            const auto name = e.getAttributeName (i);
            const auto value = e.getAttributeValue (i);
            const auto where = juce::String (which) + " <" + e.getTagName() + " " + name + "=\"" + value + "\">";

            // The root is exempt because its attributes describe the skin itself; "skin", for one,
            // names the archive and not an entry inside it.
            if (looksLikeEntryPath (value) && &e != root.get())
            {
                EXPECT_NE (archive.zip.getEntry (value), nullptr) << where << ": no such entry";
            }

            // An empty value passes as not set. "orbAqua" is skipped under "MainContent", but
            // under "TooltipSkin" it is tested as hex and fails, while "FF222222" passes in both.
            if (isColourAttribute (name) && value.isNotEmpty() && (plainHex || !isSkinColourName (value)))
            {
                EXPECT_TRUE (value.length() == 8 && value.containsOnly ("0123456789abcdefABCDEF"))
                    << where << ": not 8 hex digits";
            }

            // "10, 20" is refused and "10,20" passes.
            if (isRectangleAttribute (name) && value.isNotEmpty())
            {
                EXPECT_FALSE (value.contains (", ")) << where << ": blank after a comma";
            }

            // Looked up whatever the file ending, so a font value that the path check above
            // doesn't recognise is still tested. The size goes by the attribute's own name:
            // "titleFont" needs "titleFontSize" on the same element.
            if (isFontAttribute (name) && value.isNotEmpty())
            {
                EXPECT_NE (archive.zip.getEntry (value), nullptr) << where << ": no such font";
                EXPECT_TRUE (e.hasAttribute (name + "Size")) << where << ": font without " << name << "Size";
            }

            if (isFourNumberRectangle (name) && value.isNotEmpty())
            {
                juce::StringArray parts;
                // Splitting keeps empty pieces: "1,,3,4" gives four parts, so the count alone
                // would accept it and the check for non-empty parts is what refuses it. A blank is
                // not among the allowed characters, but signs and decimal points are.
                parts.addTokens (value, ",", "");
                EXPECT_EQ (parts.size(), 4) << where;
                for (auto& p : parts)
                    EXPECT_TRUE (p.isNotEmpty() && p.containsOnly ("-0123456789.")) << where;
            }
        }
        for (auto* child : e.getChildIterator())
            visit (*child, plainHex);
    };
    // Starts without the hex rule; the sections switch it on for themselves.
    visit (*root, false);
}

TEST_F (SkinArchiveCheck, EditorSkinIsComplete)
{
    juce::StringArray sections (mainScreenSections);
    sections.add ("BlockLibraryNameDialog");
    sections.add ("BrowserDialog");
    sections.addArray (preferencesSections);
    sections.addArray (toolPanelSections);
    sections.addArray (editorViewSections);
    sections.addArray (buildPanelSections);
    sections.addArray (sharingSections);
    // This list does two jobs: here its sections must exist, and in checkTree it decides where
    // colour names are refused. "ColorFilterMenu" is also among the editor view sections, so it is
    // merely looked up twice.
    sections.addArray (plainHexSections);
    checkTree (archive, "editor", sections);
    EXPECT_NE (archive.zip.getEntry ("Fonts/Roboto-Regular.ttf"), nullptr);
    const auto* notes = archive.zip.getEntry ("ZQ3-Edit-Release-Notes.txt");
    ASSERT_NE (notes, nullptr);
    // An entry can exist and still hold nothing, so the size is checked as well.
    EXPECT_GT (notes->uncompressedSize, 0);
}

TEST_F (SkinArchiveCheck, ToolSkinIsComplete)
{
    // The fixture's archive is the editor's, so this test opens the tool archive itself.
    BuiltSkinArchive tool (EmbeddedResources::toolSkinArchive());
    checkTree (tool, "tool",
               {"SendFileSystem", "SendFileBank", "SendFileCab", "InformationDlg", "cbBackupPanel", "ZQ3BackupSkin",
                "FirmwareUpdateSkin", "cbFirmwarePanel", "cbMultiFirmwarePanel", "CorvaneBotDialog"});

    // Every widget the send dialogs and the backup panels read, with the sizes they are laid out in.
    auto toolRoot = tool.tree();
    // Asserted again because a failure inside checkTree does not stop this test, and the section
    // pointers below all point into this tree.
    ASSERT_NE (toolRoot, nullptr);
    // One row for each section. A width of 0 means that the section's size is not checked, only
    // its widgets.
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
        const auto* section = toolRoot->getChildByName (d.section);
        // A missing section ends the test, since the lines below read from it; a missing widget is
        // only reported, so the rest of the row is still checked.
        ASSERT_NE (section, nullptr) << d.section;
        if (d.width > 0)
        {
            EXPECT_EQ (section->getIntAttribute ("width"), d.width) << d.section;
            EXPECT_EQ (section->getIntAttribute ("height"), d.height) << d.section;
        }
        for (const auto& w : d.widgets)
            EXPECT_NE (SkinManager::findWidget (section, w), nullptr) << d.section << " lacks " << w;
    }
    const auto* backup = toolRoot->getChildByName ("ZQ3BackupSkin");
    EXPECT_EQ (SkinManager::findWidget (backup, "divider1")->getStringAttribute ("point"), "25,260");
    EXPECT_EQ (SkinManager::findWidget (backup, "divider2")->getStringAttribute ("point"), "25,297");
    EXPECT_EQ (SkinManager::findWidget (backup, "divider3")->getStringAttribute ("point"), "25,327");
    // Wide enough for their labels, with a gap between them.
    EXPECT_EQ (SkinManager::findWidget (backup, "selectAllButton")->getStringAttribute ("bounds"), "161,40,80,18");
    // Bounds are x, y, width, height: the first button ends at 161 + 80 = 241 and this one starts
    // at 247. It ends at 327 and the third starts at 333, so both gaps are 6. A wider button means
    // moving those to its right.
    EXPECT_EQ (SkinManager::findWidget (backup, "deselectAllButton")->getStringAttribute ("bounds"), "247,40,80,18");
    EXPECT_EQ (SkinManager::findWidget (backup, "invertSelectionButton")->getStringAttribute ("bounds"),
               "333,40,80,18");
    const auto* ok = SkinManager::findWidget (toolRoot->getChildByName ("cbBackupPanel"), "btnOkay");
    // This button is placed by separate positionX and positionY attributes, unlike the selection
    // buttons with their "bounds".
    EXPECT_EQ (ok->getIntAttribute ("positionX"), 186);
    EXPECT_EQ (ok->getIntAttribute ("positionY"), 435);
    EXPECT_EQ (ok->getStringAttribute ("upImage"), "btn-ok.png");
    const auto* slot = SkinManager::findWidget (backup, "UserCabSlotSpin");
    // Slots are counted from 1, so the control runs from 1 to 256 and starts on the lowest.
    EXPECT_EQ (slot->getIntAttribute ("minVal"), 1);
    EXPECT_EQ (slot->getIntAttribute ("maxVal"), 256);
    EXPECT_EQ (slot->getIntAttribute ("initialValue"), 1);
    for (const char* image : {"plus.png", "plus-down.png", "minus.png", "minus-down.png"})
        EXPECT_NE (tool.zip.getEntry (image), nullptr) << image;
    EXPECT_NE (tool.zip.getEntry ("Corvane-Bot-Release-Notes.txt"), nullptr);
}

// Runs the editor archive through the real loader, tree first and then resources, and asks for
// every picture and font by its path. The checks above only prove that entries exist; this one
// shows that their content can be used.
TEST_F (SkinArchiveCheck, EditorSkinLoadsWithEveryEntryDecoded)
{
    juce::MemoryBlock xml;
    auto* entry = archive.zip.getEntry ("__components.xml");
    ASSERT_NE (entry, nullptr);
    // createStreamForEntry hands over a new stream that the caller must delete, hence the
    // unique_ptr.
    std::unique_ptr<juce::InputStream> in (archive.zip.createStreamForEntry (*entry));
    in->readIntoMemoryBlock (xml);

    SkinManager skin;
    ASSERT_EQ (skin.loadSkinXml (xml, 2.0), "");
    ASSERT_EQ (skin.loadResources (archive.zip), "");
    // An image whose path hashes to a key already taken is refused and listed, so an empty list
    // shows that no two images of the skin collide.
    EXPECT_TRUE (skin.getRefusedImagePaths().isEmpty());

    // Goes through the archive's own directory and not the tree, so an entry that no widget names
    // is decoded too.
    for (int i = 0; i < archive.zip.getNumEntries(); ++i)
    {
        const auto path = archive.zip.getEntry (i)->filename;
        if (path.endsWithIgnoreCase (".png"))
        {
            EXPECT_TRUE (skin.getImage (SkinManager::imageKey (path)).isValid()) << path;
        }
        if (path.endsWithIgnoreCase (".svg"))
        {
            // False asks for the skin's shared drawable and not a copy, so there is nothing to
            // delete here.
            EXPECT_NE (skin.getDrawable (path, false), nullptr) << path;
        }
        if (path.endsWithIgnoreCase (".ttf") || path.endsWithIgnoreCase (".otf"))
        {
            // A font entry is registered by its name even if its bytes are unusable; null here
            // reveals that case.
            EXPECT_NE (skin.findTypeface (path), nullptr) << path;
        }
    }
}

// Every label says its text colour: without one its text would be invisible.
TEST_F (SkinArchiveCheck, EveryLabelHasAFontColour)
{
    int labels = 0;
    std::function<void (const juce::XmlElement&)> visit = [&] (const juce::XmlElement& e)
    {
        const auto name = e.getStringAttribute ("name");
        if (e.hasTagName ("Widget") && name.startsWithIgnoreCase ("label"))
        {
            ++labels;
            // Either attribute will do, and an empty one counts as missing.
            EXPECT_TRUE (e.getStringAttribute ("fontColor").isNotEmpty() ||
                         e.getStringAttribute ("normalTextColor").isNotEmpty())
                << "label " << name << " has no font colour";
        }
        for (auto* child : e.getChildIterator())
            visit (*child);
    };
    visit (*root);
    // Guards the walk itself: if no element matched the label test any more, the loop would check
    // nothing and still pass.
    EXPECT_GE (labels, 2);
}
} // namespace
