// One instance per user: two real programs started on one home folder or on two.

#include "model/settings/ZQ3GlobalConfiguration.h"
#include "support/processes/LaunchedProgram.h"
#include "support/processes/TempFolder.h"

#include <csignal>
#include <gtest/gtest.h>

namespace
{
constexpr int timeoutMs = 20000;
constexpr const char* title = "ZQ3-Edit";

/** A home folder whose settings allow a second instance or not. */
class Home
{
public:
    // A constructor cannot use ASSERT, which returns a value-less failure from the function, so
    // the flush is checked with EXPECT.
    explicit Home (bool allowMoreThanOne)
    {
        // The configuration finds its file from HOME, as the program will.
        const juce::String previous (getenv ("HOME"));
        setenv ("HOME", folder.get().getFullPathName().toRawUTF8(), 1);
        {
            // The inner block ends the configuration's life while HOME still names the test
            // folder, so whatever it does on destruction concerns this home.
            ZQ3GlobalConfiguration settings ("ZQ3", "ZQ3", "color-assignments_iii.dat");
            settings.loadSettings();
            settings.allowMoreThanOne = allowMoreThanOne;
            settings.saveSettings();
            // An old program's mark, which a save at shutdown would replace by this one's.
            settings.getUserSettings()->setValue (SettingKeys::editorVersion, 1);
            // The mark is set after saveSettings, so this flush is what puts it in the file.
            EXPECT_TRUE (settings.flush());
            settingsFile = settings.getSettingsFile();
        }
        setenv ("HOME", previous.toRawUTF8(), 1);
    }

    juce::StringArray environment() const { return {"HOME=" + folder.get().getFullPathName()}; }

    juce::String settingsText() const { return settingsFile.loadFileAsString(); }
    juce::Time settingsTime() const { return settingsFile.getLastModificationTime(); }

private:
    TempFolder folder;
    juce::File settingsFile;
};

// Succeeds with at least this many windows. They are counted by title over the whole display, so a
// program left running by one test would count in the next.
bool waitForWindowCount (int count)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (LaunchedProgram::findVisibleWindows (title).size() < count)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        // The windows belong to other processes, so sleeping is enough and no message loop has to
        // run here.
        juce::Thread::sleep (100);
    }
    return true;
}

// A failed exit is recorded with EXPECT, so a caller with two programs still goes on to quit the
// other.
void quit (LaunchedProgram& program)
{
    program.sendSignal (SIGINT);
    const auto code = program.waitForExit (timeoutMs);
    EXPECT_TRUE (code.has_value()) << "the editor did not quit\n" << program.readLog();
}

} // namespace

TEST (SingleInstance, ASecondStartOnOneHomeIsRefusedAndTellsTheFirst)
{
    Home home (false);
    LaunchedProgram first (ZQ3_EDITOR_BINARY, {}, home.environment());
    ASSERT_TRUE (waitForWindowCount (1)) << first.readLog();
    // Taken once the first window is up and before the second start, so a later difference points
    // to the refused start.
    const auto settingsBefore = home.settingsText();
    const auto timeBefore = home.settingsTime();

    LaunchedProgram second (ZQ3_EDITOR_BINARY, {"--some-file.syx"}, home.environment());
    const auto code = second.waitForExit (timeoutMs);
    ASSERT_TRUE (code.has_value()) << "the refused start kept running\n" << second.readLog();
    // Being refused counts as a normal exit, not as an error.
    EXPECT_EQ (*code, 0) << second.readLog();
    EXPECT_FALSE (second.readLog().contains ("Alert:")) << second.readLog();
    EXPECT_EQ (home.settingsText(), settingsBefore);
    // The time also catches a rewrite with identical text, which the comparison above would miss.
    EXPECT_EQ (home.settingsTime(), timeBefore);

    const juce::String warning = juce::String ("Alert: ZQ3-Edit: Another instance of ZQ3-Edit was trying to start.\n") +
                                 "Only one instance can execute at a time.";
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    // The first program raises the alert on its own schedule, so its log is polled. The loop also
    // ends at the deadline, and the check after it then prints the log.
    while (!first.readLog().contains (warning) && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (50);
    EXPECT_TRUE (first.readLog().contains (warning)) << first.readLog();
    EXPECT_TRUE (first.isRunning());

    quit (first);
}

TEST (SingleInstance, AllowedSecondInstanceOpensItsOwnWindow)
{
    Home home (true);
    LaunchedProgram first (ZQ3_EDITOR_BINARY, {}, home.environment());
    ASSERT_TRUE (waitForWindowCount (1)) << first.readLog();
    LaunchedProgram second (ZQ3_EDITOR_BINARY, {}, home.environment());
    // Both windows must be visible together: the first alone gives a count of 1.
    EXPECT_TRUE (waitForWindowCount (2)) << second.readLog();
    EXPECT_TRUE (second.isRunning());
    quit (second);
    quit (first);
}

TEST (SingleInstance, TwoHomesDoNotRefuseEachOther)
{
    // Both homes forbid a second instance, so only their being separate lets the second program
    // open its window.
    Home homeA (false), homeB (false);
    LaunchedProgram first (ZQ3_EDITOR_BINARY, {}, homeA.environment());
    ASSERT_TRUE (waitForWindowCount (1)) << first.readLog();
    LaunchedProgram second (ZQ3_EDITOR_BINARY, {}, homeB.environment());
    EXPECT_TRUE (waitForWindowCount (2)) << second.readLog();
    EXPECT_TRUE (second.isRunning());
    // The first must not be told of a start that was not refused.
    EXPECT_FALSE (first.readLog().contains ("Another instance")) << first.readLog();
    quit (second);
    quit (first);
}
