#pragma once

#include "LocalisedTextTables.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** User-visible texts by numeric id: a built-in English default per id, overridden per key
    by a language file (".laxml", the framework's properties format). The file is looked for
    in the settings folder first, then beside the program; it is never written. */
class LocalisedTextStore
{
public:
    LocalisedTextStore();

    /** Uses explicit folders to look for language files in (first match wins). */
    explicit LocalisedTextStore (juce::Array<juce::File> languageFolders);

    ~LocalisedTextStore();

    /** Installs the id-to-key and id-to-default tables; until then every lookup fails. */
    void setTextTables (const LocalisedTextEntry* keyTable, const LocalisedTextEntry* defaultTable) noexcept;

    /** Opens the language's file; nothing when the number is already in effect. */
    void setLanguage (juce::int32 language);
    juce::int32 getLanguage() const noexcept { return language; }

    /** The file's text for the id's key, else the built-in default. False, leaving `out`
        unchanged, for an unknown id or before the tables are installed; otherwise whether
        the text is non-empty. */
    bool getLocalisedText (juce::int32 id, juce::String& out) const;

    /** The language file in use (may not exist). */
    juce::File getLanguageFile() const;

    /** The folders searched: the settings folder, then the program's folder. */
    static juce::Array<juce::File> defaultLanguageFolders();

private:
    void openLanguageFile();

    juce::int32 language = 1;
    std::unique_ptr<juce::PropertiesFile> languageFile;
    juce::PropertiesFile::Options fileOptions;
    const LocalisedTextEntry* keyTable = nullptr;
    const LocalisedTextEntry* defaultTable = nullptr;
    juce::Array<juce::File> folders;

    JUCE_DECLARE_NON_COPYABLE (LocalisedTextStore)
};
