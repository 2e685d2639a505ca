// The installed program: `cmake --install` into a temporary prefix, then the tree is checked
// as a desktop would use it. The start test needs a display (run under Xvfb).

#include "support/processes/LaunchedProgram.h"
#include "support/processes/TempFolder.h"
#include "support/processes/WaitUntil.h"

#include <csignal>
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <unistd.h>

namespace
{

/** A launched program's deadline for its log line, as the window tests use. */
constexpr int startTimeoutMs = 20000 * ZQ3_TEST_TIME_FACTOR;

struct Finished
{
    int exitCode = -1;
    juce::String output;
};

/** Runs a command to its end; its exit code and what it printed on both streams. */
Finished run (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (!process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {-1, "could not start " + command[0]};
    Finished result;
    result.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (startTimeoutMs);
    result.exitCode = static_cast<int> (process.getExitCode());
    return result;
}

class InstalledTree : public ::testing::Test
{
protected:
    // One install for the whole suite: it copies a large binary.
    static void SetUpTestSuite()
    {
        prefix = std::make_unique<TempFolder>();
        const juce::StringArray command{ZQ3_CMAKE_COMMAND, "--install", ZQ3_BINARY_DIR, "--prefix",
                                        prefix->get().getFullPathName()};
        installed = run (command);
    }

    static void TearDownTestSuite() { prefix.reset(); }

    void SetUp() override { ASSERT_EQ (installed.exitCode, 0) << installed.output; }

    static juce::File file (const juce::String& relativePath) { return prefix->file (relativePath); }

    static inline std::unique_ptr<TempFolder> prefix;
    static inline Finished installed;
};

const juce::String desktopEntry = "share/applications/ZQ3-Edit.desktop";
const juce::String metainfo = "share/metainfo/com.corvaneaudio.zq3edit.metainfo.xml";

/** The value of `key` in the desktop entry's main group. */
juce::String desktopValue (const juce::File& entry, const juce::String& key)
{
    juce::StringArray lines;
    entry.readLines (lines);
    for (const auto& line : lines)
        if (line.startsWith (key + "="))
            return line.fromFirstOccurrenceOf ("=", false, false).trim();
    return {};
}

TEST_F (InstalledTree, HoldsTheProgramTheMenuEntryTheIconsAndTheMetainfo)
{
    const auto program = file ("bin/ZQ3-Edit");
    EXPECT_TRUE (program.existsAsFile());
    EXPECT_EQ (::access (program.getFullPathName().toRawUTF8(), X_OK), 0);

    const auto entry = file (desktopEntry);
    ASSERT_TRUE (entry.existsAsFile());
    // The editor takes no file on its command line, so the entry passes none (no %f, %U...).
    EXPECT_EQ (desktopValue (entry, "Exec"), "ZQ3-Edit");
    EXPECT_EQ (desktopValue (entry, "Categories"), "AudioVideo;Audio;Midi;");

    // Every PNG size is really that size, and the theme's scalable folder holds the SVG.
    const auto icon = desktopValue (entry, "Icon");
    ASSERT_TRUE (icon.isNotEmpty());
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
    {
        const auto dimensions = juce::String (size) + "x" + juce::String (size);
        const auto png = file ("share/icons/hicolor/" + dimensions + "/apps/" + icon + ".png");
        const auto image = juce::ImageFileFormat::loadFrom (png);
        ASSERT_TRUE (image.isValid()) << png.getFullPathName();
        EXPECT_EQ (image.getWidth(), size) << dimensions;
        EXPECT_EQ (image.getHeight(), size) << dimensions;
    }
    EXPECT_TRUE (file ("share/icons/hicolor/scalable/apps/" + icon + ".svg").loadFileAsString().contains ("<svg"));

    // The metainfo launches this entry and names this build's version.
    const auto xml = juce::parseXML (file (metainfo));
    ASSERT_NE (xml, nullptr);
    const auto* launchable = xml->getChildByName ("launchable");
    ASSERT_NE (launchable, nullptr);
    EXPECT_EQ (launchable->getAllSubText().trim(), "ZQ3-Edit.desktop");
    const auto* releases = xml->getChildByName ("releases");
    ASSERT_NE (releases, nullptr);
    ASSERT_NE (releases->getFirstChildElement(), nullptr);
    EXPECT_EQ (releases->getFirstChildElement()->getStringAttribute ("version"), ZQ3_PROJECT_VERSION);
}

TEST_F (InstalledTree, DesktopFileValidateAcceptsTheMenuEntry)
{
    const juce::StringArray command{"desktop-file-validate", file (desktopEntry).getFullPathName()};
    const auto result = run (command);
    EXPECT_EQ (result.exitCode, 0) << result.output;
    // Warnings and hints leave the exit code at 0; the entry should draw none.
    EXPECT_EQ (result.output.trim(), "");
}

TEST_F (InstalledTree, AppstreamcliValidatesTheMetainfo)
{
    const juce::StringArray command{"appstreamcli", "validate", "--no-net", "--pedantic",
                                    file (metainfo).getFullPathName()};
    const auto result = run (command);
    EXPECT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("Validation was successful")) << result.output;
    EXPECT_FALSE (result.output.contains ("pedantic:")) << result.output;
}

// The installed binary alone, on a fresh home, starts and connects to the simulated device.
TEST_F (InstalledTree, InstalledProgramStartsAndConnectsToTheSimulatedDevice)
{
    ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty())
        << "needs a display: run under xvfb-run";
    TempFolder home;
    // The device lock is machine-wide: this run names its simulated device on its own.
    const juce::StringArray environment{"HOME=" + home.get().getFullPathName(),
                                        "ZQ3_SIMULATOR_PORT=ZQ3 Simulator install-" +
                                            juce::String (static_cast<int> (::getpid()))};
    LaunchedProgram editor (file ("bin/ZQ3-Edit").getFullPathName(), {"--simulate"}, environment);
    ASSERT_TRUE (waitUntil ([&] { return editor.readLog().contains ("Status: Connected!"); },
                            std::chrono::milliseconds (startTimeoutMs)))
        << editor.readLog();
    editor.sendSignal (SIGINT);
    const auto code = editor.waitForExit (startTimeoutMs);
    ASSERT_TRUE (code.has_value()) << editor.readLog();
    EXPECT_EQ (*code, 0) << editor.readLog();
}
} // namespace
