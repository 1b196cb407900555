#include "graphics/picture.h"

#include <memory>

#include "errors/errors.h"
#include "files/files.h"
#include "files/name_text.h"
#include "graphics/jpeg/jpeg_image.h"

namespace {

// A new graphic of class T, made from args, that has read the file.
template <class T, auto... args>
std::unique_ptr<TGraphic> Read(const std::string& path) {
  auto graphic = std::make_unique<T>(args...);
  graphic->LoadFromFile(path);
  return graphic;
}

// The class names the messages give for icons and metafiles.
constexpr char kIcon[] = "TIcon";
constexpr char kMetafile[] = "TMetafile";

struct Format {
  const char* ext;  // lower case, without the dot
  std::unique_ptr<TGraphic> (*read)(const std::string& path);
};

constexpr Format kFormats[] = {
    {"bmp", Read<TBitmap>},
    {"jpg", Read<TJPEGImage>},
    {"jpeg", Read<TJPEGImage>},
    {"ico", Read<TUnconvertibleGraphic, kIcon>},
    {"emf", Read<TUnconvertibleGraphic, kMetafile>},
    {"wmf", Read<TUnconvertibleGraphic, kMetafile>},
};

}  // namespace

void TUnconvertibleGraphic::LoadFromFile(const std::string& path) { empty_ = files::InputFile(path).Size() == 0; }

void TPicture::LoadFromFile(const std::string& path) {
  std::string ext = files::ExtractFileExt(path);
  if (!ext.empty()) ext.erase(0, 1);  // the formats and the message take it without its dot
  const std::string key = files::LowerCase(ext);
  for (const Format& format : kFormats) {
    if (key == format.ext) {
      // A failed read drops the new graphic and leaves the content held so far.
      graphic_ = format.read(path);
      return;
    }
  }
  errors::ThrowUnknownExtension(ext);
}

TBitmap& TPicture::Bitmap() {
  if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get())) return *bitmap;
  auto bitmap = std::make_unique<TBitmap>();
  TBitmap& result = *bitmap;
  graphic_ = std::move(bitmap);
  return result;
}

bool TPicture::HasBitmap() const { return dynamic_cast<const TBitmap*>(graphic_.get()) != nullptr; }
