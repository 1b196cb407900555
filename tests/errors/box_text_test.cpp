#include <gtest/gtest.h>

#include "errors/errors.h"
#include "support/error_of.h"

TEST(ErrorBoxText, full_stop_follows_characters_above_the_full_stop) {
  struct Case {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Bitmap ist ungültig", "Bitmap ist ungültig."},
      {"JPEG-Fehler #42", "JPEG-Fehler #42."},                                          // digit
      {"Unbekannte Bilddateierweiterung (.)", "Unbekannte Bilddateierweiterung (.)"},  // ")"
      {"Systemressourcen erschöpft.", "Systemressourcen erschöpft."},
      {"Wirklich?", "Wirklich?."},
      {"Achtung!", "Achtung!"},
      {"Ende ", "Ende "},
      {"Größe: ö", "Größe: ö."},  // a multi-byte last character counts as above "."
      {"a/", "a/."},              // "/" is 0x2F, just above "."
      {"a-", "a-"},               // "-" is 0x2D, below "."
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(errors::BoxText(c.message), c.shown) << c.message;
}

TEST(ErrorMessages, carry_path_reason_and_code_in_german) {
  using test_support::ErrorOf;
  EXPECT_EQ(ErrorOf<EFOpenError>([] { errors::ThrowFileOpen("/SZEN/HAFEN.QX1", ENOENT); }),
            "Datei /SZEN/HAFEN.QX1 kann nicht geöffnet werden. Das System kann die angegebene Datei nicht finden");
  EXPECT_EQ(ErrorOf<EFCreateError>([] { errors::ThrowFileCreate("/SZEN/HAFEN##A.bmp", EACCES); }),
            "Datei \"/SZEN/HAFEN##A.bmp\" kann nicht erstellt werden. Zugriff verweigert");
  EXPECT_THROW(errors::ThrowJpeg(53), EJPEG);
  EXPECT_EQ(ErrorOf([] { errors::ThrowCannotAssign("TIcon", "TBitmap"); }), "TIcon kann nicht zu TBitmap zugewiesen werden");
}
