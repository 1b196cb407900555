#include "layout/application_title.h"

#include <gtest/gtest.h>

namespace {

std::u16string LowerAscii(std::u16string_view text) {
  std::u16string lowered(text);
  for (char16_t& c : lowered)
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
  return lowered;
}

TEST(ApplicationTitle, file_name_cut_at_first_dot_and_lowered_after_first_character) {
  const struct {
    std::u16string_view path, title;
  } cases[] = {
      {u"C:/Programme/SZENKONV.EXE", u"Szenkonv"},
      {u"/a.b/SzenKonv.tar.gz", u"Szenkonv"},  // a dot in a folder name does not count
      {u"szenkonv", u"szenkonv"},
      {u"\U0001D538BC.EXE", u"\U0001D538bc"},  // a first character of two UTF-16 units stays whole
      {u"/x/.hidden", u""},
      {u"", u""},
  };
  for (const auto& c : cases) EXPECT_TRUE(layout::ApplicationTitle(c.path, LowerAscii) == c.title);
}

}  // namespace
