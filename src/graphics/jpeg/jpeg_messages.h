#pragma once
// libjpeg's messages about damaged or unreadable files, in German. libjpeg's own texts are
// English; a message this table lacks is shown by its code.

#include <string>

#include "errors/errors.h"

namespace jpeg_messages {

// The German text of libjpeg's message, or an empty text when the table lacks it.
std::string GermanText(int code);

// A warning: "Die JPEG-Datei endet vorzeitig", or "JPEG-Warnung (#<code>)".
std::string WarningText(int code);

// A fatal error: "Keine JPEG-Datei, die Anfangsmarke fehlt (JPEG-Fehler #53)", or the
// window's own "JPEG-Fehler #<code>" alone.
std::string ErrorText(const EJPEG& error);

}  // namespace jpeg_messages
