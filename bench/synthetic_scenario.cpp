#include "synthetic_scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "files/files.h"
#include "graphics/jpeg/jpeg_image.h"
#include "scenario/engine.h"
#include "scenario/run_log.h"

namespace bench {
namespace {

// splitmix64: small, fast and good enough for pictures.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Int(int lo, int hi) { return lo + int(Next() % uint64_t(hi - lo + 1)); }

 private:
  uint64_t state_;
};

// One value per column, smooth at large scale and rough at small: octaves of random knots
// joined by smoothstep, each octave half as wide and half as strong. Roughly in [-1, 1].
std::vector<float> Profile(int width, Random& random, double wavelength, int octaves) {
  std::vector<float> out(static_cast<size_t>(width), 0.0f);
  double amplitude = 0.55;
  for (int o = 0; o < octaves; ++o, wavelength /= 2, amplitude /= 2) {
    const int knots = int(width / wavelength) + 2;
    std::vector<double> value(static_cast<size_t>(knots));
    for (double& v : value) v = random.Range(-1.0, 1.0);
    for (int x = 0; x < width; ++x) {
      const double t = x / wavelength;
      const int k = int(t);
      const double f = t - k;
      const double s = f * f * (3 - 2 * f);
      out[size_t(x)] += float(amplitude * (value[size_t(k)] * (1 - s) + value[size_t(k) + 1] * s));
    }
  }
  return out;
}

struct Rgb {
  double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

uint8_t Clamp(double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); }

void Put(uint8_t* p, Rgb c) {
  p[0] = Clamp(c.b);
  p[1] = Clamp(c.g);
  p[2] = Clamp(c.r);
}

// Blends colour c over pixel p with weight a.
void Blend(uint8_t* p, Rgb c, double a) {
  p[0] = Clamp(p[0] + (c.b - p[0]) * a);
  p[1] = Clamp(p[1] + (c.g - p[1]) * a);
  p[2] = Clamp(p[2] + (c.r - p[2]) * a);
}

void FillRect(TBitmap& b, int x0, int y0, int x1, int y1, Rgb c) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, b.Width()), y1 = std::min(y1, b.Height());
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Put(b.ScanLine(y) + size_t(x) * 3, c);
}

// A disc with a soft rim, lighter towards its upper left.
void Disc(TBitmap& b, double cx, double cy, double radius, Rgb c, double light) {
  const int x0 = std::max(0, int(cx - radius - 1)), x1 = std::min(b.Width(), int(cx + radius + 2));
  const int y0 = std::max(0, int(cy - radius - 1)), y1 = std::min(b.Height(), int(cy + radius + 2));
  for (int y = y0; y < y1; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int x = x0; x < x1; ++x) {
      const double dx = x - cx, dy = y - cy;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > radius) continue;
      const double shade = 1.0 + light * (-dx - dy) / (2 * radius);
      const Rgb s{c.r * shade, c.g * shade, c.b * shade};
      Blend(row + size_t(x) * 3, s, std::min(1.0, radius - d));
    }
  }
}

void Cloud(TBitmap& b, double cx, double cy, double rx, double ry) {
  const int x0 = std::max(0, int(cx - rx)), x1 = std::min(b.Width(), int(cx + rx));
  const int y0 = std::max(0, int(cy - ry)), y1 = std::min(b.Height(), int(cy + ry));
  for (int y = y0; y < y1; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int x = x0; x < x1; ++x) {
      const double dx = (x - cx) / rx, dy = (y - cy) / ry;
      const double d = dx * dx + dy * dy;
      if (d < 1) Blend(row + size_t(x) * 3, {246, 247, 250}, 0.8 * (1 - d));
    }
  }
}

void House(TBitmap& b, Random& random, int x, int ground) {
  const int w = random.Int(60, 170), h = random.Int(45, 110);
  static const Rgb walls[] = {{236, 228, 210}, {214, 186, 140}, {240, 240, 236}, {196, 160, 120}};
  static const Rgb roofs[] = {{150, 58, 40}, {110, 50, 38}, {84, 84, 92}};
  const Rgb wall = walls[random.Int(0, 3)];
  const Rgb roof = roofs[random.Int(0, 2)];
  FillRect(b, x, ground - h, x + w, ground, wall);
  FillRect(b, x + w - 6, ground - h, x + w, ground, Mix(wall, {0, 0, 0}, 0.25));  // shaded side
  const int roofHeight = w / 3;
  for (int r = 0; r < roofHeight; ++r) {
    const int inset = (roofHeight - r) * w / (2 * roofHeight);
    FillRect(b, x + inset - 4, ground - h - roofHeight + r, x + w - inset + 4, ground - h - roofHeight + r + 1, roof);
  }
  for (int wx = x + 10; wx + 14 < x + w - 8; wx += 28)
    for (int wy = ground - h + 12; wy + 18 < ground - 8; wy += 34) FillRect(b, wx, wy, wx + 14, wy + 18, {52, 62, 78});
}

}  // namespace

