/*
 * A ring buffer: only the oldest code's place and the count are stored, and the next free slot is
 * worked out from them.
 */
#include "platform/key_queue.h"

void key_queue_clear(KeyQueue& q) {
  q.head = 0;
  q.count = 0;
}

bool key_queue_empty(const KeyQueue& q) {
  return q.count == 0;
}

int key_queue_room(const KeyQueue& q) {
  return KEY_QUEUE_SIZE - q.count;
}

int key_queue_push(KeyQueue& q, const int* codes, int n) {
  int taken = 0;
  // With head 4095 and count 1, the next code wraps to slot 0.
  for (; taken < n && q.count < KEY_QUEUE_SIZE; ++taken)
    q.codes[(q.head + q.count++) % KEY_QUEUE_SIZE] = codes[taken];
  return taken;
}

int key_queue_pop(KeyQueue& q) {
  if (q.count == 0) return 0;
  int code = q.codes[q.head];
  q.head = (q.head + 1) % KEY_QUEUE_SIZE;
  --q.count;
  return code;
}
