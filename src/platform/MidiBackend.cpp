/*
 * Serves the MIDI backend in use from a shared slot. ScopedMidiBackend installs a backend, which
 * must outlive it, and its destructor restores the previous one.
 */
#include "platform/MidiBackend.h"

#include "platform/JuceMidiBackend.h"

#include "platform/ServiceSlot.h"

namespace
{
using BackendSlot = ServiceSlot<MidiBackend, JuceMidiBackend>;
}

MidiBackend& MidiBackend::get() { return BackendSlot::get(); }

void MidiBackend::install (MidiBackend* backend) noexcept { BackendSlot::install (backend); }

ScopedMidiBackend::ScopedMidiBackend (MidiBackend& backend) noexcept
    : previous (BackendSlot::install (&backend))
{
}

ScopedMidiBackend::~ScopedMidiBackend() { MidiBackend::install (previous); }
