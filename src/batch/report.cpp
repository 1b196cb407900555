#include "batch/report.h"

#include <algorithm>

#include "batch/text_format.h"

namespace batch {

std::string DescribeScenario(int kind, int form) {
  static const char* const kinds[] = {"Bitmap bis 16 Farben", "Bitmap ab 256 Farben", "JPEG"};
  return "Landschaftsart " + std::to_string(kind) + " (" + kinds[std::clamp(kind, 0, 2)] + "), Streifenform " +
         std::to_string(form) + (form == 1 ? " (Maske)" : " (Schlüsselfarbe)");
}

Reporter::Reporter(const Options& options, std::ostream& out, std::ostream& err, bool progress)
    : options_(options), out_(out), err_(err), progress_(progress && !options.quiet) {}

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

void Reporter::Path(const std::string& path) { out_ << path << (options_.null ? '\0' : '\n'); }

std::string Reporter::Json(const Outcome& o) const {
  auto number = [](const std::optional<int>& v) { return v ? std::to_string(*v) : std::string("null"); };
  std::string json = "{\"landscape\":" + JsonString(o.landscape) + ",\"kind\":" + number(o.kind) +
                     ",\"form\":" + number(o.form) + ",\"outputs\":[";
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
    out_ << Json(o) << '\n';
  } else {
    if (options_.dryRun && o.kind && o.form) Path(o.landscape + ": " + DescribeScenario(*o.kind, *o.form));
    for (const OutputFile& f : o.outputs) Path(f.path);
  }
  out_ << std::flush;
  if (!options_.quiet)
    for (const std::string& w : o.warnings) err_ << w << '\n';
  if (!o.ok()) err_ << o.error << '\n';
  if (options_.verbose && !options_.quiet && o.kind && o.form)
    err_ << o.landscape << ": " << DescribeScenario(*o.kind, *o.form) << ", " << GermanNumber(o.seconds, 1)
         << " s\n";
  err_ << std::flush;
}

void Reporter::Progress(size_t done, size_t total, const std::string& current) {
  if (!progress_) return;
  std::string name = current;  // a control character in a name would break the line
  std::replace_if(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
  err_ << "\r\033[K" << done << '/' << total << ' ' << name << std::flush;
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
