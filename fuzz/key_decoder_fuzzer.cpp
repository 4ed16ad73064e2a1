// The key decoder on any bytes at any pace. The input's first byte picks the
// key sequences learned (as from one terminal's description) and whether the
// keyboard enhancement protocol's reports are read; then each byte
// is fed as it comes, except:
//   0xFF d    time passes: d milliseconds (0xFF 0xFF feeds the byte 0xFF);
//   0xFE k    the learned sequence k arrives whole;
//   0xFD t    the device attributes are asked for, due in 4 t milliseconds.
// Checked: every code produced is one the program can receive (1 to 511), no
// call produces more than its output room, the pending bytes stay within
// their buffer, the wait asked for is never longer than the sequence timeout
// or, while an answer is due, than the time until it is due, nothing is left
// pending once that wait is over, and with nothing pending a
// printable character or a whole learned sequence is exactly its one key;
// so is it after a pause longer than a reply of the terminal's may take,
// whatever reply was cut short before it.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "fuzz/fuzz_check.h"
#include "platform/key_codes.h"
#include "platform/terminal/key_decoder.h"

namespace {

constexpr int LOWEST_CODE = 1;
constexpr uint8_t TIME_PASSES = 0xFF;
constexpr uint8_t WHOLE_SEQUENCE = 0xFE;
constexpr uint8_t ANSWER_ASKED = 0xFD;
constexpr int ANSWER_DUE_STEP_MS = 4;

struct Learned {
  const char* sequence;
  int code;
};

// The keys the terminal device learns, as three common terminals describe them.
const Learned XTERM_KEYS[] = {
    {"\033OA", KEY_UP},    {"\033OB", KEY_DOWN}, {"\033OD", KEY_LEFT},  {"\033OC", KEY_RIGHT},
    {"\033OH", KEY_HOME},  {"\033OF", KEY_END},  {"\033[5~", KEY_PGUP}, {"\033[6~", KEY_PGDN},
    {"\033[2~", KEY_INS},  {"\033[3~", KEY_DEL}, {"\033OP", KEY_F1},    {"\033OQ", KEY_F2},
    {"\033OR", KEY_F3},    {"\033OS", KEY_F4},   {"\033[15~", KEY_F5},  {"\033[17~", KEY_F6},
    {"\033[18~", KEY_F7},  {"\033[19~", KEY_F8}, {"\033[20~", KEY_F9},  {"\033[21~", KEY_F10},
    {"\033[23~", KEY_F11}, {"\033[24~", KEY_F12}};
const Learned SCREEN_KEYS[] = {{"\033OA", KEY_UP},    {"\033OB", KEY_DOWN},  {"\033OD", KEY_LEFT},
                               {"\033OC", KEY_RIGHT}, {"\033[1~", KEY_HOME}, {"\033[4~", KEY_END},
                               {"\033[5~", KEY_PGUP}, {"\033[6~", KEY_PGDN}, {"\033[2~", KEY_INS},
                               {"\033[3~", KEY_DEL},  {"\033OP", KEY_F1},    {"\033OQ", KEY_F2},
                               {"\033OR", KEY_F3},    {"\033OS", KEY_F4},    {"\033[15~", KEY_F5}};
const Learned LINUX_KEYS[] = {{"\033[A", KEY_UP},    {"\033[B", KEY_DOWN},  {"\033[D", KEY_LEFT},
                              {"\033[C", KEY_RIGHT}, {"\033[1~", KEY_HOME}, {"\033[4~", KEY_END},
                              {"\033[5~", KEY_PGUP}, {"\033[6~", KEY_PGDN}, {"\033[2~", KEY_INS},
                              {"\033[3~", KEY_DEL},  {"\033[[A", KEY_F1},   {"\033[[B", KEY_F2},
                              {"\033[[C", KEY_F3},   {"\033[[D", KEY_F4},   {"\033[[E", KEY_F5}};

struct Terminal {
  const Learned* keys;
  int count;
  bool protocol;
};
const Terminal TERMINALS[] = {
    {XTERM_KEYS, static_cast<int>(std::size(XTERM_KEYS)), false},
    {SCREEN_KEYS, static_cast<int>(std::size(SCREEN_KEYS)), false},
    {LINUX_KEYS, static_cast<int>(std::size(LINUX_KEYS)), false},
    {nullptr, 0, false},  // a terminal that describes no keys
    {XTERM_KEYS, static_cast<int>(std::size(XTERM_KEYS)), true},  // kitty with the protocol
};

struct Run {
  KeyDecoder decoder;
  uint64_t now_ms;
  uint64_t fed_ms;  // when the last byte was fed
};

bool nothing_waits(const Run& run) {
  return key_decoder_wait_ms(run.decoder, run.now_ms) == -1;
}

// Nothing waits, and no reply is held, or none can be any longer.
bool fresh(const Run& run) {
  return nothing_waits(run) &&
         (key_decoder_idle(run.decoder) || run.now_ms > run.fed_ms + KEY_REPLY_PAUSE_MAX_MS);
}

// The longest any wait may be: the Esc pause, or until an answer due is.
int longest_wait_ms(const Run& run) {
  const KeyDecoder& d = run.decoder;
  if (key_decoder_answer_due(d) && d.answers_due_ms > run.now_ms + KEY_SEQUENCE_TIMEOUT_MS)
    return static_cast<int>(d.answers_due_ms - run.now_ms);
  return KEY_SEQUENCE_TIMEOUT_MS;
}

void check_state(const Run& run) {
  const KeyDecoder& d = run.decoder;
  FUZZ_CHECK(d.pending_length >= 0 && d.pending_length <= static_cast<int>(sizeof d.pending),
             "pending length %d", d.pending_length);
  int wait = key_decoder_wait_ms(d, run.now_ms);
  FUZZ_CHECK(wait >= -1 && wait <= longest_wait_ms(run), "wait %d ms", wait);
}

void check_codes(const int* out, int n) {
  FUZZ_CHECK(n >= 0 && n <= KEY_DECODER_MAX_OUT, "%d codes from one call", n);
  for (int i = 0; i < n; ++i)
    FUZZ_CHECK(out[i] >= LOWEST_CODE && out[i] <= KEY_CODE_MAX, "code %d", out[i]);
}

// Feeds one byte; returns how many codes it completed and leaves them in out.
int feed(Run& run, uint8_t byte, int out[KEY_DECODER_MAX_OUT]) {
  int n = key_decoder_feed(run.decoder, byte, run.now_ms, out);
  run.fed_ms = run.now_ms;
  check_codes(out, n);
  check_state(run);
  return n;
}

// Time passes as the terminal device lets it: expire is called when the wait is over.
void pass_time(Run& run, int ms) {
  run.now_ms += static_cast<uint64_t>(ms);
  int out[KEY_DECODER_MAX_OUT];
  bool due = key_decoder_wait_ms(run.decoder, run.now_ms) == 0;
  check_codes(out, key_decoder_expire(run.decoder, run.now_ms, out));
  if (due) FUZZ_CHECK(nothing_waits(run), "still waiting after its wait");
  check_state(run);
}

void feed_sequence(Run& run, const Learned& key) {
  bool was_fresh = fresh(run);
  int total = 0, first = 0;
  for (const char* p = key.sequence; *p; ++p) {
    int out[KEY_DECODER_MAX_OUT];
    int n = feed(run, static_cast<uint8_t>(*p), out);
    if (total == 0 && n > 0) first = out[0];
    total += n;
  }
  if (was_fresh)
    FUZZ_CHECK(total == 1 && first == key.code && nothing_waits(run),
               "sequence for %d gave %d codes (first %d)", key.code, total, first);
}

void feed_plain(Run& run, uint8_t byte) {
  bool was_fresh = fresh(run);
  int out[KEY_DECODER_MAX_OUT];
  int n = feed(run, byte, out);
  if (was_fresh && byte >= ' ' && byte < 0x7F)
    FUZZ_CHECK(n == 1 && out[0] == byte, "printable %d gave %d codes", byte, n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Run run;
  key_decoder_reset(run.decoder);
  run.now_ms = 1;
  run.fed_ms = 0;
  const Terminal& terminal = TERMINALS[data[0] % std::size(TERMINALS)];
  key_decoder_use_protocol(run.decoder, terminal.protocol);
  for (int i = 0; i < terminal.count; ++i)
    FUZZ_CHECK(key_decoder_learn(run.decoder, terminal.keys[i].sequence, terminal.keys[i].code),
               "could not learn key %d", terminal.keys[i].code);

  for (size_t i = 1; i < size; ++i) {
    uint8_t byte = data[i];
    bool has_argument = i + 1 < size;
    if (byte == TIME_PASSES && has_argument) {
      uint8_t arg = data[++i];
      if (arg == TIME_PASSES)
        feed_plain(run, arg);
      else
        pass_time(run, arg);
    } else if (byte == WHOLE_SEQUENCE && has_argument && terminal.count > 0) {
      feed_sequence(run, terminal.keys[data[++i] % terminal.count]);
    } else if (byte == ANSWER_ASKED && has_argument) {
      key_decoder_expect_attributes(run.decoder, run.now_ms + ANSWER_DUE_STEP_MS * data[++i]);
      check_state(run);
    } else {
      feed_plain(run, byte);
    }
  }
  pass_time(run, longest_wait_ms(run));
  FUZZ_CHECK(nothing_waits(run), "still waiting at the end");
  return 0;
}
