#pragma once

/** Sends a client message that no window handles to an X window of this process, from a
    connection of its own, so the toolkit's connection becomes readable and it handles the
    events it had already read. False when there is no display. */
bool sendXWakeMessage (unsigned long window);
