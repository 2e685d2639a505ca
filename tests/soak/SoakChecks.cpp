// The soak run's invariants: ticks, memory, the device's presets, the files the editor wrote,
// the link at the end; and the figures it prints.

#include "soak/SoakRun.h"

#include "sim/SimContent.h"
#include "sim/SimPresetImage.h"
#include "soak/SoakOptions.h"

#include <fstream>
#include <numeric>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtimes export this; GCC ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
// Left undefined in ordinary builds, where the #if below reads it as 0 and takes the /proc branch.
#define ZQ3_SOAK_COUNTS_LIVE_BYTES 1
#endif

namespace soak
{
// The memory figure used for the growth check. What it counts depends on the build, so figures are
// only comparable within one run, not between a sanitizer build and an ordinary one.
juce::int64 residentBytes()
{
#if ZQ3_SOAK_COUNTS_LIVE_BYTES
    // A sanitizer's allocator keeps what it once mapped (redzones, quarantine, its size
    // classes), so the resident size is its high-water mark; its count of live bytes is what
    // the program holds.
    return static_cast<juce::int64> (__sanitizer_get_current_allocated_bytes());
#else
    // The first two numbers in this file are the total and the resident size in pages, hence the
    // multiplication by the page size. If the file cannot be read, the result is 0.
    std::ifstream in ("/proc/self/statm");
    long long size = 0, resident = 0;
    in >> size >> resident;
    return static_cast<juce::int64> (resident) * static_cast<juce::int64> (::sysconf (_SC_PAGESIZE));
#endif
}

namespace
{
/** Measures the gaps between its own ticks: a gap is as long as the longest thing the
    message thread did meanwhile. */
class TickWatch final : public juce::Timer
{
public:
    // The callback gets each gap in milliseconds and runs on the message thread, inside the timer
    // tick.
    explicit TickWatch (std::function<void (double)> onGap)
        : report (std::move (onGap))
    {
        // Taken before the timer starts, so the first gap is measured from here and not from 0.
        last = juce::Time::getMillisecondCounterHiRes();
        // The interval itself is part of each gap: an idle message thread reports about 10 ms, not
        // 0.
        startTimer (10);
    }

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        report (now - last);
        // Uses the time read before the report, so whatever the report itself takes counts towards
        // the next gap.
        last = now;
    }

    std::function<void (double)> report;
    double last = 0;
};

/** The SysEx messages of a .syx file; false when anything lies outside a whole message. */
bool splitSysEx (const juce::MemoryBlock& data, std::vector<SimWire::Bytes>& out)
{
    // A two-state scan: 0xF0 opens a message, 0xF7 closes it and both bytes are kept. F0 01 F7 F0
    // 02 F7 gives two messages; a stray byte between them, or a second F0 before the F7, fails at
    // once. The output may already hold earlier messages when the result is false.
    const auto* bytes = static_cast<const std::uint8_t*> (data.getData());
    SimWire::Bytes current;
    bool inside = false;
    for (size_t i = 0; i < data.getSize(); ++i)
    {
        const auto b = bytes[i];
        if (b == 0xF0)
        {
            if (inside)
                return false;
            inside = true;
            current = {b};
        }
        else if (!inside)
            return false;
        else
        {
            current.push_back (b);
            if (b == 0xF7)
            {
                out.push_back (current);
                inside = false;
            }
        }
    }
    // A message still open at the end fails, and so does a file with no message at all.
    return !inside && !out.empty();
}
} // namespace

// Records a violation without stopping the run, so later ones are found too. It is printed at once
// with the elapsed seconds, and the collected list comes again in the final report.
void SoakRun::broken (const juce::String& what)
{
    brokenInvariants.add (what);
    std::cout << "BROKEN at " << juce::String ((juce::Time::getMillisecondCounter() - startedMs) / 1000.0, 1)
              << " s: " << what << std::endl;
}

// Starts the tick measurement. The callback uses this object, so the watch must be reset before
// the object's other members go away. A gap is blamed on the action named last, so lastAction has
// to be set before the action runs.
void SoakRun::startWatch()
{
    tickWatch = std::make_unique<TickWatch> (
        [this] (double gap)
        {
            if (gap > figures.longestTickMs)
            {
                figures.longestTickMs = gap;
                figures.longestTickDuring = lastAction;
            }
            // Checked for each gap, not only for a new longest one, so every tick over the limit
            // is a violation of its own.
            if (gap > longestTickAllowedMs)
                broken ("a tick of the main window took " + juce::String (gap, 0) + " ms (during \"" + lastAction +
                        "\")");
        });
}

// Takes the baseline once: 0 stands for not yet measured, and the first call after 60 seconds
// fills it. It has to be called repeatedly during the run, and the real moment depends on when
// those calls come.
void SoakRun::noteMemory()
{
    if (figures.memoryAtOneMinute == 0 && juce::Time::getMillisecondCounter() - startedMs >= 60000)
        figures.memoryAtOneMinute = residentBytes();
}

void SoakRun::checkPresetImages()
{
    for (int n = 0; n < SimContent::numPresets; ++n)
    {
        // Copies the image out through inspect, so parsing and comparing work on a copy and not on
        // the device's state.
        const auto image = device().inspect ([n] (SimDeviceState& d) { return d.presetImage (n); });
        juce::String name;
        SimWire::Bytes body;
        if (!SimPresetImage::unwrap (image, name, body))
            broken ("the device's preset " + juce::String (n) + " does not parse or has a bad CRC");
        else if (touchedPresets.count (n) == 0 && image != presetsAtStart[n])
            broken ("the device's preset " + juce::String (n) + " (\"" + name +
                    "\") changed, though the user never saved it");
    }
}

