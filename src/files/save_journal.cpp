#include "files/save_journal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <tuple>

#include "errors/errors.h"
#include "files/files.h"
#include "files/path_parts.h"
#include "files/system_calls.h"

namespace files::detail {
namespace {

// "VKJ1 o\n": o while the save may still be undone, c once it is committed.
constexpr char kHeader[] = "VKJ1 o\n";
constexpr size_t kStateOffset = 5;
constexpr char kEnd[] = "ENDE\n";
// Ten outputs with names of 255 bytes, hex-coded three times: far below this.
constexpr size_t kMaxJournalBytes = 64 << 10;

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out = bytes.empty() ? "-" : "";
  for (const char c : bytes) out += {digits[uint8_t(c) >> 4], digits[uint8_t(c) & 15]};
  return out;
}

bool FromHex(const std::string& text, std::string& bytes) {
  bytes.clear();
  if (text == "-") return true;
  if (text.empty() || text.size() % 2 != 0) return false;
  auto value = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = value(text[i]), lo = value(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes += char(hi * 16 + lo);
  }
  return IsPlainName(bytes);
}

struct Journal {
  bool ours = false;      // starts as this program's journals start
  bool complete = false;  // read to its end line: it was on disk before any change was made
  bool committed = false;
  std::vector<JournalEntry> entries;
};

// The journal's text; a journal cut short (the save ended while writing it) is not complete.
Journal Parse(const std::string& text) {
  Journal j;
  // Cut short anywhere, even before its first byte, it is still this program's.
  const size_t start = std::min(text.size(), sizeof kHeader - 1);
  j.ours = text.compare(0, std::min<size_t>(start, 4), kHeader, std::min<size_t>(start, 4)) == 0;
  if (!j.ours || text.size() < sizeof kHeader - 1) return j;
  j.committed = text[kStateOffset] == 'c';
  size_t pos = sizeof kHeader - 1;
  while (pos < text.size()) {
    const size_t end = text.find('\n', pos);
    if (end == std::string::npos) return j;
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line + "\n" == kEnd) {
      j.complete = pos == text.size();
      return j;
    }
    char name[600], backup[600], temp[600];
    unsigned long long oldIno = 0, newIno = 0;
    if (line.size() >= sizeof name ||
        std::sscanf(line.c_str(), "%599s %599s %599s %llu %llu", name, backup, temp, &oldIno, &newIno) != 5)
      return j;
    JournalEntry e;
    if (!FromHex(name, e.name) || !FromHex(backup, e.backup) || !FromHex(temp, e.temp) || e.name.empty() ||
        e.temp.empty())
      return j;
    e.oldId = uint64_t(oldIno);
    e.newId = uint64_t(newIno);
    j.entries.push_back(e);
  }
  return j;
}

std::string ReadJournal(int dirFd, const std::string& name, int& err) {
  std::string text;
  err = sys::ReadSmallFile(dirFd, name, kMaxJournalBytes, text);  // EINVAL: no journal of this program
  return text;
}

// The entry name is that file (a link not followed).
bool Is(int dirFd, const std::string& name, uint64_t id) {
  sys::EntryInfo info;
  return !name.empty() && id != 0 && sys::Stat(dirFd, name, info) == 0 && info.id == id;
}

// The hidden names of a committed save: removed where they are still the save's files.
int FinishCommitted(int dirFd, const std::vector<JournalEntry>& entries) {
  int err = 0;
  for (const JournalEntry& e : entries)
    for (const auto& [name, ino] : {std::pair{e.backup, e.oldId}, std::pair{e.temp, e.newId}})
      if (Is(dirFd, name, ino))
        if (const int r = sys::Unlink(dirFd, name); r != 0 && r != ENOENT && err == 0) err = r;
  return err;
}

int Undo(int dirFd, const Journal& j) {
  return j.committed ? FinishCommitted(dirFd, j.entries) : UndoSave(dirFd, j.entries);
}

std::mutex liveMutex;
std::set<std::tuple<uint64_t, uint64_t, std::string>> liveJournals;

std::tuple<uint64_t, uint64_t, std::string> LiveKey(int dirFd, const std::string& journal) {
  sys::EntryInfo folder;
  sys::StatOpen(dirFd, folder);
  return {folder.volume, folder.id, journal};
}

// The journal names in the folder that no save of this process holds.
std::vector<std::string> JournalsIn(int dirFd) {
  std::vector<std::string> found;
  sys::EntryInfo info;
  for (int slot = 0; slot < kJournalSlots; ++slot) {
    const std::string name = JournalSlotName(slot);
    if (sys::Stat(dirFd, name, info) != 0) continue;
    std::lock_guard lock(liveMutex);
    if (!liveJournals.count(LiveKey(dirFd, name))) found.push_back(name);
  }
  return found;
}

