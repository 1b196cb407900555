#include "graphics/jpeg/jpeg_messages.h"

#include <cstdio>  // jpeglib.h expects FILE and size_t to be declared
#include <utility>

#include <jpeglib.h>
#include <jerror.h>

namespace jpeg_messages {
namespace {

// The messages libjpeg gives for a damaged, cut or foreign file, and for a picture it cannot
// hold; not those that only a wrong call of the library can give.
constexpr std::pair<int, const char*> kGerman[] = {
    // Warnings: the picture is still decoded.
    {JWRN_JPEG_EOF, "Die JPEG-Datei endet vorzeitig"},
    {JWRN_HIT_MARKER, "Beschädigte JPEG-Daten: ein Datenabschnitt endet vorzeitig"},
    {JWRN_HUFF_BAD_CODE, "Beschädigte JPEG-Daten: ungültiger Huffman-Code"},
    {JWRN_EXTRANEOUS_DATA, "Beschädigte JPEG-Daten: überzählige Bytes vor einer Marke"},
    {JWRN_MUST_RESYNC, "Beschädigte JPEG-Daten: fremde Marke statt einer Restart-Marke"},
    {JWRN_NOT_SEQUENTIAL, "Ungültige Scan-Angaben für ein sequenzielles JPEG"},
    {JWRN_BOGUS_PROGRESSION, "Widersprüchliche Folge der progressiven Scans"},
    {JWRN_BOGUS_ICC, "Beschädigte JPEG-Daten: ungültiges ICC-Farbprofil"},
    {JWRN_ADOBE_XFORM, "Unbekannte Adobe-Farbumwandlung"},
    {JWRN_JFIF_MAJOR, "Unbekannte JFIF-Version"},
#ifdef D_ARITH_CODING_SUPPORTED
    {JWRN_ARITH_BAD_CODE, "Beschädigte JPEG-Daten: ungültiger arithmetischer Code"},
    {JERR_NO_ARITH_TABLE, "Eine arithmetische Tabelle fehlt"},
#endif
    // Fatal errors.
    {JERR_NO_SOI, "Keine JPEG-Datei, die Anfangsmarke fehlt"},
    {JERR_INPUT_EMPTY, "Die Datei ist leer"},
    {JERR_INPUT_EOF, "Die JPEG-Datei endet vorzeitig"},
    {JERR_BAD_LENGTH, "Ungültige Länge eines Abschnitts"},
    {JERR_UNKNOWN_MARKER, "Unbekannte Marke"},
    {JERR_SOI_DUPLICATE, "Ungültiger Aufbau: zwei Anfangsmarken"},
    {JERR_SOF_DUPLICATE, "Ungültiger Aufbau: zwei Bildköpfe"},
    {JERR_SOS_NO_SOF, "Ungültiger Aufbau: Bilddaten vor dem Bildkopf"},
    {JERR_SOF_NO_SOS, "Ungültiger Aufbau: die Bilddaten fehlen"},
    {JERR_SOF_UNSUPPORTED, "Dieses JPEG-Verfahren wird nicht unterstützt"},
    {JERR_EMPTY_IMAGE, "Das JPEG-Bild ist leer"},
    {JERR_NO_IMAGE, "Die JPEG-Daten enthalten kein Bild"},
    {JERR_EOI_EXPECTED, "Mehr Scans als erwartet"},
    {JERR_IMAGE_TOO_BIG, "Das Bild ist zu groß"},
    {JERR_WIDTH_OVERFLOW, "Das Bild ist zu breit"},
    {JERR_BAD_HUFF_TABLE, "Ungültige Huffman-Tabelle"},
    {JERR_HUFF_CLEN_OVERFLOW, "Ungültige Huffman-Tabelle"},
    {JERR_HUFF_MISSING_CODE, "Ungültige Huffman-Tabelle"},
    {JERR_NO_HUFF_TABLE, "Eine Huffman-Tabelle fehlt"},
    {JERR_NO_QUANT_TABLE, "Eine Quantisierungstabelle fehlt"},
    {JERR_DHT_INDEX, "Ungültige Nummer einer Huffman-Tabelle"},
    {JERR_DQT_INDEX, "Ungültige Nummer einer Quantisierungstabelle"},
    {JERR_DAC_INDEX, "Ungültige Nummer einer arithmetischen Tabelle"},
    {JERR_DAC_VALUE, "Ungültiger Wert einer arithmetischen Tabelle"},
    {JERR_BAD_COMPONENT_ID, "Ungültige Farbkomponente in den Bilddaten"},
    {JERR_COMPONENT_COUNT, "Zu viele Farbkomponenten"},
    {JERR_BAD_PRECISION, "Diese Datengenauigkeit wird nicht unterstützt"},
    {JERR_BAD_SAMPLING, "Ungültige Abtastfaktoren"},
    {JERR_BAD_MCU_SIZE, "Zu große Abtastfaktoren"},
    {JERR_BAD_PROGRESSION, "Ungültige Angaben eines progressiven Scans"},
    {JERR_BAD_DCT_COEF, "DCT-Koeffizient außerhalb des Wertebereichs"},
    {JERR_BAD_J_COLORSPACE, "Ungültiger JPEG-Farbraum"},
    {JERR_CONVERSION_NOTIMPL, "Diese Farbumwandlung wird nicht unterstützt"},
    {JERR_ARITH_NOTIMPL, "Arithmetische Kodierung wird nicht unterstützt"},
    {JERR_OUT_OF_MEMORY, "Nicht genügend Speicher verfügbar"},
};

}  // namespace

std::string GermanText(int code) {
  for (const auto& [known, text] : kGerman)
    if (known == code) return text;
  return {};
}

std::string WarningText(int code) {
  const std::string text = GermanText(code);
  return text.empty() ? "JPEG-Warnung (#" + std::to_string(code) + ")" : text;
}

std::string ErrorText(const EJPEG& error) {
  const std::string text = GermanText(error.Code());
  return text.empty() ? error.what() : text + " (" + error.what() + ")";
}

}  // namespace jpeg_messages
