// The screen's meaning as the page's script parses it: every field by the
// page's name, texts escaped where JSON needs it and UTF-8 left as it is.
#include "platform/web/pure/screen_meaning_json.h"

#include <gtest/gtest.h>

namespace {

// Each field gets a value unlike its default, so one that is dropped or swapped shows up in the
// text.
TEST(ScreenMeaningJson, ResultsWithEveryFieldAndTextsThatNeedEscapes) {
  ScreenMeaning m;
  m.kind = ScreenKind::results;
  m.title = "Memorilux — Resultados";
  m.text = {"Dijo \"sí\"", "a\\b"};
  m.items = {"Juego", "Opciones, Baja"};
  m.selected = 1;
  // The list shows only part of its items: selected counts from 0 among the two given, while
  // position and count place it as 9 of 12 in the full menu.
  m.all_items_shown = false;
  m.position = 9;
  m.count = 12;
  m.value = "12";
  m.message = "¿Quieres jugar otra partida?";
  m.keys = "ENTER, s: Sí. ESC, n: No";
  // The empty string must stay as an element of its own and not be dropped.
  m.indicators = {"Insertar", ""};
  m.table = {"Resultado de la partida",
             {"Jugada", "Número"},
             {{"1", "123"}, {"2", ""}},
             "Puntos obtenidos:",
             "10"};
  EXPECT_EQ(screen_meaning_json(m, "línea\nuna\ttab\x01"),
            "{\"kind\":\"results\",\"title\":\"Memorilux — Resultados\","
            "\"say\":\"línea\\u000auna\\u0009tab\\u0001\","
            "\"text\":[\"Dijo \\\"sí\\\"\",\"a\\\\b\"],"
            "\"items\":[\"Juego\",\"Opciones, Baja\"],\"selected\":1,\"allItemsShown\":false,"
            "\"position\":9,\"count\":12,"
            "\"value\":\"12\",\"message\":\"¿Quieres jugar otra partida?\","
            "\"keys\":\"ENTER, s: Sí. ESC, n: No\",\"indicators\":[\"Insertar\",\"\"],"
            "\"table\":{\"caption\":\"Resultado de la partida\","
            "\"headers\":[\"Jugada\",\"Número\"],\"rows\":[[\"1\",\"123\"],[\"2\",\"\"]],"
            "\"totalLabel\":\"Puntos obtenidos:\",\"total\":\"10\"}}");
}

// No selection is -1, because 0 would mean the first item. Empty lists are written as [] and the
// table keeps its fields, so the script finds the same shape for a blank screen.
TEST(ScreenMeaningJson, ABlankScreenHasEmptyFieldsAndNoSelection) {
  EXPECT_EQ(screen_meaning_json(ScreenMeaning{}, ""),
            "{\"kind\":\"blank\",\"title\":\"\",\"say\":\"\",\"text\":[],\"items\":[],"
            "\"selected\":-1,\"allItemsShown\":true,\"position\":0,\"count\":0,"
            "\"value\":\"\",\"message\":\"\","
            "\"keys\":\"\",\"indicators\":[],\"table\":{\"caption\":\"\",\"headers\":[],"
            "\"rows\":[],\"totalLabel\":\"\",\"total\":\"\"}}");
}

// A new kind needs a row here, as the table is written by hand.
TEST(ScreenMeaningJson, EveryKindHasTheNameThePageKnows) {
  const std::pair<ScreenKind, const char*> names[] = {
      {ScreenKind::blank, "blank"},
      {ScreenKind::menu_bar, "menu_bar"},
      {ScreenKind::list, "list"},
      {ScreenKind::chooser, "chooser"},
      {ScreenKind::number_shown, "number_shown"},
      {ScreenKind::answer, "answer"},
      {ScreenKind::question, "question"},
      {ScreenKind::notice, "notice"},
      {ScreenKind::wait, "wait"},
      {ScreenKind::help_page, "help_page"},
      {ScreenKind::results, "results"},
      {ScreenKind::message, "message"},
  };
  // Compares the characters, not the pointers.
  for (const auto& [kind, name] : names) EXPECT_STREQ(screen_kind_name(kind), name);
}

}  // namespace
