// Ending the process as a signal would have, for the terminal and the window
// alike: once the device has given back what it took, the signal's own
// default action ends it.
#pragma once

// Ends the process as the signal would have (its default action, or exit
// status 128 + sig where that action doesn't end it).
[[noreturn]] void end_process_by_signal(int sig);
