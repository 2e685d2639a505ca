// Kept apart from the toolkit's headers: Xlib's macros clash with them.
#include "support/windows/XServerControl.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <initializer_list>

namespace
{
// The library is loaded at run time, as the toolkit loads it, so the tests link no X library.
// It stays loaded, and the framework uses the same one.
void* xLibrary()
{
    // Loaded on the first call and kept in a static, so a failed load is not tried again: the
    // handle stays null and xFunction() then gives null for each name.
    static void* const library = dlopen ("libX11.so.6", RTLD_NOW);
    return library;
}

// Function is a function type such as decltype (XOpenDisplay). Xlib's header thus supplies the
// signature, and since decltype does not evaluate its operand, no link-time reference arises. The
// result is null when the library or the symbol is missing.
template <typename Function>
Function* xFunction (const char* name)
{
    auto* library = xLibrary();
    return library != nullptr ? reinterpret_cast<Function*> (dlsym (library, name)) : nullptr;
}

struct Connection
{
    // Set last, after all the function pointers below have been found. A display that is not null
    // therefore proves them callable, and callers test this one field.
    Display* display = nullptr;
    Atom atom = 0;
    decltype (&XSendEvent) send = nullptr;
    decltype (&XFlush) flush = nullptr;
    decltype (&XSync) sync = nullptr;
    decltype (&XGetKeyboardControl) getKeyboard = nullptr;
    decltype (&XAutoRepeatOn) repeatOn = nullptr;
    decltype (&XAutoRepeatOff) repeatOff = nullptr;
};

Connection& connection()
{
    static Connection c = []
    {
        Connection w;
        auto open = xFunction<decltype (XOpenDisplay)> ("XOpenDisplay");
        auto intern = xFunction<decltype (XInternAtom)> ("XInternAtom");
        w.send = xFunction<decltype (XSendEvent)> ("XSendEvent");
        w.flush = xFunction<decltype (XFlush)> ("XFlush");
        w.sync = xFunction<decltype (XSync)> ("XSync");
        w.getKeyboard = xFunction<decltype (XGetKeyboardControl)> ("XGetKeyboardControl");
        w.repeatOn = xFunction<decltype (XAutoRepeatOn)> ("XAutoRepeatOn");
        w.repeatOff = xFunction<decltype (XAutoRepeatOff)> ("XAutoRepeatOff");
        // With one function missing the display stays null, and the callers do nothing.
        if (open == nullptr || intern == nullptr || w.send == nullptr || w.flush == nullptr || w.sync == nullptr ||
            w.getKeyboard == nullptr || w.repeatOn == nullptr || w.repeatOff == nullptr)
            return w;
        w.display = open (nullptr);
        if (w.display != nullptr)
            w.atom = intern (w.display, "ZQ3_TEST_WAKE", False);
        return w;
    }();
    return c;
}
} // namespace

void prepareBareXDisplay()
{
    static const bool prepared = []
    {
        // Set before the display is opened. Xlib's default handler ends the process on a protocol
        // error, and the handler is one per process, so it covers the framework's connection too.
        if (auto set = xFunction<decltype (XSetErrorHandler)> ("XSetErrorHandler"))
            set ([] (Display*, XErrorEvent*) { return 0; });

        // The connection stays open, so the server keeps the atoms until exit.
        auto open = xFunction<decltype (XOpenDisplay)> ("XOpenDisplay");
        auto intern = xFunction<decltype (XInternAtom)> ("XInternAtom");
        if (open == nullptr || intern == nullptr)
            return false;
        auto* display = open (nullptr);
        if (display == nullptr)
            return false;
        // False means "create it if it does not exist", which is what makes a later lookup of
        // these names succeed.
        for (auto* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                           "WM_STATE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_FRAME_EXTENTS"})
            intern (display, name, False);
        return true;
    }();
    (void)prepared;
}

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
    // With an empty event mask the server delivers to the client that created the window, whatever
    // events it selected. XSendEvent just queues the request, so the flush must follow.
    const auto sent = c.send (c.display, window, False, NoEventMask, &event) != 0;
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
    // Repeat that is already off is left alone. Of two nested objects the inner one finds it off,
    // keeps switchedOff false, and leaves switching it back on to the outer one.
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
