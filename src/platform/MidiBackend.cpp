#include "platform/MidiBackend.h"

#include "platform/JuceMidiBackend.h"

#include <atomic>

namespace
{
std::atomic<MidiBackend*> installedBackend { nullptr };

MidiBackend& juceBackend()
{
    static JuceMidiBackend backend;
    return backend;
}
} // namespace

MidiBackend& MidiBackend::get()
{
    if (auto* backend = installedBackend.load())
        return *backend;
    return juceBackend();
}

void MidiBackend::install (MidiBackend* backend) noexcept
{
    installedBackend.store (backend);
}

ScopedMidiBackend::ScopedMidiBackend (MidiBackend& backend) noexcept : previous (installedBackend.load())
{
    MidiBackend::install (&backend);
}

ScopedMidiBackend::~ScopedMidiBackend()
{
    MidiBackend::install (previous);
}
