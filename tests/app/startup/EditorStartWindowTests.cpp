// End-to-end start of the real program under a display (run under Xvfb).

#include "support/processes/LaunchedProgram.h"
#include "support/processes/TempFolder.h"
#include "support/processes/WaitUntil.h"
#include "support/windows/WindowTestSupport.h"

#include <csignal>
#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>
#include <optional>
#include <unistd.h>

namespace
{

/** The device lock is machine-wide: each run names its simulated device differently. */
juce::String simulatorPortName (const juce::String& start = "ZQ3 Simulator")
{
    static int counter = 0;
    return start + " " + juce::String (static_cast<int> (::getpid())) + "-" + juce::String (++counter);
}

juce::String simulatorPortVariable() { return "ZQ3_SIMULATOR_PORT=" + simulatorPortName(); }

/** The editor's settings file under a home folder (none before its first run). */
juce::File settingsFileUnder (const juce::File& home)
{
    const auto found = home.findChildFiles (juce::File::findFiles, true, "ZQ3-Edit.settings");
    return found.isEmpty() ? juce::File() : found.getFirst();
}

/** A key of the settings file; nothing when the file does not hold it. */
std::optional<juce::String> savedSetting (const juce::File& file, const juce::String& key)
{
    if (auto xml = juce::XmlDocument::parse (file))
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == key)
                return value->getStringAttribute ("val");
    return std::nullopt;
}

/** Sets a key of the settings file, as a run that saved it would have left it. */
bool saveSetting (const juce::File& file, const juce::String& key, const juce::String& text)
{
    auto xml = juce::XmlDocument::parse (file);
    if (xml == nullptr)
        return false;
    auto* value = xml->getChildByAttribute ("name", key);
    if (value == nullptr)
    {
        value = xml->createNewChildElement ("VALUE");
        value->setAttribute ("name", key);
    }
    value->setAttribute ("val", text);
    return xml->writeTo (file);
}

/** "Position: X,Y" and "Geometry: WxH" of `xdotool getwindowgeometry`. */
juce::Rectangle<int> windowBounds (const juce::String& window)
{
    const auto text = LaunchedProgram::runAndRead ({"xdotool", "getwindowgeometry", window});
    const auto position = text.fromFirstOccurrenceOf ("Position:", false, false).trim();
    const auto size = text.fromFirstOccurrenceOf ("Geometry:", false, false).trim();
    return {position.upToFirstOccurrenceOf (",", false, false).getIntValue(),
            position.fromFirstOccurrenceOf (",", false, false).getIntValue(),
            size.upToFirstOccurrenceOf ("x", false, false).getIntValue(),
            size.fromFirstOccurrenceOf ("x", false, false).getIntValue()};
}

/** Waits up to `timeoutMs` of real time for the editor to exit after input sent to its window.
    The toolkit can leave X events it has already read from the server queued until more
    arrive: with nothing else happening on a bare X server, a click on the close button can
    wait there for good while the editor idles. Every 100 ms a message no window handles,
    sent to the editor's window, brings such events in; it presses nothing. */
std::optional<int> waitForExitWaking (LaunchedProgram& editor, const juce::String& window, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    const auto id = static_cast<unsigned long> (window.getLargeIntValue());
    for (;;)
    {
        if (const auto code = editor.waitForExit (100))
            return code;
        if (juce::Time::getMillisecondCounter() > deadline)
            return std::nullopt;
        sendXWakeMessage (id);
    }
}

