// End to end: the real program against its simulated device shows the pause panel when the
// title bar's pause button is clicked and hides it when it is clicked again; Ctrl+K opens the
// device finder, Connect reconnects; F8 pauses and a click on the panel resumes (run under
// Xvfb).

#include "support/processes/LaunchedProgram.h"
#include "support/processes/TempFolder.h"
#include "support/processes/WaitUntil.h"
#include "support/windows/WindowTestSupport.h"

#include <csignal>
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

namespace
{

/** The brightness of one pixel of a screenshot of the window; negative without one. */
float brightnessAt (const TempFolder& home, const juce::String& window, int x, int y)
{
    const auto shot = home.file ("window.png");
    shot.deleteFile();
    LaunchedProgram::runAndRead ({"import", "-window", window, shot.getFullPathName()});
    const auto image = juce::ImageFileFormat::loadFrom (shot);
    return image.isValid() ? image.getPixelAt (x, y).getBrightness() : -1.0f;
}

// Inside the pause panel's dialog (744 x 260, centred on the 1538 x 922 screen), clear of
// its texts; the screen starts below the title bar of 26.
constexpr int probeX = 410, probeY = 26 + 345;

/** Moves the pointer to (x, y) or the pixel right of it, alternately, then reads the pixel
    as above. The editor's toolkit can leave X events it has already read from the server
    queued until the next one arrives; with nothing else moving under Xvfb, a click could wait
    there for good, and the nudge brings it in. */
float brightnessAfterNudge (const TempFolder& home, const juce::String& window, int x, int y, int& nudges)
{
    LaunchedProgram::runAndRead (
        {"xdotool", "mousemove", "--window", window, juce::String (x + (++nudges & 1)), juce::String (y)});
    return brightnessAt (home, window, probeX, probeY);
}

// The title bar's pause button: 22 x 18 at 150 from the title bar's right end, 4 down.
constexpr int pauseX = 1538 - 150 + 11, pauseY = 13;

TEST (EditorPanels, ThePauseButtonShowsAndHidesThePausePanel)
{
    TempFolder home;
    LaunchedProgram editor (ZQ3_EDITOR_BINARY, {"--simulate"}, {"HOME=" + home.get().getFullPathName()});
    const auto window = LaunchedProgram::waitForWindow ("ZQ3-Edit", windowTimeoutMs);
    ASSERT_TRUE (window.isNotEmpty()) << "no window titled ZQ3-Edit\n" << editor.readLog();
    ASSERT_TRUE (waitUntil ([&] { return editor.readLog().contains ("Status: Connected!"); },
                            std::chrono::milliseconds (windowTimeoutMs)))
        << editor.readLog();

    const float plain = brightnessAt (home, window, probeX, probeY);
    ASSERT_GE (plain, 0.0f) << "no screenshot";

    const auto clickPause = [&]
    {
        LaunchedProgram::runAndRead (
            {"xdotool", "mousemove", "--window", window, juce::String (pauseX), juce::String (pauseY), "click", "1"});
    };

    // The panel is a lighter grey box over the dimmed, dark screen. A pause waits for the
    // device's running job, and after connecting the editor reads every block definition,
    // which takes long in a slow (sanitized, loaded) build.
    int nudges = 0;
    clickPause();
    EXPECT_TRUE (waitUntil ([&] { return brightnessAfterNudge (home, window, pauseX, pauseY, nudges) > plain + 0.15f; },
                            std::chrono::milliseconds (3 * windowTimeoutMs)))
        << "no pause panel\n"
        << editor.readLog();

    clickPause();
    EXPECT_TRUE (waitUntil (
        [&] { return std::abs (brightnessAfterNudge (home, window, pauseX, pauseY, nudges) - plain) < 0.05f; },
        std::chrono::milliseconds (windowTimeoutMs)))
        << "the pause panel stayed\n"
        << editor.readLog();

    editor.sendSignal (SIGINT);
    const auto code = editor.waitForExit (windowTimeoutMs);
    ASSERT_TRUE (code.has_value()) << "the editor did not quit";
    EXPECT_EQ (*code, 0) << editor.readLog();
}

// The finder's dialog (650 x 400, centred) is a light body: a point of it clear of the list.
constexpr int finderX = 444 + 20, finderY = 26 + 261 + 40;

int countOf (const juce::String& log, const juce::String& text)
{
    int n = 0;
    for (int i = log.indexOf (text); i >= 0; i = log.indexOf (i + 1, text))
        ++n;
    return n;
}

TEST (EditorPanels, CtrlKFindsTheDeviceConnectReconnectsF8PausesAndAClickResumes)
{
    TempFolder home;
    LaunchedProgram editor (ZQ3_EDITOR_BINARY, {"--simulate"}, {"HOME=" + home.get().getFullPathName()});
    const auto window = LaunchedProgram::waitForWindow ("ZQ3-Edit", windowTimeoutMs);
    ASSERT_TRUE (window.isNotEmpty()) << "no window titled ZQ3-Edit\n" << editor.readLog();
    ASSERT_TRUE (waitUntil ([&] { return editor.readLog().contains ("Status: Connected!"); },
                            std::chrono::milliseconds (windowTimeoutMs)))
        << editor.readLog();
    const float plainFinder = brightnessAt (home, window, finderX, finderY);
    const float plain = brightnessAt (home, window, probeX, probeY);
    // A key reaches the window once it has the focus: a click on the empty screen gives it,
    // and a key is sent again until what it does shows (up to five times).
    LaunchedProgram::runAndRead ({"xdotool", "mousemove", "--window", window, "700", "860", "click", "1"});
    const auto keyUntil = [&] (const char* keys, const std::function<bool()>& shown)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            LaunchedProgram::runAndRead ({"xdotool", "key", "--window", window, keys});
            if (waitUntil (shown, std::chrono::milliseconds (4000)))
                return true;
        }
        return false;
    };

    // Ctrl+K: the finder stops the link and lists the simulated device; Connect (Return in
    // the list) connects again.
    const int connectedBefore = countOf (editor.readLog(), "Status: Connected!");
    ASSERT_TRUE (
        keyUntil ("ctrl+k", [&] { return brightnessAt (home, window, finderX, finderY) > plainFinder + 0.5f; }))
        << "no finder\n"
        << editor.readLog();
    ASSERT_TRUE (waitUntil ([&] { return editor.readLog().contains ("Status: Disconnected!"); },
                            std::chrono::milliseconds (windowTimeoutMs)))
        << editor.readLog();
    ASSERT_TRUE (waitUntil (
        [&]
        {
            LaunchedProgram::runAndRead ({"xdotool", "key", "--window", window, "Return"});
            return countOf (editor.readLog(), "Status: Connected!") > connectedBefore;
        },
        std::chrono::milliseconds (windowTimeoutMs)))
        << "no reconnection\n"
        << editor.readLog();
    EXPECT_TRUE (waitUntil ([&]
                            { return std::abs (brightnessAt (home, window, finderX, finderY) - plainFinder) < 0.05f; },
                            std::chrono::milliseconds (windowTimeoutMs)))
        << "the finder stayed";

    // F8 pauses: the panel shows; a click on it resumes.
    EXPECT_TRUE (keyUntil ("F8", [&] { return brightnessAt (home, window, probeX, probeY) > plain + 0.15f; }))
        << "no pause panel\n"
        << editor.readLog();
    LaunchedProgram::runAndRead (
        {"xdotool", "mousemove", "--window", window, juce::String (probeX), juce::String (probeY), "click", "1"});
    int nudges = 0;
    EXPECT_TRUE (waitUntil (
        [&] { return std::abs (brightnessAfterNudge (home, window, probeX, probeY, nudges) - plain) < 0.05f; },
        std::chrono::milliseconds (windowTimeoutMs)))
        << "the pause panel stayed\n"
        << editor.readLog();

    editor.sendSignal (SIGINT);
    const auto code = editor.waitForExit (windowTimeoutMs);
    ASSERT_TRUE (code.has_value()) << "the editor did not quit";
    EXPECT_EQ (*code, 0) << editor.readLog();
}
} // namespace