[[noreturn]] void ThrowRecovery(const std::string& folder, const std::string& journal, int err) {
  errors::ThrowInterruptedSave(InFolder(folder, journal), err);
}

}  // namespace

std::string HiddenName(const char* prefix, const std::string& name) {
  // FNV-1a over the bytes of the name.
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : name) hash = (hash ^ uint8_t(c)) * 0x100000001b3ull;
  char text[24];
  std::snprintf(text, sizeof text, "%s%016llx", prefix, static_cast<unsigned long long>(hash));
  return text;
}

std::string BackupNameFor(const std::string& name) { return HiddenName(".vkb", name); }
std::string JournalSlotName(int slot) {
  char text[8];
  std::snprintf(text, sizeof text, ".vkj%02d", slot);
  return text;
}

int UndoSave(int dirFd, const std::vector<JournalEntry>& entries) {
  int err = 0;
  auto step = [&err](int r) {
    if (r != 0 && r != ENOENT && err == 0) err = r;
  };
  for (const JournalEntry& e : entries) {
    if (!e.backup.empty()) {
      // The old entry back under its name; where the rename never happened both names are
      // the same file and the rename does nothing: the backup is removed below.
      if (Is(dirFd, e.backup, e.oldId)) step(sys::Rename(dirFd, e.backup, e.name));
    } else if (Is(dirFd, e.name, e.newId)) {
      step(sys::Unlink(dirFd, e.name));  // a name that did not exist before the save
    }
  }
  // Each entry's new file and backup go only once every name is back (a renamed backup is
  // no backup any more).
  return err != 0 ? err : FinishCommitted(dirFd, entries);
}

int WriteJournal(int dirFd, const std::string& journal, const std::vector<JournalEntry>& entries, int& fd) {
  std::string text = kHeader;
  for (const JournalEntry& e : entries)
    text += Hex(e.name) + " " + Hex(e.backup) + " " + Hex(e.temp) + " " + std::to_string(e.oldId) + " " +
            std::to_string(e.newId) + "\n";
  text += kEnd;
  if (const int err = sys::CreateExclusive(dirFd, journal, fd); err != 0) return err;
  if (const int err = sys::Write(fd, text.data(), text.size()); err != 0) return err;
  return sys::Sync(fd);
}

int MarkCommitted(int fd) {
  if (const int err = sys::WriteAt(fd, kStateOffset, "c", 1); err != 0) return err;
  return sys::Sync(fd);
}

void MarkOpenAgain(int fd) {
  if (sys::WriteAt(fd, kStateOffset, "o", 1) == 0) sys::Sync(fd);
}

int TakeJournalSlot(int dirFd, std::string& journal) {
  std::lock_guard lock(liveMutex);
  sys::EntryInfo info;
  for (int slot = 0; slot < kJournalSlots; ++slot) {
    journal = JournalSlotName(slot);
    const auto key = LiveKey(dirFd, journal);
    if (liveJournals.count(key) || sys::Stat(dirFd, journal, info) != ENOENT) continue;
    liveJournals.insert(key);
    return 0;
  }
  return EEXIST;
}

void ReleaseJournalSlot(int dirFd, const std::string& journal) {
  std::lock_guard lock(liveMutex);
  liveJournals.erase(LiveKey(dirFd, journal));
}

bool JournalSlotFree(int dirFd) {
  sys::EntryInfo info;
  for (int slot = 0; slot < kJournalSlots; ++slot)
    if (sys::Stat(dirFd, JournalSlotName(slot), info) == ENOENT) return true;
  return false;
}

void RecoverInterruptedSaves(int dirFd, const std::string& folder) {
  for (const std::string& name : JournalsIn(dirFd)) {
    int err = 0;
    const Journal j = Parse(ReadJournal(dirFd, name, err));
    if (err == ENOENT) continue;
    if (err != 0) ThrowRecovery(folder, name, err);
    if (!j.ours) continue;  // another program's file of that name: not touched
    // A journal cut short was never synced: nothing was linked or renamed after it.
    if (j.complete) err = Undo(dirFd, j);
    if (err == 0) err = sys::Sync(dirFd);  // the old names durable before the journal goes
    if (err == 0) err = sys::Unlink(dirFd, name);
    if (err == 0) err = sys::Sync(dirFd);
    if (err != 0) ThrowRecovery(folder, name, err);
  }
}

std::vector<std::string> InterruptedSaves(const std::string& folder) {
  std::vector<std::string> paths;
  int dirFd = -1;
  if (sys::OpenFolder(folder, dirFd) != 0) return paths;
  for (const std::string& name : JournalsIn(dirFd)) {
    int err = 0;
    const std::string text = ReadJournal(dirFd, name, err);
    if (err == 0 && Parse(text).ours) paths.push_back(InFolder(folder, name));
  }
  sys::Close(dirFd);
  return paths;
}

}  // namespace files::detail
