#include "batch/groups.h"

#include <map>
#include <mutex>
#include <numeric>

#include "files/name_text.h"
#include "files/path_text.h"
#include "scenario/names.h"

namespace batch {
namespace {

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

std::string FileKey(files::RealFolders& folders, const std::string& folder, const std::string& name) {
  return folders.Key(folder) + "/" + files::UpperCase(name);
}

std::string OutputFolderOf(const Landscape& landscape) {
  return landscape.outputFolder.empty() ? files::ParentFolderOf(landscape.path) : landscape.outputFolder;
}

ScenarioFiles FilesOf(const Landscape& landscape, files::RealFolders& folders) {
  ScenarioFiles files;
  files.plan = scenario::MakePlan(landscape.path, landscape.outputFolder);
  const scenario::ScenarioPlan& plan = files.plan;
  files.inputs.push_back(FileKey(folders, plan.folder, files::FileNameOf(plan.landscape.path)));
  for (int n = 1; n <= 9; ++n)
    if (plan.HasStrip(n)) files.inputs.push_back(FileKey(folders, plan.folder, files::FileNameOf(plan.strips[n].path)));
  for (const std::string& name : scenario::PossibleOutputNames(plan))
    files.outputs.push_back(FileKey(folders, plan.WriteFolder(), name));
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
