#include "remote/ssh_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/temp_folder.h"

namespace remote_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// sshd starts itself again for each connection, which needs its absolute path.
constexpr const char* kSshd = "/usr/sbin/sshd";

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void RunOrThrow(const std::string& command) {
  const int raw = std::system(("timeout -k 5 60 " + command + " </dev/null").c_str());
  if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) throw std::runtime_error("failed: " + command);
}

void MakeKey(const fs::path& file) {
  RunOrThrow("ssh-keygen -q -t ed25519 -N '' -C vk-test -f " + Quote(file.string()));
}

// A port the system just handed out for 127.0.0.1; the server may still lose it to another
// program before it binds, which Start() notices.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
  ::close(fd);
  if (!ok) throw std::runtime_error("no free port");
  return ntohs(addr.sin_port);
}

// True when an SSH server answers on the port with its greeting (and not some other program
// that took the port).
bool GreetsAsSsh(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  timeval wait{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(uint16_t(port));
  char banner[8] = {};
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                  ::recv(fd, banner, sizeof banner, MSG_WAITALL) == sizeof banner &&
                  std::string(banner, sizeof banner) == "SSH-2.0-";
  ::close(fd);
  return ok;
}

std::string UserName() {
  const passwd* pw = ::getpwuid(::geteuid());
  if (!pw) throw std::runtime_error("this user has no name");
  return pw->pw_name;
}

}  // namespace

SshServer::SshServer(const fs::path& folder) : folder_(folder) {
  if (::access(kSshd, X_OK) != 0)
    throw std::runtime_error(std::string(kSshd) + " is missing: install openssh-server (scripts/install-deps.sh)");
  // Run as root, the server separates its privileges into this folder, which the system's
  // service would make at its start; as another user it is not needed.
  if (::geteuid() == 0 && ::mkdir("/run/sshd", 0755) != 0 && errno != EEXIST)
    throw std::runtime_error("cannot make /run/sshd");
  fs::create_directories(folder_);
  MakeKey(folder_ / "host_key");
  MakeKey(folder_ / "user_key");
  fs::copy_file(folder_ / "user_key.pub", folder_ / "authorized_keys", fs::copy_options::overwrite_existing);
  log_ = (folder_ / "sshd.log").string();
  for (int attempt = 0; attempt < 5; ++attempt)
    if (Start()) return;
  throw std::runtime_error("sshd did not come up:\n" + Log());
}

SshServer::~SshServer() { Stop(); }

std::string SshServer::Log() const { return Slurp(log_); }

bool SshServer::Start() {
  port_ = FreePort();
  const std::string dir = folder_.string();
  const std::string serverConfig = dir + "/sshd_config";
  // No password: only the key in this folder logs in. StrictModes would refuse the authorized
  // keys below the world-writable temporary folder. A server run as root without PAM refuses
  // an account whose password is locked ("!", as for root on many machines) even for a key;
  // PAM's account check does not. Run as another user, the server can use PAM for nobody else
  // and cannot see the password, so it goes without.
  const bool root = ::geteuid() == 0;
  test_support::WriteText(serverConfig, "Port " + std::to_string(port_) +
                          "\n"
                          "ListenAddress 127.0.0.1\n"
                          "HostKey " + dir + "/host_key\n"
                          "PidFile none\n"
                          "UsePAM " + (root ? "yes" : "no") + "\n"
                          "AuthorizedKeysFile " + dir + "/authorized_keys\n"
                          "StrictModes no\n"
                          "PubkeyAuthentication yes\n"
                          "PasswordAuthentication no\n"
                          "KbdInteractiveAuthentication no\n"
                          "PermitRootLogin prohibit-password\n"
                          "AllowUsers " + UserName() + "\n"
                          "MaxStartups 64\n"
                          "MaxSessions 64\n"
                          "LogLevel VERBOSE\n");
  const std::string hostKey = Slurp(folder_ / "host_key.pub");
  test_support::WriteText(folder_ / "known_hosts", "[127.0.0.1]:" + std::to_string(port_) + " " +
                                     hostKey.substr(0, hostKey.find(' ', hostKey.find(' ') + 1)) + "\n");
  clientConfig_ = dir + "/ssh_config";
  test_support::WriteText(clientConfig_, "Host host1 host2\n"
                       "  HostName 127.0.0.1\n"
                       "  Port " + std::to_string(port_) +
                           "\n"
                           "  User " + UserName() + "\n"
                           "  IdentityFile " + dir + "/user_key\n"
                           "  IdentitiesOnly yes\n"
                           "  UserKnownHostsFile " + dir + "/known_hosts\n"
                           "  GlobalKnownHostsFile /dev/null\n"
                           "  StrictHostKeyChecking yes\n"
                           "  BatchMode yes\n"
                           "  ConnectTimeout 10\n"
                           "  LogLevel ERROR\n");
  ::chmod(clientConfig_.c_str(), 0600);

  const pid_t parent = ::getpid();
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork");
  if (pid_ == 0) {
    // Should the test die without its destructors, the server goes with it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    const int log = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int none = ::open("/dev/null", O_RDONLY);
    if (log < 0 || none < 0) ::_exit(1);
    ::dup2(none, 0);
    ::dup2(log, 1);
    ::dup2(log, 2);
    ::execlp("timeout", "timeout", "-k", "5", "600", kSshd, "-D", "-e", "-f", serverConfig.c_str(), nullptr);
    ::_exit(127);
  }
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < deadline) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {  // it ended: the port was taken, or worse
      pid_ = -1;
      return false;
    }
    if (GreetsAsSsh(port_)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Stop();
  return false;
}

void SshServer::Stop() {
  if (pid_ <= 0) return;
  // `timeout` leads a process group of its own with sshd in it; the group is signalled while
  // its leader is not yet reaped, so the number cannot name anything else.
  ::kill(-pid_, SIGTERM);
  ::kill(pid_, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  bool reaped = false;
  while (!reaped && Clock::now() < deadline) {
    reaped = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
    if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!reaped) {
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

}  // namespace remote_test
