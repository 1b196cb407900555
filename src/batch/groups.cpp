#include "batch/groups.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <numeric>

#include "scenario/names.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

std::string FolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? "." : parent.string();
}

// Union-find over scenario numbers.
struct Sets {
  std::vector<size_t> parent;
  explicit Sets(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  size_t Find(size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  }
  void Join(size_t a, size_t b) {
    a = Find(a), b = Find(b);
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  }
};

}  // namespace

std::string FileKey(const std::string& folder, const std::string& name) {
  std::error_code ec;
  fs::path real = fs::weakly_canonical(folder.empty() ? "." : folder, ec);
  if (ec) real = fs::absolute(folder, ec).lexically_normal();
  // A folder that exists is known by its device and inode: two paths to it (a bind mount)
  // are one folder. The key a folder gets first stays its key for the whole run, also when
  // the folder is made meanwhile (an -o folder made by the first save), so that claims made
  // before and after compare.
  static std::mutex mutex;
  static std::map<std::string, std::string> keys;  // by real path
  std::lock_guard lock(mutex);
  auto [it, added] = keys.try_emplace(real.string());
  if (added) {
    struct stat st;
    it->second = ::stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
                     ? "@" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino)
                     : real.string();
  }
  return it->second + "/" + scenario::UpperCase(name);
}

std::string OutputFolderOf(const Landscape& landscape) {
  return landscape.outputFolder.empty() ? FolderOf(landscape.path) : landscape.outputFolder;
}

ScenarioFiles FilesOf(const Landscape& landscape) {
  ScenarioFiles files;
  files.plan = scenario::MakePlan(landscape.path, landscape.outputFolder);
  const scenario::ScenarioPlan& plan = files.plan;
  files.inputs.push_back(FileKey(plan.folder, fs::path(plan.landscape.path).filename().string()));
  for (int n = 1; n <= 9; ++n)
    if (plan.HasStrip(n)) files.inputs.push_back(FileKey(plan.folder, fs::path(plan.strips[n].path).filename().string()));
  for (const std::string& name : scenario::PossibleOutputNames(plan))
    files.outputs.push_back(FileKey(plan.WriteFolder(), name));
  return files;
}

std::vector<std::vector<size_t>> IndependentGroups(const std::vector<ScenarioFiles>& files) {
  Sets sets(files.size());
  std::map<std::string, size_t> firstUser;
  for (size_t i = 0; i < files.size(); ++i)
    for (const auto* list : {&files[i].inputs, &files[i].outputs})
      for (const std::string& key : *list) {
        const auto [it, added] = firstUser.emplace(key, i);
        if (!added) sets.Join(it->second, i);
      }
  std::vector<std::vector<size_t>> groups;
  std::map<size_t, size_t> groupOfRoot;
  for (size_t i = 0; i < files.size(); ++i) {
    const auto [it, added] = groupOfRoot.emplace(sets.Find(i), groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(i);
  }
  return groups;
}

}  // namespace batch
