#pragma once

/** Makes an X server without a window manager (Xvfb in the tests) fit for in-process windows.
    Such a server knows the window-manager protocol atoms only once a client has interned them,
    and the framework's queries of missing ones raise X errors that a real application ignores
    but a test runner would die of. Interns the atoms on a connection kept open for the run and
    installs an error handler that ignores such errors. Call once before the first window is
    made; later calls do nothing. */
void prepareBareXDisplay();