TBitmap MakeLandscape(int width, int height, uint64_t seed) {
  Random random(seed);
  TBitmap b;
  b.Reset(width, height, pf24bit, 24);
  const double H = height;

  // Boundaries between the zones, as row numbers per column.
  const std::vector<float> mountainNoise = Profile(width, random, 1400, 7);
  const std::vector<float> hillNoise = Profile(width, random, 2200, 6);
  const std::vector<float> shoreNoise = Profile(width, random, 900, 5);
  const std::vector<float> snowNoise = Profile(width, random, 300, 4);
  const std::vector<float> fieldNoise = Profile(width, random, 700, 3);
  const size_t columns = static_cast<size_t>(width);
  std::vector<int> mountain(columns), hill(columns), shore(columns);
  for (int x = 0; x < width; ++x) {
    mountain[size_t(x)] = int(H * (0.29 + 0.11 * mountainNoise[size_t(x)]));
    hill[size_t(x)] = int(H * (0.48 + 0.05 * hillNoise[size_t(x)]));
    shore[size_t(x)] = int(H * (0.71 + 0.015 * shoreNoise[size_t(x)]));
  }
  const int lakeTop = int(H * 0.62);
  uint8_t ripple[256];
  for (int i = 0; i < 256; ++i) ripple[i] = uint8_t(128 + 24 * std::sin(i * 2 * M_PI / 256 * 3));

  const Rgb skyTop{38, 86, 168}, skyLow{190, 212, 236};
  const Rgb rock{104, 110, 128}, rockDeep{62, 70, 84}, snow{238, 240, 245};
  const Rgb grass{86, 142, 58}, grassDeep{44, 96, 40};
  const Rgb water{38, 92, 142}, waterDeep{22, 58, 100};
  const Rgb fields[] = {{178, 160, 74}, {104, 150, 62}, {148, 118, 76}, {196, 182, 98}, {72, 118, 52}};

  uint32_t grain = uint32_t(seed) | 1;
  for (int y = 0; y < height; ++y) {
    uint8_t* p = b.ScanLine(y);
    for (int x = 0; x < width; ++x, p += 3) {
      const size_t i = size_t(x);
      Rgb c;
      if (y < mountain[i]) {
        c = Mix(skyTop, skyLow, std::min(1.0, y / (H * 0.4)));
      } else if (y < hill[i]) {
        const double depth = double(y - mountain[i]) / (hill[i] - mountain[i] + 1);
        c = Mix(rock, rockDeep, depth);
        const double streak = ((x * 7 + y / 3) % 23) / 23.0;  // rocky texture
        c = Mix(c, rockDeep, 0.25 * streak);
        if (y - mountain[i] < 40 + 50 * snowNoise[i] && mountain[i] < H * 0.30) c = snow;
      } else if (y < lakeTop) {
        c = Mix(grass, grassDeep, double(y - hill[i]) / (lakeTop - hill[i] + 1));
        c = Mix(c, grassDeep, 0.3 * (((x / 5 + y / 2) % 9) / 9.0));
      } else if (y < shore[i]) {
        c = Mix(water, waterDeep, double(y - lakeTop) / (shore[i] - lakeTop + 1));
        const double r = (ripple[uint8_t(y * 5 + int(fieldNoise[i] * 60))] - 128) / 255.0;
        c = Mix(c, {200, 220, 240}, std::max(0.0, r));
      } else {
        const int slant = (x + (y - int(H * 0.7)) * 2 + int(fieldNoise[i] * 300)) / 640;
        c = fields[size_t(slant * 7 + (y / 260)) % 5];
        if ((y / 6 + x / 40) % 3 == 0) c = Mix(c, {40, 40, 20}, 0.18);  // furrows
      }
      // Film grain.
      grain ^= grain << 13, grain ^= grain >> 17, grain ^= grain << 5;
      const double g = double(int(grain & 15) - 8);
      Put(p, {c.r + g, c.g + g, c.b + g});
    }
  }

  for (int i = 0; i < 30; ++i)
    Cloud(b, random.Range(0, width), random.Range(H * 0.03, H * 0.22), random.Range(150, 600), random.Range(40, 120));
  for (int i = 0; i < 120; ++i) {
    const int x = random.Int(0, width - 200);
    const int ground = random.Int(int(H * 0.52), int(H * 0.60));
    House(b, random, x, ground);
  }
  for (int i = 0; i < 90; ++i) House(b, random, random.Int(0, width - 200), random.Int(int(H * 0.76), int(H * 0.98)));
  for (int i = 0; i < 900; ++i) {
    const double cy = random.Range(H * 0.47, H * 0.99);
    if (cy > H * 0.6 && cy < H * 0.73) continue;  // no trees in the lake
    const double radius = random.Range(14, 48) * (0.6 + cy / H);
    Disc(b, random.Range(0, width), cy, radius, {36 + random.Range(0, 30), 84 + random.Range(0, 40), 34}, 0.5);
  }
  return b;
}

