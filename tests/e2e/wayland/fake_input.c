/* Types keys on KWin through its fake-input protocol, which KWin offers to every client only
 * when started with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1. Reads lines "key CODE 1|0" (CODE a
 * Linux input key code) from the FIFO given as its argument and presses or releases that key,
 * until the process is stopped. Prints "ready" once KWin has accepted it.
 * Exit status 0 once stopped, 1 when the compositor offers no fake input. */

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

#include "fake-input-client.h"

static struct org_kde_kwin_fake_input* input;
static volatile sig_atomic_t stopped;

static void Global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
    input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void GlobalRemove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener kRegistry = {Global, GlobalRemove};

static void Stop(int signal) {
  (void)signal;
  stopped = 1;
}

/* Carries out the complete lines in buffer and keeps the rest. */
static void Commands(char* buffer, size_t* used) {
  char* end;
  while ((end = memchr(buffer, '\n', *used)) != NULL) {
    *end = '\0';
    unsigned code = 0, pressed = 0;
    if (sscanf(buffer, "key %u %u", &code, &pressed) == 2) org_kde_kwin_fake_input_keyboard_key(input, code, pressed);
    const size_t line = (size_t)(end - buffer) + 1;
    memmove(buffer, end + 1, *used - line);
    *used -= line;
  }
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: fake_input FIFO\n");
    return 1;
  }
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "fake_input: no compositor\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistry, NULL);
  wl_display_roundtrip(display);
  if (input == NULL) {
    fprintf(stderr, "fake_input: the compositor offers no fake input of version 4\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(input, "szenkonv tests", "typing keys in the end-to-end tests");
  wl_display_roundtrip(display);
  printf("ready\n");
  fflush(stdout);
  signal(SIGTERM, Stop);
  signal(SIGINT, Stop);
  /* Opened for writing too, so that the FIFO never reports its end between two writers. */
  const int commands = open(argv[1], O_RDWR | O_NONBLOCK);
  char buffer[256];
  size_t used = 0;
  while (!stopped) {
    struct pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {commands, POLLIN, 0}};
    wl_display_flush(display);
    if (poll(fds, 2, 200) < 0) continue; /* a signal */
    if (fds[0].revents & (POLLERR | POLLHUP)) break;
    if ((fds[0].revents & POLLIN) && wl_display_dispatch(display) < 0) break;
    if (fds[1].revents & POLLIN) {
      const ssize_t got = read(commands, buffer + used, sizeof buffer - used);
      if (got > 0) used += (size_t)got;
      Commands(buffer, &used);
      if (used == sizeof buffer) used = 0; /* a line too long for any command */
    }
  }
  close(commands);
  org_kde_kwin_fake_input_destroy(input);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
