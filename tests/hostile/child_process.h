#pragma once
// Child processes for the hostile-folder tests: the batch program or a forked part of the test,
// each stopped by its pid after a timeout (and when the test ends early), so that a regression
// that hangs fails instead of hanging the suite.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace hostile {

struct Outcome {
  bool timedOut = false;
  int exitCode = -1;  // when it exited
  int signal = 0;     // when a signal ended it
  std::string out, err;
};

// Settings made in the child before it runs.
struct ChildSettings {
  std::optional<rlim_t> fileSizeLimit;  // RLIMIT_FSIZE; SIGXFSZ keeps its default (ends the child)
  std::optional<uid_t> user;            // run as this user and group (the test runs as root)
  std::vector<std::pair<std::string, std::string>> environment;  // set in the child
  std::optional<mode_t> umask;
};

// A started child; killed and reaped by its pid when dropped unfinished.
class Child {
 public:
  Child(const std::function<int()>& body, const ChildSettings& settings = {}) {
    outPath_ = Temp("out");
    errPath_ = Temp("err");
    pid_ = ::fork();
    if (pid_ == 0) {
      const int out = ::open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = ::open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(out, 1);
      ::dup2(err, 2);
      ::signal(SIGXFSZ, SIG_DFL);
      ::alarm(60);  // a last guard of its own, should the parent be gone
      if (settings.fileSizeLimit) {
        rlimit limit{*settings.fileSizeLimit, *settings.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      for (const auto& [name, value] : settings.environment) ::setenv(name.c_str(), value.c_str(), 1);
      if (settings.umask) ::umask(*settings.umask);
      if (settings.user && (::setgid(*settings.user) != 0 || ::setuid(*settings.user) != 0)) ::_exit(125);
      ::_exit(body());
    }
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    std::remove(outPath_.c_str());
    std::remove(errPath_.c_str());
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }
  void Kill(int sig) { ::kill(pid_, sig); }

  // Waits at most timeout; a child still running then is killed and reported as timed out.
  Outcome Wait(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    Outcome o;
    const auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    for (;;) {
      const pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_) break;
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        o.timedOut = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    reaped_ = true;
    if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
    o.out = Slurp(outPath_);
    o.err = Slurp(errPath_);
    return o;
  }

 private:
  static std::string Temp(const char* what) {
    static int counter = 0;
    return "/tmp/vk-child-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "." + what;
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string outPath_, errPath_;
};

// The batch program with these arguments.
inline std::function<int()> BatchProgram(std::vector<std::string> args) {
  return [args] {
    std::vector<char*> argv;
    std::string program = BATCH_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(BATCH_PROGRAM, argv.data());
    return 126;
  };
}

inline Outcome RunBatch(std::vector<std::string> args, const ChildSettings& settings = {}) {
  Child child(BatchProgram(std::move(args)), settings);
  return child.Wait();
}

}  // namespace hostile
