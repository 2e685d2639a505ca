/*
 * Searches for devices on a background thread by sending SysEx queries through the MIDI link. A
 * scan opens one input and output pair at a time, sends a probe to learn the model id, then a
 * version query using that id, and records the pair if both are answered; a ping only sends probes
 * over one named pair. Start a search, wait for the thread to end, then copy the results. The
 * settings and the result list have no lock and rely on that order, while progress has its own
 * lock. Requests are owned here but used by the link, so a pending one must outlive the link's
 * processing.
 */
#include "link/transport/DeviceEnumeratorThread.h"

#include "link/transport/MidiProcessing.h"
#include "platform/Clock.h"

// Resets the port fields only: the device name and version stay. Index -1 means no port.
void FoundDevice::clearPorts()
{
    inputPortName.clear();
    outputPortName.clear();
    inputPortIndex = outputPortIndex = -1;
}

juce::String FoundDevice::getDisplayText() const
{
    juce::String modelText, versionText;
    // For an unknown model the texts are blanked, dropping the "Device Id" fallback, so the
    // parentheses come out empty.
    if (!version.getModelAndVersionText (modelText, versionText))
        modelText = versionText = {};

    auto text = modelText + " (" + versionText + ") " + "Ports[ " + inputPortName + ", " + outputPortName + " ]";
    return name.isNotEmpty() ? name + " - " + text : text;
}

//==============================================================================
DeviceEnumeratorThread::DeviceEnumeratorThread (MidiProcessing* l)
    : juce::Thread ("DeviceEnumeratorThread")
    , fixedLink (l)
{
}

// The wait is up to ten seconds. The thread's own waits check for a stop about every 10 ms, so it
// normally ends far sooner.
DeviceEnumeratorThread::~DeviceEnumeratorThread()
{
    // The thread object never outlives its thread.
    stopThread (10000);
}

bool DeviceEnumeratorThread::startSearch (int newMode, const juce::String& inFilter, const juce::String& outFilter)
{
    // The settings and the result list are used by the thread without a lock, so they may change
    // only while it is not running. They must be set before startThread.
    if (isThreadRunning())
        return false;
    mode = newMode;
    inputFilter = inFilter;
    outputFilter = outFilter;
    found.clear();
    startThread();
    return true;
}

bool DeviceEnumeratorThread::copyFoundDevices (std::vector<FoundDevice>& list) const
{
    // Refused during a search because the thread may be appending to the same vector.
    if (isThreadRunning())
        return false;
    // Results are added after what the list already holds; copying twice into one list duplicates
    // them.
    list.insert (list.end(), found.begin(), found.end());
    return true;
}

double DeviceEnumeratorThread::getProgress() const
{
    // An idle thread reports 0, so a finished search reads 0.0 rather than 1.0.
    if (!isThreadRunning())
        return 0.0;
    const juce::ScopedLock sl (progressLock);
    return progress;
}

void DeviceEnumeratorThread::setProgress (double value)
{
    const juce::ScopedLock sl (progressLock);
    progress = value;
}

void DeviceEnumeratorThread::getDeviceName (int, juce::String& name) { name = {}; }

//==============================================================================
std::unique_ptr<SysExTransaction> DeviceEnumeratorThread::post (const juce::MidiMessage& message,
                                                                juce::uint32 timeoutMs)
{
    if (link == nullptr)
        return {};
    // The link receives a bare pointer while ownership goes back to the caller, who must keep the
    // object until it is no longer pending.
    auto request = std::make_unique<SysExTransaction> (timeoutMs);
    request->request = message;
    link->postTransaction (request.get());
    return request;
}

std::unique_ptr<SysExTransaction> DeviceEnumeratorThread::postProbe()
{
    juce::MidiMessage probe;
    if (!buildProbeMessage (probe))
        return {};
    return post (probe, 1000);
}

bool DeviceEnumeratorThread::parseProbeReply (const SysExTransaction& request, int& modelId)
{
    juce::MidiMessage reply;
    // Only the first reply is looked at. On failure modelId is not written, so the caller's
    // starting value remains.
    if (!request.getReply (0, reply))
        return false;
    juce::uint8 id = 0;
    if (!modelIdFromStatusReply (reply, id))
        return false;
    modelId = id;
    return true;
}

std::unique_ptr<SysExTransaction> DeviceEnumeratorThread::postVersionQuery (int modelId)
{
    // Updates the process-wide model id for code that relies on it. The query itself is given the
    // id directly, so a change made elsewhere cannot affect it.
    currentModelId.store (static_cast<juce::uint8> (modelId));
    juce::MidiMessage query;
    if (!buildVersionQuery (query, static_cast<juce::uint8> (modelId)))
        return {};
    return post (query, 3000);
}

bool DeviceEnumeratorThread::parseVersionQueryReply (const SysExTransaction& request, FirmwareVersionInfo& version)
{
    juce::MidiMessage reply;
    return request.getReply (0, reply) && parseVersionReply (reply, version);
}

int DeviceEnumeratorThread::waitForTransaction (SysExTransaction* request)
{
    if (request == nullptr)
        return 0;
    for (;;)
    {
        const int state = request->getState();
        if (state != SysExTransaction::pending)
            return state;
        // Wakes as soon as the link lets go of the request; the bound only paces the check
        // for a stop request.
        request->waitUntilReleased (10);
        // After a stop request the state returned may still be pending, so the caller must pass
        // the request through release() and not simply destroy it.
        if (threadShouldExit())
            return request->getState();
    }
}