// Searches both directories with their subdirectories. The file count is printed because a run
// that wrote nothing would otherwise look the same as one whose files were all in order.
void SoakRun::checkWrittenFiles()
{
    int files = 0;
    const auto snapshots = juce::File (context().configuration->snapshotsDir);
    for (const auto& f : snapshots.findChildFiles (juce::File::findFiles, true, "*.syx"))
    {
        ++files;
        juce::MemoryBlock data;
        std::vector<SimWire::Bytes> messages;
        if (!f.loadFileAsData (data) || !splitSysEx (data, messages))
        {
            broken ("the snapshot " + f.getFullPathName() + " is no sequence of SysEx messages");
            continue;
        }
        for (const auto& m : messages)
            if (!SimWire::isValidMakerMessage (m))
            {
                // One bad message is enough to report the file; the rest of it is skipped and the
                // next file follows.
                broken ("the snapshot " + f.getFullPathName() + " holds a message with a bad checksum");
                break;
            }
    }
    // Settings and the other XML the editor keeps in its home.
    for (const auto& f : editor->getHome().findChildFiles (juce::File::findFiles, true, "*.xml;*.settings"))
    {
        ++files;
        if (juce::parseXML (f) == nullptr)
            broken ("the editor's file " + f.getFullPathName() + " does not parse");
    }
    std::cout << "files checked: " << files << std::endl;
}

// The order matters: faults are switched off and the link recovered before the editor is asked to
// come to rest, and the contents are compared only after that, when no request should be on its
// way. A failed step is recorded and the next ones still run.
void SoakRun::checkAtEnd()
{
    lastAction = "the final checks";
    device().clearFaults();
    recover();
    if (!waitUntilIdle (6 * windowTimeoutMs))
        broken ("the editor did not come to rest at the end: " + editor->describeState());
    if (!window().isConnected())
        broken ("not connected at the end");
    auto& link = *context().getLink();
    if (!runMessageLoopUntil ([&] { return link.getNumQueuedTransactions() == 0; }, windowTimeoutMs))
        broken (juce::String (link.getNumQueuedTransactions()) + " requests left in the link at the end");
    // Ends the tick measurement before the preset and file checks, which block the message thread
    // and would otherwise count as a long tick.
    tickWatch.reset();

    // Read before the checks below, so the images and files they load do not count as growth.
    figures.memoryAtEnd = residentBytes();
    // Allows a tenth more than the baseline: from 100000 KiB up to 110000 KiB. A run that ended
    // before the baseline was taken skips the comparison.
    if (figures.memoryAtOneMinute > 0 && figures.memoryAtEnd > figures.memoryAtOneMinute * 11 / 10)
        broken ("memory grew from " + juce::String (figures.memoryAtOneMinute / 1024) + " KiB at one minute to " +
                juce::String (figures.memoryAtEnd / 1024) + " KiB");
    checkPresetImages();
    checkWrittenFiles();
}

void SoakRun::report()
{
    const auto minutes = (juce::Time::getMillisecondCounter() - startedMs) / 60000.0;
    std::cout << "---- soak seed " << options().seed << ", " << juce::String (minutes, 2) << " minutes" << std::endl;
    std::cout << "actions: " << figures.actions << " (" << juce::String (figures.actions / minutes, 1) << " a minute; "
              << figures.actionsRefused << " not offered by the screen)" << std::endl;
    for (const auto& [name, n] : figures.actionsByName)
        std::cout << "  " << name << ": " << n << std::endl;
    std::cout << "faults injected: " << figures.faultsInjected;
    for (const auto& [name, n] : figures.faultsByKind)
        std::cout << ", " << name << " " << n;
    std::cout << std::endl;
    std::cout << "replugs: " << figures.replugs;
    // Without a reconnect there is no mean or maximum: the division would be by 0 and max_element
    // would give the end iterator.
    if (!figures.reconnectMs.empty())
    {
        const auto sum = std::accumulate (figures.reconnectMs.begin(), figures.reconnectMs.end(), 0.0);
        const auto max = *std::max_element (figures.reconnectMs.begin(), figures.reconnectMs.end());
        std::cout << ", reconnect mean " << juce::String (sum / static_cast<double> (figures.reconnectMs.size()), 0)
                  << " ms, max " << juce::String (max, 0) << " ms";
    }
    std::cout << std::endl;
    std::cout << "longest tick: " << juce::String (figures.longestTickMs, 0) << " ms (during \""
              << figures.longestTickDuring << "\")" << std::endl;
    // The first figure reads 0 when the run was too short for a baseline.
    std::cout << "memory: " << figures.memoryAtOneMinute / 1024 << " KiB at 1 minute, " << figures.memoryAtEnd / 1024
              << " KiB at the end" << std::endl;
    std::cout << "messages shown to the user: " << figures.messagesShown << std::endl;
    for (const auto& [text, n] : figures.messagesByText)
        std::cout << "  " << n << " x " << text << std::endl;
    if (brokenInvariants.isEmpty())
        std::cout << "every invariant held" << std::endl;
    else
        std::cout << brokenInvariants.size() << " broken invariants:\n  " << brokenInvariants.joinIntoString ("\n  ")
                  << std::endl;
}
} // namespace soak
