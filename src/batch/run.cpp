#include "batch/run.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "batch/claims.h"
#include "batch/collect.h"
#include "batch/convert.h"
#include "batch/groups.h"
#include "batch/list.h"
#include "batch/report.h"
#include "files/folder_lock.h"
#include "scenario/process_memory.h"

namespace batch {

int Run(const Options& options, std::ostream& out, std::ostream& err, TerminalWidth progressWidth) {
  const auto start = std::chrono::steady_clock::now();
  if (options.maxMemory) scenario::SetMemoryBudgetBytes(*options.maxMemory);
  Reporter report(options, out, err, std::move(progressWidth));
  // Each folder is resolved once in the run, however many files it holds.
  files::RealFolders folders;
  const Collection collection = CollectLandscapes(options, folders);
  for (const std::string& note : collection.notes) report.Note(note);
  for (const std::string& error : collection.errors) report.Error(error);
  bool allOk = collection.errors.empty();

  const std::vector<Landscape>& landscapes = collection.landscapes;
  std::vector<ScenarioFiles> files;
  for (const Landscape& l : landscapes) files.push_back(FilesOf(l, folders));
  // Scenarios that share a file run one after the other, in input order, in one chain.
  const std::vector<std::vector<size_t>> chains = IndependentGroups(files);

  if (options.list) {
    for (const std::string& error : PrintGroups(landscapes, chains, options.null, out)) {
      report.Error(error);
      allOk = false;
    }
    const bool outputFailed = report.CheckOutput();
    return allOk && !outputFailed ? 0 : 1;
  }

  // A scenario waiting for another process's lock on a folder says so after a second; the
  // worker says it through the reporter, which the main thread uses too.
  std::mutex reportMutex;
  struct NoticeEnds {
    ~NoticeEnds() { files::SetLockWaitNotice({}); }
  } noticeEnds;
  if (!options.quiet)
    files::SetLockWaitNotice([&](const std::string& folder) {
      std::lock_guard lock(reportMutex);
      report.Note(folder + ": warte, ein anderes Programm speichert in diesem Ordner");
    });
  RunClaims claims(files, landscapes, folders);
  const ConvertSettings settings{options.dryRun, options.noClobber, options.strict, &claims};
  std::vector<std::optional<Outcome>> results(landscapes.size());
  std::mutex mutex;
  std::condition_variable done;
  size_t nextChain = 0;
  auto worker = [&] {
    for (;;) {
      size_t chain;
      {
        std::lock_guard lock(mutex);
        if (nextChain == chains.size()) return;
        chain = nextChain++;
      }
      for (size_t i : chains[chain]) {
        Outcome outcome = ConvertScenario(landscapes[i], i, settings);
        std::lock_guard lock(mutex);
        results[i] = std::move(outcome);
        done.notify_all();
      }
    }
  };
  std::vector<std::thread> threads;
  const size_t count = std::min<size_t>(size_t(options.jobs > 0 ? options.jobs : DefaultJobs()), chains.size());
  for (size_t t = 0; t < count; ++t) {
    try {
      threads.emplace_back(worker);
    } catch (const std::system_error&) {
      break;  // the system's limit on threads: the run goes on with the workers it has
    }
  }
  if (threads.empty()) worker();  // none at all: this thread converts, then reports

  // Results are reported in input order, each as soon as it and all before it are done.
  for (size_t i = 0; i < landscapes.size(); ++i) {
    {
      std::lock_guard reporting(reportMutex);
      report.Progress(i, landscapes.size(), landscapes[i].path);
    }
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return results[i].has_value(); });
    const Outcome outcome = std::move(*results[i]);
    lock.unlock();
    std::lock_guard reporting(reportMutex);
    report.Scenario(outcome);
    allOk = allOk && outcome.ok();
  }
  for (std::thread& t : threads) t.join();
  report.Summary(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  const bool outputFailed = report.CheckOutput();
  return allOk && !outputFailed ? 0 : 1;
}

}  // namespace batch
