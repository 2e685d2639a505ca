/*
 * Keeps the process-wide choice of back end in one slot behind a mutex; an empty slot selects the
 * JUCE back end. Installing and the scoped guard both swap the slot through exchange(), while
 * lookups copy the shared pointer.
 */
#include "MidiBackend.h"

#include "JuceMidiBackend.h"

#include <mutex>

namespace
{
std::mutex& slotLock()
{
    static std::mutex lock;
    return lock;
}

// Null while the JUCE back end is in use.
std::shared_ptr<MidiBackend>& installed()
{
    static std::shared_ptr<MidiBackend> backend;
    return backend;
}

const std::shared_ptr<MidiBackend>& juceBackend()
{
    static const std::shared_ptr<MidiBackend> backend = std::make_shared<JuceMidiBackend>();
    return backend;
}

std::shared_ptr<MidiBackend> exchange (std::shared_ptr<MidiBackend> backend)
{
    // The previous back end is handed out, so its destructor never runs under this lock.
    const std::lock_guard<std::mutex> g (slotLock());
    return std::exchange (installed(), std::move (backend));
}
} // namespace

MidiBackend& MidiBackend::get() { return *getShared(); }

std::shared_ptr<MidiBackend> MidiBackend::getShared()
{
    {
        const std::lock_guard<std::mutex> g (slotLock());
        if (installed() != nullptr)
            return installed();
    }
    return juceBackend();
}

void MidiBackend::install (std::shared_ptr<MidiBackend> backend) { exchange (std::move (backend)); }

ScopedMidiBackend::ScopedMidiBackend (std::shared_ptr<MidiBackend> backend)
    : previous (exchange (std::move (backend)))
{
}

// Nested guards must end in reverse order, or a stale back end returns.
ScopedMidiBackend::~ScopedMidiBackend() { exchange (std::move (previous)); }
