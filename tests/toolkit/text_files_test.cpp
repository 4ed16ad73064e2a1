/*
 * Checks reading of text files at two levels: text_file_read_line hands out pieces of at most 511
 * characters, while the line reader skips comments and blank lines but keeps a count that includes
 * them. Opening comes in a silent form and in one that complains on the message rows and waits for
 * the space bar. Owners close their stream when dropped, and the last test counts open descriptors
 * and live memory blocks to hold the code to this.
 */
#include "toolkit/text_files.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/common/temp_folder.h"
#include "support/toolkit/toolkit_fixture.h"
#include "toolkit/keyboard.h"

namespace {

struct Delivered {
  std::string line;
  int count;
  bool operator==(const Delivered&) const = default;
};

// Found by GoogleTest through the argument's namespace, so a failed comparison prints lines and
// counts instead of raw bytes.
void PrintTo(const Delivered& d, std::ostream* os) {
  *os << "{\"" << d.line << "\", " << d.count << "}";
}

// Every significant line with the count after it, and the count at the end.
std::vector<Delivered> read_all(const char* name, int* final_count) {
  std::vector<Delivered> lines;
  OwnedLineReader reader = line_reader_open(name);
  if (!reader) return lines;
  while (OwnedString line = line_reader_next(reader.get()))
    lines.push_back({line.get(), reader->line_count});
  *final_count = reader->line_count;
  // Closing takes the reader over, so the count has to be read first.
  EXPECT_TRUE(line_reader_close(std::move(reader)));
  return lines;
}

std::vector<std::string> read_pieces(const char* name, const char* mode) {
  std::vector<std::string> pieces;
  OwnedTextFile file = text_file_open(name, mode);
  if (!file) return pieces;
  while (OwnedString piece = text_file_read_line(file.get())) pieces.push_back(piece.get());
  EXPECT_TRUE(text_file_close(std::move(file)));
  return pieces;
}

std::string with_crlf(std::string text) {
  // After the insertion the line feed sits at at + 1; a step of 2 passes it, where a smaller one
  // would find it again without end.
  for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
    text.insert(at, "\r");
  return text;
}

// The folder being listed is itself an open descriptor and is counted each time, so only
// differences between two counts mean anything.
int open_descriptors() {
  int n = 0;
  for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// What is not a regular file, made in the working folder (a FIFO, a socket,
// a folder) or found in /dev: none may be read, and none may hang an open.
const char* const NOT_REGULAR[] = {"tuberia", "enchufe", "carpeta", "/dev/null", "/dev/zero"};

void make_files_that_are_not_regular() {
  ASSERT_EQ(mkfifo("tuberia", 0600), 0);
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "enchufe");
  EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(s);
  std::filesystem::create_directory("carpeta");
}

const std::string SIX_LINES =
    "* Opciones\n"
    "\n"
    "   \n"
    "Sonido S   // con sonido\n"
    "// sin nada\n"
    "Dificultad Alta\n";

}  // namespace

class TextFiles : public ToolkitTest {
 protected:
  TempFolder folder;
};

TEST_F(TextFiles, LineReaderDeliversSignificantLinesWithPhysicalCounts) {
  const std::string x511(511, 'x'), x510(510, 'x'), x89(89, 'x');
  // The count follows pieces, not lines: 600 characters come as 511 and 89 and raise it to 2, so
  // "fin" gets 3. A '*' starts a comment only as the first character that is not blank, while "//"
  // cuts a line anywhere. A form feed alone is not blank, so its line is delivered, but trimming
  // then empties it.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Delivered> expected;
    int final_count;
  } cases[] = {
      {"six lines", SIX_LINES, {{"Sonido S", 4}, {"Dificultad Alta", 6}}, 6},
      {"six lines, CR LF", with_crlf(SIX_LINES), {{"Sonido S", 4}, {"Dificultad Alta", 6}}, 6},
      {"comments",
       "   * x\nSonido *x\nDificultad//Alta\n\t*\n",
       {{"Sonido *x", 2}, {"Dificultad", 3}},
       4},
      {"form feed and vertical tab", "\f\n\v\n", {{"", 1}, {"", 2}}, 2},
      {"last line without line feed",
       "Sonido S\nDificultad Alta",
       {{"Sonido S", 1}, {"Dificultad Alta", 2}},
       2},
      {"leading blanks stay, trailing white space goes",
       "  Sonido S \t\r\n",
       {{"  Sonido S", 1}},
       1},
      {"600 characters in two pieces",
       std::string(600, 'x') + "\nfin\n",
       {{x511, 1}, {x89, 2}, {"fin", 3}},
       3},
      {"CR LF right after a full piece", x510 + "\r\nfin\r\n", {{x510, 1}, {"fin", 2}}, 2},
      {"empty file", "", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("prueba.cnf", c.bytes);
    // A value no finished read can leave, so a file that failed to open is noticed.
    int final_count = -1;
    EXPECT_EQ(read_all("prueba.cnf", &final_count), c.expected);
    EXPECT_EQ(final_count, c.final_count);
  }
}

