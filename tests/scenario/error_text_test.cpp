// The one way from an error to its text: the window's box without a file, the batch command's
// line with the file being worked on.

#include "scenario/error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "errors/errors.h"

namespace {

// Names with a control character, as messages show them (errors/shown_name.h).
#ifdef _WIN32
const std::string kLinkShown = "/s/a?b";
const std::string kNewlineShown = "x?.qx2";
#else
const std::string kLinkShown = "'/s/a'$'\\033''b'";
const std::string kNewlineShown = "'x'$'\\n''.qx2'";
#endif

TEST(ErrorText, the_window_and_the_batch_command_read_one_ladder) {
  struct Case {
    std::exception_ptr error;
    std::string box;   // without a file
    std::string line;  // with the file "/s/h.jpg"
  };
  const auto filesystem = std::filesystem::filesystem_error(
      "boom", "/s/a\033b", std::make_error_code(std::errc::too_many_links));
  const Case cases[] = {
      {std::make_exception_ptr(EInvalidGraphic("Bitmap ist ungültig")), "Bitmap ist ungültig",
       "/s/h.jpg: Bitmap ist ungültig"},
      {std::make_exception_ptr(std::bad_alloc()), "Systemressourcen erschöpft.", "/s/h.jpg: Systemressourcen erschöpft."},
      {std::make_exception_ptr(EJPEG("JPEG-Fehler #53", 53)), "JPEG-Fehler #53",
       "/s/h.jpg: Keine JPEG-Datei, die Anfangsmarke fehlt (JPEG-Fehler #53)"},
      {std::make_exception_ptr(EWriteError("Stream-Schreibfehler", ENOSPC)), "Stream-Schreibfehler",
       "/s/h.jpg: Datei \"/s/h.jpg\" kann nicht erstellt werden. Auf dem Datenträger ist nicht genügend "
       "Speicherplatz vorhanden"},
      {std::make_exception_ptr(EWriteError("Stream-Schreibfehler")), "Stream-Schreibfehler",
       "/s/h.jpg: Stream-Schreibfehler"},
      // System errors never come out in the library's English.
      {std::make_exception_ptr(std::system_error(EEXIST, std::generic_category(), "link")),
       "Die Datei ist bereits vorhanden", "/s/h.jpg: Die Datei ist bereits vorhanden"},
      {std::make_exception_ptr(filesystem), kLinkShown + ": Die Datei hat zu viele feste Verknüpfungen",
       "/s/h.jpg: " + kLinkShown + ": Die Datei hat zu viele feste Verknüpfungen"},
      {std::make_exception_ptr(std::runtime_error("Zu viele")), "Zu viele", "/s/h.jpg: Zu viele"},
      {std::make_exception_ptr(42), "Unbekannter Fehler", "/s/h.jpg: Unbekannter Fehler"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scenario::ErrorText(c.error), c.box);
    EXPECT_EQ(scenario::ErrorText(c.error, "/s/h.jpg"), c.line);
  }
  EXPECT_EQ(scenario::ErrorText(nullptr), "");
}

TEST(ErrorText, the_file_is_named_escaped) {
  EXPECT_EQ(scenario::ErrorText(std::make_exception_ptr(EInvalidGraphic("Bitmap ist ungültig")), "x\n.qx2"),
            kNewlineShown + ": Bitmap ist ungültig");
}

}  // namespace
