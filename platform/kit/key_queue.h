// The keys a device has read but the program has not yet asked for, oldest
// first. Each real device keeps one: the terminal fills it from the bytes it
// decodes, the window and the page from their key events.
//
// It is bounded, and a device keeps to one of two ways when it fills:
// - A device whose input can wait where it is (the terminal's bytes in the
//   kernel) reads only when what a read may bring fits: it checks
//   key_queue_room first and pushes with key_queue_push, so nothing typed is
//   ever dropped.
// - A device that must take its input to stay responsive (a window: closing,
//   mapping and quitting come in the same stream as its keys; a page, whose
//   events can't wait) pushes with
//   key_queue_push_refusing. The keys that find no room become one
//   KEY_DROPPED at the place where they were lost, which every prompt refuses
//   as it refuses any key it doesn't take: the player hears that keys were
//   lost, every key kept comes in order, and the device never stops
//   listening.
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
// Appends codes in order, keeping the last free place for KEY_DROPPED: the
// codes that don't fit are refused, one KEY_DROPPED standing for all those
// lost until the program has taken keys out. Answers how many were taken.
int key_queue_push_refusing(KeyQueue& q, const int* codes, int n);
// The oldest key, taken out; 0 when there is none.
int key_queue_pop(KeyQueue& q);
