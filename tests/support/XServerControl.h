#pragma once

// What the window tests ask of the X server directly, on a connection of their own.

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
