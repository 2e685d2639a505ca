#pragma once

#include "link/messages/DeviceInfoMessages.h"
#include "link/transport/SysExTransaction.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class MidiProcessing;

/** One port pair on which a device answered. */
struct FoundDevice
{
    FirmwareVersionInfo version;
    juce::String name;
    juce::String inputPortName;
    int inputPortIndex = -1;
    juce::String outputPortName;
    int outputPortIndex = -1;

    void clearPorts();

    /** "[name - ]model (firmware) Ports[ in, out ]". */
    juce::String getDisplayText() const;
};

/** Looks for the device on the computer's MIDI ports on a thread of its own: a ping sends
    three probes to one pair, a scan probes every pair whose names pass the filters and
    reads the version of each device that answers. It drives the link directly, so the
    link's regular users stay away while it runs. */
class DeviceEnumeratorThread : public juce::Thread
{
public:
    enum Mode
    {
        none = 0,
        ping = 1,
        scan = 2
    };

    /** The link is fetched from the process at every run unless one is given here. */
    explicit DeviceEnumeratorThread (MidiProcessing* fixedLink = nullptr);
    ~DeviceEnumeratorThread() override;

    bool startSearch (int mode, const juce::String& inputFilter, const juce::String& outputFilter);
    bool copyFoundDevices (std::vector<FoundDevice>& list) const;
    double getProgress() const;
    void setProgress (double value);
    int getMode() const noexcept { return mode; }

    virtual void getDeviceName (int modelId, juce::String& name);

    std::unique_ptr<SysExTransaction> postProbe();
    static bool parseProbeReply (const SysExTransaction& request, int& modelId);
    std::unique_ptr<SysExTransaction> postVersionQuery (int modelId);
    static bool parseVersionQueryReply (const SysExTransaction& request, FirmwareVersionInfo& version);

    /** The request's final state, or its current one when the thread was asked to stop. */
    int waitForTransaction (SysExTransaction* request);

    void run() override;

private:
    std::unique_ptr<SysExTransaction> post (const juce::MidiMessage& message, juce::uint32 timeoutMs);
    std::unique_ptr<SysExTransaction> release (std::unique_ptr<SysExTransaction> request);
    void runPing();
    void runScan();
    bool waitMs (juce::uint32 ms);
    static void forgetHeld (std::vector<std::unique_ptr<SysExTransaction>>& held);

    MidiProcessing* const fixedLink;
    MidiProcessing* link = nullptr;
    std::vector<FoundDevice> found;

    mutable juce::CriticalSection progressLock;
    double progress = 0.0;

    juce::String inputFilter, outputFilter;
    int mode = none;

    JUCE_DECLARE_NON_COPYABLE (DeviceEnumeratorThread)
};
