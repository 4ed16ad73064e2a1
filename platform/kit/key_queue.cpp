/*
 * A ring buffer with two ways to push: one fills every place, the other holds the last for a
 * marker of lost keys.
 */
#include "platform/kit/key_queue.h"

#include "platform/key_codes.h"

namespace {

void append(KeyQueue& q, int code) {
  q.codes[(q.head + q.count++) % KEY_QUEUE_SIZE] = code;
}

int newest(const KeyQueue& q) {
  return q.count == 0 ? 0 : q.codes[(q.head + q.count - 1) % KEY_QUEUE_SIZE];
}

}  // namespace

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
  for (; taken < n && key_queue_room(q) > 0; ++taken) append(q, codes[taken]);
  return taken;
}

int key_queue_push_refusing(KeyQueue& q, const int* codes, int n) {
  int taken = 0;
  for (; taken < n && key_queue_room(q) > 1; ++taken) append(q, codes[taken]);
  // With one place left, two codes are both refused and KEY_DROPPED fills the queue. After one
  // pop, the next refusal finds the marker still newest and adds no second.
  if (taken < n && key_queue_room(q) > 0 && newest(q) != KEY_DROPPED) append(q, KEY_DROPPED);
  return taken;
}

int key_queue_pop(KeyQueue& q) {
  if (q.count == 0) return 0;
  int code = q.codes[q.head];
  q.head = (q.head + 1) % KEY_QUEUE_SIZE;
  --q.count;
  return code;
}
