#pragma once

#include "device/comm/ZQ3ComponentComm.h"
#include "link/transport/DeviceEnumeratorThread.h"

/** The finder's thread for the ZQ3. It carries the request mix-in like every other part that
    talks to the device, but the search itself drives the link directly. */
class ZQ3DeviceEnumeratorThread : public DeviceEnumeratorThread, public ZQ3ComponentComm
{
public:
    /** A null link makes the search use the process's link. */
    ZQ3DeviceEnumeratorThread (MidiProcessing* link, const ComponentCommServices& services);
    ~ZQ3DeviceEnumeratorThread() override;

    /** Found devices carry no name of their own. */
    void getDeviceName (int modelId, juce::String& name) override;

private:
    MidiProcessing* const midiProcessing;
};