TEST (EditorStart, OpensItsMainWindowAndQuitsOnInterrupt)
{
    LaunchedProgram editor (ZQ3_EDITOR_BINARY, {"--simulate"}, {simulatorPortVariable()});
    const auto window = LaunchedProgram::waitForWindow ("ZQ3-Edit", windowTimeoutMs);
    ASSERT_TRUE (window.isNotEmpty()) << "no window titled ZQ3-Edit\n" << editor.readLog();

    // Opens at its design size: the 1538 x 922 screen, the skin's title bar of 26 and a
    // border of 1 around both. The window system may show the window before it has its size.
    waitUntil ([&] { return windowBounds (window).getWidth() == 1540; }, std::chrono::milliseconds (windowTimeoutMs));
    const auto geometry = LaunchedProgram::runAndRead ({"xdotool", "getwindowgeometry", window});
    const auto bounds = windowBounds (window);
    EXPECT_EQ (bounds.getWidth(), 1540) << geometry;
    EXPECT_EQ (bounds.getHeight(), 950) << geometry;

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
// The program end to end on a fresh home: it connects to the simulated device, shows the
// green lamp, quits on its own close button and opens again where it was.
TEST (EditorStart, ConnectsShowsTheGreenLampAndReopensWhereItWasClosed)
{
    TempFolder home;
    const juce::StringArray environment{"HOME=" + home.get().getFullPathName(), simulatorPortVariable()};
    juce::Rectangle<int> closedAt;
    {
        LaunchedProgram editor (ZQ3_EDITOR_BINARY, {"--simulate"}, environment);
        const auto window = LaunchedProgram::waitForWindow ("ZQ3-Edit", windowTimeoutMs);
        ASSERT_TRUE (window.isNotEmpty()) << editor.readLog();
        ASSERT_TRUE (waitUntil ([&] { return editor.readLog().contains ("Status: Connected!"); },
                                std::chrono::milliseconds (windowTimeoutMs)))
            << editor.readLog();

        const auto bounds = windowBounds (window);
        EXPECT_EQ (bounds.getWidth(), 1540);
        EXPECT_EQ (bounds.getHeight(), 950);

        // The connected lamp (16 x 16 at 6, 5 in the title bar) is green.
        const auto shot = home.file ("window.png");
        LaunchedProgram::runAndRead ({"import", "-window", window, shot.getFullPathName()});
        const auto image = juce::ImageFileFormat::loadFrom (shot);
        ASSERT_TRUE (image.isValid()) << "no screenshot";
        const auto lamp = image.getPixelAt (14, 13);
        EXPECT_GT (lamp.getGreen(), 150) << lamp.toDisplayString (true);
        EXPECT_LT (lamp.getRed(), 120) << lamp.toDisplayString (true);

        LaunchedProgram::runAndRead ({"xdotool", "windowmove", window, "37", "29"});
        ASSERT_TRUE (waitUntil ([&] { return windowBounds (window).getPosition() == juce::Point<int> (37, 29); }))
            << windowBounds (window).toString();
        closedAt = windowBounds (window);

        // The skinned close button: 18 x 18 at 25 from the title bar's right end.
        LaunchedProgram::runAndRead (
            {"xdotool", "mousemove", "--window", window, juce::String (1538 - 25 + 9), "13", "click", "1"});
        const auto code = waitForExitWaking (editor, window, windowTimeoutMs);
        ASSERT_TRUE (code.has_value()) << "the close button did not quit\n" << editor.readLog();
        EXPECT_EQ (*code, 0) << editor.readLog();
    }
    {
        LaunchedProgram editor (ZQ3_EDITOR_BINARY, {"--simulate"}, environment);
        const auto window = LaunchedProgram::waitForWindow ("ZQ3-Edit", windowTimeoutMs);
        ASSERT_TRUE (window.isNotEmpty()) << editor.readLog();
        EXPECT_TRUE (waitUntil ([&] { return windowBounds (window) == closedAt; }))
            << windowBounds (window).toString() << " instead of " << closedAt.toString();
        editor.sendSignal (SIGINT);
        EXPECT_TRUE (editor.waitForExit (windowTimeoutMs).has_value());
    }
}

// --simulate on ports named otherwise than the device's: the editor connects to them, and the
// ports the user saved for the real device are what the settings file holds after quitting.
TEST (EditorStart, ASimulatedDeviceOfAnyNameConnectsAndTheSavedPortsStay)
{
    TempFolder home;
    const auto port = simulatorPortName ("UXA Sim");
    const juce::StringArray environment{"HOME=" + home.get().getFullPathName(), "ZQ3_SIMULATOR_PORT=" + port};

    struct Run
    {
        const char* name;
        std::optional<juce::String> savedIn, savedOut; // what the file holds before the run
    };
    const Run runs[] = {{"a fresh home", std::nullopt, std::nullopt},
                        {"ports the user chose before", juce::String ("ZQ3 USB In"), juce::String ("ZQ3 USB Out")}};
    for (const auto& run : runs)
    {
        auto settings = settingsFileUnder (home.get());
        if (run.savedIn.has_value())
        {
            ASSERT_TRUE (settings.existsAsFile()) << run.name;
            ASSERT_TRUE (saveSetting (settings, "MIDI_IN", *run.savedIn)) << run.name;
            ASSERT_TRUE (saveSetting (settings, "MIDI_OUT", *run.savedOut)) << run.name;
        }

        LaunchedProgram editor (ZQ3_EDITOR_BINARY, {"--simulate"}, environment);
        ASSERT_TRUE (LaunchedProgram::waitForWindow ("ZQ3-Edit", windowTimeoutMs).isNotEmpty()) << run.name << "\n"
                                                                                                << editor.readLog();
        EXPECT_TRUE (editor.readLog().contains ("MIDI inputs: " + port)) << run.name << "\n" << editor.readLog();
        EXPECT_TRUE (waitUntil ([&] { return editor.readLog().contains ("Status: Connected!"); },
                                std::chrono::milliseconds (windowTimeoutMs)))
            << run.name << "\n"
            << editor.readLog();

        editor.sendSignal (SIGINT);
        const auto code = editor.waitForExit (windowTimeoutMs);
        ASSERT_TRUE (code.has_value()) << run.name << ": the editor did not quit";
        EXPECT_EQ (*code, 0) << run.name << "\n" << editor.readLog();

        settings = settingsFileUnder (home.get());
        ASSERT_TRUE (settings.existsAsFile()) << run.name << ": no settings written";
        EXPECT_EQ (savedSetting (settings, "MIDI_IN"), run.savedIn) << run.name;
        EXPECT_EQ (savedSetting (settings, "MIDI_OUT"), run.savedOut) << run.name;
    }
}
} // namespace
