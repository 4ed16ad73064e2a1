// The screen's meaning as the page's script takes it: one JSON object, its
// fields named as the page names them (page/reader.js), with what to
// announce beside it.
#pragma once

#include <string>

#include "platform/web/pure/screen_meaning.h"

// The kind's name as the page knows it: "menu_bar", "results"...
const char* screen_kind_name(ScreenKind kind);

// {"kind", "title", "say", "text", "items", "selected", "allItemsShown",
//  "position", "count", "value", "message", "keys", "indicators",
//  "table": {"caption", "headers", "rows", "totalLabel", "total"}}
// with texts in UTF-8, as JSON escapes them.
std::string screen_meaning_json(const ScreenMeaning& meaning, const std::string& say);
