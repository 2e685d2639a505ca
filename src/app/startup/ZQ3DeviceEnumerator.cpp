/*
 * Overrides the dialog's thread factory, so the search thread it makes gets the base's link and
 * the services stored here.
 */
#include "ZQ3DeviceEnumerator.h"

#include "device/comm/ZQ3DeviceEnumeratorThread.h"

ZQ3DeviceEnumerator::ZQ3DeviceEnumerator (SkinManager* skin, MidiProcessing* searchLink, ComponentCommServices s)
    : DeviceEnumerator (skin, searchLink)
    , services (s)
{
}

std::unique_ptr<DeviceEnumeratorThread> ZQ3DeviceEnumerator::createEnumeratorThread()
{
    return std::make_unique<ZQ3DeviceEnumeratorThread> (getLink(), services);
}
