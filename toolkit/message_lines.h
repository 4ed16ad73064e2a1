// The two message lines, rows 22 and 23: questions, notices, key help and the
// line editor's indicators.
#pragma once

#include <cstdint>

inline constexpr int MESSAGE_FIRST_ROW = 22;
inline constexpr int MESSAGE_SECOND_ROW = 23;

// The tone of a red notice.
inline constexpr uint16_t NOTICE_TONE_HZ = 100;
inline constexpr double NOTICE_TONE_SECONDS = 1.0;

void clear_message_lines(int background);
bool ask_yes_no(const char* question);
void show_wait(const char* text);
void show_notice_space(const char* text);  // a null text shows as empty
// The same notice, also left with Esc, for a way out of a long run of them:
// true when Esc left it.
bool show_notice_space_or_esc(const char* text);
void show_notice_any_key(const char* text);
void show_key_help(const char* first, const char* second);
void show_insert_mode(bool insert);
void show_caps_state(bool caps);
