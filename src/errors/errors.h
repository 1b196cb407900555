#pragma once
// Errors the program reports to the user. Every error carries the German text that the user
// reads. They are raised in one way only, through the errors::Throw... functions below, which
// hold every message; the classes tell a catch site what kind of failure it meets. The window
// shows an error that reaches it in its error box (src/app); the batch command catches each
// scenario's error and reports it with the file it was working on (src/batch); the engine
// catches only where a failure has an answer of its own (a header that a plan cannot read
// waits for the load to report it).
// How any error becomes its text: scenario/error_text.h.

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
// A stream write failed; the system's error code, where the system gave one, tells a caller
// that names the failing file (the batch converter) why.
class EWriteError : public Exception {
 public:
  explicit EWriteError(const std::string& text, int errnum = 0) : Exception(text), errnum_(errnum) {}
  int SystemError() const { return errnum_; }

 private:
  int errnum_;
};
class EInvalidGraphic : public Exception { using Exception::Exception; };   // bad picture data or format
class EConvertError : public Exception { using Exception::Exception; };     // picture kinds that cannot be assigned
// libjpeg reported a fatal error; its message code tells a caller that explains it (the
// batch converter) which one.
class EJPEG : public Exception {
 public:
  EJPEG(const std::string& text, int code) : Exception(text), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};
class EOutOfResources : public Exception { using Exception::Exception; };   // memory for a picture exhausted
class EInvalidOperation : public Exception { using Exception::Exception; }; // operation not allowed on this picture

namespace errors {

// The German text of an errno value: every code the system defines has one; another number
// reads "Systemfehler N".
std::string SystemText(int errnum);
// A file another process holds open without letting others write or remove it (Windows'
// sharing and lock violations): a code of the program's own, beyond every errno value.
constexpr int kFileInUse = 0x10000;

// Paths in the texts below are shown as ShownName (shown_name.h) shows them.
// "Datei %s kann nicht geöffnet werden. %s"
[[noreturn]] void ThrowFileOpen(const std::string& path, int errnum);
// "Datei \"%s\" kann nicht erstellt werden. %s"
[[noreturn]] void ThrowFileCreate(const std::string& path, int errnum);
std::string FileCreateText(const std::string& path, int errnum);
// "Ordner \"%s\" kann nicht erstellt werden. %s": a folder the outputs go into
[[noreturn]] void ThrowFolderCreate(const std::string& path, int errnum);
// "Datei \"%s\" kann nicht auf den Datenträger geschrieben werden. %s": the sync of a written
// file or of its folder failed, so the save cannot know the file is on disk.
[[noreturn]] void ThrowFileSync(const std::string& path, int errnum);
// "Das unterbrochene Speichern \"%s\" kann nicht zurückgenommen werden. %s" (the journal of a
// save that ended before its commit, which the next load or save of the folder undoes)
[[noreturn]] void ThrowInterruptedSave(const std::string& journal, int errnum);
// "Der Ordner \"%s\" wurde während des Speicherns ersetzt"
[[noreturn]] void ThrowFolderReplaced(const std::string& folder);
// "Die Standardausgabe kann nicht geschrieben werden. <reason>": what a program says when
// what it prints cannot be written (a full disk, a closed descriptor); errnum 0 counts as EIO.
std::string StandardOutputText(int errnum);
// Writes text on standard output and flushes it. When it cannot be written, says so in one
// line on standard error ("<program>: " and the text above) and returns false.
bool WriteStandardOutput(const std::string& program, const std::string& text);
// "Stream-Lesefehler"
[[noreturn]] void ThrowReadError();
// "Stream-Schreibfehler"; errnum: the system's code for the failure (0: none given)
[[noreturn]] void ThrowWriteError(int errnum = 0);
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
// "Ein Bild kann nur geändert werden, wenn es ein Bitmap enthält"
[[noreturn]] void ThrowPictureHoldsNoBitmap();
// "Systemressourcen erschöpft."
[[noreturn]] void ThrowOutOfResources();
std::string OutOfResourcesText();

// Text shown in the error box: a full stop is added when the message's last
// character has a code above that of "." (letters, digits, "?", ":", umlauts ...).
std::string BoxText(const std::string& message);

}  // namespace errors
