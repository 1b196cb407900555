// The system's errors in German, and file names a terminal can show.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "errors/errors.h"
#include "errors/shown_name.h"
#include "support/error_of.h"

TEST(SystemText, known_codes_read_in_german_and_others_by_number) {
  struct Case {
    int errnum;
    std::string text;
  };
  const Case cases[] = {
      {ENOENT, "Das System kann die angegebene Datei nicht finden"},
      {EACCES, "Zugriff verweigert"},
      {EPERM, "Zugriff verweigert"},
      {EEXIST, "Die Datei ist bereits vorhanden"},
      {EMLINK, "Die Datei hat zu viele feste Verknüpfungen"},
      {EXDEV, "Die Datei kann nicht auf einen anderen Datenträger verschoben werden"},
      {ENOSPC, "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden"},
      {EIO, "E/A-Gerätefehler"},
      {errors::kFileInUse, "Die Datei wird von einem anderen Prozess verwendet"},
      {4711, "Systemfehler 4711"},
      {0, "Systemfehler 0"},
      {-3, "Systemfehler -3"},
  };
  for (const Case& c : cases) EXPECT_EQ(errors::SystemText(c.errnum), c.text) << c.errnum;
}

// Every code the C library has a text for has a German one: none comes out in English and
// none falls back to its number.
TEST(SystemText, every_code_the_system_names_has_a_german_text) {
  for (int errnum = 1; errnum < 256; ++errnum) {
    const std::string english = std::strerror(errnum);
    if (english.rfind("Unknown error", 0) == 0) continue;
    const std::string german = errors::SystemText(errnum);
    EXPECT_NE(german, english) << errnum;
    EXPECT_EQ(german.find("Systemfehler"), std::string::npos) << errnum << " " << english;
  }
}

#ifdef _WIN32
// As Windows users write names: backslashes and drives as given, what cannot be shown as "?".
TEST(ShownName, names_show_as_windows_users_write_them) {
  struct Case {
    std::string name, shown;
  };
  const Case cases[] = {
      {"C:\\Szenen\\Höhe mit Leerzeichen\\'x'.bmp", "C:\\Szenen\\Höhe mit Leerzeichen\\'x'.bmp"},
      {"szenen/HAFEN##A.bmp", "szenen/HAFEN##A.bmp"},
      {"a\033b.bmp", "a?b.bmp"},
      {"bad\xff.bmp", "bad?.bmp"},
      {"u\xc3\xa4\n", "u\xc3\xa4?"},
  };
  for (const Case& c : cases) EXPECT_EQ(errors::ShownName(c.name), c.shown) << c.shown;
  EXPECT_EQ(errors::FileCreateText("C:\\s\\HAFEN##A.bmp", EACCES),
            "Datei \"C:\\s\\HAFEN##A.bmp\" kann nicht erstellt werden. Zugriff verweigert");
}
#else
// As `ls --quoting-style=shell-escape` shows the same names in a UTF-8 terminal.
TEST(ShownName, control_characters_and_bytes_that_are_no_text_are_quoted_as_ls_quotes_them) {
  struct Case {
    std::string name, shown;
  };
  const Case cases[] = {
      {"HAFEN##A.bmp", "HAFEN##A.bmp"},
      {"/szenen/Höhe mit Leerzeichen/'x'.bmp", "/szenen/Höhe mit Leerzeichen/'x'.bmp"},
      {"", ""},
      {"a\033b.bmp", "'a'$'\\033''b.bmp'"},
      {"\nx", "''$'\\n''x'"},
      {"y\n", "'y'$'\\n'"},
      {"\x01\x02", "''$'\\001\\002'"},
      {"t\a\b\f\r\v", "'t'$'\\a\\b\\f\\r\\v'"},
      {"\x7f", "''$'\\177'"},
      {"q'z\tw", "'q'\\''z'$'\\t''w'"},
      {"\x01'a", "''$'\\001'\\''a'"},
      {"'\x01", "''\\'''$'\\001'"},
      {"h\\\x01", "'h\\'$'\\001'"},
      {"u\xc3\xa4\x01", "'u\xc3\xa4'$'\\001'"},        // an umlaut stays, the control is escaped
      {"c1\xc2\x9b", "'c1'$'\\302\\233'"},             // a C1 control (CSI)
      {"bad\xff\x01", "'bad'$'\\377\\001'"},           // a byte that is no UTF-8
      {"f\xc0\x80", "'f'$'\\300\\200'"},               // an overlong sequence
      {"a\xe2\x80\xa8", "'a'$'\\342\\200\\250'"},      // the line separator
  };
  for (const Case& c : cases) EXPECT_EQ(errors::ShownName(c.name), c.shown) << c.shown;
}

TEST(ShownName, messages_that_name_a_file_show_it_escaped) {
  EXPECT_EQ(test_support::ErrorOf<EFOpenError>([] { errors::ThrowFileOpen("/s/a\033[2Jb.QX1", ENOENT); }),
            "Datei '/s/a'$'\\033''[2Jb.QX1' kann nicht geöffnet werden. Das System kann die angegebene Datei nicht finden");
  EXPECT_EQ(errors::FileCreateText("x\ny", EACCES), "Datei \"'x'$'\\n''y'\" kann nicht erstellt werden. Zugriff verweigert");
}
#endif
