#include "batch/report.h"

#include <algorithm>
#include <cerrno>

#include "batch/text_format.h"
#include "errors/errors.h"
#include "errors/shown_name.h"

namespace batch {

using scenario::LandscapeKind;
using scenario::StripForm;

namespace {

struct KindNames {
  const char* german;  // in the -v report
  const char* word;    // in --json
};

KindNames NamesOf(LandscapeKind kind) {
  switch (kind) {
    case LandscapeKind::Bitmap16: return {"Bitmap bis 16 Farben", "bitmap-16"};
    case LandscapeKind::Bitmap256: return {"Bitmap ab 256 Farben", "bitmap-256"};
    case LandscapeKind::Jpeg: break;
  }
  return {"JPEG", "jpeg"};
}

}  // namespace

// The codes are printed as the numbers they are, beside their names.
std::string DescribeScenario(LandscapeKind kind, StripForm form) {
  return "Landschaftsart " + std::to_string(static_cast<int>(kind)) + " (" + NamesOf(kind).german +
         "), Streifenform " + std::to_string(static_cast<int>(form)) +
         (form == StripForm::Mask ? " (Maske)" : " (Schlüsselfarbe)");
}

std::string KindWord(LandscapeKind kind) { return NamesOf(kind).word; }

std::string FormWord(StripForm form) { return form == StripForm::Mask ? "mask" : "keyed"; }

Reporter::Reporter(const Options& options, std::ostream& out, std::ostream& err, TerminalWidth progressWidth)
    : options_(options), out_(out), err_(err), progressWidth_(options.quiet ? nullptr : std::move(progressWidth)) {}

bool Reporter::CheckOutput() {
  if (outputFailed_ || !out_.fail()) return outputFailed_;
  // Asked right after the write that failed, so errno is still that write's.
  const int errnum = errno;
  outputFailed_ = true;
  Error("szenkonv-batch: " + errors::StandardOutputText(errnum));
  return true;
}

void Reporter::ClearProgress() {
  if (!progressShown_) return;
  err_ << "\r\033[K" << std::flush;
  progressShown_ = false;
}

void Reporter::Note(const std::string& line) {
  if (options_.quiet) return;
  ClearProgress();
  err_ << line << '\n' << std::flush;
}

void Reporter::Error(const std::string& line) {
  ClearProgress();
  err_ << line << '\n' << std::flush;
}

void Reporter::Record(const std::string& text) {
  if (!outputFailed_) out_ << text << (options_.null ? '\0' : '\n');
}

std::string Reporter::Json(const Outcome& o) const {
  std::string json = "{\"landscape\":" + JsonString(o.landscape) +
                     ",\"kind\":" + (o.kind ? JsonString(KindWord(*o.kind)) : "null") +
                     ",\"form\":" + (o.form ? JsonString(FormWord(*o.form)) : "null") + ",\"outputs\":[";
  for (size_t i = 0; i < o.outputs.size(); ++i) {
    const OutputFile& f = o.outputs[i];
    if (i) json += ',';
    json += "{\"path\":" + JsonString(f.path) + ",\"size\":" + (f.size ? std::to_string(*f.size) : "null") + "}";
  }
  json += "],\"warnings\":[";
  for (size_t i = 0; i < o.warnings.size(); ++i) {
    if (i) json += ',';
    json += JsonString(o.warnings[i]);
  }
  return json + "],\"error\":" + (o.ok() ? std::string("null") : JsonString(o.error)) + "}";
}

void Reporter::Scenario(const Outcome& o) {
  ClearProgress();
  ++scenarios_;
  if (!o.ok()) ++failed_;
  for (const OutputFile& f : o.outputs) {
    ++files_;
    bytes_ += f.size.value_or(0);
  }
  if (options_.json) {
    Record(Json(o));
  } else {
    if (options_.dryRun && o.kind && o.form) Record(o.landscape + ": " + DescribeScenario(*o.kind, *o.form));
    for (const OutputFile& f : o.outputs) Record(f.path);
  }
  if (!outputFailed_) out_ << std::flush;
  CheckOutput();
  if (!options_.quiet)
    for (const std::string& w : o.warnings) err_ << w << '\n';
  if (!o.ok()) err_ << o.error << '\n';
  if (options_.verbose && !options_.quiet && o.kind && o.form)
    err_ << errors::ShownName(o.landscape) << ": " << DescribeScenario(*o.kind, *o.form) << ", " << GermanNumber(o.seconds, 1)
         << " s\n";
  err_ << std::flush;
}

void Reporter::Progress(size_t done, size_t total, const std::string& current) {
  if (!progressWidth_) return;
  const std::string name = errors::ShownName(current);
  const std::string count = std::to_string(done) + '/' + std::to_string(total) + ' ';
  // The last column stays free: a character written there makes some terminals wrap.
  const size_t width = progressWidth_();
  const size_t room = width > 1 ? width - 1 : 0;
  const std::string line = count.size() >= room ? ShortenMiddle(count, room)
                                                : count + ShortenMiddle(name, room - count.size());
  err_ << "\r\033[K" << line << std::flush;
  progressShown_ = true;
}

void Reporter::Summary(double seconds) {
  ClearProgress();
  if (options_.quiet) return;
  const double mb = double(bytes_) / 1e6;
  err_ << scenarios_ << (scenarios_ == 1 ? " Szenario: " : " Szenarien: ") << (scenarios_ - failed_)
       << (options_.dryRun ? " geprüft, " : " umgewandelt, ") << failed_ << " fehlgeschlagen, " << files_
       << (files_ == 1 ? " Datei, " : " Dateien, ") << GermanNumber(mb, mb < 10 ? 1 : 0) << " MB, "
       << GermanNumber(seconds, 1) << " s\n"
       << std::flush;
}

}  // namespace batch
