// Parameter import scripts: which elements are taken, which are skipped, and that a hostile
// file (an entity, a huge file, values out of range) sends nothing it should not.

#include "editors/pages/ParamImportScript.h"
#include "model/layouts/LayoutVocabulary.h"
#include "support/processes/NamedPipeGuard.h"
#include "support/processes/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{
/** Every block available, parameter names from a small table, values recorded. */
struct RecordingTarget : ParamImportScript::Target
{
    bool isBlockAvailable (int blockId) const override { return unavailable.count (blockId) == 0; }
    // The block id doubles as its type, which is enough because getParameterId below ignores the
    // type it is given.
    int getEffectType (int blockId) const override { return blockId; }
    // The names are compared with their case, and -1 stands for an unknown one. The same two names
    // resolve for whatever block is asked about.
    int getParameterId (int, const juce::String& name) const override
    {
        if (name == "LEVEL")
            return 12;
        if (name == "MIX")
            return 13;
        return -1;
    }
    void sendTypedValue (juce::uint16 blockId, juce::uint16 parameterId, float value) override
    {
        sent.push_back ({blockId, parameterId, value});
    }

    // Blocks listed here are reported as unavailable; left empty, the set makes every block
    // available.
    std::set<int> unavailable;
    std::vector<ParamImportScript::Entry> sent;
};

// An unknown name gives -1, which is why the first test asserts a positive id for the reverb
// before it relies on it.
int blockIdOf (const char* name)
{
    return LayoutVocabulary::findId (LayoutVocabulary::blockIdNames(), name).value_or (-1);
}

class ImportScriptTest : public ::testing::Test
{
protected:
    // Each call overwrites the same file, so a run reads just the latest text. The check is an
    // EXPECT because GoogleTest's ASSERT macros return without a value and can't be used in a
    // function that returns one.
    juce::File write (const juce::String& text)
    {
        auto file = folder.file ("script.xml");
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // The target is not cleared between runs, so entries add up within one test. Each test gets a
    // new fixture and with it an empty target.
    bool run (const juce::String& text) { return ParamImportScript::run (write (text), target); }

    TempFolder folder;
    RecordingTarget target;
};
} // namespace

