#include "errors/errors.h"

#include <cerrno>
#include <iostream>

#include "errors/shown_name.h"

namespace errors {

void ThrowFileOpen(const std::string& path, int errnum) {
  throw EFOpenError("Datei " + ShownName(path) + " kann nicht geöffnet werden. " + SystemText(errnum));
}

std::string FileCreateText(const std::string& path, int errnum) {
  return "Datei \"" + ShownName(path) + "\" kann nicht erstellt werden. " + SystemText(errnum);
}

void ThrowFolderCreate(const std::string& path, int errnum) {
  throw EFCreateError("Ordner \"" + ShownName(path) + "\" kann nicht erstellt werden. " + SystemText(errnum));
}

std::string StandardOutputText(int errnum) {
  return "Die Standardausgabe kann nicht geschrieben werden. " + SystemText(errnum != 0 ? errnum : EIO);
}

bool WriteStandardOutput(const std::string& program, const std::string& text) {
  std::cout << text << std::flush;
  if (std::cout.good()) return true;
  const int errnum = errno;  // the failed write's, before anything else is written
  std::cerr << program << ": " << StandardOutputText(errnum) << "\n";
  return false;
}

void ThrowFileCreate(const std::string& path, int errnum) { throw EFCreateError(FileCreateText(path, errnum)); }

void ThrowFileSync(const std::string& path, int errnum) {
  throw EFCreateError("Datei \"" + path + "\" kann nicht auf den Datenträger geschrieben werden. " + SystemText(errnum));
}

void ThrowInterruptedSave(const std::string& journal, int errnum) {
  throw EFCreateError("Das unterbrochene Speichern \"" + journal + "\" kann nicht zurückgenommen werden. " +
                      SystemText(errnum));
}

void ThrowFolderReplaced(const std::string& folder) {
  throw EFCreateError("Der Ordner \"" + folder + "\" wurde während des Speicherns ersetzt");
}

void ThrowReadError() { throw EReadError("Stream-Lesefehler"); }
void ThrowWriteError(int errnum) { throw EWriteError("Stream-Schreibfehler", errnum); }
void ThrowInvalidBitmap() { throw EInvalidGraphic("Bitmap ist ungültig"); }
void ThrowInvalidPixelFormat() { throw EInvalidGraphic("Ungültiges Pixel-Format"); }

void ThrowUnknownExtension(const std::string& ext) {
  throw EInvalidGraphic("Unbekannte Bilddateierweiterung (." + ShownName(ext) + ")");
}

void ThrowCannotAssign(const std::string& source, const std::string& target) {
  throw EConvertError(source + " kann nicht zu " + target + " zugewiesen werden");
}

void ThrowPictureHoldsNoBitmap() {
  throw EInvalidOperation("Ein Bild kann nur geändert werden, wenn es ein Bitmap enthält");
}

void ThrowJpeg(int code) { throw EJPEG("JPEG-Fehler #" + std::to_string(code), code); }
std::string OutOfResourcesText() { return "Systemressourcen erschöpft."; }
void ThrowOutOfResources() { throw EOutOfResources(OutOfResourcesText()); }

std::string BoxText(const std::string& message) {
  // In UTF-8 every byte of a non-ASCII character is above '.', so the last byte decides.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

}  // namespace errors
