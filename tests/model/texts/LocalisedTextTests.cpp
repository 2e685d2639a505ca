// Localised texts: built-in defaults by id, the language-file override, unknown ids.

#include "model/texts/LocalisedTextStore.h"
#include "platform/Folders.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// GoogleTest builds a new fixture for each test, so every test gets its own temporary folder and
// sees no language file written by another.
class LocalisedTexts : public ::testing::Test
{
protected:
    /** A store reading language files from a private folder only. */
    std::unique_ptr<LocalisedTextStore> makeStore()
    {
        // The tables are attached after construction; until then the store has no texts to offer,
        // even for valid ids. Tests that need a language file write it before calling this.
        auto store = std::make_unique<LocalisedTextStore> (juce::Array<juce::File>{folder.get()});
        store->setTextTables (localisedTextKeys, localisedTextDefaults);
        return store;
    }

    void writeLanguageFile (const juce::String& name, std::initializer_list<std::pair<const char*, const char*>> values)
    {
        // Builds the XML layout of a JUCE properties file: a PROPERTIES root with one VALUE
        // element per key, holding name and val attributes.
        juce::XmlElement root ("PROPERTIES");
        for (const auto& [key, value] : values)
        {
            auto* e = root.createNewChildElement ("VALUE");
            e->setAttribute ("name", key);
            e->setAttribute ("val", value);
        }
        // A fatal assertion returns from the enclosing function, which therefore has to be void.
        // It ends this helper only, not the test that called it.
        ASSERT_TRUE (root.writeTo (folder.file (name)));
    }

    TempFolder folder;
};

// Counts rows up to the terminator, whose id is -1, and collects their ids. A duplicate id raises
// the row count but not the set size, so callers compare the two. A table must end with the -1
// row, as nothing else stops the loop.
int countRows (const LocalisedTextEntry* table, std::set<int>& ids)
{
    int rows = 0;
    for (const auto* row = table; row->id != -1; ++row, ++rows)
    {
        ids.insert (row->id);
        EXPECT_NE (row->text, nullptr);
        EXPECT_GT (strlen (row->text), 0u) << row->id;
    }
    return rows;
}
} // namespace

TEST_F (LocalisedTexts, TablesHoldEveryIdOnce)
{
    std::set<int> keyIds, defaultIds;
    EXPECT_EQ (countRows (localisedTextKeys, keyIds), 119);
    EXPECT_EQ (countRows (localisedTextDefaults, defaultIds), 119);
    // As many distinct ids as rows means that no id occurs twice.
    EXPECT_EQ (keyIds.size(), 119u);
    EXPECT_EQ (defaultIds.size(), 119u);
    EXPECT_EQ (*keyIds.rbegin(), 118);
    EXPECT_EQ (*defaultIds.begin(), 0);
}

TEST_F (LocalisedTexts, DefaultsByIdWithoutALanguageFile)
{
    // Placeholders such as <number> and <name> are expected back unchanged: the lookup doesn't
    // fill them in.
    const std::pair<int, const char*> expected[] = {
        {0, "Bypass/Engage"},
        {2, "The preset has been modified. Would you like to save your changes?"},
        {5, "Are you sure you want to replace preset (<number>) \"<name>\" with \"<name2>\"?"},
        {6, "Yes"},
        {7, "No"},
        {8, "OK"},
        {9, "Communication lost."},
        {24, "Import User Cab"},
        {29, "Unable to import.\nThe selected file contains data for the <ORBMODEL> and is not compatible with this "
             "firmware."},
        {31, "Please use the Browser pane to import bank files or non-sysex related files."},
        {38, "Snapshot saved."},
        {96, "Communications paused.\nClick to resume..."},
        {106, "Save As Bank"},
        {112, "High CPU Level"},
    };

    auto store = makeStore();
    for (const auto& [id, text] : expected)
    {
        juce::String out;
        EXPECT_TRUE (store->getLocalisedText (id, out)) << id;
        EXPECT_EQ (out, text) << id;
    }

    // Sweeps the whole id range, since the list above samples only some of it.
    for (int id = 0; id <= 118; ++id)
    {
        juce::String out;
        EXPECT_TRUE (store->getLocalisedText (id, out)) << id;
    }
}

TEST_F (LocalisedTexts, LanguageFileOverridesByKey)
{
    // The file is keyed by name while callers ask by id, so the key table links the two: id 6 is
    // PROMPT_YES, 7 is PROMPT_NO and 8 is PROMPT_OK.
    writeLanguageFile ("english.laxml", {{"PROMPT_YES", "Ja"}, {"PROMPT_NO", ""}});
    auto store = makeStore();

    juce::String out = "before";
    EXPECT_TRUE (store->getLocalisedText (6, out));
    EXPECT_EQ (out, "Ja");

    // Here false still comes with a write: "Ja" from the previous call is replaced by the empty
    // text. An unknown id also returns false but leaves the string alone.
    EXPECT_FALSE (store->getLocalisedText (7, out)); // an empty text in the file wins, and says so
    EXPECT_EQ (out, "");

    EXPECT_TRUE (store->getLocalisedText (8, out)); // not in the file: the default
    EXPECT_EQ (out, "OK");
}

