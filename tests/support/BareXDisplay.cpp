/*
 * Creates a set of window-manager atoms on the X server through libX11, loaded at run time. The
 * work is done once, at the first call, and ends quietly when the library, a function or the
 * display cannot be had.
 */
#include "support/BareXDisplay.h"

#include <dlfcn.h>
#include <initializer_list>

void prepareBareXDisplay()
{
    static const bool prepared = []
    {
        // The library stays loaded (the framework uses the same one), and so does the
        // connection, so the server keeps the atoms until exit.
        auto* library = dlopen ("libX11.so.6", RTLD_NOW);
        if (library == nullptr)
            return false;

        using Handler = int (*) (void*, void*);
        // Xlib's default handler ends the process on a protocol error; this one ignores it.
        if (auto set = reinterpret_cast<Handler (*) (Handler)> (dlsym (library, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });

        auto* openDisplay = reinterpret_cast<void* (*)(const char*)> (dlsym (library, "XOpenDisplay"));
        auto* internAtom =
            reinterpret_cast<unsigned long (*) (void*, const char*, int)> (dlsym (library, "XInternAtom"));
        if (openDisplay == nullptr || internAtom == nullptr)
            return false;
        // A null name means the display given by the DISPLAY variable.
        auto* display = openDisplay (nullptr);
        if (display == nullptr)
            return false;
        // The final 0 asks for an atom to be created when it does not exist.
        for (auto* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                           "WM_STATE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_FRAME_EXTENTS"})
            internAtom (display, name, 0);
        return true;
    }();
    (void)prepared;
}
