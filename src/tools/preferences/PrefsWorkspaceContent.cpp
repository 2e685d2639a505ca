/*
 * Lets the user choose the working folders and shows their paths in read-only boxes. A button's
 * change message arrives in changeListenerCallback, goes to the method for that button, and for
 * the three Browse buttons on to browse, which runs the chooser, checks the folder, writes the
 * setting and refreshes the boxes. A new block library folder also starts a load in the device
 * manager. If one is already running, libraryReloadPending keeps the request until a later message
 * from the manager, received by the same callback, finds the job finished.
 */
#include "PrefsWorkspaceContent.h"

#include "PreferencesDialog.h"
#include "controls/buttons/ORBPaintedButton.h"
#include "controls/buttons/SkinButtonFactories.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/texts/LocalisedTextStore.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "skin/widgets/ORBLabelComponent.h"

namespace
{
// Text ids of the chooser titles; browse uses the same text as the title of its warning.
constexpr int textChooseSnapshots = 47;
constexpr int textChooseLibrary = 48;
constexpr int textChooseTemplates = 49;

/** Whether a file can be made in the folder: tried, not read from its permission bits,
    which say yes to the superuser and nothing of read-only file systems. */
bool canCreateFilesIn (const juce::File& folder)
{
    // The name must be unused: juce::File::create reports success for a file that already exists,
    // which would prove nothing, and the delete below would then remove someone's file.
    const auto probe = folder.getNonexistentChildFile (".zq3-write-test", ".tmp", false);
    if (!probe.create().wasOk())
        return false;
    probe.deleteFile();
    return true;
}
} // namespace

PrefsWorkspaceContent::PrefsWorkspaceContent (const juce::String& name, PreferencesDialog& ownerDialog)
    : PreferencesCategory (name, ownerDialog)
{
    if (auto* dm = &owner.getContext().deviceManager)
        dm->addChangeListener (this);
    buildFromSkin();
}

PrefsWorkspaceContent::~PrefsWorkspaceContent()
{
    if (auto* dm = &owner.getContext().deviceManager)
        dm->removeChangeListener (this);
    // Detached here, while the page is still whole; the buttons are members and are destroyed only
    // after this body. Any of them is null if the skin lacks it.
    for (auto* button : {snapshotsBrowse.get(), blockLibBrowse.get(), templatesBrowse.get(), settingsShow.get()})
        if (button != nullptr)
            button->removeChangeListener (this);
}

std::unique_ptr<juce::TextEditor> PrefsWorkspaceContent::createPathEditBox (const SkinManager* skin,
                                                                            const juce::XmlElement* widget)
{
    if (widget == nullptr)
        return nullptr;

    auto box = std::make_unique<juce::TextEditor> (widget->getStringAttribute ("name"));
    box->setMultiLine (false);
    box->setReadOnly (true);
    box->setCaretVisible (false);
    box->setBounds (parseSkinRectangle (widget->getStringAttribute ("bounds")));

    // Keeps the font height in a usable range: a fontSize of 0 becomes 0.1, and 20000 becomes
    // 10000.
    const float height = juce::jlimit (0.1f, 10000.0f, static_cast<float> (readSkinDouble (*widget, "fontSize")));
    const auto fontPath = widget->getStringAttribute ("font");
    // The skin font is used only if its typeface can be had; otherwise the box gets the default
    // font at height 14, whatever fontSize says.
    if (skin != nullptr && fontPath.isNotEmpty() && skin->getTypeface (fontPath) != nullptr)
        box->setFont (skin->getFont (fontPath, height));
    else
        box->setFont (juce::Font (14.0f));

    const struct
    {
        const char* attribute;
        int colourId;
    } colours[] = {{"colorBackground", juce::TextEditor::backgroundColourId},
                   {"colorText", juce::TextEditor::textColourId},
                   {"colorHighlight", juce::TextEditor::highlightColourId},
                   {"colorHighlightText", juce::TextEditor::highlightedTextColourId},
                   {"colorBoxOutline", juce::TextEditor::outlineColourId},
                   {"colorFocusOutline", juce::TextEditor::focusedOutlineColourId},
                   {"colorBoxShadow", juce::TextEditor::shadowColourId}};
    for (const auto& c : colours)
    {
        const auto text = widget->getStringAttribute (c.attribute);
        // An absent attribute sets nothing, so that colour still comes from the look-and-feel.
        if (text.isNotEmpty())
            box->setColour (c.colourId, juce::Colour (parseSkinColour (text)));
    }
    return box;
}

