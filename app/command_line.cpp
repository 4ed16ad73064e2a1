/*
 * Sorts the program's arguments into a CommandLine and answers, on the streams it is given, those
 * that need no game. parse_command_line only classifies: it prints nothing and keeps pointers into
 * argv, so argv must outlive the result. answer_command_line then acts on the chosen action. What
 * goes to out ends in finish, which replaces the status when the text could not be written; a bad
 * option goes to err with its control characters masked.
 */
#include "app/command_line.h"

#include <cstring>
#include <string>

#include "app/history_report.h"
#include "app/program_identity.h"
#include "platform/cp437.h"
#include "platform/locale_text.h"

namespace {

constexpr const char* SHORT_HELP = "-h";
constexpr const char* LONG_HELP = "--help";
constexpr const char* VERSION = "--version";
// Must be compared before is_option is asked, which also answers true for it.
constexpr const char* END_OF_OPTIONS = "--";
constexpr const char* WINDOW = "--ventana";
constexpr const char* HISTORY = "--historial";
constexpr const char* HISTORY_EXPORT = "--historial=csv";

// Written in UTF-8 here, and in the locale's character set on the streams.
constexpr const char* USAGE = R"(Uso: memorilux [FICHERO]
     memorilux --ventana [FICHERO]
     memorilux --historial[=csv]
     memorilux -h | --help | --version

Memorilux es un juego de memoria para un jugador en una pantalla de texto de
80×25 en color: cada jugada muestra un número durante un segundo y hay que
escribirlo de memoria. Si aciertas, el siguiente es más largo; si fallas, más
corto.

FICHERO es el fichero de configuración. Sin él se lee Memori.cnf de la carpeta
actual, si existe. Un nombre que empiece por «-» se escribe tras «--».

El juego se juega en el terminal o en una ventana del escritorio, que muestra
la pantalla del PC con sus letras, sus colores y sus sonidos. Sin terminal (ni
la entrada ni la salida estándar lo son, como al abrirlo desde el menú del
escritorio) pero con un escritorio gráfico, abre la ventana por sí solo.

Opciones:
      --ventana  juega en una ventana del escritorio en vez de en el terminal
  -h, --help     muestra esta ayuda y termina
      --version  muestra el nombre y la versión y termina

Historial: con «Historial S» en la configuración, cada partida que llega a su
tabla de resultados se añade a $XDG_STATE_HOME/memorilux/historial.csv (o a
~/.local/state/memorilux/historial.csv), una línea CSV por partida.
      --historial      muestra las últimas partidas, las mejores marcas y el
                       mejor total de cada día, y termina
      --historial=csv  escribe todo el historial en CSV, y termina

Teclas:
  Menús       FLECHAS: mover. ENTER: acepta. La letra resaltada elige.
              ESC: vuelve (en la barra principal, pregunta si terminar).
  Longitud    ARRIBA/ABAJO: ±1. DERECHA/IZQUIERDA: ±10. F4: original.
              INICIO: menor. FIN: mayor. ENTER: acepta. ESC: vuelve.
  Respuesta   Las cifras, CURSOR, RETROCESO, SUPRIMIR, INS. F4: original.
              F5: borra. ENTER: acepta. ESC: pregunta si abandonar la partida.
  Preguntas   ENTER, s: sí. ESC, n: no.
  Avisos      ESPACIO para continuar. En los avisos de líneas no reconocidas
              del fichero de configuración, ESC deja de leerlo.

Configuración: una opción por línea, con las palabras separadas por espacios.
  Sonido S            con sonido; un valor que no empiece por s o S lo apaga
  Dificultad Media    Baja, Media o Alta: 7, 10 o 12 jugadas
  Historial S         guarda las partidas en el historial; N (o nada) no
  * comentario        una línea que empieza por * no cuenta
  Sonido N  // nota   lo que sigue a // tampoco
)";

constexpr const char* BAD_OPTION_START = "memorilux: opción no reconocida: «";
constexpr const char* BAD_OPTION_END = "»\nPrueba «memorilux --help» para ver las opciones.\n";

constexpr char32_t FIRST_PRINTABLE = 0x20;
// Checked after decoding, because U+0080 to U+009F take two bytes in UTF-8 and no single byte
// would show them as controls.
constexpr char32_t FIRST_AFTER_CONTROLS = 0xA0;  // DEL and the C1 controls lie below
constexpr char32_t DELETE = 0x7F;

// A lone "-" is no option and ends up as the configuration file's name. An empty argument stops at
// the first test, so argument[1] is read only when argument[0] is not the terminator.
bool is_option(const char* argument) {
  return argument[0] == '-' && argument[1] != '\0';
}

