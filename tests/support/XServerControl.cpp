// Kept apart from the toolkit's headers: Xlib's macros clash with them.
#include "support/XServerControl.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <mutex>

namespace
{
// A non-null display doubles as the sign that the whole struct is usable: it is opened only after
// each looked-up function was found, so callers test display alone before using any pointer.
struct Connection
{
    Display* display = nullptr;
    Atom atom = 0;
    decltype (&XSendEvent) send = nullptr;
    decltype (&XFlush) flush = nullptr;
    decltype (&XSync) sync = nullptr;
    decltype (&XGetKeyboardControl) getKeyboard = nullptr;
    decltype (&XAutoRepeatOn) repeatOn = nullptr;
    decltype (&XAutoRepeatOff) repeatOff = nullptr;
};

// The library is loaded at run time, as the toolkit loads it, so the tests link no X library.
Connection& connection()
{
    // The lambda runs once, on the first call, and its outcome stays for the life of the process.
    // A failed load or open is kept too and is not tried again.
    static Connection c = []
    {
        Connection w;
        auto* library = dlopen ("libX11.so.6", RTLD_NOW);
        if (library == nullptr)
            return w;
        auto open = reinterpret_cast<decltype (&XOpenDisplay)> (dlsym (library, "XOpenDisplay"));
        auto intern = reinterpret_cast<decltype (&XInternAtom)> (dlsym (library, "XInternAtom"));
        w.send = reinterpret_cast<decltype (&XSendEvent)> (dlsym (library, "XSendEvent"));
        w.flush = reinterpret_cast<decltype (&XFlush)> (dlsym (library, "XFlush"));
        w.sync = reinterpret_cast<decltype (&XSync)> (dlsym (library, "XSync"));
        w.getKeyboard = reinterpret_cast<decltype (&XGetKeyboardControl)> (dlsym (library, "XGetKeyboardControl"));
        w.repeatOn = reinterpret_cast<decltype (&XAutoRepeatOn)> (dlsym (library, "XAutoRepeatOn"));
        w.repeatOff = reinterpret_cast<decltype (&XAutoRepeatOff)> (dlsym (library, "XAutoRepeatOff"));
        if (open == nullptr || intern == nullptr || w.send == nullptr || w.flush == nullptr || w.sync == nullptr ||
            w.getKeyboard == nullptr || w.repeatOn == nullptr || w.repeatOff == nullptr)
            return w;
        // A null name makes Xlib read DISPLAY from the environment, so that variable has to be set
        // before the first use of this connection.
        w.display = open (nullptr);
        if (w.display != nullptr)
            w.atom = intern (w.display, "ZQ3_TEST_WAKE", False);
        return w;
    }();
    return c;
}
} // namespace

bool sendXWakeMessage (unsigned long window)
{
    auto& c = connection();
    if (c.display == nullptr || window == 0)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = c.atom;
    event.xclient.format = 32;
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is the toolkit's connection. A non-zero result means only that the event was
    // put into wire form, not that it arrived.
    const auto sent = c.send (c.display, window, False, NoEventMask, &event) != 0;
    // Xlib buffers requests on the client side; without the flush the message could stay there and
    // wake nobody.
    c.flush (c.display);
    return sent;
}

ScopedNoKeyRepeat::ScopedNoKeyRepeat()
{
    auto& c = connection();
    if (c.display == nullptr)
        return;
    XKeyboardState state{};
    c.getKeyboard (c.display, &state);
    // Autorepeat is one setting for the whole server, so only the object that turned it off
    // restores it. With two nested objects the inner one finds it off, keeps switchedOff false,
    // and leaves the restoring to the outer one.
    if (state.global_auto_repeat != AutoRepeatModeOn)
        return;
    c.repeatOff (c.display);
    // Done before any key of another client arrives.
    c.sync (c.display, False);
    switchedOff = true;
}

ScopedNoKeyRepeat::~ScopedNoKeyRepeat()
{
    auto& c = connection();
    if (!switchedOff || c.display == nullptr)
        return;
    c.repeatOn (c.display);
    c.sync (c.display, False);
}
