// What the end-to-end tests ask of a process they started through a shell.
#pragma once

// Gone, or a zombie waiting for its parent to reap it. A process that
// vanishes while its state is read counts as gone.
bool process_ended(int pid);
