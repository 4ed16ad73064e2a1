/*
 * Builds one JSON object by appending to a single string from front to back. Each field's name
 * goes through put_name, which decides on the comma from the last character written, so the
 * opening brace must be there before the first field. Texts are escaped on the way in by
 * put_string; field names are written as they are, so they must need no escaping.
 */
#include "platform/web/pure/screen_meaning_json.h"

#include <cstdio>
#include <iterator>
#include <vector>

namespace {

// Indexed by ScreenKind's value, so the order must follow the enum's: the assertion below notices
// a wrong count, not two names swapped.
constexpr const char* KIND_NAMES[] = {
    "blank",    "menu_bar", "list", "chooser",   "number_shown", "answer",
    "question", "notice",   "wait", "help_page", "results",      "message",
};
static_assert(std::size(KIND_NAMES) == static_cast<std::size_t>(ScreenKind::message) + 1);

// Below a blank, JSON takes a character only escaped.
constexpr unsigned char FIRST_PLAIN = 0x20;

void put_string(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    // Unsigned, so that UTF-8 bytes from 0x80 up, negative where char is signed, don't fall below
    // FIRST_PLAIN and get escaped one by one.
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < FIRST_PLAIN) {
      char escaped[7];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

void put_strings(std::string& out, const std::vector<std::string>& texts) {
  out += '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ',';
    put_string(out, texts[i]);
  }
  out += ']';
}

void put_name(std::string& out, const char* name) {
  // A text ending in a brace still closes with its quote, so only an object just opened goes
  // without the comma.
  if (out.back() != '{') out += ',';
  out += '"';
  out += name;
  out += "\":";
}

void put_field(std::string& out, const char* name, const std::string& text) {
  put_name(out, name);
  put_string(out, text);
}

void put_field(std::string& out, const char* name, const std::vector<std::string>& texts) {
  put_name(out, name);
  put_strings(out, texts);
}

}  // namespace

const char* screen_kind_name(ScreenKind kind) {
  return KIND_NAMES[static_cast<std::size_t>(kind)];
}

std::string screen_meaning_json(const ScreenMeaning& m, const std::string& say) {
  std::string out = "{";
  put_field(out, "kind", screen_kind_name(m.kind));
  put_field(out, "title", m.title);
  put_field(out, "say", say);
  put_field(out, "text", m.text);
  put_field(out, "items", m.items);
  put_name(out, "selected");
  out += std::to_string(m.selected);
  put_name(out, "allItemsShown");
  out += m.all_items_shown ? "true" : "false";
  put_name(out, "position");
  out += std::to_string(m.position);
  put_name(out, "count");
  out += std::to_string(m.count);
  put_field(out, "value", m.value);
  put_field(out, "message", m.message);
  put_field(out, "keys", m.keys);
  put_field(out, "indicators", m.indicators);
  put_name(out, "table");
  // This brace makes put_name start afresh, so caption gets no comma.
  out += '{';
  put_field(out, "caption", m.table.caption);
  put_field(out, "headers", m.table.headers);
  put_name(out, "rows");
  out += '[';
  for (std::size_t i = 0; i < m.table.rows.size(); ++i) {
    if (i) out += ',';
    put_strings(out, m.table.rows[i]);
  }
  out += ']';
  put_field(out, "totalLabel", m.table.total_label);
  put_field(out, "total", m.table.total);
  out += "}}";
  return out;
}
