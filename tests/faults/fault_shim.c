// A test-only library preloaded into the batch program (LD_PRELOAD) by the failure tests: it
// counts the calls that decide what a crash of a save leaves (rename, link, unlink, fsync),
// and at the call given by the environment kills the process or makes the call fail.
//   VK_FAULT_LOG    file that gets one line per call: its kind and the time in nanoseconds
//   VK_FAULT_AT     the number of the call (from 1) that is hit
//   VK_FAULT_ERRNO  the error that call returns; 0 or unset: the process is killed (SIGKILL);
//                   -1: the process stops (SIGSTOP) until the test lets it go on (SIGCONT)
// It is built only with the tests and never installed.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static atomic_long calls;

// 0 to go on with the real call, or the error the call returns.
static int Hit(const char* kind) {
  const long n = atomic_fetch_add(&calls, 1) + 1;
  const char* log = getenv("VK_FAULT_LOG");
  if (log != NULL && *log != '\0') {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    char line[96];
    const int len = snprintf(line, sizeof line, "%s %lld\n", kind, (long long)t.tv_sec * 1000000000LL + t.tv_nsec);
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (write(fd, line, (size_t)len) < 0) {
      }
      close(fd);
    }
  }
  const char* at = getenv("VK_FAULT_AT");
  if (at == NULL || atol(at) != n) return 0;
  const char* err = getenv("VK_FAULT_ERRNO");
  const int code = err != NULL ? atoi(err) : 0;
  if (code == 0) raise(SIGKILL);
  if (code < 0) {
    raise(SIGSTOP);
    return 0;
  }
  return code;
}

#define NEXT(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))
#define FAULT(kind)          \
  do {                       \
    const int e = Hit(kind); \
    if (e != 0) {            \
      errno = e;             \
      return -1;             \
    }                        \
  } while (0)

int renameat(int a, const char* b, int c, const char* d) {
  FAULT("rename");
  return NEXT(renameat)(a, b, c, d);
}
int renameat2(int a, const char* b, int c, const char* d, unsigned int f) {
  FAULT("rename");
  return NEXT(renameat2)(a, b, c, d, f);
}
int rename(const char* a, const char* b) {
  FAULT("rename");
  return NEXT(rename)(a, b);
}
int linkat(int a, const char* b, int c, const char* d, int f) {
  FAULT("link");
  return NEXT(linkat)(a, b, c, d, f);
}
int unlinkat(int a, const char* b, int f) {
  FAULT("unlink");
  return NEXT(unlinkat)(a, b, f);
}
int unlink(const char* a) {
  FAULT("unlink");
  return NEXT(unlink)(a);
}
int fsync(int fd) {
  FAULT("fsync");
  return NEXT(fsync)(fd);
}
int fdatasync(int fd) {
  FAULT("fsync");
  return NEXT(fdatasync)(fd);
}
