/*
 * Holds the program's settings in memory and moves them to and from two files: a properties file
 * and a separate colour file beside it. The constructor sets folder and port defaults,
 * loadSettings lays the stored values over them, and saveSettings copies the members back, so
 * loading should come before saving or the defaults replace what was stored. Property changes
 * reach the disk later, through a timer that calls saveIfDue, with a last flush in the destructor;
 * colours are written at once. Session ports override the stored ports and stay out of the file
 * unless the user chose them.
 */
#include "GlobalConfiguration.h"

#include "PropertiesFileOptions.h"

#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/RegularFile.h"
#include "platform/UiServices.h"
#include "platform/parsing/SafeXml.h"

#include <cmath>

namespace
{
// A colour file beyond this is not ours; it is left alone rather than read.
constexpr juce::int64 maxColourFileBytes = 16 * 1024 * 1024;

// The splitter default is the single-precision 0.3 the windows store.
const double defaultSplitterPosition = static_cast<double> (0.3f);

// The result ends in a separator, so calls can be nested: "/home/me" and "presets" give
// "/home/me/presets/". With an empty path the result is relative, "presets/", which fileFromPath
// later turns into an empty File.
juce::String appendFolder (const juce::String& path, const juce::String& name)
{
    const auto base = path.isEmpty() ? juce::String() : juce::File::addTrailingSeparator (path);
    return juce::File::addTrailingSeparator (base + name);
}

// juce::File expects absolute paths, so relative or empty text from the settings becomes an empty
// File, which exists nowhere.
juce::File fileFromPath (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

bool oneOf (juce::int32 v, std::initializer_list<juce::int32> allowed)
{
    for (auto a : allowed)
        if (v == a)
            return true;

    return false;
}
} // namespace

// Works on the caller's string in place. An existing path, file or folder, is left alone;
// otherwise it becomes the documents folder, or empty text when that folder is unknown.
void defaultToDocumentsFolder (juce::String& path)
{
    if (path.isNotEmpty() && fileFromPath (path).exists())
        return;

    const auto documents = Folders::userDocuments();
    path = documents == juce::File() ? juce::String() : documents.getFullPathName();
}

//==============================================================================
/** The properties file, noting when it last changed so that the configuration can write
    it a fixed time later on the program's clock. */
class GlobalConfiguration::SettingsFile final : public juce::PropertiesFile
{
public:
    SettingsFile (const juce::File& settingsFile, const Options& o)
        : juce::PropertiesFile (settingsFile, o)
    {
    }