TEST_F(TextFiles, ReadLineGivesPiecesOfAtMost511Characters) {
  const std::string x511(511, 'x'), x510(510, 'x');
  // A full piece ends before the line feed, so a line of exactly 511 characters is followed by an
  // empty piece. A CR is dropped only in text mode and only right before a line feed; otherwise it
  // counts towards the 511.
  struct Case {
    const char* what;
    std::string bytes;
    const char* mode;
    std::vector<std::string> expected;
  } cases[] = {
      {"text mode drops the CR of CR LF", "ab\r\ncd\n", "r", {"ab", "cd"}},
      {"binary mode keeps it", "ab\r\ncd\n", "rb", {"ab\r", "cd"}},
      {"a lone CR stays", "a\rb\n", "r", {"a\rb"}},
      {"511 characters, then the line feed alone", x511 + "\n", "r", {x511, ""}},
      {"a lone CR at the end of a full piece", x510 + "\rz", "r", {x510 + "\r", "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("prueba.txt", c.bytes);
    EXPECT_EQ(read_pieces("prueba.txt", c.mode), c.expected);
  }
}

TEST_F(TextFiles, MakeFileName) {
  EXPECT_STREQ(make_file_name("Memori", "cnf").get(), "Memori.cnf");
  EXPECT_STREQ(make_file_name("Memori", "").get(), "Memori");
}

// The script holds no key: anything that waited for one would throw.
TEST_F(TextFiles, FileExistsAnswersSilently) {
  write_file("Memori.cnf", "Sonido S\n");
  make_files_that_are_not_regular();
  struct Case {
    const char* name;
    bool exists;
  } cases[] = {{"Memori.cnf", true}, {"nada.cnf", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(file_exists(c.name), c.exists);
  }
  // A FIFO without a writer would block an ordinary open for reading.
  for (const char* name : NOT_REGULAR) EXPECT_FALSE(file_exists(name)) << name;
  EXPECT_TRUE(critical_error_handler_installed);
  EXPECT_TRUE(is_blank_box(22, 0, 23, 79));
}

TEST_F(TextFiles, ComplaintShowsTheNameAsTheScreenCanAndWaitsForSpace) {
  make_files_that_are_not_regular();
  // Characters outside code page 437, control codes and invalid bytes each show as one '?': the
  // two Japanese characters give two marks although they take six bytes.
  struct Case {
    const char* name;
    const char* shown;  // UTF-8
  } cases[] = {
      {"Memori.cnf", "El fichero \"Memori.cnf\" no se puede leer"},
      {"año.cnf", "El fichero \"año.cnf\" no se puede leer"},
      {"a\x1b[2J\x7f.cnf", "El fichero \"a?[2J?.cnf\" no se puede leer"},
      {"\xff\xfe.cnf", "El fichero \"??.cnf\" no se puede leer"},
      {"日本.cnf", "El fichero \"??.cnf\" no se puede leer"},
      {"carpeta", "El fichero \"carpeta\" no se puede leer"},
      {"tuberia", "El fichero \"tuberia\" no se puede leer"},
      {"enchufe", "El fichero \"enchufe\" no se puede leer"},
      {"/dev/zero", "El fichero \"/dev/zero\" no se puede leer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string row22, row23;
    int red_rows = 0;
    // The rows are blank again when the call returns, so they are read while it waits for a key.
    scripted_on_starved([&] {
      row22 = row_trimmed(22);
      row23 = row_trimmed(23);
      red_rows = (bg_at(22, 0) == 4) + (bg_at(23, 79) == 4);
      script_keys({KEY_ENTER, ' '});
      return true;
    });
    EXPECT_FALSE(text_file_open_or_complain(c.name, false));
    EXPECT_EQ(row22, cp437(c.shown));
    EXPECT_EQ(row23, "Pulsa ESPACIO para continuar:");
    EXPECT_EQ(red_rows, 2);
    EXPECT_EQ(script_keys_left(), 0u);
    EXPECT_TRUE(is_blank_box(22, 0, 23, 79));
  }
}

// Before the open and at least every 64 pieces (32 kB), the device shows the
// screen and answers the signals noted, so that a huge file can always be
// interrupted; a file that ends is closed and nothing else changes.
TEST_F(TextFiles, ALongReadKeepsThePlatformServed) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += "Sonido S\n\n";
  // The loop gives 200 pieces, a line and an empty one each time. This adds 20 full pieces and one
  // empty piece for the line feed, 221 in all.
  bytes += std::string(20 * 511, '\x01') + "\n";
  write_file("grande.txt", bytes);
  const int descriptors = open_descriptors();
  int services = 0, descriptors_at_first = -1;
  scripted_on_service([&] {
    // Descriptors are counted at the first service only, to show that it came before the file was
    // opened.
    if (services++ == 0) descriptors_at_first = open_descriptors();
  });
  OwnedTextFile file = text_file_open("grande.txt", "r");
  ASSERT_TRUE(file);
  EXPECT_EQ(services, 1);
  EXPECT_EQ(descriptors_at_first, descriptors) << "served only after the open";
  int pieces = 0, unserved = 0, most_unserved = 0;
  // seen holds the number of services before each read; if it has not changed afterwards, that
  // read was unserved and the run grows by one.
  for (int seen = services; text_file_read_line(file.get()); seen = services) {
    ++pieces;
    unserved = services == seen ? unserved + 1 : 0;
    most_unserved = std::max(most_unserved, unserved);
  }
  EXPECT_EQ(pieces, 221);
  EXPECT_LT(most_unserved, 64);
  // One service for the open and 221 / 64 = 3 for the reads, so at least 4.
  EXPECT_GE(services, 1 + pieces / 64);
}

TEST_F(TextFiles, OpensWithTheNameAsTheSystemGaveIt) {
  const char* name = "año.cnf";  // UTF-8 bytes, as the system hands them over
  write_file(name, "Sonido S\n");
  OwnedTextFile file = text_file_open_or_complain(name, false);
  ASSERT_TRUE(file);
  EXPECT_STREQ(file->name.get(), name);
  EXPECT_STREQ(text_file_read_line(file.get()).get(), "Sonido S");
}

TEST_F(TextFiles, OutOfMemory) {
  write_file("prueba.cnf", "Sonido S\nDificultad Alta\n");
  mem_fail_at(1);
  EXPECT_FALSE(text_file_open("prueba.cnf", "r"));
  mem_fail_at(1);
  EXPECT_FALSE(line_reader_open("prueba.cnf"));  // no complaint: no key is needed

  // A lost name does not stop the open: the file can be read, and only file->name is null.
  mem_fail_at(2);  // the copy of the name
  OwnedTextFile file = text_file_open("prueba.cnf", "r");
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->name);
  EXPECT_STREQ(text_file_read_line(file.get()).get(), "Sonido S");

  OwnedLineReader reader = line_reader_open("prueba.cnf");
  ASSERT_TRUE(reader);
  mem_fail_at(1);  // the copy of the line: taken as the end of the file
  EXPECT_FALSE(line_reader_next(reader.get()));
  EXPECT_EQ(reader->line_count, 0);
}

TEST_F(TextFiles, EveryStreamIsClosedAndEveryBlockFreed) {
  write_file("prueba.cnf", SIX_LINES);
  const int descriptors = open_descriptors();
  const long blocks = mem_live_blocks();
  {
    // These three are never closed by hand; leaving the block must close their streams, even the
    // one read halfway.
    OwnedTextFile dropped = text_file_open("prueba.cnf", "r");
    OwnedLineReader dropped_reader = line_reader_open("prueba.cnf");
    OwnedLineReader read_halfway = line_reader_open("prueba.cnf");
    ASSERT_TRUE(dropped && dropped_reader && read_halfway);
    EXPECT_TRUE(line_reader_next(read_halfway.get()));
    EXPECT_EQ(open_descriptors(), descriptors + 3);
  }
  EXPECT_TRUE(text_file_close(text_file_open("prueba.cnf", "r")));
  EXPECT_TRUE(line_reader_close(line_reader_open("prueba.cnf")));
  EXPECT_EQ(open_descriptors(), descriptors);
  EXPECT_EQ(mem_live_blocks(), blocks);
}