// An argument echoed back can hold anything: control characters and bytes
// that are not UTF-8 are printed as '?', so none reaches the terminal.
std::string safe_text(const char* text) {
  std::string safe;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  int n = static_cast<int>(std::strlen(text));
  for (int i = 0; i < n;) {
    char32_t c = 0;
    int length = utf8_decode(bytes + i, n - i, &c);
    if (length == 0 || c < FIRST_PRINTABLE || (c >= DELETE && c < FIRST_AFTER_CONTROLS)) {
      safe += '?';
      // A byte that doesn't decode is skipped alone, so the loop moves on even when length is 0
      // and can pick up valid text right after it. A control character is skipped whole: an escape
      // byte before "[31m" comes out as "?[31m".
      i += length == 0 ? 1 : length;
      continue;
    }
    safe.append(text + i, static_cast<std::size_t>(length));
    i += length;
  }
  return safe;
}

constexpr const char* WRITE_FAILED = "memorilux: no se puede escribir la salida.\n";

// Whatever was printed must have arrived: a failed write is a failed run.
int finish(std::FILE* out, std::FILE* err, int status) {
  // Both tests are needed: fflush reports text that was still in the buffer, and ferror remembers
  // an earlier write that failed although the last flush succeeded. A help text sent to a full
  // disk ends with 1 instead of 0.
  if (std::fflush(out) == 0 && !std::ferror(out)) return status;
  put_locale_text(err, WRITE_FAILED);
  return EXIT_CANNOT_START;
}

}  // namespace

// With "memorilux --ventana --ventana -- -x.cnf" argc falls from 5 to 3, "--" becomes argv[1] and
// -x.cnf the configuration file.
CommandLine parse_command_line(int argc, const char* const* argv) {
  CommandLine command{CommandAction::run, nullptr, nullptr, false};
  // Asking for the window more than once is still asking for it.
  while (argc >= 2 && std::strcmp(argv[1], WINDOW) == 0) {
    command.window = true;
    --argc;
    ++argv;
  }
  if (argc < 2) return command;
  const char* first = argv[1];
  if (std::strcmp(first, SHORT_HELP) == 0 || std::strcmp(first, LONG_HELP) == 0) {
    command.action = CommandAction::show_help;
  } else if (std::strcmp(first, VERSION) == 0) {
    command.action = CommandAction::show_version;
  } else if (std::strcmp(first, HISTORY) == 0) {
    command.action = CommandAction::show_history;
  } else if (std::strcmp(first, HISTORY_EXPORT) == 0) {
    command.action = CommandAction::export_history;
  } else if (std::strcmp(first, END_OF_OPTIONS) == 0) {
    // With nothing after "--" the file stays null, as with no arguments. What follows is taken as
    // it is, so "-- --help" names a file.
    if (argc > 2) command.config_file = argv[2];
  } else if (is_option(first)) {
    command.action = CommandAction::bad_option;
    command.bad_option = first;
  } else {
    command.config_file = first;
  }
  return command;
}

int answer_command_line(const CommandLine& command, std::FILE* out, std::FILE* err) {
  switch (command.action) {
    case CommandAction::show_help:
      put_locale_text(out, USAGE);
      return finish(out, err, EXIT_NORMAL);
    case CommandAction::show_version:
      std::fprintf(out, "%s %s\n%s, %s\n", PROGRAM_NAME, MEMORILUX_VERSION, PROGRAM_AUTHOR,
                   PROGRAM_DATE);
      for (const char* line : {PROGRAM_LICENCE_LINE_1, PROGRAM_LICENCE_LINE_2}) {
        put_locale_text(out, line);
        std::fputc('\n', out);
      }
      return finish(out, err, EXIT_NORMAL);
    case CommandAction::show_history:
      // print_history runs before finish, being its argument, so its output is already in the
      // stream when that is flushed, and its own status is kept only if the output got through.
      return finish(out, err, print_history(HistoryView::report, out, err));
    case CommandAction::export_history:
      return finish(out, err, print_history(HistoryView::csv, out, err));
    case CommandAction::bad_option:
      // The joined string is a temporary that lasts until the call ends, long enough for c_str.
      // Nothing was written to out, so finish has nothing to check.
      put_locale_text(err,
                      (BAD_OPTION_START + safe_text(command.bad_option) + BAD_OPTION_END).c_str());
      return EXIT_BAD_OPTION;
    case CommandAction::run:
      break;
  }
  return EXIT_NORMAL;
}
