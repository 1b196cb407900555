#include "graphics/bitmap_file/bmp_format.h"

#include <algorithm>

#include "errors/errors.h"

namespace bmp {

// ---- ByteReader ----

void ByteReader::Seek(uint64_t pos) {
  if (pos > size_) errors::ThrowReadError();
  pos_ = pos;
}

void ByteReader::Skip(uint64_t count) {
  if (count > Remaining()) errors::ThrowReadError();
  pos_ += count;
}

uint8_t ByteReader::U8() { return Bytes(1)[0]; }

uint16_t ByteReader::U16() {
  const auto b = Bytes(2);
  return uint16_t(b[0] | (b[1] << 8));
}

uint32_t ByteReader::U32() {
  const auto b = Bytes(4);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

std::span<const uint8_t> ByteReader::Bytes(uint64_t count) {
  if (count > Remaining()) errors::ThrowReadError();
  if (!fetch_) {
    const auto part = bytes_.subspan(size_t(pos_), size_t(count));
    pos_ += count;
    return part;
  }
  // Headers lie close together: one fetch usually serves them all.
  constexpr uint64_t kFetchBytes = 4096;
  if (pos_ < fetchedAt_ || pos_ - fetchedAt_ + count > bytes_.size()) {
    buffer_.resize(size_t(std::min(std::max(count, kFetchBytes), Remaining())));
    buffer_.resize(size_t(fetch_(pos_, buffer_)));
    bytes_ = buffer_;
    fetchedAt_ = pos_;
    if (count > buffer_.size()) errors::ThrowReadError();  // the source shrank meanwhile
  }
  const auto part = bytes_.subspan(size_t(pos_ - fetchedAt_), size_t(count));
  pos_ += count;
  return part;
}

std::span<const uint8_t> ByteReader::AtMost(uint64_t count) {
  return Bytes(std::min<uint64_t>(count, Remaining()));
}

// ---- Readers ----

FileHeader ReadFileHeader(ByteReader& in) {
  // Taken in one piece, so a file shorter than the header fails before its signature is looked at.
  ByteReader header(in.Bytes(kFileHeaderSize));
  FileHeader h;
  h.Type = header.U16();
  h.Size = header.U32();
  h.Reserved1 = header.U16();
  h.Reserved2 = header.U16();
  h.OffBits = header.U32();
  return h;
}

CoreHeader ReadCoreHeaderBody(ByteReader& in) {
  CoreHeader h;
  h.Width = in.U16();
  h.Height = in.U16();
  h.Planes = in.U16();
  h.BitCount = in.U16();
  return h;
}

namespace {

// The 36 bytes of a 40-byte header after its size field.
InfoHeader ReadInfoFields(ByteReader& in, uint32_t size) {
  InfoHeader h;
  h.Size = size;
  h.Width = in.I32();
  h.Height = in.I32();
  h.Planes = in.U16();
  h.BitCount = in.U16();
  h.Compression = in.U32();
  h.SizeImage = in.U32();
  h.XPelsPerMeter = in.I32();
  h.YPelsPerMeter = in.I32();
  h.ClrUsed = in.U32();
  h.ClrImportant = in.U32();
  return h;
}

[[noreturn]] void Invalid() { errors::ThrowInvalidBitmap(); }

}  // namespace

InfoHeader ReadInfoHeaderBody(ByteReader& in, uint32_t size) {
  InfoHeader h = ReadInfoFields(in, size);
  in.Skip(size - kInfoHeaderSize);
  return h;
}

ExtendedInfoHeader ReadExtendedInfoHeaderBody(ByteReader& in, uint32_t size) {
  ExtendedInfoHeader h;
  h.Info = ReadInfoFields(in, size);
  h.Masks = ReadMasks(in);
  in.Skip(size - kHeaderWithMasksSize);
  return h;
}

TBitFields ReadMasks(ByteReader& in) {
  TBitFields m;
  m.Red = in.U32();
  m.Green = in.U32();
  m.Blue = in.U32();
  return m;
}

BitmapHeader ReadBitmapHeader(ByteReader& in) {
  const uint32_t size = in.U32();
  if (size != kCoreHeaderSize && size < kInfoHeaderSize) Invalid();
  // The size field counts itself; the rest must lie inside the file.
  if (size - 4 > in.Remaining()) Invalid();

  BitmapHeader h;
  TBitFields headerMasks;
  if (size == kCoreHeaderSize) {
    const CoreHeader core = ReadCoreHeaderBody(in);
    h.Core = true;
    h.Info.Size = size;
    h.Info.Width = core.Width;
    h.Info.Height = core.Height;
    h.Info.Planes = core.Planes;
    h.Info.BitCount = core.BitCount;
  } else if (size >= kHeaderWithMasksSize) {
    const ExtendedInfoHeader extended = ReadExtendedInfoHeaderBody(in, size);
    h.Info = extended.Info;
    headerMasks = extended.Masks;
  } else {
    h.Info = ReadInfoHeaderBody(in, size);
  }
  if (h.Info.Planes != 1) Invalid();

  const bool bitFields = h.Info.Compression == kBitFields &&
                         (h.Info.BitCount == 16 || h.Info.BitCount == 32);
  if (bitFields) {
    if (size == kInfoHeaderSize) {
      h.Masks = ReadMasks(in);
    } else if (size >= kHeaderWithMasksSize) {
      h.Masks = headerMasks;
    } else {
      Invalid();  // 41 to 51 bytes: the masks would straddle the header's end
    }
  }
  return h;
}

uint64_t ColorTableEntries(const InfoHeader& info) {
  if (info.ClrUsed != 0) return info.ClrUsed;
  switch (info.BitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

std::vector<TRGBQuad> ReadColorTable(ByteReader& in, uint64_t count, bool core) {
  const uint64_t entrySize = core ? kCoreEntrySize : kInfoEntrySize;
  // Judged before anything is allocated: a count past the file's end fails here
  // (count < 2^32, so the product cannot overflow).
  if (count * entrySize > in.Remaining()) errors::ThrowReadError();
  const size_t kept = size_t(std::min(count, kMaxKeptEntries));
  const auto bytes = in.Bytes(kept * entrySize);
  in.Skip((count - kept) * entrySize);
  std::vector<TRGBQuad> table(kept);
  const uint8_t* p = bytes.data();
  for (size_t i = 0; i < kept; ++i, p += entrySize) {
    table[i].rgbBlue = p[0];
    table[i].rgbGreen = p[1];
    table[i].rgbRed = p[2];
    table[i].rgbReserved = core ? 0 : p[3];
  }
  return table;
}

std::optional<TPixelFormat> LoadedFormat(const BitmapHeader& header) {
  const InfoHeader& info = header.Info;
  const bool core = header.Core;  // a core header has no compression field: always kRgb
  const bool topDown = info.Height < 0;
  switch (info.Compression) {
    case kRgb:
      switch (info.BitCount) {
        case 1: return pf1bit;
        case 4: return pf4bit;
        case 8: return pf8bit;
        // 16 and 32 bits in the 12-byte form are what the writer makes of a strip from such a
        // file brought to those depths; they read like their 40-byte forms.
        case 16: return pf15bit;
        case 24: return pf24bit;
        case 32: return pf32bit;
        default: return std::nullopt;
      }
    case kRle8:
    case kRle4:
      // Run-length data is decoded bottom-up only.
      if (core || topDown) return std::nullopt;
      if (info.BitCount != (info.Compression == kRle8 ? 8 : 4)) return std::nullopt;
      return pfDevice;
    case kBitFields:
      if (core) return std::nullopt;
      if (info.BitCount == 16) return header.Masks.Green == kMasks565.Green ? pf16bit : pfCustom;
      if (info.BitCount == 32) return pfCustom;
      return std::nullopt;
    default:
      return std::nullopt;  // JPEG, PNG and any other compression
  }
}

// ---- Serialisers ----

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 24));
}

}  // namespace

