#pragma once
// A picture holding one graphic of any registered kind, read from a file chosen by extension.
// It sits above the folders of src/graphics, since it chooses between both codecs.

#include <memory>
#include <string>
#include <vector>

#include "graphics/model/bitmap.h"
#include "graphics/model/graphic.h"

// The picture kinds that can be read but never become a bitmap: icons ("TIcon") and
// metafiles ("TMetafile"). They differ only in the class name their messages give.
class TUnconvertibleGraphic final : public TGraphic {
 public:
  explicit TUnconvertibleGraphic(const char* className) : className_(className) {}
  const char* ClassName() const override { return className_; }
  bool Empty() const override { return empty_; }
  // Whether the file holds anything is all that is kept, so a large one takes no memory.
  void LoadFromFile(const std::string& path);

 private:
  const char* className_;
  bool empty_ = true;
};

class TPicture {
 public:
  // Chooses the picture class by the path's extension ("bmp"; "jpg", "jpeg"; "ico"; "emf",
  // "wmf", in any letter case) and lets a new picture of it read the file. Only when that
  // succeeds does it replace this picture's content. Another extension raises
  // EInvalidGraphic "Unbekannte Bilddateierweiterung (.<ext as written>)".
  void LoadFromFile(const std::string& path);

  // The picture's bitmap. When the picture holds nothing, or a graphic that is not a
  // bitmap, that content is dropped and a new empty bitmap takes its place.
  TBitmap& Bitmap();
  // The graphic held, or nullptr.
  TGraphic* Graphic() const { return graphic_.get(); }
  bool HasBitmap() const;
  // Setting the picture to nothing.
  void Clear() { graphic_.reset(); }
  void SetGraphic(std::unique_ptr<TGraphic> graphic) { graphic_ = std::move(graphic); }

 private:
  std::unique_ptr<TGraphic> graphic_;
};
