// Arbitrary bytes as strip 1 of a scenario over a small landscape: loaded, converted and
// saved as the buttons do it, in both directions. Every step either fails with one of the
// program's messages or writes a strip file that reads back with the strip's size, in the
// form and depth the direction gives.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "errors/errors.h"
#include "files/files.h"
#include "files/save_journal.h"
#include "fuzz_support.h"
#include "graphics/bitmap_file/bmp_io.h"
#include "graphics/jpeg/jpeg_image.h"
#include "graphics/model/palette.h"
#include "scenario/engine.h"
#include "scenario/names.h"
#include "support/pixel_fixture.h"

namespace {

// Strips above this many stored bytes are refused as too large to hold; with the
// conversion's two copies and a change of depth a run then stays within some 20 MB.
constexpr uint64_t kMaxBitmapBytes = uint64_t(4) << 20;

// The small landscapes, one of each kind and layout the conversion treats differently.
struct Landscape {
  const char* base;  // file name without extension; strip 1 is base + ".qx1"
  const char* ext;
};
constexpr Landscape kLandscapes[] = {
    {"l24", ".bmp"},  // 24 bits: the usual keyed depth
    {"l4", ".bmp"},   // 4 bits: landscape kind 0, keyed strips at 4 bits
    {"l8", ".bmp"},   // 8 bits: keyed strips with the halftone palette
    {"l16", ".bmp"},  // 16 bits with 5-6-5 masks
    {"lj", ".jpg"},   // JPEG: landscape kind 2, written as JPEG when strips go to masks
    {"lc", ".bmp"},   // 32 bits with bit-field masks: a depth the keyed strips cannot take
    {"lr", ".bmp"},   // run-length: the display's own layout
};
constexpr int kLandscapeWidth = 48, kLandscapeHeight = 40;

// Landscape pixels with every key candidate among them, so all key choices occur.
TColor LandscapeColour(int x, int y) {
  static const TColor special[] = {clAqua, clFuchsia, clGreen, 0x4000FF, clWhite, clBlack};
  if ((x + y) % 7 == 0) return special[(x / 7 + y) % 6];
  return RGB(uint8_t(x * 5), uint8_t(y * 6), uint8_t((x * y) & 0xFF));
}

TBitmap Landscape24() { return pixfix::Make24(kLandscapeWidth, kLandscapeHeight, LandscapeColour); }

// A run-length (RLE8) file: each row one run per colour index, eight indices in turn.
std::vector<uint8_t> RunLengthLandscape() {
  std::vector<uint8_t> data;
  for (int y = 0; y < kLandscapeHeight; ++y) {
    for (int x = 0; x < kLandscapeWidth; x += 8) data.insert(data.end(), {8, uint8_t((x / 8 + y) % 16)});
    data.insert(data.end(), {0, 0});  // end of line
  }
  data.insert(data.end(), {0, 1});  // end of bitmap
  std::vector<uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  auto u16 = [&](uint32_t v) { file.insert(file.end(), {uint8_t(v), uint8_t(v >> 8)}); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  u32(40);                   // biSize
  u32(kLandscapeWidth);      // biWidth
  u32(kLandscapeHeight);     // biHeight: bottom-up
  u16(1);                    // biPlanes
  u16(8);                    // biBitCount
  u32(1);                    // biCompression: RLE8
  u32(uint32_t(data.size()));  // biSizeImage
  u32(0), u32(0);            // resolution
  u32(16), u32(0);           // biClrUsed 16, biClrImportant
  for (const TRGBQuad& q : StandardPalette16()) file.insert(file.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
  const uint32_t offBits = uint32_t(file.size());
  file.insert(file.end(), data.begin(), data.end());
  const uint32_t fileSize = uint32_t(file.size());
  for (int i = 0; i < 4; ++i) file[2 + i] = uint8_t(fileSize >> (8 * i)), file[10 + i] = uint8_t(offBits >> (8 * i));
  return file;
}

void WriteLandscapes() {
  const TBitmap base = Landscape24();
  auto save = [](const TBitmap& b, const char* name) { b.SaveToFile(fuzzing::InScratch(name)); };
  save(base, "l24.bmp");
  for (auto [format, name] : {std::pair{pf4bit, "l4.bmp"}, std::pair{pf8bit, "l8.bmp"}, std::pair{pf16bit, "l16.bmp"}}) {
    TBitmap b = base;
    b.SetPixelFormat(format);
    save(b, name);
  }
  TBitmap custom;  // 32 bits, blue and red masks swapped: loads as pfCustom
  custom.Reset(kLandscapeWidth, kLandscapeHeight, pfCustom, 32);
  custom.SetMasks({0x000000FF, 0x0000FF00, 0x00FF0000});
  for (int y = 0; y < kLandscapeHeight; ++y) custom.WriteRow24(y, 0, kLandscapeWidth, base.ScanLine(y));
  save(custom, "lc.bmp");
  const std::vector<uint8_t> jpeg = TJPEGImage::Encode(base);
  fuzzing::PutFile(fuzzing::InScratch("lj.jpg"), jpeg.data(), jpeg.size());
  const std::vector<uint8_t> rle = RunLengthLandscape();
  fuzzing::PutFile(fuzzing::InScratch("lr.bmp"), rle.data(), rle.size());
}

using pixfix::ColourAt;

// The strip file that the save wrote, read back; nothing when the writer's 12-byte header
// form cannot hold the depth (an OS/2 strip brought to 16 or 32 bits).
std::optional<TBitmap> ReadOutput(const scenario::Scenario& s, const TBitmap& converted) {
  const std::vector<std::string> outputs = scenario::PlannedOutputs(s);  // the landscape, strip 1
  FUZZ_CHECK(outputs.size() >= 2, "a save without strip 1");
  const std::vector<uint8_t> bytes = fuzzing::GetFile(outputs[1]);
  TBitmap written;
  try {
    ReadBitmapBytes(written, bytes);
  } catch (const Exception& e) {
    const bool coreDeep = converted.FileInfo().CoreHeader && converted.BitCount() >= 16 && converted.BitCount() != 24;
    if (coreDeep) return std::nullopt;
    std::fprintf(stderr, "%s\n", e.what());
    FUZZ_CHECK(false, "a written strip does not read back");
  }
  return written;
}

void CheckSaved(scenario::Scenario& s, int width, int height) {
  const TBitmap& converted = s.Strip.Bitmap();
  FUZZ_CHECK(converted.Width() == width && converted.Height() == height, "the conversion resized the strip");
  const std::optional<TBitmap> written = ReadOutput(s, converted);
  if (!written) return;
  FUZZ_CHECK(written->Width() == width && written->Height() == height, "the written strip has another size");
  if (written->Empty()) return;
  const TPixelFormat landscape = s.Landscape.Bitmap().PixelFormat();
  if (s.StripForm != scenario::StripForm::Mask) {
    // Keyed to mask: a 16-colour mask, black and white only in the content area.
    FUZZ_CHECK(written->PixelFormat() == pf4bit && written->Palette() == StandardPalette16(),
               "a mask strip is not written with the 16-colour palette");
    for (int y = 0; y < height - 2; ++y)
      for (int x = 0; x < width - 5; ++x) {
        const TColor c = ColourAt(*written, x, y);
        FUZZ_CHECK(c == clBlack || c == clWhite, "a mask pixel is neither black nor white");
      }
    if (width >= 5) FUZZ_CHECK(ColourAt(*written, width - 5, 0) == clBlack, "a mask strip has no black marker");
  } else if (landscape == pf24bit) {
    // Mask to keyed over a true-colour landscape: the marker holds one of the four keys.
    const TColor marker = width >= 5 ? ColourAt(*written, width - 5, 0) : clAqua;
    FUZZ_CHECK(marker == clAqua || marker == clFuchsia || marker == clGreen || marker == 0x4000FF,
               "a keyed strip's marker is no key colour");
    FUZZ_CHECK(written->PixelFormat() == pf24bit, "a keyed strip over a 24-bit landscape is not 24 bits");
  }
}

// Saves in the strip form given; a refusal with a message is an outcome, not a finding.
void SaveChecked(scenario::Scenario& s, scenario::RunLog& progress, scenario::StripForm form, int width, int height) {
  s.StripForm = form;
  try {
    scenario::Save(s, progress);
  } catch (const Exception&) {
    return;
  }
  CheckSaved(s, width, height);
}

// A save of the scenario's outputs interrupted after its first `renamed` renames, left on
// disk as a killed process leaves it: each old output kept under its backup name, the new
// files (the input's bytes) under their temporary names or already renamed, the journal.
// With `cut` above 0, the process was killed while writing the journal: it ends after `cut`
// bytes, and nothing else of the save exists yet.
void PlantInterruptedSave(const std::vector<std::string>& outputs, size_t renamed, size_t cut, const uint8_t* data,
                          size_t size) {
  namespace fs = std::filesystem;
  const std::string folder = fuzzing::ScratchFolder();
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  FUZZ_CHECK(dirFd >= 0, "the scratch folder cannot be opened");
  std::vector<files::detail::JournalEntry> entries;
  for (const std::string& path : outputs) {
    files::detail::JournalEntry e;
    e.name = fs::path(path).filename().string();
    e.temp = files::TemporaryNameFor(e.name);
    struct stat st;
    if (::fstatat(dirFd, e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      e.backup = files::detail::BackupNameFor(e.name);
      e.oldId = st.st_ino;
      if (cut == 0) FUZZ_CHECK(::linkat(dirFd, e.name.c_str(), dirFd, e.backup.c_str(), 0) == 0, "no backup link");
    }
    if (cut == 0) {
      fuzzing::PutFile(folder + "/" + e.temp, data, size);
      FUZZ_CHECK(::fstatat(dirFd, e.temp.c_str(), &st, 0) == 0, "no new file");
      e.newId = st.st_ino;
    }
    entries.push_back(e);
  }
  int fd = -1;
  FUZZ_CHECK(files::detail::WriteJournal(dirFd, files::detail::JournalSlotName(int(renamed % files::detail::kJournalSlots)), entries, fd) == 0,
             "the journal cannot be written");
  if (cut > 0) {
    struct stat st;
    FUZZ_CHECK(::fstat(fd, &st) == 0 && ::ftruncate(fd, off_t(cut % size_t(st.st_size))) == 0, "no cut");
  }
  ::close(fd);
  for (size_t i = 0; cut == 0 && i < renamed && i < entries.size(); ++i)
    FUZZ_CHECK(::renameat(dirFd, entries[i].temp.c_str(), dirFd, entries[i].name.c_str()) == 0, "no rename");
  ::close(dirFd);
}

// The next load undoes the interrupted save: every output as it was, no hidden file left.
void CheckRecovery(scenario::Scenario& s, scenario::RunLog& progress, const uint8_t* data, size_t size) {
  const std::vector<std::string> outputs = scenario::PlannedOutputs(s);
  std::vector<std::optional<std::vector<uint8_t>>> before;
  for (const std::string& path : outputs)
    before.push_back(std::filesystem::exists(path) ? std::optional(fuzzing::GetFile(path)) : std::nullopt);
  const size_t renamed = size > 7 ? data[7] % (outputs.size() + 1) : 0;
  const size_t cut = size > 8 && data[8] % 4 == 0 ? size_t(data[8]) + 1 : 0;
  PlantInterruptedSave(outputs, renamed, cut, data, size);
  try {
    scenario::Load(s, progress, scenario::MakePlan(s.Plan.chosen, s.Plan.outputFolder, &s.Plan));
  } catch (const Exception& e) {
    // Loading strip 1 may fail on its own (it is the fuzzer's input); the recovery may not.
    FUZZ_CHECK(std::string(e.what()).find("unterbrochene") == std::string::npos, "the recovery failed");
  }
  for (size_t i = 0; i < outputs.size(); ++i) {
    const bool exists = std::filesystem::exists(outputs[i]);
    FUZZ_CHECK(exists == before[i].has_value(), "an output appeared or vanished");
    if (exists) FUZZ_CHECK(fuzzing::GetFile(outputs[i]) == *before[i], "an output is not as before the save");
  }
  for (const auto& entry : std::filesystem::directory_iterator(fuzzing::ScratchFolder()))
    FUZZ_CHECK(entry.path().filename().string().rfind(".vk", 0) != 0, "a hidden file is left");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TBitmap::SetMaxBitmapBytes(kMaxBitmapBytes);
  WriteLandscapes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader ignores bytes 6 to 9 of a bitmap file (reserved), so byte 6 chooses the landscape.
  const Landscape& land = kLandscapes[(size > 6 ? data[6] : 0) % std::size(kLandscapes)];
  fuzzing::PutFile(fuzzing::InScratch(std::string(land.base) + ".qx1"), data, size);
  scenario::RunLog progress;
  scenario::Scenario s;
  try {
    scenario::Load(s, progress, scenario::MakePlan(fuzzing::InScratch(std::string(land.base) + land.ext)));
  } catch (const Exception&) {
    return 0;  // strip 1 refused with a message
  }
  const TBitmap& strip = s.Strip.Bitmap();
  const int width = strip.Width(), height = strip.Height();
  using scenario::StripForm;
  const StripForm form = s.StripForm;
  SaveChecked(s, progress, form, width, height);
  SaveChecked(s, progress, form == StripForm::Mask ? StripForm::Keyed : StripForm::Mask, width, height);
  CheckRecovery(s, progress, data, size);
  return 0;
}
