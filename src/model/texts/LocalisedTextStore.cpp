/*
 * Finds a text in two steps: an id gives a key from one table and a default from the other, then
 * the key is looked up in the current language's properties file. Construction ends in
 * openLanguageFile(), and setLanguage() runs it again after a change, so languageFile is set from
 * then on. The tables arrive separately through setTextTables().
 */
#include "LocalisedTextStore.h"

#include "model/settings/PropertiesFileOptions.h"
#include "platform/Folders.h"
#include "platform/parsing/SafeXml.h"

namespace
{
juce::String findText (const LocalisedTextEntry* table, juce::int32 id)
{
    // The row with id -1 ends the scan, so -1 itself is never found; of two equal ids the first
    // wins.
    for (const auto* row = table; row->id != -1; ++row)
        if (row->id == id)
            return row->text != nullptr ? juce::String::fromUTF8 (row->text) : juce::String();

    return {};
}

juce::String languageFileName (juce::int32 language)
{
    for (const auto* row = localisedLanguages; row->language != -1; ++row)
        if (row->language == language)
            return row->fileName;

    // A language number without a row falls back to default.laxml.
    return juce::String ("default") + ".laxml";
}
} // namespace

LocalisedTextStore::LocalisedTextStore()
    : LocalisedTextStore (defaultLanguageFolders())
{
}

LocalisedTextStore::LocalisedTextStore (juce::Array<juce::File> languageFolders)
    : folders (std::move (languageFolders))
{
    // The program never writes a language file.
    fileOptions = makePropertiesFileOptions (".laxml", false);

    // Must follow the filling of fileOptions, which the PropertiesFile is built with.
    openLanguageFile();
}

LocalisedTextStore::~LocalisedTextStore() = default;

juce::Array<juce::File> LocalisedTextStore::defaultLanguageFolders()
{
    return {Folders::applicationSettingsFolder(),
            juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory()};
}

juce::File LocalisedTextStore::getLanguageFile() const
{
    return languageFile != nullptr ? languageFile->getFile() : juce::File();
}

void LocalisedTextStore::openLanguageFile()
{
    const auto name = languageFileName (language);
    juce::File chosen;

    for (const auto& folder : folders)
    {
        const auto candidate = folder.getChildFile (name);

        if (candidate.existsAsFile())
        {
            chosen = candidate;
            break;
        }
    }

    // No file anywhere: an empty key set, so every id gives its default.
    if (chosen == juce::File() && !folders.isEmpty())
        chosen = folders.getLast().getChildFile (name);

    // A damaged language file is ignored: every id then gives its default.
    if (chosen.existsAsFile() && SafeXml::parseFile (chosen) == nullptr)
        chosen = juce::File();

    languageFile = std::make_unique<juce::PropertiesFile> (chosen, fileOptions);
}

void LocalisedTextStore::setTextTables (const LocalisedTextEntry* newKeyTable,
                                        const LocalisedTextEntry* newDefaultTable) noexcept
{
    keyTable = newKeyTable;
    defaultTable = newDefaultTable;
}

void LocalisedTextStore::setLanguage (juce::int32 newLanguage)
{
    // Setting the same number again does not reread the file.
    if (newLanguage == language)
        return;

    language = newLanguage;
    openLanguageFile();
}

bool LocalisedTextStore::getLocalisedText (juce::int32 id, juce::String& out) const
{
    if (keyTable == nullptr || defaultTable == nullptr)
        return false;

    const auto key = findText (keyTable, id);
    const auto fallback = findText (defaultTable, id);

    // An id needs a non-empty text in both tables: a key without a default fails even if the
    // language file has a text for it.
    if (key.isEmpty() || fallback.isEmpty() || languageFile == nullptr)
        return false;

    out = languageFile->getValue (key, fallback);
    // The file may hold the key with an empty value, which replaces the default and gives false.
    return out.isNotEmpty();
}
