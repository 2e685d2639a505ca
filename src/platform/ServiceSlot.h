#pragma once

#include <atomic>

/** One process-wide replaceable service (clock, MIDI back end, UI services, shell): the
    installed one when there is one, else the production default. Installing is safe from
    any thread; the installer keeps ownership and uninstalls before destroying it. */
template <typename Service, typename Default>
class ServiceSlot
{
public:
    static Service& get() noexcept
    {
        if (auto* s = slot().load (std::memory_order_acquire))
            return *s;

        static Default fallback;
        return fallback;
    }

    /** Installs `service` (nullptr restores the default) and returns the one it replaces. */
    static Service* install (Service* service) noexcept { return slot().exchange (service, std::memory_order_acq_rel); }

private:
    static std::atomic<Service*>& slot() noexcept
    {
        static std::atomic<Service*> installed{nullptr};
        return installed;
    }
};