TEST_F (LocalisedTexts, SettingsFolderIsSearchedBeforeTheProgramFolder)
{
    TempFolder programFolder;
    juce::XmlElement root ("PROPERTIES");
    auto* e = root.createNewChildElement ("VALUE");
    e->setAttribute ("name", "PROMPT_OK");
    e->setAttribute ("val", "Program");
    ASSERT_TRUE (root.writeTo (programFolder.file ("english.laxml")));

    {
        // Only the second folder holds a file at this point, so the search has to move on past the
        // first.
        LocalisedTextStore store ({folder.get(), programFolder.get()});
        store.setTextTables (localisedTextKeys, localisedTextDefaults);
        juce::String out;
        store.getLocalisedText (8, out);
        EXPECT_EQ (out, "Program");
    }

    // Now both folders hold the same key, and the one listed first wins. A new store is made, so
    // the test doesn't depend on an open store noticing the added file.
    writeLanguageFile ("english.laxml", {{"PROMPT_OK", "User"}});
    LocalisedTextStore store ({folder.get(), programFolder.get()});
    store.setTextTables (localisedTextKeys, localisedTextDefaults);
    juce::String out;
    store.getLocalisedText (8, out);
    EXPECT_EQ (out, "User");
}

TEST_F (LocalisedTexts, UnknownIdsAndMissingTablesLeaveTheTextAlone)
{
    auto store = makeStore();
    // 119 is one past the highest id, and -1 is the id of the terminator row, which must not be
    // matched as an entry.
    for (int id : {119, -1, 1000})
    {
        juce::String out = "kept";
        EXPECT_FALSE (store->getLocalisedText (id, out)) << id;
        EXPECT_EQ (out, "kept");
    }

    // Id 6 is valid once tables are set, so the failure here comes from the missing tables alone.
    LocalisedTextStore bare (juce::Array<juce::File>{folder.get()});
    juce::String out = "kept";
    EXPECT_FALSE (bare.getLocalisedText (6, out));
    EXPECT_EQ (out, "kept");
}

TEST_F (LocalisedTexts, LanguageChangesReopenAndUnknownLanguagesUseTheDefaultFile)
{
    writeLanguageFile ("default.laxml", {{"PROMPT_YES", "Oui"}});
    auto store = makeStore();
    const auto first = store->getLanguageFile();

    store->setLanguage (1); // already in effect: nothing reopened
    EXPECT_EQ (store->getLanguageFile(), first);

    // No file exists for this language, so the default file is used. Reading "Oui" and not the
    // built-in "Yes" shows that its contents were loaded too.
    store->setLanguage (7);
    EXPECT_EQ (store->getLanguageFile().getFileName(), "default.laxml");
    juce::String out;
    EXPECT_TRUE (store->getLocalisedText (6, out));
    EXPECT_EQ (out, "Oui");
}

TEST_F (LocalisedTexts, BrokenLanguageFileGivesTheDefaultsAndIsNeverWritten)
{
    // Cut short, and cut inside a reference (which JUCE's own reader would run past).
    for (const juce::String broken : {"<PROPERTIES><VALUE name=", "<PROPERTIES><VALUE name=\"PROMPT_YES\" val=\"Ja&#x"})
    {
        // The second text already contains "Ja" before it breaks off. Nothing of it may be used,
        // so id 6 has to give the built-in "Yes".
        ASSERT_TRUE (folder.file ("english.laxml").replaceWithText (broken));
        {
            // The inner scope destroys the store before the file is compared, so a write made on
            // destruction would be caught as well.
            auto store = makeStore();
            juce::String out;
            EXPECT_TRUE (store->getLocalisedText (6, out));
            EXPECT_EQ (out, "Yes");
        }
        EXPECT_EQ (folder.file ("english.laxml").loadFileAsString(), broken);
    }
}

TEST_F (LocalisedTexts, DefaultStoreCreatesNoFolders)
{
    // Removed first, so that a folder found afterwards could only have come from constructing the
    // store.
    Folders::applicationSettingsFolder().deleteRecursively();
    LocalisedTextStore store;
    EXPECT_FALSE (Folders::applicationSettingsFolder().exists());
    EXPECT_EQ (LocalisedTextStore::defaultLanguageFolders().size(), 2);
}
