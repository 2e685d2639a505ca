// The update windows' and firmware panels' sections in both skins: every widget their
// readers build, with the entries and values each needs.

#include "BuiltSkinArchive.h"

#include <gtest/gtest.h>

namespace
{
// One row of a table: a widget that must exist in a section, and what its attributes must hold. An
// empty list asks for nothing beyond the widget's presence, as for the values of btnCancel.
struct ExpectedWidget
{
    // Steps are separated by slashes and start below the root element, so the root's own name is
    // not part of the path.
    const char* path; // section, or section/child element
    const char* widget;
    // Checked more strictly than the values: the attribute must be non-empty and its text must
    // also be the path of an entry in the same archive.
    juce::StringArray entries; // attributes naming archive entries
    juce::StringArray values;  // attributes that must be present
};

// Walks down one child element per path step. For "FirmwareUpdateSkin/InfoDlg" it takes the root's
// FirmwareUpdateSkin child, then the InfoDlg child of that, and gives null as soon as a step has
// no match. The result points into the tree of the root passed in, so it must not be used after
// that tree is gone.
const juce::XmlElement* findElement (const juce::XmlElement& root, const juce::String& path)
{
    const juce::XmlElement* e = &root;
    for (const auto& part : juce::StringArray::fromTokens (path, "/", ""))
        if ((e = e != nullptr ? e->getChildByName (part) : nullptr) == nullptr)
            return nullptr;
    return e;
}

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function: the
// rows after it go unchecked, but the calling test carries on with its own checks. A bad attribute
// fails an EXPECT instead, so one run lists the bad attributes of a widget together. The same rows
// run against two skins, so each message carries the skin's name.
void checkWidgets (BuiltSkinArchive& archive, const char* which, const std::vector<ExpectedWidget>& expected)
{
    // Keeps the parsed tree alive for the whole loop, since the section and widget pointers below
    // point into it.
    auto root = archive.tree();
    ASSERT_NE (root, nullptr) << which;
    for (const auto& row : expected)
    {
        const auto* section = findElement (*root, row.path);
        ASSERT_NE (section, nullptr) << which << " lacks " << row.path;
        const auto* e = SkinManager::findWidget (section, row.widget);
        ASSERT_NE (e, nullptr) << which << " " << row.path << " lacks widget " << row.widget;
        for (const auto& attribute : row.entries)
        {
            const auto path = e->getStringAttribute (attribute);
            // The empty test comes first, so a missing attribute fails here without a lookup. The
            // message prints the path found, which tells a missing attribute from one that names
            // an absent entry.
            EXPECT_TRUE (path.isNotEmpty() && archive.zip.getEntry (path) != nullptr)
                << which << " " << row.widget << " " << attribute << "=\"" << path << "\"";
        }
        for (const auto& attribute : row.values)
            EXPECT_TRUE (e->getStringAttribute (attribute).isNotEmpty())
                << which << " " << row.widget << " " << attribute;
    }
}

// The rows both skins must satisfy. Each test copies them and appends its own, so a row added here
// is demanded of the editor's and the tool's archive alike; a widget that only one skin has
// belongs in that test's list.
const std::vector<ExpectedWidget> firmwareUpdateWidgets{
    {"FirmwareUpdateSkin/InfoDlg", "infoLabel", {"font"}, {"bounds"}},
    {"FirmwareUpdateSkin/InfoDlg", "additionalInfoLabel", {}, {"bounds"}},
    {"FirmwareUpdateSkin/InfoDlg", "additionalInfoLinkLabel", {"font"}, {"bounds"}},
    {"FirmwareUpdateSkin/InfoDlg", "infoNotes", {}, {"bounds"}},
    {"FirmwareUpdateSkin/InfoDlg", "infoButtonLabel", {"font"}, {"bounds"}},
    {"FirmwareUpdateSkin/InfoDlg", "releaseNotesToggle", {}, {"text", "toggleRect", "buttonColor"}},
    {"FirmwareUpdateSkin/InfoDlg", "btnOkay", {"upImage", "downImage"}, {"centerPositionX"}},
    {"FirmwareUpdateSkin/InfoDlg", "btnCancel", {"upImage", "downImage"}, {}},
    {"FirmwareUpdateSkin/DownloadProgressDlg", "progressDownloadLabel", {"font"}, {"bounds"}},
    {"FirmwareUpdateSkin/DownloadProgressDlg", "progressBar", {}, {"bounds", "foregroundColor"}},
    {"FirmwareUpdateSkin/DownloadProgressDlg", "progressCancelButton", {"upImage", "downImage"}, {}},
};

// Checks the shared firmware rows and the AutoUpdateSkin rows in one pass, then things a row
// cannot express: archive entries looked up by fixed name, sizes held by the section element
// itself, and widgets that must be absent.
TEST (UpdateSkinCheck, EditorSkinHasTheUpdateWindows)
{
    BuiltSkinArchive archive (EmbeddedResources::editorSkinArchive());
    // A copy, because the shared table is const and the other test needs it without these
    // additions.
    auto widgets = firmwareUpdateWidgets;
    widgets.insert (
        widgets.end(),
        {
            {"AutoUpdateSkin", "progressDownloadLabel", {"font"}, {"bounds"}},
            {"AutoUpdateSkin", "progressBar", {}, {"bounds", "foregroundColor", "backgroundColor"}},
            {"AutoUpdateSkin", "progressCancelButton", {"upImage", "downImage"}, {}},
            {"AutoUpdateSkin", "infoLabel", {"font"}, {"bounds"}},
            {"AutoUpdateSkin", "infoNotes", {}, {"positionX", "positionY", "width", "height"}},
            {"AutoUpdateSkin", "infoOkayButton", {"upImage", "downImage"}, {"positionX", "centerPositionX"}},
            {"AutoUpdateSkin", "infoCancelButton", {"upImage", "downImage"}, {}},
        });
    checkWidgets (archive, "editor", widgets);

    // The root button images the archive table names.
    for (auto* entry : {"auto-update-btn-ok.png", "auto-update-btn-ok-down.png", "auto-update-btn-cancel.png",
                        "auto-update-btn-cancel-down.png"})
        EXPECT_NE (archive.zip.getEntry (entry), nullptr) << entry;

    auto root = archive.tree();
    // The section is an element of the tree that root holds, so root has to stay in scope until
    // the last lookup.
    const auto* section = root->getChildByName ("AutoUpdateSkin");
    // These attributes sit on the section, not on a widget. An absent or non-numeric one reads as
    // 0, so asking for more than 0 covers presence and value together.
    for (auto* size : {"progressWidth", "progressHeight", "infoWidth", "infoHeight"})
        EXPECT_GT (section->getIntAttribute (size), 0) << size;
    // The editor's dialog has neither a button label nor a skip toggle.
    EXPECT_EQ (SkinManager::findWidget (section, "infoButtonLabel"), nullptr);
    // Findings of null are wanted here: adding either widget to the editor's skin makes this test
    // fail, even though the tables above would still pass.
    EXPECT_EQ (SkinManager::findWidget (section, "infoNoCheckOnStartupToggle"), nullptr);
}

// Runs the shared firmware rows plus those of the two panels, then compares texts literally. The
// rows only ask that an attribute is non-empty, so changed wording passes them and is caught by
// the comparisons at the end.
TEST (UpdateSkinCheck, ToolSkinHasTheFirmwareWindowsAndPanels)
{
    BuiltSkinArchive archive (EmbeddedResources::toolSkinArchive());
    auto widgets = firmwareUpdateWidgets;
    widgets.insert (widgets.end(), {
                                       {"cbFirmwarePanel", "labelTitle", {"font"}, {"text"}},
                                       {"cbFirmwarePanel", "labelVersion", {"font"}, {"bounds"}},
                                       {"cbFirmwarePanel", "labelImportant", {"font"}, {"text"}},
                                       {"cbFirmwarePanel", "labelDescription1", {"font"}, {"text"}},
                                       {"cbFirmwarePanel", "labelDescription2", {"font"}, {"text"}},
                                       {"cbFirmwarePanel", "editorReleaseNotes", {}, {"bounds"}},
                                       {"cbFirmwarePanel", "checkSkip", {"font"}, {"text", "bounds", "fontSize"}},
                                       {"cbFirmwarePanel", "btnDownload", {"labelFont"}, {"labelText"}},
                                       {"cbFirmwarePanel", "btnSkip", {"labelFont"}, {"labelText"}},
                                       {"cbMultiFirmwarePanel", "btnClose", {"labelFont"}, {"labelText"}},
                                       {"cbMultiFirmwarePanel", "labelTitle", {"font"}, {"text"}},
                                       {"cbMultiFirmwarePanel", "labelDescription", {"font"}, {"bounds"}},
                                       {"cbMultiFirmwarePanel", "labelConnection", {"font"}, {"bounds"}},
                                       {"cbMultiFirmwarePanel", "labelNumber", {"font"}, {"bounds"}},
                                       {"cbMultiFirmwarePanel", "labelName", {"font"}, {"bounds"}},
                                       {"cbMultiFirmwarePanel", "btnInfo", {"upImage", "downImage"}, {}},
                                       {"cbMultiFirmwarePanel", "btnBegin", {"labelFont"}, {"labelText"}},
                                       {"cbMultiFirmwarePanel", "btnCancel", {"labelFont"}, {"labelText"}},
                                       {"cbMultiFirmwarePanel", "btnReleaseNotes", {"labelFont"}, {"labelText"}},
                                       {"cbMultiFirmwarePanel", "FileComponent", {}, {"bounds"}},
                                       {"cbMultiFirmwarePanel", "progressBar", {}, {"bounds", "color"}},
                                   });
    // Covers each widget whose text is compared below, so a missing one is first reported here by
    // section and name.
    checkWidgets (archive, "tool", widgets);

    auto root = archive.tree();
    // Looks a text up by section, widget and attribute. It uses the found widget directly, so call
    // it only for widgets listed in the rows above. An attribute that is absent gives an empty
    // string and simply fails the comparison.
    const auto text = [&root] (const char* section, const char* widget, const char* attribute)
    { return SkinManager::findWidget (root->getChildByName (section), widget)->getStringAttribute (attribute); };
    EXPECT_EQ (text ("cbFirmwarePanel", "labelTitle", "text"), "NEW FIRMWARE VERSION");
    EXPECT_EQ (text ("cbFirmwarePanel", "labelImportant", "text"), "IMPORTANT!");
    EXPECT_EQ (text ("cbFirmwarePanel", "labelDescription1", "text"),
               "New features and fixes can change the sound of existing presets.");
    EXPECT_EQ (text ("cbFirmwarePanel", "labelDescription2", "text"),
               "Read the notes below before deciding whether or not to install this update.");
    EXPECT_EQ (text ("cbFirmwarePanel", "btnSkip", "labelText"), "Cancel");
    EXPECT_EQ (text ("cbFirmwarePanel", "btnDownload", "labelText"), "DOWNLOAD");
    EXPECT_EQ (text ("cbFirmwarePanel", "checkSkip", "text"), "Don't ask again until there is a newer update.");
    EXPECT_EQ (text ("cbMultiFirmwarePanel", "labelTitle", "text"), "MULTI-FILE FIRMWARE INSTALL");
    // A layout string is pinned here along with the texts, so a change of this rectangle in the
    // skin has to be made in the test too.
    EXPECT_EQ (text ("cbMultiFirmwarePanel", "FileComponent", "bounds"), "0,140,550,40");
    EXPECT_EQ (text ("cbMultiFirmwarePanel", "btnClose", "labelText"), "Close");
    EXPECT_EQ (text ("cbMultiFirmwarePanel", "btnBegin", "labelText"), "Begin");
    EXPECT_EQ (text ("cbMultiFirmwarePanel", "btnCancel", "labelText"), "Cancel");
    EXPECT_EQ (text ("cbMultiFirmwarePanel", "btnReleaseNotes", "labelText"), "Read Release Notes");
}
} // namespace