TBitmap MakeMaskStrip(int width, int height, int offset, uint64_t seed) {
  Random random(seed);
  TBitmap b;
  b.Reset(width, height, pf24bit, 24);
  // White first: transparent content, white bottom rows and marker column.
  for (int y = 0; y < height; ++y) std::fill_n(b.ScanLine(y), size_t(width) * 3, uint8_t(0xFF));

  const int contentWidth = width - 5, contentHeight = height - 2;
  const std::vector<float> ridge = Profile(contentWidth, random, 900, 6);
  for (int y = 0; y < contentHeight; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < contentWidth; ++x)
      if (y > contentHeight * (0.45 + 0.35 * ridge[size_t(x)])) std::fill_n(row + size_t(x) * 3, 3, uint8_t(0));
  }
  for (int i = 0; i < 60; ++i) {  // bushes above the ridge
    const double cx = random.Range(0, contentWidth), cy = random.Range(0, contentHeight);
    const double radius = random.Range(8, 40);
    for (int y = std::max(0, int(cy - radius)); y < std::min(contentHeight, int(cy + radius) + 1); ++y)
      for (int x = std::max(0, int(cx - radius)); x < std::min(contentWidth, int(cx + radius) + 1); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
          std::fill_n(b.ScanLine(y) + size_t(x) * 3, 3, uint8_t(0));
  }

  std::fill_n(b.ScanLine(0) + size_t(width - 5) * 3, 3, uint8_t(0));  // form marker: mask form
  // Offset code: each decimal digit is the number of white pixels at the top of its column.
  const int digits[4] = {offset / 1000 % 10, offset / 100 % 10, offset / 10 % 10, offset % 10};
  for (int d = 0; d < 4; ++d)
    for (int y = digits[d]; y < height; ++y) std::fill_n(b.ScanLine(y) + size_t(width - 4 + d) * 3, 3, uint8_t(0));
  return b;
}

ScenarioFiles MakeScenarioFiles(const std::string& parent) {
  namespace fs = std::filesystem;
  std::string pattern = parent + "/vk-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a folder in " + parent);
  ScenarioFiles f;
  f.folder = pattern;
  const fs::path folder(f.folder);

  {
    const TBitmap landscape = MakeLandscape(kLandscapeWidth, kLandscapeHeight, 20240611);
    files::WriteFile((folder / "hafen.jpg").string(), TJPEGImage::Encode(landscape));
  }
  fs::copy_file(folder / "hafen.jpg", folder / "keyed.jpg");
  for (int n = 1; n <= kStripCount; ++n) {
    const int offset = 100 + 430 * (n - 1);
    TBitmap strip = MakeMaskStrip(kLandscapeWidth, kStripHeight, offset, 77 + uint64_t(n));
    if (n == 1) {
      TBitmap oneBit = strip;
      oneBit.SetPixelFormat(pf1bit);
      oneBit.SaveToFile((folder / "strip1.bmp").string());
    }
    strip.SetPixelFormat(pf4bit);
    strip.SaveToFile((folder / ("hafen.qx" + std::to_string(n))).string());
  }

  // The keyed strips are what a save of the mask scenario writes.
  f.maskLandscape = (folder / "hafen.jpg").string();
  f.keyedLandscape = (folder / "keyed.jpg").string();
  {
    scenario::RunLog progress;
    scenario::Scenario s;
    scenario::Load(s, progress, scenario::MakePlan(f.maskLandscape));
    scenario::Save(s, progress);
  }
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("HAFEN##A.qx", 0) == 0) fs::rename(entry.path(), folder / ("keyed" + name.substr(8)));
    if (name == "HAFEN##A.bmp") fs::remove(entry.path());
  }
  f.strip1Bit = (folder / "strip1.bmp").string();
  f.strip4Bit = (folder / "hafen.qx1").string();
  f.strip24Bit = (folder / "keyed.qx1").string();
  return f;
}

}  // namespace bench
