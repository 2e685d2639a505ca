#include "device/comm/ZQ3DeviceEnumeratorThread.h"

ZQ3DeviceEnumeratorThread::ZQ3DeviceEnumeratorThread (MidiProcessing* link, const ComponentCommServices& services)
    : DeviceEnumeratorThread (link)
    , ZQ3ComponentComm (services)
    , midiProcessing (link)
{
}

ZQ3DeviceEnumeratorThread::~ZQ3DeviceEnumeratorThread()
{
    // The search must end before the mix-in part goes.
    stopThread (10000);
}

void ZQ3DeviceEnumeratorThread::getDeviceName (int, juce::String& name) { name = {}; }