void AppendFileHeader(std::vector<uint8_t>& out, const FileHeader& h) {
  PutU16(out, h.Type);
  PutU32(out, h.Size);
  PutU16(out, h.Reserved1);
  PutU16(out, h.Reserved2);
  PutU32(out, h.OffBits);
}

void AppendCoreHeader(std::vector<uint8_t>& out, const CoreHeader& h) {
  PutU32(out, h.Size);
  PutU16(out, h.Width);
  PutU16(out, h.Height);
  PutU16(out, h.Planes);
  PutU16(out, h.BitCount);
}

void AppendInfoHeader(std::vector<uint8_t>& out, const InfoHeader& h) {
  PutU32(out, h.Size);
  PutU32(out, uint32_t(h.Width));
  PutU32(out, uint32_t(h.Height));
  PutU16(out, h.Planes);
  PutU16(out, h.BitCount);
  PutU32(out, h.Compression);
  PutU32(out, h.SizeImage);
  PutU32(out, uint32_t(h.XPelsPerMeter));
  PutU32(out, uint32_t(h.YPelsPerMeter));
  PutU32(out, h.ClrUsed);
  PutU32(out, h.ClrImportant);
}

void AppendMasks(std::vector<uint8_t>& out, const TBitFields& masks) {
  PutU32(out, masks.Red);
  PutU32(out, masks.Green);
  PutU32(out, masks.Blue);
}

void AppendColorTable(std::vector<uint8_t>& out, std::span<const TRGBQuad> table, bool core) {
  for (const TRGBQuad& q : table) {
    out.push_back(q.rgbBlue);
    out.push_back(q.rgbGreen);
    out.push_back(q.rgbRed);
    if (!core) out.push_back(q.rgbReserved);
  }
}

}  // namespace bmp
