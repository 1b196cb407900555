#include <cerrno>
#include <string>

#include "errors/errors.h"

namespace errors {
namespace {

// Every code the system defines, in German; the common ones as a German desktop says them.
// Codes that are the same number under two names (EWOULDBLOCK, EDEADLOCK, ENOTSUP) appear once.
const char* GermanText(int errnum) {
  switch (errnum) {
    case ENOENT: return "Das System kann die angegebene Datei nicht finden";
    case ENOTDIR: return "Das System kann den angegebenen Pfad nicht finden";
    case EACCES:
    case EPERM: return "Zugriff verweigert";
    case EROFS: return "Das Medium ist schreibgeschützt";
    case EISDIR: return "Der Pfad ist ein Ordner";
    case ENXIO: return "Die Datei ist keine gewöhnliche Datei";  // a FIFO, device or socket
    case ENOSPC: return "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden";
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
    case EEXIST: return "Die Datei ist bereits vorhanden";
    case kFileInUse: return "Die Datei wird von einem anderen Prozess verwendet";
    case EMLINK: return "Die Datei hat zu viele feste Verknüpfungen";
    case EXDEV: return "Die Datei kann nicht auf einen anderen Datenträger verschoben werden";
    case ENOTEMPTY: return "Der Ordner ist nicht leer";
    case EINVAL: return "Der Parameter ist falsch";
    case EAGAIN: return "Die Ressource ist vorübergehend nicht verfügbar";
    case EINTR: return "Der Systemaufruf wurde unterbrochen";
    case EPIPE: return "Die Pipe wurde beendet";
    case ESRCH: return "Der Prozess wurde nicht gefunden";
    case E2BIG: return "Die Argumentliste ist zu lang";
    case ENOEXEC: return "Das Programmformat ist ungültig";
    case ECHILD: return "Es gibt keinen Kindprozess";
    case EFAULT: return "Ungültige Adresse";
    case ENODEV: return "Das Gerät wurde nicht gefunden";
    case ENOTTY: return "Das Gerät unterstützt diesen Vorgang nicht";
    case ESPIPE: return "Der Dateizeiger kann nicht verschoben werden";
    case EDOM: return "Das Argument liegt außerhalb des Definitionsbereichs";
    case ERANGE: return "Das Ergebnis ist zu groß";
    case EDEADLK: return "Eine Verklemmung wurde vermieden";
    case ENOLCK: return "Keine Sperren verfügbar";
    case ENOSYS: return "Die Funktion ist nicht implementiert";
    case ENOMSG: return "Keine Nachricht des gewünschten Typs";
    case EIDRM: return "Die Kennung wurde entfernt";
    case ENOSTR: return "Das Gerät ist kein Datenstrom";
    case ENODATA: return "Keine Daten verfügbar";
    case ETIME: return "Der Zeitgeber ist abgelaufen";
    case ENOSR: return "Keine Datenstrom-Ressourcen mehr verfügbar";
    case ENOLINK: return "Die Verbindung wurde getrennt";
    case EPROTO: return "Protokollfehler";
    case EBADMSG: return "Ungültige Nachricht";
    case EOVERFLOW: return "Der Wert ist zu groß für den Datentyp";
    case EILSEQ: return "Ungültige oder unvollständige Zeichenfolge";
    case ENOTSOCK: return "Das Objekt ist kein Socket";
    case EDESTADDRREQ: return "Eine Zieladresse ist erforderlich";
    case EMSGSIZE: return "Die Nachricht ist zu lang";
    case EPROTOTYPE: return "Das Protokoll passt nicht zum Socket";
    case ENOPROTOOPT: return "Die Protokolloption ist nicht verfügbar";
    case EPROTONOSUPPORT: return "Das Protokoll wird nicht unterstützt";
    case EOPNOTSUPP: return "Der Vorgang wird nicht unterstützt";
    case EAFNOSUPPORT: return "Die Adressfamilie wird vom Protokoll nicht unterstützt";
    case EADDRINUSE: return "Die Adresse wird bereits verwendet";
    case EADDRNOTAVAIL: return "Die angeforderte Adresse kann nicht zugewiesen werden";
    case ENETDOWN: return "Das Netzwerk ist ausgefallen";
    case ENETUNREACH: return "Das Netzwerk ist nicht erreichbar";
    case ENETRESET: return "Das Netzwerk hat die Verbindung beim Zurücksetzen getrennt";
    case ECONNABORTED: return "Die Verbindung wurde durch die Software abgebrochen";
    case ECONNRESET: return "Die Verbindung wurde von der Gegenseite zurückgesetzt";
    case ENOBUFS: return "Kein Pufferspeicher verfügbar";
    case EISCONN: return "Der Socket ist bereits verbunden";
    case ENOTCONN: return "Der Socket ist nicht verbunden";
    case ETIMEDOUT: return "Die Verbindung hat das Zeitlimit überschritten";
    case ECONNREFUSED: return "Die Verbindung wurde verweigert";
    case EHOSTUNREACH: return "Der Rechner ist nicht erreichbar";
    case EALREADY: return "Der Vorgang ist bereits im Gange";
    case EINPROGRESS: return "Der Vorgang ist jetzt im Gange";
    case ECANCELED: return "Der Vorgang wurde abgebrochen";
    case EOWNERDEAD: return "Der Besitzer der Sperre ist beendet";
    case ENOTRECOVERABLE: return "Der Zustand kann nicht wiederhergestellt werden";
#ifndef _WIN32
    // Codes the Windows C runtime does not have.
    case EDQUOT: return "Das Speicherkontingent ist erschöpft";
    case ENOTBLK: return "Ein Blockgerät ist erforderlich";
    case ECHRNG: return "Die Kanalnummer liegt außerhalb des gültigen Bereichs";
    case EL2NSYNC: return "Ebene 2 ist nicht synchronisiert";
    case EL3HLT: return "Ebene 3 ist angehalten";
    case EL3RST: return "Ebene 3 wurde zurückgesetzt";
    case ELNRNG: return "Die Verbindungsnummer liegt außerhalb des gültigen Bereichs";
    case EUNATCH: return "Der Protokolltreiber ist nicht angebunden";
    case ENOCSI: return "Keine CSI-Struktur verfügbar";
    case EL2HLT: return "Ebene 2 ist angehalten";
    case EBADE: return "Ungültiger Austausch";
    case EBADR: return "Ungültiger Anfragedeskriptor";
    case EXFULL: return "Der Austausch ist voll";
    case ENOANO: return "Keine Anode";
    case EBADRQC: return "Ungültiger Anfragecode";
    case EBADSLT: return "Ungültiger Slot";
    case EBFONT: return "Die Schriftdatei hat ein ungültiges Format";
    case ENONET: return "Der Rechner ist nicht im Netzwerk";
    case ENOPKG: return "Das Paket ist nicht installiert";
    case EREMOTE: return "Das Objekt liegt auf einem entfernten Rechner";
    case EADV: return "Fehler beim Ankündigen";
    case ESRMNT: return "Fehler beim Einhängen";
    case ECOMM: return "Kommunikationsfehler beim Senden";
    case EMULTIHOP: return "Ein Mehrfachsprung wurde versucht";
    case EDOTDOT: return "RFS-spezifischer Fehler";
    case ENOTUNIQ: return "Der Name ist im Netzwerk nicht eindeutig";
    case EBADFD: return "Der Dateideskriptor ist in einem ungültigen Zustand";
    case EREMCHG: return "Die entfernte Adresse hat sich geändert";
    case ELIBACC: return "Auf eine benötigte Bibliothek kann nicht zugegriffen werden";
    case ELIBBAD: return "Eine benötigte Bibliothek ist beschädigt";
    case ELIBSCN: return "Der Bibliotheksabschnitt des Programms ist beschädigt";
    case ELIBMAX: return "Es sollen zu viele Bibliotheken eingebunden werden";
    case ELIBEXEC: return "Eine Bibliothek kann nicht direkt ausgeführt werden";
    case ERESTART: return "Der unterbrochene Systemaufruf muss neu gestartet werden";
    case ESTRPIPE: return "Fehler in der Datenstrom-Pipe";
    case EUSERS: return "Zu viele Benutzer";
    case ESOCKTNOSUPPORT: return "Der Socket-Typ wird nicht unterstützt";
    case EPFNOSUPPORT: return "Die Protokollfamilie wird nicht unterstützt";
    case ESHUTDOWN: return "Nach dem Schließen des Sockets kann nichts mehr gesendet werden";
    case ETOOMANYREFS: return "Zu viele Verweise";
    case EHOSTDOWN: return "Der Rechner ist ausgeschaltet";
    case ESTALE: return "Der Dateiverweis ist veraltet";
    case EUCLEAN: return "Die Struktur muss bereinigt werden";
    case ENOTNAM: return "Keine XENIX-Datei benannten Typs";
    case ENAVAIL: return "Keine XENIX-Semaphoren verfügbar";
    case EISNAM: return "Die Datei ist eine Datei benannten Typs";
    case EREMOTEIO: return "E/A-Fehler auf dem entfernten Rechner";
    case ENOMEDIUM: return "Kein Medium gefunden";
    case EMEDIUMTYPE: return "Falscher Medientyp";
    case ENOKEY: return "Der benötigte Schlüssel ist nicht verfügbar";
    case EKEYEXPIRED: return "Der Schlüssel ist abgelaufen";
    case EKEYREVOKED: return "Der Schlüssel wurde widerrufen";
    case EKEYREJECTED: return "Der Schlüssel wurde abgewiesen";
    case ERFKILL: return "Der Vorgang ist wegen einer Funksperre nicht möglich";
    case EHWPOISON: return "Die Speicherseite hat einen Hardwarefehler";
#endif
    default: return nullptr;
  }
}

}  // namespace

std::string SystemText(int errnum) {
  const char* text = GermanText(errnum);
  return text != nullptr ? text : "Systemfehler " + std::to_string(errnum);
}

}  // namespace errors
