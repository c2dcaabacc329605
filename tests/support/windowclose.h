// The close a window manager asks of a window (its title bar's button,
// Alt+F4), sent to the window on the X server as a window manager sends it.
#pragma once

namespace vtest {

// Asks the X window `window` (of the display DISPLAY names) to close; false
// when no X server could be reached.
bool AskWindowToClose(unsigned long window);

}  // namespace vtest
