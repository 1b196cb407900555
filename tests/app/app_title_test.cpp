#include "app/app_title.h"

#include <gtest/gtest.h>

#include <new>

#include "app/error_message.h"
#include "errors/errors.h"

namespace {

TEST(ApplicationTitle, file_name_cut_at_first_dot_and_lowered_after_first_character) {
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"/opt/bin/TOOL.EXE", "Tool"},
      {"/usr/local/bin/szenkonv", "szenkonv"},
      {"/a.b/SzenKonv.tar.gz", "Szenkonv"},  // a dot in a folder name does not count
      {"ÄRGER.BIN", "Ärger"},                 // letters beyond ASCII are lowered too
      {"/x/.hidden", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplicationTitle(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
}

TEST(ErrorMessage, program_errors_give_their_text_and_memory_exhaustion_the_resource_text) {
  EXPECT_EQ(ErrorMessage(std::make_exception_ptr(EInvalidGraphic("Bitmap ist ungültig"))), "Bitmap ist ungültig");
  EXPECT_EQ(ErrorMessage(std::make_exception_ptr(std::bad_alloc())), "Systemressourcen erschöpft.");
  EXPECT_EQ(ErrorMessage(std::make_exception_ptr(std::runtime_error("Zu viele"))), "Zu viele");
  EXPECT_FALSE(ErrorMessage(std::make_exception_ptr(42)).empty());
}

}  // namespace
