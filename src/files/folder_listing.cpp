#include "files/folder_listing.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>

#include "files/folder_names.h"
#include "files/name_text.h"
#include "files/path_parts.h"
#include "files/system_calls.h"

namespace files {
namespace {

// Folders kept at once; a recursive run over many folders drops the least recently used.
constexpr size_t kFoldersKept = 64;

struct Listing {
  FolderState state;
  // Entries by their upper-cased name; each list in byte order.
  std::unordered_map<std::string, std::vector<std::string>> byUpperCase;
  unsigned long long lastUse = 0;
};

std::mutex mutex;
std::map<std::string, Listing> listings;
unsigned long long useClock = 0;
std::atomic<unsigned long long> folderReads{0};

FolderState StateOf(const std::string& folder) {
  sys::EntryInfo info;
  if (sys::StatPath(folder, info, true) != 0 || info.kind != sys::EntryKind::kFolder) return {};
  return detail::StampFrom(info);
}

void Insert(Listing& listing, const std::string& name) {
  std::vector<std::string>& names = listing.byUpperCase[UpperCase(name)];
  const auto at = std::lower_bound(names.begin(), names.end(), name);
  if (at == names.end() || *at != name) names.insert(at, name);
}

// Reads the folder. The state is taken first: a change made while reading makes the next
// look-up read the folder again rather than trust a listing that may have missed it.
Listing Read(const std::string& folder, const FolderState& state) {
  Listing listing;
  listing.state = state;
  folderReads.fetch_add(1, std::memory_order_relaxed);
  std::vector<detail::ListedName> names;
  if (detail::ReadFolderNames(folder, names) != 0 && names.empty()) {
    listing.state.exists = false;
    return listing;
  }
  for (const detail::ListedName& listed : names) Insert(listing, listed.name);
  return listing;
}

void DropLeastRecentlyUsed() {
  while (listings.size() > kFoldersKept) {
    auto oldest = listings.begin();
    for (auto it = listings.begin(); it != listings.end(); ++it)
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    listings.erase(oldest);
  }
}

}  // namespace

std::vector<std::string> CaseVariants(const std::string& folder, const std::string& name) {
  const FolderState now = StateOf(folder);
  if (!now.exists) return {};
  std::lock_guard lock(mutex);
  auto it = listings.find(folder);
  if (it == listings.end() || it->second.state != now) {
    // Reading under the lock keeps threads that want the same folder from reading it twice.
    it = listings.insert_or_assign(folder, Read(folder, now)).first;
    it->second.lastUse = ++useClock;
    DropLeastRecentlyUsed();  // never the listing just read: it is the most recent
  }
  it->second.lastUse = ++useClock;
  const auto found = it->second.byUpperCase.find(UpperCase(name));
  return found == it->second.byUpperCase.end() ? std::vector<std::string>{} : found->second;
}

FolderState StateBeforeChange(const std::string& folder) { return StateOf(folder); }

void NoteCreated(const std::string& folder, const std::string& name, const FolderState& before) {
  NoteCreated(folder, name.empty() ? std::vector<std::string>{} : std::vector<std::string>{name}, before);
}

void NoteCreated(const std::string& folder, const std::vector<std::string>& names, const FolderState& before) {
  std::lock_guard lock(mutex);
  const auto it = listings.find(folder);
  if (it == listings.end()) return;
  if (!before.exists || it->second.state != before) {
    listings.erase(it);  // changed by someone else as well: read it again when asked
    return;
  }
  for (const std::string& name : names) Insert(it->second, name);
  it->second.state = StateOf(folder);
}

unsigned long long FolderReadsSoFar() { return folderReads.load(std::memory_order_relaxed); }

}  // namespace files
