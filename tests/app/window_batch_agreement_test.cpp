// The batch converter writes exactly what the window writes on load followed by save.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "app/main_window.h"
#include "controls/icon_button.h"
#include "mouse.h"
#include "scenario/run_fixture.h"
#include "scenario/scenario_files.h"
#include "support/jpeg_fixture.h"

namespace fs = std::filesystem;
using fixture::Folder;

namespace {

TColor Land(int x, int y) { return RGB(uint8_t(7 * x + y), uint8_t(3 * y), uint8_t(x ^ y)); }

std::vector<uint8_t> Jpeg(int w, int h) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rgb.insert(rgb.end(), {RedOf(Land(x, y)), GreenOf(Land(x, y)), BlueOf(Land(x, y))});
  return jpeg_fixture::EncodeRgb(w, h, rgb);
}

struct Scenario {
  const char* what;
  std::string landscape;
  std::function<void(const Folder&)> put;
};

// Every file of both folders, name and bytes alike.
void ExpectSameFiles(const Folder& a, const Folder& b, const char* what) {
  ASSERT_EQ(a.Names(), b.Names()) << what;
  for (const std::string& name : a.Names()) EXPECT_TRUE(a.Get(name) == b.Get(name)) << what << ": " << name;
}

}  // namespace

TEST(WindowAndBatch, write_the_same_files_byte_for_byte) {
  const fixture::Strip mask{40, 12, clBlack, {0, 0, 1, 2}, [](int x, int y) { return (x + y) % 5 ? clBlack : clWhite; }};
  const fixture::Strip keyed{40, 12, clFuchsia, {0, 0, 0, 3}, [](int x, int y) {
                               return (x * y) % 7 ? Land(x, y + 3) : clFuchsia;
                             }};
  const Scenario scenarios[] = {
      {"jpeg landscape, keyed strips", "hafen.jpg",
       [&](const Folder& d) {
         d.Put("hafen.jpg", Jpeg(64, 48));
         d.Put("hafen.qx1", fixture::Strip24(keyed));
         d.Put("HAFEN.QX4", fixture::Strip24(keyed));
       }},
      {"8-bit landscape, 1-bit mask strips", "Berg.bmp",
       [&](const Folder& d) {
         std::vector<TColor> table;
         for (int i = 0; i < 256; ++i) table.push_back(RGB(uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)));
         d.Put("Berg.bmp", fixture::BmpIndexed(8, 50, 40, table, [](int x, int y) { return (x * 5 + y) & 255; }));
         d.Put("berg.qx1", fixture::MaskStrip1(mask));
         d.Put("berg.qx2", fixture::MaskStrip1(mask));
       }},
      {"4-bit landscape, keyed strips stay bitmap", "tal.bmp",
       [&](const Folder& d) {
         std::vector<TColor> table(16);
         for (int i = 0; i < 16; ++i) table[i] = RGB(uint8_t(16 * i), 0x40, uint8_t(255 - 16 * i));
         d.Put("tal.bmp", fixture::BmpIndexed(4, 45, 30, table, [](int x, int y) { return (x + y) & 15; }));
         d.Put("tal.qx1", fixture::Strip24(keyed));
       }},
  };
  for (const Scenario& sc : scenarios) {
    Folder byWindow(std::string("agree-window-") + sc.landscape);
    Folder byBatch(std::string("agree-batch-") + sc.landscape);
    sc.put(byWindow);
    sc.put(byBatch);

    TftMain w;
    std::vector<QString> boxes;
    w.ErrorBox = [&](const QString&, const QString& text) { boxes.push_back(text); };
    const std::string chosen = byWindow / sc.landscape;
    w.OpenDialog = [&] { return std::optional<std::string>(chosen); };
    mouse::Click(w.bLad);
    mouse::Click(w.bSav);
    EXPECT_TRUE(boxes.empty()) << sc.what << ": " << (boxes.empty() ? "" : boxes[0].toStdString());

    const std::string command = std::string("'") + BATCH_PROGRAM + "' '" + (byBatch / sc.landscape) + "' >/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sc.what;

    EXPECT_GT(byWindow.Names().size(), 3u) << sc.what;  // something was written
    ExpectSameFiles(byWindow, byBatch, sc.what);
  }
}