// A request the link still holds is never freed: after a stop, the link ends it when
// processing stops at the end of the run, and it is freed then.
std::unique_ptr<SysExTransaction> DeviceEnumeratorThread::release (std::unique_ptr<SysExTransaction> request)
{
    // Replies must be read before this call: a request that is no longer pending is destroyed on
    // return, and the caller gets an empty pointer.
    if (request != nullptr && request->getState() == SysExTransaction::pending)
        return request;
    return {};
}

// Anything still pending after the link stopped sits in a queue nobody serves: leave it
// allocated rather than free it under the link.
void DeviceEnumeratorThread::forgetHeld (std::vector<std::unique_ptr<SysExTransaction>>& held)
{
    // This is unique_ptr's own release, which gives up ownership without deleting. The entries
    // that have ended are freed by the clear below.
    for (auto& t : held)
        if (t->getState() == SysExTransaction::pending)
            t.release();
    held.clear();
}

bool DeviceEnumeratorThread::waitMs (juce::uint32 ms)
{
    const auto start = Clock::nowMs();
    while (!threadShouldExit())
    {
        // True means the full time has passed, false that a stop was requested. With steps of
        // about 10 ms, a 500 ms wait can run slightly over.
        if (Clock::elapsedSince (start) > static_cast<juce::int32> (ms))
            return true;
        wait (10);
    }
    return false;
}

//==============================================================================
void DeviceEnumeratorThread::run()
{
    link = fixedLink != nullptr ? fixedLink : MidiProcessing::getInstance();
    if (link == nullptr)
        return;

    if (mode == ping)
        runPing();
    else if (mode == scan)
        runScan();

    // Reached after either mode, including a ping whose ports did not open, so no port stays open
    // once the thread ends.
    link->stopAndClosePorts();
}

void DeviceEnumeratorThread::runPing()
{
    if (!link->openPortsByName (inputFilter, outputFilter, true))
        return;

    std::vector<std::unique_ptr<SysExTransaction>> held;
    // Up to three probes, with a pause after each that a stop request cuts short. No device is
    // recorded in this mode.
    for (int i = 0; i < 3 && !threadShouldExit(); ++i)
    {
        auto probe = postProbe();
        waitForTransaction (probe.get());
        int modelId = 0;
        if (probe != nullptr)
            parseProbeReply (*probe, modelId);
        if (auto kept = release (std::move (probe)))
            held.push_back (std::move (kept));
        if (!waitMs (500))
            break;
    }
    link->stopAndClosePorts(); // ends whatever the link still holds before it is freed
    forgetHeld (held);
}

void DeviceEnumeratorThread::runScan()
{
    juce::Array<MidiPortInfo> inputs, outputs;
    link->getInputPorts (inputs);
    link->getOutputPorts (outputs);
    setProgress (0.0);

    // An empty filter accepts every port; otherwise a case-sensitive match in either of the port's
    // names is enough.
    const auto passes = [] (const MidiPortInfo& port, const juce::String& filter)
    { return filter.isEmpty() || port.name.contains (filter) || port.alternateName.contains (filter); };

    // Progress is measured against all pairs: with 4 inputs and 3 outputs, the fifth pair counted
    // shows 5/12. With no pairs the division is never reached.
    const double pairs = static_cast<double> (inputs.size()) * static_cast<double> (outputs.size());
    int counter = 0;
    std::vector<std::unique_ptr<SysExTransaction>> held;

    for (int i = 0; i < inputs.size() && !threadShouldExit(); ++i)
    {
        if (!passes (inputs.getReference (i), inputFilter))
            continue;

        for (int j = 0; j < outputs.size() && !threadShouldExit(); ++j)
        {
            ++counter;
            setProgress (counter / pairs);
            if (!passes (outputs.getReference (j), outputFilter))
                continue;

            // By identifier: a list refresh meanwhile may have moved the pair in the lists.
            link->stopAndClosePorts();
            // The steps run in order and stop at the first failure, so processing starts only with
            // both ports open. The failure branch closes an input that opened without its output.
            if (!(link->openPortByIdentifier (true, inputs.getReference (i).identifier) &&
                  link->openPortByIdentifier (false, outputs.getReference (j).identifier) &&
                  link->startProcessing (true, true)))
            {
                link->stopAndClosePorts();
                continue;
            }

            auto probe = postProbe();
            waitForTransaction (probe.get());
            int modelId = -1;
            // The reply is parsed before the request is moved into release(), which may free it.
            // The query below follows the same order.
            const bool answered = probe != nullptr && parseProbeReply (*probe, modelId);
            if (auto kept = release (std::move (probe)))
                held.push_back (std::move (kept));
            // Without an answer there is no model id to address a version query to, so the scan
            // goes on to the next pair.
            if (!answered)
                continue;

            auto query = postVersionQuery (modelId);
            waitForTransaction (query.get());
            FoundDevice device;
            const bool parsed = query != nullptr && parseVersionQueryReply (*query, device.version);
            if (auto kept = release (std::move (query)))
                held.push_back (std::move (kept));
            if (!parsed)
                continue;

            getDeviceName (modelId, device.name);
            device.inputPortName = inputs.getReference (i).name;
            // The indices refer to the port lists taken at the start of the scan, so they can be
            // out of date if the ports change later.
            device.inputPortIndex = i;
            device.outputPortName = outputs.getReference (j).name;
            device.outputPortIndex = j;
            found.push_back (device);
        }
    }
    link->stopAndClosePorts(); // ends whatever the link still holds before it is freed
    forgetHeld (held);
}