    // Atomic because a change may be stamped on one thread while the timer reads the time on
    // another.
    juce::uint32 getLastChangeMs() const noexcept { return lastChangeMs.load(); }

protected:
    void propertyChanged() override
    {
        // The update checks may write their keys from their own threads.
        lastChangeMs.store (Clock::nowMs());
        // The time is stored before the base class marks the file as needing a save. The other way
        // round, saveIfDue could see the mark with an old time and write without waiting.
        juce::PropertiesFile::propertyChanged();
    }

private:
    std::atomic<juce::uint32> lastChangeMs{0};
};

//==============================================================================
GlobalConfiguration::GlobalConfiguration (const juce::String& defaultIn, const juce::String& defaultOut,
                                          const juce::String& colourFile)
    : defaultMidiIn (defaultIn)
    , defaultMidiOut (defaultOut)
    , colorFileName (colourFile.isEmpty() ? juce::String ("color-assignments.dat") : colourFile)
{
    // Written by saveIfDue, on the program's clock.
    options = makePropertiesFileOptions (".settings", true);

    // The ports are usable even before loadSettings runs.
    midiIn = defaultMidiIn;
    midiOut = defaultMidiOut;

    const auto documents = Folders::userDocuments();
    const auto documentsPath = documents == juce::File() ? juce::String() : documents.getFullPathName();
    const auto appData = Folders::userApplicationData();
    const auto appDataPath = appData == juce::File() ? juce::String() : appData.getFullPathName();

    mruDirImport = documentsPath;
    mruSysexInfo = documentsPath;
    // Unlike the two folders above, this one lies deeper, in a maker folder and an application
    // folder below the documents.
    mruDirectory = appendFolder (appendFolder (documentsPath, Folders::makerName), Folders::applicationName);
    // Has to be set before the snapshots, blocks and templates folders below, which are built on
    // it.
    editorDocumentsFolder = mruDirectory;
    effectDefsDir = appendFolder (appendFolder (appDataPath, Folders::makerName), Folders::applicationName);
    snapshotsDir = appendFolder (appendFolder (editorDocumentsFolder, "presets"), "snapshots");
    blocksDefsDir = appendFolder (editorDocumentsFolder, "blocks");
    templatesDir = appendFolder (appendFolder (editorDocumentsFolder, "presets"), "templates");

    // The timer only polls; saveIfDue decides whether to write, so a save can come up to about a
    // quarter of a second after its delay has run out.
    startTimer (250);
}

GlobalConfiguration::~GlobalConfiguration()
{
    // The timer stops first so that no callback meets a half-destroyed object. The flush then
    // writes changes still inside their waiting time, which would otherwise be lost.
    stopTimer();
    flush();
}

juce::File GlobalConfiguration::getSettingsFile() const
{
    return Folders::applicationSettingsFolder().getChildFile (options.applicationName + options.filenameSuffix);
}

// Taking the sibling keeps both files in one folder, wherever the settings folder is.
juce::File GlobalConfiguration::getColourFile() const { return getSettingsFile().getSiblingFile (colorFileName); }

juce::PropertiesFile* GlobalConfiguration::getUserSettings()
{
    // Created on first use and then shared, so every caller sees the same pending changes. The
    // pointer stays owned by this object.
    if (userSettings == nullptr)
    {
        // A damaged file is set aside (never parsed by JUCE, never overwritten) so the
        // user's old settings stay on disk while the program starts with defaults.
        const auto file = getSettingsFile();
        if (file.existsAsFile() && SafeXml::parseFile (file) == nullptr)
            file.moveFileTo (file.getSiblingFile (file.getFileName() + ".damaged"));

        // The PropertiesFile constructor reads the file, so the damage check has to come before
        // it. Once the damaged file has been moved, nothing is found at this path and the set
        // starts empty.
        userSettings = std::make_unique<SettingsFile> (file, options);
    }

    return userSettings.get();
}

// False covers several cases: no settings opened yet, nothing changed, the last change too recent,
// or a failed write.
bool GlobalConfiguration::saveIfDue()
{
    if (userSettings == nullptr || !userSettings->needsToBeSaved())
        return false;

    // The wait counts from the latest change, so a run of quick changes keeps postponing the write
    // and ends in a single save.
    if (Clock::elapsedSince (userSettings->getLastChangeMs()) < saveDelayMs)
        return false;

    return userSettings->save();
}

// Ignores the waiting time. Unlike saveIfDue, it returns true when there is nothing to write, so
// false means a failed save.
bool GlobalConfiguration::flush()
{
    if (userSettings == nullptr || !userSettings->needsToBeSaved())
        return true;

    return userSettings->save();
}

void GlobalConfiguration::timerCallback() { saveIfDue(); }

//==============================================================================
void GlobalConfiguration::loadSettings()
{
    auto* s = getUserSettings();

    if (s == nullptr)
    {
        loadColorAssignments();
        return;
    }

    // The current member is the fallback, so a missing key keeps the folder worked out in the
    // constructor. The options further down fall back to fixed values instead.
    mruDirectory = s->getValue (SettingKeys::mruDirectory, mruDirectory);
    mruDirImport = s->getValue (SettingKeys::mruDirImport, mruDirImport);
    mruSysexInfo = s->getValue (SettingKeys::mruSysexInfo, mruSysexInfo);
    mainWindowState = s->getValue (SettingKeys::mainWindowState, mainWindowState);
    vekchangeWindowState = s->getValue (SettingKeys::vekchangeWindowState, vekchangeWindowState);
    snapshotsDir = s->getValue (SettingKeys::snapshotsDir, snapshotsDir);
    effectDefsDir = s->getValue (SettingKeys::effectDefsDir, effectDefsDir);
    blocksDefsDir = s->getValue (SettingKeys::blocksDefsDir, blocksDefsDir);
    templatesDir = s->getValue (SettingKeys::templatesDir, templatesDir);

    // Runs as soon as the path is known, so the folder is created, or the user warned, during
    // loading.
    checkTemplatesFolder();

    // A run on ports of its own keeps them: the saved ones belong to other runs.
    if (!sessionPorts)
    {
        // Trimming comes before the test for emptiness, so a stored name of blanks also falls back
        // to the default port.
        midiIn = s->getValue (SettingKeys::midiIn, defaultMidiIn).trim();
        if (midiIn.isEmpty())
            midiIn = defaultMidiIn;

        midiOut = s->getValue (SettingKeys::midiOut, defaultMidiOut).trim();
        if (midiOut.isEmpty())
            midiOut = defaultMidiOut;
    }

    // A missing key and a number outside the list both end at 1: a stored 7 becomes 1, and so does
    // text that is not a number, since it reads as 0.
    mouseScrolling = s->getIntValue (SettingKeys::mouseScrolling, 1);
    if (!oneOf (mouseScrolling, {1, 2, 3}))
        mouseScrolling = 1;

    knobTracking = s->getIntValue (SettingKeys::knobTracking, 1);
    if (!oneOf (knobTracking, {1, 2}))
        knobTracking = 1;

    // Only one language is offered, whatever the file says.
    language = 1;

    promptManagerLoad = s->getBoolValue (SettingKeys::promptManagerLoad, true);
    promptManagerWaitTime = s->getBoolValue (SettingKeys::promptManagerWaitTime, true);
    promptManagerResync = s->getBoolValue (SettingKeys::promptManagerResync, true);
    showTooltips = s->getBoolValue (SettingKeys::showTooltips, true);
    checkForUpdate = s->getBoolValue (SettingKeys::checkForUpdate, true);
    allowMoreThanOne = s->getBoolValue (SettingKeys::allowMoreThanOne, false);
    searchNumberAndName = s->getBoolValue (SettingKeys::searchNumberAndName, true);
    browserRecurseDirectories = s->getBoolValue (SettingKeys::browserRecurseDirectories, true);
    browserPresetClearList = s->getBoolValue (SettingKeys::browserPresetClearList, true);
    browserCabClearList = s->getBoolValue (SettingKeys::browserCabClearList, true);
    browserScratchpad = s->getIntValue (SettingKeys::browserScratchpad, 0);

    // Only NaN and infinities are replaced; a finite position is kept as stored.
    browserSplitterPreset = s->getDoubleValue (SettingKeys::browserSplitterPreset, defaultSplitterPosition);
    if (!std::isfinite (browserSplitterPreset))
        browserSplitterPreset = defaultSplitterPosition;

    browserSplitterCab = s->getDoubleValue (SettingKeys::browserSplitterCab, defaultSplitterPosition);
    if (!std::isfinite (browserSplitterCab))
        browserSplitterCab = defaultSplitterPosition;

    checkAutoPauseOnResync = s->getBoolValue (SettingKeys::checkAutoPauseOnResync, true);

    // Accepts exactly 32 hexadecimal digits in either case, after trimming. A text of 31 digits,
    // or one containing a "g", is replaced by the default as a whole.
    cabCipherKey = s->getValue (SettingKeys::cabCipherKey, defaultCabCipherKey).trim();
    if (cabCipherKey.length() != 32 || !cabCipherKey.containsOnly ("0123456789abcdefABCDEF"))
        cabCipherKey = defaultCabCipherKey;

    // A missing key gives 3, but a stored number outside the list gives 1.
    irProcessingMode = s->getIntValue (SettingKeys::irProcessingMode, 3);
    if (!oneOf (irProcessingMode, {1, 2, 3}))
        irProcessingMode = 1;

    // There are two values only: 1 stays, and everything else becomes 2.
    irOutputFormat = s->getIntValue (SettingKeys::irOutputFormat, 2);
    if (irOutputFormat != 1)
        irOutputFormat = 2;

    wavImportFormat = s->getIntValue (SettingKeys::wavImportFormat, 3);
    if (!oneOf (wavImportFormat, {1, 2, 3}))
        wavImportFormat = 3;

    // Zero stands for no stored version. Saving does not update this member, so it keeps its
    // loaded value after saveSettings has stored programVersion.
    editorVersion = s->getIntValue (SettingKeys::editorVersion, 0);
    presetsPrompt = s->getBoolValue (SettingKeys::presetsPrompt, false);
    presetsVersionMajor = s->getIntValue (SettingKeys::presetsVersionMajor, 0);
    presetsVersionMinor = s->getIntValue (SettingKeys::presetsVersionMinor, 0);

    loadColorAssignments();
}

void GlobalConfiguration::saveSettings()
{
    auto* s = getUserSettings();

    if (s != nullptr)
    {
        // These calls change the property set in memory, and the file follows through saveIfDue or
        // flush. Setting a value equal to the stored one does not count as a change, so saving
        // unchanged settings causes no write.
        s->setValue (SettingKeys::mruDirectory, mruDirectory);
        s->setValue (SettingKeys::mruDirImport, mruDirImport);
        s->setValue (SettingKeys::mruSysexInfo, mruSysexInfo);
        s->setValue (SettingKeys::mainWindowState, mainWindowState);
        s->setValue (SettingKeys::vekchangeWindowState, vekchangeWindowState);
        s->setValue (SettingKeys::snapshotsDir, snapshotsDir);
        s->setValue (SettingKeys::effectDefsDir, effectDefsDir);
        s->setValue (SettingKeys::blocksDefsDir, blocksDefsDir);
        s->setValue (SettingKeys::templatesDir, templatesDir);
        // An ordinary run stores its ports each time. A session run stores them only after a
        // choice by the user, so ports given for one run do not replace those other runs load.
        if (!sessionPorts || userChosePorts)
        {
            s->setValue (SettingKeys::midiIn, midiIn);
            s->setValue (SettingKeys::midiOut, midiOut);
        }
        s->setValue (SettingKeys::mouseScrolling, mouseScrolling);
        s->setValue (SettingKeys::knobTracking, knobTracking);
        s->setValue (SettingKeys::language, language);
        s->setValue (SettingKeys::promptManagerLoad, promptManagerLoad);
        s->setValue (SettingKeys::promptManagerWaitTime, promptManagerWaitTime);
        s->setValue (SettingKeys::promptManagerResync, promptManagerResync);
        s->setValue (SettingKeys::showTooltips, showTooltips);
        s->setValue (SettingKeys::checkForUpdate, checkForUpdate);
        s->setValue (SettingKeys::allowMoreThanOne, allowMoreThanOne);
        s->setValue (SettingKeys::searchNumberAndName, searchNumberAndName);
        s->setValue (SettingKeys::browserRecurseDirectories, browserRecurseDirectories);
        s->setValue (SettingKeys::browserPresetClearList, browserPresetClearList);
        s->setValue (SettingKeys::browserCabClearList, browserCabClearList);
        s->setValue (SettingKeys::browserScratchpad, browserScratchpad);
        s->setValue (SettingKeys::browserSplitterPreset, browserSplitterPreset);
        s->setValue (SettingKeys::browserSplitterCab, browserSplitterCab);
        s->setValue (SettingKeys::checkAutoPauseOnResync, checkAutoPauseOnResync);
        s->setValue (SettingKeys::irProcessingMode, irProcessingMode);
        s->setValue (SettingKeys::cabCipherKey, cabCipherKey);
        s->setValue (SettingKeys::irOutputFormat, irOutputFormat);
        s->setValue (SettingKeys::wavImportFormat, wavImportFormat);
        // The version of this program, not the member: the member says what the cache was built by.
        s->setValue (SettingKeys::editorVersion, programVersion);
        s->setValue (SettingKeys::presetsPrompt, presetsPrompt);
        s->setValue (SettingKeys::presetsVersionMajor, presetsVersionMajor);
        s->setValue (SettingKeys::presetsVersionMinor, presetsVersionMinor);
    }

    // The colours bypass the delayed save and are written here and now.
    saveColorAssignments();
}

//==============================================================================
juce::String GlobalConfiguration::getRecentFolder()
{
    // The member itself is corrected, so a folder that has vanished is also replaced in the file
    // at the next saveSettings.
    defaultToDocumentsFolder (mruDirectory);
    return mruDirectory;
}

juce::String GlobalConfiguration::getImportFolder()
{
    defaultToDocumentsFolder (mruDirImport);
    return mruDirImport;
}

juce::String GlobalConfiguration::getSysexInfoFolder()
{
    defaultToDocumentsFolder (mruSysexInfo);
    return mruSysexInfo;
}

juce::String GlobalConfiguration::getTemplatesFolder()
{
    // Falls back to the documents folder without trying to create the missing one; creation is
    // left to checkTemplatesFolder.
    defaultToDocumentsFolder (templatesDir);
    return templatesDir;
}

void GlobalConfiguration::resetMidiPorts()
{
    midiIn = defaultMidiIn;
    midiOut = defaultMidiOut;
    // A session's defaults are its own ports: going back to them is no choice to save.
    if (sessionPorts)
        userChosePorts = false;
}

void GlobalConfiguration::useSessionPorts (const juce::String& in, const juce::String& out)
{
    // Works before or after loadSettings: before, the flag makes the load skip the stored ports;
    // after, the assignments below replace what was loaded.
    sessionPorts = true;
    userChosePorts = false;
    // The defaults change too, so resetMidiPorts and getDefaultMidiPorts answer with the session's
    // ports from now on.
    defaultMidiIn = in;
    defaultMidiOut = out;
    midiIn = in;
    midiOut = out;
}

void GlobalConfiguration::getDefaultMidiPorts (juce::String& in, juce::String& out) const
{
    in = defaultMidiIn;
    out = defaultMidiOut;
}

void GlobalConfiguration::checkTemplatesFolder()
{
    const auto folder = fileFromPath (templatesDir);

    if (folder.isDirectory())
        return;

    // An empty File stands for a relative or empty path and gets its own message instead of a
    // creation attempt. For a full path, createDirectory also makes missing parent folders.
    const auto result =
        folder == juce::File() ? juce::Result::fail ("The path is not a full folder path.") : folder.createDirectory();

    // The message is asynchronous, so loading goes on behind it, and templatesDir keeps the path
    // for the user to correct.
    if (result.failed())
        UiServices::get().showMessageAsync (UiServices::Icon::warning, "Preset Templates",
                                            "Unable to create Templates directory: " + result.getErrorMessage() +
                                                "\nPlease correct the Preset Templates path in the "
                                                "Preferences::Workspace.");
}

void GlobalConfiguration::loadColorAssignments()
{
    const auto file = getColourFile();
    // Cleared first, so a missing colour file counts as "nothing stored" and does not hold back a
    // later save.
    colourFileDamaged = false;

    if (file.existsAsFile())
    {
        juce::MemoryBlock data;
        // A failed or oversized read skips the parsing, and either failure marks the file as
        // damaged.
        colourFileDamaged = RegularFile::read (file, data, maxColourFileBytes) != RegularFile::ReadResult::ok ||
                            !colorAssignments.loadFromMemory (data.getData(), data.getSize());
    }

    // Taken after loading, so changes made by the load itself do not pass for the user's. With a
    // count of 5 here, a damaged file is left alone until the count differs from 5.
    colourChangesAtLoad = colorAssignments.getChangeCount();
}

bool GlobalConfiguration::saveColorAssignments()
{
    // Keep a damaged file for inspection until the user has something new to store.
    if (colourFileDamaged && colorAssignments.getChangeCount() == colourChangesAtLoad)
        return false;

    const auto file = getColourFile();

    // A missing parent folder is created; one that already exists counts as success.
    if (file.isDirectory() || !file.getParentDirectory().createDirectory())
        return false;

    juce::MemoryBlock data;
    colorAssignments.saveToMemory (data);

    // The data goes to a temporary file beside the target, so the old colours survive a failure on
    // the way. On an early return the destructor removes the temporary file.
    juce::TemporaryFile temp (file);

    {
        // The inner block closes the stream before the file is moved into place; Windows would
        // refuse to move a file that is still open.
        juce::FileOutputStream out (temp.getFile());

        if (!out.openedOk() || !out.write (data.getData(), data.getSize()))
            return false;

        // The stream buffers its output, so a full disk may show only now; the status is therefore
        // read after the flush.
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    if (!temp.overwriteTargetFileWithTemporary())
        return false;

    // The file on disk is good again, so later saves no longer depend on a new colour change.
    colourFileDamaged = false;
    return true;
}
