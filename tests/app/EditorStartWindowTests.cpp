// End-to-end start of the real program under a display (run under Xvfb).

#include "support/LaunchedProgram.h"

#include <csignal>
#include <gtest/gtest.h>

namespace
{
constexpr int windowTimeoutMs = 20000;

TEST (EditorStart, OpensItsMainWindowAndQuitsOnInterrupt)
{
    LaunchedProgram editor (ZQ3_EDITOR_BINARY, {"--simulate"});
    const auto window = LaunchedProgram::waitForWindow ("ZQ3-Edit", windowTimeoutMs);
    ASSERT_TRUE (window.isNotEmpty()) << "no window titled ZQ3-Edit\n" << editor.readLog();

    // Opens at its design size: the 1538 x 922 screen, the skin's title bar of 26 and a
    // border of 1 around both.
    const auto geometry = LaunchedProgram::runAndRead ({"xdotool", "getwindowgeometry", window});
    const auto size = geometry.fromFirstOccurrenceOf ("Geometry:", false, false).trim();
    const int width = size.upToFirstOccurrenceOf ("x", false, false).getIntValue();
    const int height = size.fromFirstOccurrenceOf ("x", false, false).getIntValue();
    EXPECT_EQ (width, 1540) << geometry;
    EXPECT_EQ (height, 950) << geometry;

    editor.sendSignal (SIGINT);
    const auto code = editor.waitForExit (windowTimeoutMs);
    ASSERT_TRUE (code.has_value()) << "the editor did not quit";
    EXPECT_EQ (*code, 0) << editor.readLog();
    EXPECT_FALSE (editor.readLog().contains ("Unable to load application resources."));
    EXPECT_TRUE (editor.readLog().contains ("MIDI inputs: ZQ3 Simulator")) << editor.readLog();
}

TEST (EditorStart, BrokenSkinShowsTheResourcesMessageAndExits)
{
    LaunchedProgram editor (ZQ3_BROKEN_SKIN_BINARY, {});
    const auto alert = LaunchedProgram::waitForWindow ("ZQ3-Edit", windowTimeoutMs);
    ASSERT_TRUE (alert.isNotEmpty()) << "no alert shown\n" << editor.readLog();
    EXPECT_TRUE (editor.readLog().contains ("Alert: ZQ3-Edit: Unable to load application resources."))
        << editor.readLog();

    // The alert may not take keys until it is mapped and focused: press until it goes.
    std::optional<int> code;
    for (int attempt = 0; attempt < 20 && !code.has_value(); ++attempt)
    {
        LaunchedProgram::runAndRead ({"xdotool", "key", "--window", alert, "Return"});
        code = editor.waitForExit (1000);
    }
    ASSERT_TRUE (code.has_value()) << "the program kept running after the alert";
    EXPECT_EQ (*code, 1);
}
} // namespace
