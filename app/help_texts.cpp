/*
 * Holds the texts of the help section as constant tables. Each text is an array of lines closed by
 * a null, and a HelpText adds the row and column where it starts. HELP_TOPIC_ITEMS and HELP_PAGES
 * follow the same order, because run_help uses the chosen topic number less one as the page index,
 * so an item and its page must move together. Lines with characters outside ASCII carry the _cp437
 * suffix; plain ASCII has the same bytes in that character set and needs none.
 */
#include "app/help_texts.h"

#include "app/program_identity.h"
#include "toolkit/text.h"

namespace {

const char* const INTRODUCTION_LINES[] = {
    "Puedes pedir explicación sobre diferentes aspectos"_cp437,
    "de este programa. Elige el que desees y pulsa ESC",
    "cuando hayas terminado.",
    nullptr,
};

// An empty entry still takes up a row. This page starts at row 6, so its fourth entry leaves row 9
// blank and the second paragraph starts at row 10.
const char* const OBJECTIVE_LINES[] = {
    "Este juego pretende estimular la memoria visual inmediata.",
    "Para ello, se van proponiendo números de distintas longitudes,"_cp437,
    "que el jugador debe recordar después de verlos un solo segundo."_cp437,
    "",
    "Si el jugador acierta el número propuesto, obtiene puntos (más"_cp437,
    "cuanto más largo es el número) y el siguiente número será un"_cp437,
    "poco más largo. Pero si falla, se le restan los puntos (menos"_cp437,
    "cuanto más largo sea) y el siguiente número será más corto."_cp437,
    "",
    "Se puede jugar con tres niveles de dificultad. Se aconseja",
    "comenzar por dificultad baja e ir entrenando. Al principio",
    "no se obtendrán muchos puntos, pero según se vaya jugando,"_cp437,
    "aumentará tu memoria y mejorarás."_cp437,
    nullptr,
};

// "opcion" on the first line stands without its accent, as it always has.
const char* const OPTIONS_LINES[] = {
    "La opcion Salida sirve para acabar el programa.",
    "",
    "La opción Explica es la que estás viendo."_cp437,
    "",
    "La opción Juego permite jugar cuantas partidas quieras, con una"_cp437,
    "misma dificultad. Se puede elegir la longitud del primer número,"_cp437,
    "y al final de la partida aparece un resumen completo.",
    "",
    "En Opciones se pueden definir dos cosas: si el sonido está encendido"_cp437,
    "o apagado, y el grado de dificultad del juego.",
    nullptr,
};

// The licence's terms, then the tools the program is built with. The address
// stands on the left; each contact item begins 31 characters into its line.
const char* const AUTHOR_LINES[] = {
    CP437_STORAGE<PROGRAM_LICENCE_LINE_1>.data(),
    CP437_STORAGE<PROGRAM_LICENCE_LINE_2>.data(),
    "",
    "Memorilux está escrito en C++20 con herramientas libres: el compilador"_cp437,
    "GCC, CMake y Ninja para construirlo, la biblioteca terminfo de ncurses",
    "para el terminal y SDL2 para la ventana y la tarjeta de sonido. Todas se",
    "pueden obtener gratis en las distribuciones habituales de software libre.",
    "",
    "Si tienes cualquier duda o consulta, cuéntamela e intentaré ayudarte."_cp437,
    "",
    "Mis datos:",
    "",
    PROGRAM_AUTHOR,
    "Calle de la Memoria, 12        Teléfono: 555 012 345"_cp437,
    "99999 Villacifras              Correo electrónico: autorix@example.com"_cp437,
    "España                         Web: www.example.com/memorilux"_cp437,
    nullptr,
};

// The key table: the PC column after 9 blanks, the QL column 25 characters
// into the line.
const char* const KEYS_LINES[] = {
    "El QL y el PC tienen distintos teclados y algunas teclas",
    "no tienen correspondiente directo.",
    "",
    "Este programa asigna a ciertas combinaciones de teclas del QL",
    "la función de algunas teclas del PC. Ésta es la relación:"_cp437,
    "",
    "         Tecla PC        Equivalente QL",
    "         --------        --------------",
    "",
    "         Inicio          Alt-Izquierda",
    "         Fin             Alt-Derecha",
    "         RePag           Alt-Arriba",
    "         AvPag           Alt-Abajo",
    "         Insert          Mayúsculas-Fijamayúsculas"_cp437,
    "         Supr            Ctrl-Derecha",
    "         Retroceso       Ctrl-Izquierda",
    nullptr,
};

}  // namespace

// Three lines from row 6 end at row 8, above the topic menu, whose box starts at row 11.
const HelpText HELP_INTRODUCTION = {6, 15, INTRODUCTION_LINES};

// menu_list is given no count, so the extra entry with the null is what ends the list.
const char* const HELP_TOPIC_ITEMS[HELP_TOPIC_COUNT + 1] = {
    ">Objetivo del juego",
    ">Manejo de las opciones",
    ">Contactar con el autor",
    ">Teclas PC y teclas QL",
    nullptr,
};

// A new topic needs a higher HELP_TOPIC_COUNT, an item above and a page here. With the count
// raised but no page added, the last entry would be zeroed and write_help_text would read through
// its null lines pointer. The two longest pages have 16 entries from row 5 and end at row 20.
const HelpText HELP_PAGES[HELP_TOPIC_COUNT] = {
    {6, 6, OBJECTIVE_LINES},
    {5, 4, OPTIONS_LINES},
    {5, 5, AUTHOR_LINES},
    {5, 9, KEYS_LINES},
};
