#pragma once
// A real SSH server for the tests, on 127.0.0.1 at a free unprivileged port: the system's sshd
// with a host key, a user key, its own configuration and its own authorized keys, all in a
// temporary folder. Two host names reach it (host1, host2) through a client configuration of its
// own, so that a job runner sees two machines. The server runs under a time limit of its own and
// is stopped by its pid when the object goes, also when the test fails.

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace remote_test {

class SshServer {
 public:
  // Makes the keys and configurations below `folder` and starts the server; throws with the
  // server's log when it does not come up.
  explicit SshServer(const std::filesystem::path& folder);
  ~SshServer();
  SshServer(const SshServer&) = delete;
  SshServer& operator=(const SshServer&) = delete;

  // For `ssh -F`: Host host1 and host2, both this server, with the user key and a known_hosts
  // holding only this server's host key (checked strictly).
  const std::string& ClientConfig() const { return clientConfig_; }
  int Port() const { return port_; }
  // What the server has logged so far (logins, refusals).
  std::string Log() const;

 private:
  bool Start();  // false when the server did not come up (the port was taken meanwhile)
  void Stop();

  std::filesystem::path folder_;
  std::string clientConfig_, log_;
  int port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace remote_test
