#pragma once
// Base of the picture kinds a TPicture can hold.

class TGraphic {
 public:
  virtual ~TGraphic() = default;
  // The class name the error messages use ("TBitmap", "TJPEGImage", "TIcon", "TMetafile").
  virtual const char* ClassName() const = 0;
  virtual bool Empty() const = 0;
};