TEST_F (ImportScriptTest, ElementsAreSentInOrderAndUnknownNamesSkipped)
{
    ASSERT_GT (blockIdOf ("ID_REVERB1"), 0);
    ASSERT_EQ (blockIdOf ("ID_GLOBAL"), 1);
    target.unavailable.insert (blockIdOf ("ID_DELAY1"));

    // Of the eight elements, the first two and the last are sent. The five between are dropped:
    // the ID_GLOBAL one, the unknown block, the unknown parameter, the unavailable delay and the
    // OTHER tag. Dropping them still leaves the result true.
    EXPECT_TRUE (run (R"(<?xml version="1.0"?>
<PARAM_IMPORT_SCRIPT>
  <PARAMETER effect="ID_REVERB1" param="LEVEL" value="-3.5"/>
  <parameter effect="ID_REVERB1" param="MIX" value="40"/>
  <Parameter effect="ID_GLOBAL" param="LEVEL" value="1"/>
  <PARAMETER effect="ID_NOSUCH" param="LEVEL" value="1"/>
  <PARAMETER effect="ID_REVERB1" param="NOSUCH" value="1"/>
  <PARAMETER effect="ID_DELAY1" param="LEVEL" value="1"/>
  <OTHER effect="ID_REVERB1" param="LEVEL" value="2"/>
  <PARAMETER effect="ID_REVERB1" param="LEVEL"/>
</PARAM_IMPORT_SCRIPT>)"));

    const int reverb = blockIdOf ("ID_REVERB1");
    ASSERT_EQ (target.sent.size(), 3u);
    EXPECT_EQ (target.sent[0].blockId, reverb);
    EXPECT_EQ (target.sent[0].parameterId, 12);
    EXPECT_FLOAT_EQ (target.sent[0].value, -3.5f);
    EXPECT_EQ (target.sent[1].parameterId, 13); // lower-case tag accepted
    EXPECT_FLOAT_EQ (target.sent[1].value, 40.0f);
    EXPECT_FLOAT_EQ (target.sent[2].value, 0.0f); // no value: 0
}

TEST_F (ImportScriptTest, OnlyTheExactRootOfAWellFormedSmallFileIsAccepted)
{
    const char* element = R"(<PARAMETER effect="ID_REVERB1" param="LEVEL" value="1"/>)";
    // The root differs from the accepted one only in its letter case. Parameter elements are more
    // lenient, as the test above shows with a lower-case tag.
    EXPECT_FALSE (run (juce::String ("<param_import_script>") + element + "</param_import_script>"));
    EXPECT_FALSE (run (juce::String ("<SCRIPT>") + element + "</SCRIPT>"));
    EXPECT_FALSE (run ("<PARAM_IMPORT_SCRIPT><PARAMETER effect=")); // not well-formed
    EXPECT_FALSE (ParamImportScript::run (folder.file ("missing.xml"), target));
    // One check covers all four rejected runs, since they share the target.
    EXPECT_TRUE (target.sent.empty());

    // An empty script is still a script.
    EXPECT_TRUE (run ("<PARAM_IMPORT_SCRIPT/>"));

    // Above 1 MiB nothing is read, however valid.
    juce::String big ("<PARAM_IMPORT_SCRIPT>");
    // The comment pads the file with 2 MiB of text while the XML stays well-formed and keeps a
    // sendable element, so size alone is the reason for the refusal.
    big << element << "<!--" << juce::String::repeatedString ("x", 2 * 1024 * 1024) << "--></PARAM_IMPORT_SCRIPT>";
    EXPECT_FALSE (run (big));
    EXPECT_TRUE (target.sent.empty());
}

TEST_F (ImportScriptTest, ValuesThatAreNotFiniteFloatsAreSkipped)
{
    struct Case
    {
        const char* text;
        bool taken;
        // Compared only in rows that are taken; the 0 in the other rows is a filler.
        float value;
    };
    // The range limit is that of a float, about 3.4e38: 3e38 still fits, while 1e40 and -1e39
    // don't. Blanks around a number are accepted, and an empty text counts as 0, just like a
    // missing value attribute.
    const Case cases[] = {
        {"12.5", true, 12.5f},   {" -7 ", true, -7.0f}, {"3e38", true, 3.0e38f}, {"1e40", false, 0},
        {"-1e39", false, 0},     {"nan", false, 0},     {"NaN", false, 0},       {"inf", false, 0},
        {"-Infinity", false, 0}, {"", true, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Starting from -1 makes the empty text meaningful: the expected 0 has to be written by
        // parseValue and can't be left over.
        float value = -1.0f;
        EXPECT_EQ (ParamImportScript::parseValue (c.text, value), c.taken);
        if (c.taken)
        {
            EXPECT_FLOAT_EQ (value, c.value);
        }
    }

    EXPECT_TRUE (run (R"(<PARAM_IMPORT_SCRIPT>
  <PARAMETER effect="ID_REVERB1" param="LEVEL" value="1e40"/>
  <PARAMETER effect="ID_REVERB1" param="LEVEL" value="nan"/>
  <PARAMETER effect="ID_REVERB1" param="MIX" value="5"/>
</PARAM_IMPORT_SCRIPT>)"));
    // A value that is refused costs only its own element; the MIX after the two bad ones is still
    // sent.
    ASSERT_EQ (target.sent.size(), 1u);
    EXPECT_EQ (target.sent[0].parameterId, 13);
}

TEST_F (ImportScriptTest, EntitiesAreNotExpanded)
{
    // The external entity points at a real, readable file, so expanding it would really yield 42.
    // The internal entity would yield 17.
    const auto secret = folder.file ("secret.txt");
    ASSERT_TRUE (secret.replaceWithText ("42"));
    const auto text = "<?xml version=\"1.0\"?>\n<!DOCTYPE PARAM_IMPORT_SCRIPT [ <!ENTITY v SYSTEM \"" +
                      secret.getFullPathName() + "\"> <!ENTITY n \"17\"> ]>\n" +
                      "<PARAM_IMPORT_SCRIPT><PARAMETER effect=\"ID_REVERB1\" param=\"LEVEL\" value=\"&v;\"/>"
                      "<PARAMETER effect=\"ID_REVERB1\" param=\"MIX\" value=\"&n;\"/></PARAM_IMPORT_SCRIPT>";
    // The result is left unchecked on purpose of the loop below: refusing the whole script and
    // sending some other value both satisfy it, as long as neither entity's number arrives.
    run (text);
    for (const auto& e : target.sent)
    {
        EXPECT_NE (e.value, 42.0f);
        EXPECT_NE (e.value, 17.0f);
    }
}

TEST_F (ImportScriptTest, AScriptsBytesRunAsItsFileDoes)
{
    // The texts cover an accepted script, a wrong root, a truncated one, a script behind a UTF-8
    // byte order mark and an empty input. None contains a zero byte, so strlen gives the full
    // length.
    const char* texts[] = {
        R"(<PARAM_IMPORT_SCRIPT><PARAMETER effect="ID_REVERB1" param="LEVEL" value="2"/></PARAM_IMPORT_SCRIPT>)",
        R"(<SCRIPT><PARAMETER effect="ID_REVERB1" param="LEVEL" value="2"/></SCRIPT>)",
        "<PARAM_IMPORT_SCRIPT><PARAMETER effect=",
        "\xEF\xBB\xBF<PARAM_IMPORT_SCRIPT><PARAMETER effect=\"ID_REVERB1\" param=\"MIX\" "
        "value=\"1e3\"/></PARAM_IMPORT_SCRIPT>",
        "",
    };
    for (const auto* text : texts)
    {
        const auto file = folder.file ("bytes.xml");
        // Written as raw bytes, so the file holds the same data as the memory block it is compared
        // with.
        ASSERT_TRUE (file.replaceWithData (text, std::strlen (text)));
        RecordingTarget fromFile, fromBytes;
        const bool fileResult = ParamImportScript::run (file, fromFile);
        // Only agreement between the two ways is tested here, not which result is right for a
        // text.
        EXPECT_EQ (ParamImportScript::run (juce::MemoryBlock (text, std::strlen (text)), fromBytes), fileResult)
            << text;
        // Equal sizes are required before the loop indexes both lists with one counter.
        ASSERT_EQ (fromBytes.sent.size(), fromFile.sent.size()) << text;
        for (size_t i = 0; i < fromFile.sent.size(); ++i)
            EXPECT_EQ (fromBytes.sent[i].value, fromFile.sent[i].value) << text;
    }
}

TEST_F (ImportScriptTest, ANamedPipeIsNotWaitedOn)
{
    // The pipe takes the place of the script file, under the very path the reader is given. A
    // plain blocking read would wait there for a writer.
    NamedPipeGuard pipe (folder.file ("evil.xml"));
    ASSERT_TRUE (pipe.isMade());
    EXPECT_FALSE (ParamImportScript::run (folder.file ("evil.xml"), target));
    // A false result alone isn't enough, because a reader that got stuck and was then released
    // could return false as well.
    EXPECT_FALSE (pipe.hadToRelease()) << "the script reader waited on a named pipe";
    EXPECT_TRUE (target.sent.empty());
}