void PrefsWorkspaceContent::buildFromSkin()
{
    // Makes a reader for one path box. The reader refers to the member passed as `slot`, not to a
    // local, so it is still valid when it runs after pathBox has returned.
    const auto pathBox = [this] (std::unique_ptr<juce::TextEditor>& slot)
    {
        return [this, &slot] (const juce::XmlElement& w)
        { placeChild (slot, createPathEditBox (&owner.getContext().skin, &w)); };
    };
    // Pairs each skin widget name with the member it fills. A button added here must also join the
    // lists in the destructor and setControlsEnabled.
    readSkinWidgets (sectionName, {
                                      {"snapshotsLabel", labelReader (snapshotsLabel, true)},
                                      {"snapshotsBrowse", listenedButtonReader (snapshotsBrowse, this)},
                                      {"snapshotEditBox", pathBox (snapshotEditBox)},
                                      {"blockLibLabel", labelReader (blockLibLabel, true)},
                                      {"blockLibBrowse", listenedButtonReader (blockLibBrowse, this)},
                                      {"blockLibEditBox", pathBox (blockLibEditBox)},
                                      {"blockLibNotes", labelReader (blockLibNotes, true)},
                                      {"templatesLabel", labelReader (templatesLabel, true)},
                                      {"templatesBrowse", listenedButtonReader (templatesBrowse, this)},
                                      {"templatesEditBox", pathBox (templatesEditBox)},
                                      {"templatesNotes", labelReader (templatesNotes, true)},
                                      {"settingsLabel", labelReader (settingsLabel, true)},
                                      {"settingsShow", listenedButtonReader (settingsShow, this)},
                                      {"settingsEditBox", pathBox (settingsEditBox)},
                                      {"settingsNotes", labelReader (settingsNotes, true)},
                                  });
}

void PrefsWorkspaceContent::refreshFromSettings()
{
    auto* settings = &owner.getContext().settings;
    if (settings == nullptr)
        return;

    // The names do not line up everywhere: the settings box shows effectDefsDir, the same folder
    // that showSettingsFolder reveals.
    const struct
    {
        juce::TextEditor* box;
        const juce::String& path;
    } rows[] = {{snapshotEditBox.get(), settings->snapshotsDir},
                {blockLibEditBox.get(), settings->blocksDefsDir},
                {templatesEditBox.get(), settings->templatesDir},
                {settingsEditBox.get(), settings->effectDefsDir}};
    for (const auto& row : rows)
        if (row.box != nullptr)
            row.box->setText (row.path, juce::dontSendNotification);
}

void PrefsWorkspaceContent::setControlsEnabled (bool enabled)
{
    for (auto* button : {snapshotsBrowse.get(), blockLibBrowse.get(), templatesBrowse.get(), settingsShow.get()})
        if (button != nullptr)
            button->setEnabled (enabled);
}

bool PrefsWorkspaceContent::chooseDirectory (const juce::String& title, const juce::String& startPath,
                                             juce::String& chosenPath)
{
    // An empty or relative path gives an invalid File as the start, since juce::File expects an
    // absolute path and asserts on a relative one.
    const auto start = juce::File::isAbsolutePath (startPath) ? juce::File (startPath) : juce::File();
    const auto chosen = UiServices::get().chooseFolder (title, start);
    // The chooser reports a cancel as a default File; `chosenPath` is written only after this
    // test.
    if (chosen == juce::File())
        return false;
    chosenPath = chosen.getFullPathName();
    return true;
}

