#include "errors/errors.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace errors {

std::string SystemText(int errnum) {
  // The texts a German desktop shows for the failures a picture tool meets.
  switch (errnum) {
    case ENOENT: return "Das System kann die angegebene Datei nicht finden";
    case ENOTDIR: return "Das System kann den angegebenen Pfad nicht finden";
    case EACCES:
    case EPERM: return "Zugriff verweigert";
    case EROFS: return "Das Medium ist schreibgeschützt";
    case EISDIR: return "Der Pfad ist ein Ordner";
    case ENXIO: return "Die Datei ist keine gewöhnliche Datei";  // a FIFO, device or socket
    case ENOSPC: return "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden";
    case EDQUOT: return "Das Speicherkontingent ist erschöpft";
    case EFBIG: return "Die Datei ist zu groß";
    case ENAMETOOLONG: return "Der Dateiname ist zu lang";
    case EMFILE:
    case ENFILE: return "Zu viele geöffnete Dateien";
    case EBUSY:
    case ETXTBSY: return "Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess verwendet wird";
    case EIO: return "E/A-Gerätefehler";
    case ELOOP: return "Zu viele symbolische Verknüpfungen";
    case ENOMEM: return "Nicht genügend Speicher verfügbar";
    case EBADF: return "Das Handle ist ungültig";  // e.g. a standard output the caller closed
    default: return std::strerror(errnum);
  }
}

void ThrowFileOpen(const std::string& path, int errnum) {
  throw EFOpenError("Datei " + path + " kann nicht geöffnet werden. " + SystemText(errnum));
}

std::string FileCreateText(const std::string& path, int errnum) {
  return "Datei \"" + path + "\" kann nicht erstellt werden. " + SystemText(errnum);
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
  throw EInvalidGraphic("Unbekannte Bilddateierweiterung (." + ext + ")");
}

void ThrowCannotAssign(const std::string& source, const std::string& target) {
  throw EConvertError(source + " kann nicht zu " + target + " zugewiesen werden");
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
