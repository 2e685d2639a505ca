#pragma once

// What the window tests ask of the X server directly, on connections of their own.

/** Makes an X server without a window manager (Xvfb in the tests) fit for in-process windows.
    Such a server knows the window-manager protocol atoms only once a client has interned them,
    and the framework's queries of missing ones raise X errors that a real application ignores
    but a test runner would die of. Interns the atoms on a connection kept open for the run and
    installs an error handler that ignores such errors. Call once before the first window is
    made; later calls do nothing. */
void prepareBareXDisplay();

/** Sends a client message that no window handles to an X window of this process, so the
    toolkit's connection becomes readable and it handles the events it had already read.
    False when there is no display. */
bool sendXWakeMessage (unsigned long window);

/** Switches the server's key autorepeat off while it lives and back on after, when it was
    on. A key held down until a slow runner has seen it pressed would otherwise repeat. */
class ScopedNoKeyRepeat
{
public:
    ScopedNoKeyRepeat();
    ~ScopedNoKeyRepeat();

    ScopedNoKeyRepeat (const ScopedNoKeyRepeat&) = delete;
    ScopedNoKeyRepeat& operator= (const ScopedNoKeyRepeat&) = delete;

private:
    bool switchedOff = false;
};
