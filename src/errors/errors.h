#pragma once
// Errors the program reports to the user. Every error carries the German text that
// the error box shows; no handler catches them, the window shows them (see app/).

#include <stdexcept>
#include <string>

// Base of every reported error; what() is the UTF-8 message.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EFOpenError : public Exception { using Exception::Exception; };       // a file cannot be opened
class EFCreateError : public Exception { using Exception::Exception; };     // a file cannot be created
class EReadError : public Exception { using Exception::Exception; };        // a stream ended early
class EWriteError : public Exception { using Exception::Exception; };       // a stream write failed
class EInvalidGraphic : public Exception { using Exception::Exception; };   // bad picture data or format
class EConvertError : public Exception { using Exception::Exception; };     // picture kinds that cannot be assigned
class EJPEG : public Exception { using Exception::Exception; };             // libjpeg reported a fatal error
class EOutOfResources : public Exception { using Exception::Exception; };   // memory for a picture exhausted
class EOSError : public Exception { using Exception::Exception; };          // the system failed with a code
class EInvalidOperation : public Exception { using Exception::Exception; }; // operation not allowed on this picture

namespace errors {

// The system's German text for an errno value (falls back to strerror for rare codes).
std::string SystemText(int errnum);

// "Datei %s kann nicht geöffnet werden. %s"
[[noreturn]] void ThrowFileOpen(const std::string& path, int errnum);
// "Datei \"%s\" kann nicht erstellt werden. %s"
[[noreturn]] void ThrowFileCreate(const std::string& path, int errnum);
// "Stream-Lesefehler"
[[noreturn]] void ThrowReadError();
// "Stream-Schreibfehler"
[[noreturn]] void ThrowWriteError();
// "Bitmap ist ungültig"
[[noreturn]] void ThrowInvalidBitmap();
// "Ungültiges Pixel-Format"
[[noreturn]] void ThrowInvalidPixelFormat();
// "Unbekannte Bilddateierweiterung (.%s)"
[[noreturn]] void ThrowUnknownExtension(const std::string& ext);
// "%s kann nicht zu %s zugewiesen werden"
[[noreturn]] void ThrowCannotAssign(const std::string& source, const std::string& target);
// "JPEG-Fehler #%d"
[[noreturn]] void ThrowJpeg(int code);
// "Systemressourcen erschöpft."
[[noreturn]] void ThrowOutOfResources();
std::string OutOfResourcesText();

// Text shown in the error box: a full stop is added when the message's last
// character has a code above that of "." (letters, digits, "?", ":", umlauts ...).
std::string BoxText(const std::string& message);

}  // namespace errors