// `setting` refers to the live configuration and is assigned only once every check has passed, so
// a cancel or a rejected folder leaves the old path in force.
bool PrefsWorkspaceContent::browse (int titleId, juce::String& setting, bool mustBeWritable)
{
    juce::String title ("Choose Directory");
    if (auto* texts = &owner.getContext().textStore)
    {
        juce::String text;
        if (texts->getLocalisedText (titleId, text))
            title = text;
    }

    juce::String path;
    if (!chooseDirectory (title, setting, path))
        return false;

    // A folder that cannot hold what is stored there would lose the user's files later.
    const juce::File folder (path);
    juce::String problem;
    // Existence has to be tested first: creating the probe file would also create missing parent
    // folders, so a folder that is not there would be made and then accepted.
    if (!folder.isDirectory())
        problem = "The folder \"" + path + "\" does not exist. The setting was not changed.";
    else if (mustBeWritable && !canCreateFilesIn (folder))
        problem = "The folder \"" + path + "\" cannot be written to. The setting was not changed.";
    if (problem.isNotEmpty())
    {
        UiServices::get().showMessage (UiServices::Icon::warning, title, problem, this);
        return false;
    }

    // No comparison with the old path is made, so choosing the same library folder again also
    // returns true and reloads it.
    setting = path;
    refreshFromSettings();
    return true;
}

void PrefsWorkspaceContent::browseSnapshots()
{
    if (auto* settings = &owner.getContext().settings)
        browse (textChooseSnapshots, settings->snapshotsDir, true);
}

void PrefsWorkspaceContent::browseBlockLibrary()
{
    auto* settings = &owner.getContext().settings;
    // The load starts only after browse has stored the path; a cancelled or rejected choice leaves
    // the loaded library alone.
    if (settings != nullptr && browse (textChooseLibrary, settings->blocksDefsDir, true))
        startLibraryLoad();
}

void PrefsWorkspaceContent::browseTemplates()
{
    // Write access is not demanded here, so templates may be taken from a read-only folder.
    if (auto* settings = &owner.getContext().settings)
        browse (textChooseTemplates, settings->templatesDir, false);
}

void PrefsWorkspaceContent::startLibraryLoad()
{
    auto* dm = &owner.getContext().deviceManager;
    if (dm == nullptr)
        return;
    // A load already running reads the old folder: this one follows when it ends.
    if (dm->getJob (DeviceJob::libraryLoad).isRunning())
    {
        // A flag and not a queue: two folders chosen during one load lead to a single further
        // load, made after the later path has replaced the earlier one in the settings.
        libraryReloadPending = true;
        return;
    }
    // Cleared before the load is started, so that a manager message about this load does not start
    // another.
    libraryReloadPending = false;
    dm->loadBlockLibrary();
}

void PrefsWorkspaceContent::showSettingsFolder()
{
    auto* settings = &owner.getContext().settings;
    // Tested before the File is built, so an empty or relative path ends here quietly.
    if (settings == nullptr || !juce::File::isAbsolutePath (settings->effectDefsDir))
        return;
    const juce::File folder (settings->effectDefsDir);
    if (folder.isDirectory())
        Shell::get().revealFile (folder);
}

void PrefsWorkspaceContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;

    auto* dm = &owner.getContext().deviceManager;
    if (dm != nullptr && source == static_cast<juce::ChangeBroadcaster*> (dm))
    {
        // The notification code is not looked at: any message from the manager will do, as the job
        // itself is asked whether it still runs. While it does, the flag stays set for the next
        // message.
        if (libraryReloadPending && !dm->getJob (DeviceJob::libraryLoad).isRunning())
            startLibraryLoad();
        return;
    }

    // True only for an existing button that is the sender and whose current event is a click or
    // toggle; its other events are ignored.
    const auto clicked = [source] (ORBPaintedButton* button)
    {
        return button != nullptr && source == static_cast<juce::ChangeBroadcaster*> (button) &&
               button->getEventCode() == ORBEvent::clickOrToggle;
    };
    if (clicked (snapshotsBrowse.get()))
        browseSnapshots();
    else if (clicked (blockLibBrowse.get()))
        browseBlockLibrary();
    else if (clicked (templatesBrowse.get()))
        browseTemplates();
    else if (clicked (settingsShow.get()))
        showSettingsFolder();
}

void PrefsWorkspaceContent::rescale (bool apply) { rescaleChildren (apply, {}); }
