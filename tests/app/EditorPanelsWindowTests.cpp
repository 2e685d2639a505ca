// End to end: the real program against its simulated device shows the pause panel when the
// title bar's pause button is clicked and hides it when it is clicked again (run under Xvfb).

#include "support/LaunchedProgram.h"

#include <csignal>
#include <gtest/gtest.h>

namespace
{
constexpr int windowTimeoutMs = 20000;

bool waitForLog (LaunchedProgram& program, const juce::String& text)
{
    const auto deadline = juce::Time::getMillisecondCounter() + windowTimeoutMs;
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        if (program.readLog().contains (text))
            return true;
        juce::Thread::sleep (50); // waits for another process; not a timing
    }
    return program.readLog().contains (text);
}

/** A screenshot of the window. */
juce::Image capture (const juce::String& window)
{
    const auto file = juce::File::createTempFile (".png");
    LaunchedProgram::runAndRead ({"import", "-window", window, "png:" + file.getFullPathName()});
    auto image = juce::ImageFileFormat::loadFrom (file);
    file.deleteFile();
    return image;
}

void click (const juce::String& window, int x, int y)
{
    LaunchedProgram::runAndRead (
        {"xdotool", "mousemove", "--window", window, juce::String (x), juce::String (y), "click", "1"});
}

// Inside the pause panel's dialog (744 x 260, centred on the 1538 x 922 screen), clear of
// its texts; the screen starts below the title bar of 26 within a border of 1.
constexpr int probeX = 1 + 410, probeY = 1 + 26 + 345;
// The title bar's pause button: 150 from the screen's right end, 4 down, 22 x 18.
constexpr int pauseX = 1 + 1538 - 150 + 11, pauseY = 1 + 4 + 9;

TEST (EditorPanels, ThePauseButtonShowsAndHidesThePausePanel)
{
    LaunchedProgram editor (ZQ3_EDITOR_BINARY, {"--simulate"});
    const auto window = LaunchedProgram::waitForWindow ("ZQ3-Edit", windowTimeoutMs);
    ASSERT_TRUE (window.isNotEmpty()) << "no window titled ZQ3-Edit\n" << editor.readLog();
    ASSERT_TRUE (waitForLog (editor, "Status: Connected!")) << editor.readLog();

    const auto before = capture (window);
    ASSERT_TRUE (before.isValid());
    const auto plain = before.getPixelAt (probeX, probeY);

    // The panel is a lighter grey box over the dimmed, dark screen.
    click (window, pauseX, pauseY);
    const auto paused = [&]
    {
        const auto deadline = juce::Time::getMillisecondCounter() + windowTimeoutMs;
        while (juce::Time::getMillisecondCounter() < deadline)
        {
            const auto shot = capture (window);
            if (shot.isValid() && shot.getPixelAt (probeX, probeY).getBrightness() > plain.getBrightness() + 0.15f)
                return true;
            juce::Thread::sleep (100);
        }
        return false;
    };
    ASSERT_TRUE (paused()) << "no pause panel\n" << editor.readLog();

    click (window, pauseX, pauseY);
    const auto deadline = juce::Time::getMillisecondCounter() + windowTimeoutMs;
    bool resumed = false;
    while (!resumed && juce::Time::getMillisecondCounter() < deadline)
    {
        const auto shot = capture (window);
        resumed = shot.isValid() &&
                  std::abs (shot.getPixelAt (probeX, probeY).getBrightness() - plain.getBrightness()) < 0.05f;
        if (!resumed)
            juce::Thread::sleep (100);
    }
    EXPECT_TRUE (resumed) << "the pause panel stayed\n" << editor.readLog();

    editor.sendSignal (SIGINT);
    const auto code = editor.waitForExit (windowTimeoutMs);
    ASSERT_TRUE (code.has_value()) << "the editor did not quit";
    EXPECT_EQ (*code, 0) << editor.readLog();
}
} // namespace
