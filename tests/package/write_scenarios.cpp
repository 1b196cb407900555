// Writes a folder of small scenarios for the test of the installed package: HAFEN with a 24-bit
// bitmap landscape and BERG with a JPEG landscape, each with mask strips 1 and 3.
// Usage: package_scenarios FOLDER

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "scenario/scenario_files.h"
#include "support/jpeg_fixture.h"

namespace {

namespace fs = std::filesystem;

TColor Land(int x, int y) { return RGB(uint8_t(7 * x), uint8_t(11 * y), 0x40); }

void Put(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

std::vector<uint8_t> JpegLandscape(int w, int h) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) rgb.insert(rgb.end(), {RedOf(Land(x, y)), GreenOf(Land(x, y)), BlueOf(Land(x, y))});
  return jpeg_fixture::EncodeRgb(w, h, rgb);
}

// Strips 1 and 3 of a scenario in mask form, their band starting at row 2; seed varies the mask.
void PutMaskStrips(const fs::path& folder, const std::string& name, int seed) {
  const fixture::Strip strip{14, 6, clBlack, {0, 0, 0, 2},
                             [seed](int x, int y) { return (x + y + seed) % 3 ? clWhite : clBlack; }};
  Put(folder / (name + ".qx1"), fixture::MaskStrip1(strip));
  Put(folder / (name + ".qx3"), fixture::MaskStrip1(strip));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  try {
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    Put(folder / "HAFEN.bmp", fixture::Bmp24(30, 20, Land));
    PutMaskStrips(folder, "HAFEN", 0);
    Put(folder / "BERG.jpg", JpegLandscape(30, 20));
    PutMaskStrips(folder, "BERG", 1);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
