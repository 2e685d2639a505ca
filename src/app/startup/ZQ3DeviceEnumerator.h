#pragma once

#include "DeviceEnumerator.h"
#include "device/comm/ComponentLink.h"

/** The finder the main screen uses: it searches with the ZQ3's finder thread. */
class ZQ3DeviceEnumerator : public DeviceEnumerator
{
public:
    ZQ3DeviceEnumerator (SkinManager* skin, MidiProcessing* searchLink = nullptr, ComponentCommServices services = {});

protected:
    std::unique_ptr<DeviceEnumeratorThread> createEnumeratorThread() override;

private:
    ComponentCommServices services;
};
