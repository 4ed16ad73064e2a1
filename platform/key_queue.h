// The keys a device has read but the program has not yet asked for, oldest
// first. Any device keeps one: the terminal fills it from the bytes it
// decodes, a window from its key events.
//
// It is bounded. A device that can't be sure a read fits must leave the input
// where it is (in the terminal, in the window system's queue) until the
// program has taken keys out: check key_queue_room before reading, so nothing
// typed is ever dropped.
#pragma once

inline constexpr int KEY_QUEUE_SIZE = 4096;

struct KeyQueue {
  int codes[KEY_QUEUE_SIZE];
  int head;   // index of the oldest key
  int count;  // keys waiting
};

void key_queue_clear(KeyQueue& q);
bool key_queue_empty(const KeyQueue& q);
// Free places: a device reads only when what a read may bring fits here.
int key_queue_room(const KeyQueue& q);
// Appends codes in order while there is room; answers how many were taken.
int key_queue_push(KeyQueue& q, const int* codes, int n);
// The oldest key, taken out; 0 when there is none.
int key_queue_pop(KeyQueue& q);
