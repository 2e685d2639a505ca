// The command target's file commands: opening and importing files, SysEx information,
// snapshots, the preset name lists, the logs and the release notes.

#include "ImportFileDecision.h"
#include "ZQ3CommandTarget.h"
#include "app/content/MainContentComponent.h"
#include "app/startup/EmbeddedResources.h"
#include "app/window/ReleaseNotesViewer.h"
#include "device/manager/ZQ3DeviceManager.h"
#include "model/settings/ZQ3GlobalConfiguration.h"
#include "model/state/SnapshotList.h"
#include "model/texts/LocalisedTextStore.h"
#include "platform/Shell.h"
#include "platform/UiServices.h"

namespace
{
constexpr const char* appTitle = "ZQ3-Edit";
constexpr const char* firmwareOfferText =
    "A firmware file was detected. Corvane-Bot will launch with this file pre-loaded and ready to send to your device.";

// Walks the built-in table up to its end row, whose id is -1; that id can therefore never be
// looked up. An unknown id gives an empty string.
juce::String defaultTextFor (int textId)
{
    for (const auto* row = localisedTextDefaults; row->id != -1; ++row)
        if (row->id == textId)
            return row->text;
    return {};
}

// Turns an empty or relative path into an empty File, which callers test for. JUCE's File expects
// an absolute path, so paths from settings and snapshots pass through here first.
juce::File fileOfPath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

// The text store has precedence; the built-in defaults step in when there is no store or it lacks
// the id. The result is empty when neither knows it.
juce::String ZQ3CommandTarget::getText (int textId) const
{
    juce::String text;
    if (auto* texts = getSources().textStore; texts != nullptr && texts->getLocalisedText (textId, text))
        return text;
    return defaultTextFor (textId);
}

// Serves as the parent of the message boxes and may be null when there are no panels.
juce::Component* ZQ3CommandTarget::getMainContent() const
{
    return panels != nullptr ? panels->getMainContent() : nullptr;
}

//==============================================================================
bool ZQ3CommandTarget::openFile (const juce::String& path, bool rememberFolder)
{
    // Returns true once the file has been dealt with, which includes a declined firmware offer or
    // a preset import the user cancels. False means it was not found, was refused or could not be
    // handled; loadSnapshot builds on this difference.
    auto* dm = getSources().deviceManager;
    if (dm == nullptr)
        return false;

    // The folder is remembered before the file is examined, so even a refused file moves the next
    // import dialog to its folder. A path that is not absolute leaves the setting alone.
    const auto file = fileOfPath (path);
    if (rememberFolder)
        if (auto* settings = getSources().settings; settings != nullptr && file != juce::File())
            settings->mruDirImport = file.getParentDirectory().getFullPathName();

    if (file == juce::File())
    {
        // The text id is irrelevant here, because refuseFile prefers a fixed text that is not
        // empty.
        refuseFile (0, "Unable to locate file: " + path, {});
        return false;
    }

    auto decision = ImportFileDecision::decideForFile (file, dm->getConnectedModel());
    switch (decision.action)
    {
        case ImportFileDecision::Action::pastePreset:
            // A single preset replaces any bank loaded earlier, so the old list is dropped. Taking
            // the first dump relies on decideForFile supplying at least one with this action. The
            // import's result is not passed on: a user who keeps the edited preset has still
            // opened the file.
            loadedPresets.clear();
            loadedPresetsModel = decision.fileModel;
            importPresetToEditBuffer (decision.dumps.front());
            return true;

        case ImportFileDecision::Action::showBank:
            // The dumps are moved and not copied, so decision.dumps must not be read after this
            // line. Presets and model are both set before the list is shown.
            loadedPresets = std::move (decision.dumps);
            loadedPresetsModel = decision.fileModel;
            showBankImportList();
            return true;

        case ImportFileDecision::Action::runScript:
            // A parameter script sets the shown block's parameters by name.
            if (panels != nullptr && panels->runParamImportScript (file))
                return true;
            // Reached when there are no panels or the script was not run; both count as a refusal.
            refuseFile (ImportFileDecision::textNoMessage, {}, {});
            return false;

        case ImportFileDecision::Action::offerFirmware:
        {
            // The main content launches the tool, so without a component of this type the offer
            // could not be carried out and the file is refused before the user is asked.
            auto* content = dynamic_cast<MainContentComponent*> (getMainContent());
            if (content == nullptr)
            {
                refuseFile (ImportFileDecision::textNoMessage, {}, {});
                return false;
            }
            // Either answer takes the file: only OK hands it to the tool.
            if (UiServices::get().askOkCancel (UiServices::Icon::info, appTitle, firmwareOfferText, {}, {}, content))
                content->launchBackupTool (file.getFullPathName());
            return true;
        }

        case ImportFileDecision::Action::refuse:
            refuseFile (decision.textId, decision.fixedText, decision.modelName);
            return false;
    }
    // Each listed action returns from inside the switch; this covers a value outside them.
    return false;
}

void ZQ3CommandTarget::refuseFile (int textId, const juce::String& fixedText, const juce::String& modelName)
{
    // A fixed text wins over the text id. The model placeholder is filled in only for the
    // wrong-model text fetched by id, so a fixed text is shown exactly as given. The message is
    // asynchronous and the caller continues before it is closed.
    auto text = fixedText.isNotEmpty() ? fixedText : getText (textId);
    if (textId == ImportFileDecision::textWrongModel && fixedText.isEmpty())
        text = text.replace ("<ORBMODEL>", modelName);
    UiServices::get().showMessageAsync (UiServices::Icon::warning, appTitle, text, getMainContent());
}

bool ZQ3CommandTarget::importPresetToEditBuffer (const juce::MemoryBlock& dump)
{
    auto* dm = getSources().deviceManager;
    auto* settings = getSources().settings;
    if (dm == nullptr || settings == nullptr)
        return false;

    // The question comes last in the condition, so it appears only when the state could be read,
    // the preset is edited and the user wants to be prompted. If one of these does not hold, the
    // import goes ahead without asking.
    PresetState state;
    if (dm->getPresetState (state) && state.getEdited() != 0 && settings->promptEdited &&
        !UiServices::get().askOkCancel (UiServices::Icon::warning, appTitle,
                                        "The current preset is edited.\nDo you want to import the preset?", {}, {},
                                        getMainContent()))
        return false;

    // Bank 127, number 127: the edit buffer.
    return dm->pastePreset (127, 127, &dump);
}

//==============================================================================
void ZQ3CommandTarget::importPreset()
{
    if (auto* settings = getSources().settings)
    {
        defaultToDocumentsFolder (settings->mruDirImport);
        chooseAndOpen (settings->mruDirImport, 22, "*.syx;*.orbBundle", true);
    }
}

void ZQ3CommandTarget::newFromTemplate()
{
    if (auto* settings = getSources().settings)
    {
        defaultToDocumentsFolder (settings->templatesDir);
        // The folder is not remembered, because openFile would write it to mruDirImport and the
        // next import would then start among the templates.
        chooseAndOpen (settings->templatesDir, 23, "*.syx", false);
    }
}

void ZQ3CommandTarget::chooseAndOpen (const juce::String& folder, int titleTextId, const juce::String& patterns,
                                      bool rememberFolder)
{
    // A cancelled dialog yields an empty File and nothing is opened. A folder setting that is not
    // absolute becomes an empty File as well, so the dialog gets no starting folder.
    const auto chosen = UiServices::get().chooseFileToOpen (getText (titleTextId), fileOfPath (folder), patterns);
    if (chosen != juce::File())
        openFile (chosen.getFullPathName(), rememberFolder);
}

// Only reads and describes the chosen file: nothing is imported, and no device manager is needed.
void ZQ3CommandTarget::showSysExFileInformation()
{
    auto* settings = getSources().settings;
    if (settings == nullptr)
        return;

    defaultToDocumentsFolder (settings->mruSysexInfo);
    const auto chosen =
        UiServices::get().chooseFileToOpen ("Select File", fileOfPath (settings->mruSysexInfo), "*.syx");
    if (chosen == juce::File())
        return;
    // Stored before the file is read, so the next dialog starts here even if this file turns out
    // to be unreadable.
    settings->mruSysexInfo = chosen.getParentDirectory().getFullPathName();

    // An unreadable or oversized file is passed over without a word.
    juce::MemoryBlock data;
    if (ImportFileDecision::readWholeFile (chosen, data) != ImportFileDecision::ReadResult::ok)
        return;

    juce::String description;
    describeSysExFile (data, description);
    UiServices::get().showMessageAsync (UiServices::Icon::info, "Sysex Information",
                                        chosen.getFullPathName() + "\n\n" + description, getMainContent());
}

//==============================================================================
void ZQ3CommandTarget::loadSnapshot (int index)
{
    // Opens the snapshot through openFile with remembering switched off, so that loading one does
    // not move the import folder.
    auto* snapshots = getSources().snapshots;
    juce::String path;
    if (snapshots == nullptr || !snapshots->getPath (index, path))
    {
        UiServices::get().showMessageAsync (UiServices::Icon::info, "Load Snapshot",
                                            "Unable to locate snapshot file:\n" + path, getMainContent());
        return;
    }

    // Only a snapshot whose file is gone leaves the list: one that was refused for now
    // (another model, no device) may load later.
    if (!openFile (path, false) && !fileOfPath (path).existsAsFile())
        snapshots->remove (index);
}

void ZQ3CommandTarget::showSnapshotsFolder()
{
    auto* settings = getSources().settings;
    if (settings == nullptr)
        return;

    // A missing folder is created on demand, so the command also works before the first snapshot
    // has been saved.
    const auto folder = fileOfPath (settings->snapshotsDir);
    if (!folder.isDirectory())
    {
        // An empty or relative setting is turned into a failed Result, so it takes the same
        // message path as a folder the system could not create.
        const auto created = folder != juce::File() ? folder.createDirectory()
                                                    : juce::Result::fail ("No folder is set for the snapshots.");
        if (created.failed())
        {
            UiServices::get().showMessage (UiServices::Icon::warning, "Show Snapshots",
                                           "Unable to open Snapshots directory: " + created.getErrorMessage(),
                                           getMainContent());
            return;
        }
    }

    if (folder.isDirectory())
        Shell::get().openDocument (folder);
}

//==============================================================================
void ZQ3CommandTarget::showLog (const juce::String& folder, const juce::String& fileName,
                                const juce::String& missingText)
{
    // An unset folder and a missing file end in the same message. The empty directory is tested
    // first so that no child path is built from it.
    const auto dir = fileOfPath (folder);
    const auto file = dir != juce::File() ? dir.getChildFile (fileName) : juce::File();
    if (file == juce::File() || !file.existsAsFile())
    {
        UiServices::get().showMessageAsync (UiServices::Icon::none, appTitle, missingText, getMainContent());
        return;
    }
    Shell::get().openDocument (file);
}

void ZQ3CommandTarget::showReleaseNotes()
{
    // The viewer is built on first use and then kept, so the embedded archive is read once and
    // later calls only show it again.
    if (releaseNotes == nullptr)
    {
        const auto archive = EmbeddedResources::editorSkinArchive();
        releaseNotes =
            std::make_unique<ReleaseNotesViewer> (ReleaseNotesViewer::readFromArchive (archive.data, archive.size));
    }
    releaseNotes->show();
}

//==============================================================================
int ZQ3CommandTarget::getNumDevicePresets() const
{
    // The system information is handed over only once it has been received; until then the version
    // has to give the count without it.
    return deviceIdentity.version.getNumPresets (deviceIdentity.hasSystemInfo ? &deviceIdentity.systemInfo : nullptr);
}

// Exports at once when all names are known. Otherwise it only leaves a request, and followFileJobs
// writes the list when the name refresh ends.
void ZQ3CommandTarget::createPresetList()
{
    auto* dm = getSources().deviceManager;
    juce::StringArray names;
    if (dm != nullptr)
        dm->getPresetNames (names, true);

    // The number of names held is compared with the number of presets on the device, so a partly
    // filled list is not exported as if it were complete.
    if (names.size() == getNumDevicePresets())
    {
        exportPresetList();
        return;
    }

    // Set before the refresh starts, so its end finds the request waiting. If a refresh is already
    // running no second one is started, and the end of that one triggers the export.
    presetListExportPending = true;
    if (dm != nullptr && dm->isConnected() && !dm->getJob (DeviceJob::refreshPresetNames).isRunning())
        dm->refreshPresetNames();
}

// Asks first when the preset is edited, because the job steps through all presets and so leaves
// the current one. This only starts the job; the text is exported when followFileJobs receives
// notifyPresetSceneNamesEnded.
void ZQ3CommandTarget::createPresetSceneList()
{
    auto* dm = getSources().deviceManager;
    if (dm == nullptr)
        return;

    PresetState state;
    if (dm->getPresetState (state) && state.getEdited() != 0 &&
        !UiServices::get().askOkCancel (UiServices::Icon::info, "Create Preset-Scene List",
                                        "The current preset is edited.\n\nExecuting this command requires stepping "
                                        "through all the presets of the connected device.\n\nDo you want to continue?",
                                        {}, {}, getMainContent()))
        return;

    // A repeated command does not start the job again while it runs.
    if (!dm->getJob (DeviceJob::listPresetAndSceneNames).isRunning())
        dm->listPresetAndSceneNames();
}

// Completes what the commands above began, once the jobs report their end. One arrival of preset
// names can serve preset sharing and, in addition, either the open preset list or a waiting
// export.
void ZQ3CommandTarget::followFileJobs (int code)
{
    if (code == notifyPresetNamesEnded)
    {
        if (vekChangePending)
            openPresetSharing (false);
        // A preset list in use takes the names first. The export request is not cleared in that
        // case and waits for a later notification.
        if (presetListMode != PresetListItems::modeUnused)
        {
            showPresetList();
        }
        else if (presetListExportPending)
        {
            // Cleared before the export opens its save dialog, so that another notification during
            // the dialog does not start a second export.
            presetListExportPending = false;
            exportPresetList();
        }
    }
    else if (code == notifyPresetSceneNamesEnded)
    {
        exportPresetSceneNames();
    }
}

void ZQ3CommandTarget::exportPresetList()
{
    // The names are fetched afresh, since the export may run long after the command was given.
    juce::StringArray names;
    if (auto* dm = getSources().deviceManager)
        dm->getPresetNames (names, true);
    writeTextExport ("Export Preset List", "preset names.txt", PresetListItems::makePresetNameList (names));
}

void ZQ3CommandTarget::exportPresetSceneNames()
{
    juce::String text;
    if (auto* dm = getSources().deviceManager)
        text = dm->getPresetSceneNames();
    writeTextExport ("Export Preset-Scene Names", "preset-scene_names.txt", text);
}

void ZQ3CommandTarget::writeTextExport (const juce::String& title, const juce::String& defaultName,
                                        const juce::String& text)
{
    auto* settings = getSources().settings;
    juce::String folder;
    if (settings != nullptr)
    {
        defaultToDocumentsFolder (settings->mruDirectory);
        folder = settings->mruDirectory;
    }
    // Without a usable folder the dialog gets an empty File, and the suggested file name is
    // dropped with it.
    const auto initialFolder = fileOfPath (folder);
    const auto initial = initialFolder != juce::File() ? initialFolder.getChildFile (defaultName) : juce::File();

    const auto chosen = UiServices::get().chooseFileToSave (title, initial, "*.txt");
    if (chosen == juce::File())
        return;

    // Written beside the target and moved over it: a failed write keeps the old file.
    bool written = false;
    // A chosen path that is a directory is skipped, which leaves written false and leads to the
    // warning below.
    if (!chosen.isDirectory())
    {
        // The temporary file object removes its file when it goes out of scope, so a failed write
        // leaves no remnant behind.
        juce::TemporaryFile temp (chosen);
        const auto utf8 = text.toUTF8();
        if (auto out = temp.getFile().createOutputStream (16384); out != nullptr && out->openedOk())
        {
            // sizeInBytes counts the terminating null, which does not belong in a text file: "abc"
            // reports 4 bytes and 3 are written.
            written = out->write (utf8.getAddress(), utf8.sizeInBytes() - 1);
            // The stream buffers up to 16384 bytes, so a full disk may only show when they are
            // flushed. The status is therefore read after the flush and combined with the result
            // of the write.
            out->flush();
            written = written && out->getStatus().wasOk();
        }
        // The stream is already closed here, because it lives only as long as the if statement; an
        // open file could block the replacement on Windows. After a failed write the short circuit
        // leaves the target untouched.
        written = written && temp.overwriteTargetFileWithTemporary();
    }

    // The folder is remembered even when writing failed, so a second attempt starts in the same
    // place.
    if (settings != nullptr)
        settings->mruDirectory = chosen.getParentDirectory().getFullPathName();

    if (!written)
        UiServices::get().showMessage (UiServices::Icon::warning, title,
                                       "Unable to write the file:\n" + chosen.getFullPathName(), getMainContent());
}
