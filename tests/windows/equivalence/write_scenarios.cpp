// Writes the fixed scenarios that the Windows program must convert byte for byte as the Linux
// program does (tests/windows/equivalence_test.sh), one folder each below FOLDER:
//   bitmap24, bitmap8, bitmap4, jpeg   small landscapes of each kind with mask strips
//   gross                              a 24-bit landscape of 640 x 400 with all nine strips
//   umlaute                            a landscape whose name the ANSI code pages cannot all say
// With --bench, only the benchmark's scenario (8000 x 4000, a folder vk-bench-* below FOLDER).
// Usage: fixed_scenarios [--bench] FOLDER

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>

#include "scenario/scenario_files.h"
#include "support/jpeg_fixture.h"
#include "synthetic_scenario.h"

namespace {

namespace fs = std::filesystem;

void Put(const fs::path& file, const std::vector<uint8_t>& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

TColor Land(int x, int y) { return RGB(uint8_t(7 * x + y), uint8_t(11 * y), uint8_t(0x40 + 3 * x)); }

// Mask strips 1 .. count of w x h, strip n over the band from row 2 + 5 * (n - 1); the code
// columns hold the offset's decimal digits.
void PutMaskStrips(const fs::path& folder, const std::string& name, int count, int w, int h, int seed) {
  for (int n = 1; n <= count; ++n) {
    const int offset = 2 + 5 * (n - 1);
    const fixture::Strip strip{w, h, clBlack, {offset / 1000, offset / 100 % 10, offset / 10 % 10, offset % 10},
                               [=](int x, int y) { return (x * (n + 1) + y + seed) % 3 ? clWhite : clBlack; }};
    Put(folder / (name + ".qx" + std::to_string(n)), fixture::MaskStrip1(strip));
  }
}

std::vector<uint8_t> Jpeg(int w, int h) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rgb.insert(rgb.end(), {RedOf(Land(x, y)), GreenOf(Land(x, y)), BlueOf(Land(x, y))});
  return jpeg_fixture::EncodeRgb(w, h, rgb);
}

// A colour table of n colours spread over the cube.
std::vector<TColor> Table(int n) {
  std::vector<TColor> table;
  for (int i = 0; i < n; ++i) table.push_back(RGB(uint8_t(i * 37), uint8_t(255 - i * 13), uint8_t(i * 101)));
  return table;
}

}  // namespace

int main(int argc, char** argv) {
  const bool bench = argc == 3 && std::strcmp(argv[1], "--bench") == 0;
  if (argc != 2 && !bench) {
    std::fprintf(stderr, "usage: %s [--bench] FOLDER\n", argv[0]);
    return 2;
  }
  try {
    const fs::path folder = argv[argc - 1];
    if (bench) {
      fs::create_directories(folder);
      bench::MakeScenarioFiles(folder.string());
      return 0;
    }
    Put(folder / "bitmap24" / "HAFEN.bmp", fixture::Bmp24(30, 20, Land));
    PutMaskStrips(folder / "bitmap24", "HAFEN", 3, 14, 12, 0);
    Put(folder / "bitmap8" / "Dorf.bmp",
        fixture::BmpIndexed(8, 31, 21, Table(200), [](int x, int y) { return (x * 7 + y * 3) % 200; }));
    PutMaskStrips(folder / "bitmap8", "Dorf", 2, 15, 12, 1);
    Put(folder / "bitmap4" / "insel.BMP",
        fixture::BmpIndexed(4, 29, 19, Table(12), [](int x, int y) { return (x / 3 + y) % 12; }));
    PutMaskStrips(folder / "bitmap4", "insel", 1, 13, 12, 2);
    Put(folder / "jpeg" / "BERG.jpg", Jpeg(37, 23));
    PutMaskStrips(folder / "jpeg", "BERG", 2, 17, 12, 3);
    Put(folder / "gross" / "STADT.bmp", fixture::Bmp24(640, 400, Land));
    PutMaskStrips(folder / "gross", "STADT", 9, 600, 40, 4);
    Put(folder / "umlaute" / "Brücke über €.bmp", fixture::Bmp24(23, 17, Land));
    PutMaskStrips(folder / "umlaute", "Brücke über €", 1, 11, 12, 5);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
