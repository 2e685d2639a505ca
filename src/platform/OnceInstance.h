#pragma once

#include <mutex>

/** A process-wide object built on first use and at most once per run: null while it is
    being built (a call from its own constructor) and after it has been deleted. */
template <typename T>
class OnceInstance
{
public:
    template <typename Factory>
    T* get (Factory&& make)
    {
        const std::lock_guard<std::recursive_mutex> g (lock);
        if (instance != nullptr || building || deleted)
            return instance;
        building = true;
        T* created = make();
        building = false;
        instance = created;
        return instance;
    }

    /** Deletes the object for good. */
    void destroy()
    {
        T* doomed = nullptr;
        {
            const std::lock_guard<std::recursive_mutex> g (lock);
            deleted = true;
            doomed = instance;
            instance = nullptr;
        }
        delete doomed;
    }

    /** For the object's destructor: forget it if it is the one held. */
    void forget (const T* object)
    {
        const std::lock_guard<std::recursive_mutex> g (lock);
        if (instance == object)
            instance = nullptr;
    }

private:
    std::recursive_mutex lock;
    T* instance = nullptr;
    bool building = false;
    bool deleted = false;
};
