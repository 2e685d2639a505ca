// Checks the skin archives the program is built with: every entry the trees name
// exists, colours are eight hex digits (or a skin colour name), rectangles parse, fonts
// exist and have a size. The look-and-feel sections read colours as plain hex, so there
// colour names are refused too.

#include "app/EmbeddedResources.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
struct Archive
{
    explicit Archive (EmbeddedResources::Bytes bytes)
        : stream (bytes.data, bytes.size, false)
        , zip (&stream, false)
    {
    }

    std::unique_ptr<juce::XmlElement> tree()
    {
        juce::MemoryBlock xml;
        if (auto* entry = zip.getEntry ("__components.xml"))
            if (std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (*entry)); in != nullptr)
                in->readIntoMemoryBlock (xml);
        return juce::parseXML (xml.toString());
    }

    juce::MemoryInputStream stream;
    juce::ZipFile zip;
};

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

bool isFontAttribute (const juce::String& name)
{
    return name == "font" || (name.endsWith ("Font") && !name.startsWith ("use"));
}

bool isRectangleAttribute (const juce::String& name)
{
    return name == "bounds" || name.containsIgnoreCase ("rect") || name.endsWith ("Position");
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

            if (name == "bounds" && value.isNotEmpty())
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
        {"labelTitle", "10,0,200,0", nullptr},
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
    checkTree (archive, "tool", {});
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
} // namespace
