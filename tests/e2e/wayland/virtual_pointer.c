/* Gives the compositor's seat a pointer: creates a virtual pointer device and keeps it until
 * the process is stopped. A seat without any pointer device
 * sends no pointer events to its clients, so the compositor's own cursor commands, which the
 * tests use to move and click, would reach nothing. Prints "ready" once the device exists.
 * With a FIFO's path as its argument it also reads lines "move DX DY" from it and moves the
 * pointer as the device itself (with a button held, sway passes on only such moves).
 * Exit status 0 once stopped, 1 when the compositor offers no virtual pointers. */

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "virtual-pointer-client.h"

static struct zwlr_virtual_pointer_manager_v1* manager;
static struct wl_seat* seat;
static volatile sig_atomic_t stopped;

static void Global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data;
  (void)version;
  if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
    manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
  else if (strcmp(interface, wl_seat_interface.name) == 0 && seat == NULL)
    seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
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

static uint32_t NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

/* Carries out the complete lines in buffer and keeps the rest. */
static void Commands(struct zwlr_virtual_pointer_v1* pointer, char* buffer, size_t* used) {
  char* end;
  while ((end = memchr(buffer, '\n', *used)) != NULL) {
    *end = '\0';
    int dx = 0, dy = 0;
    if (sscanf(buffer, "move %d %d", &dx, &dy) == 2) {
      zwlr_virtual_pointer_v1_motion(pointer, NowMs(), wl_fixed_from_int(dx), wl_fixed_from_int(dy));
      zwlr_virtual_pointer_v1_frame(pointer);
    }
    const size_t line = (size_t)(end - buffer) + 1;
    memmove(buffer, end + 1, *used - line);
    *used -= line;
  }
}

int main(int argc, char** argv) {
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "virtual_pointer: no compositor\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistry, NULL);
  wl_display_roundtrip(display);
  if (manager == NULL) {
    fprintf(stderr, "virtual_pointer: the compositor offers no virtual pointers\n");
    return 1;
  }
  struct zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
  wl_display_roundtrip(display);
  printf("ready\n");
  fflush(stdout);
  signal(SIGTERM, Stop);
  signal(SIGINT, Stop);
  /* Opened for writing too, so that the FIFO never reports its end between two writers. */
  const int commands = argc > 1 ? open(argv[1], O_RDWR | O_NONBLOCK) : -1;
  char buffer[256];
  size_t used = 0;
  while (!stopped) {
    struct pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {commands, POLLIN, 0}};
    wl_display_flush(display);
    if (poll(fds, commands >= 0 ? 2 : 1, 200) < 0) continue; /* a signal */
    if (fds[0].revents & (POLLERR | POLLHUP)) break;
    if ((fds[0].revents & POLLIN) && wl_display_dispatch(display) < 0) break;
    if (commands >= 0 && (fds[1].revents & POLLIN)) {
      const ssize_t got = read(commands, buffer + used, sizeof buffer - used);
      if (got > 0) used += (size_t)got;
      Commands(pointer, buffer, &used);
      if (used == sizeof buffer) used = 0; /* a line too long for any command */
    }
  }
  if (commands >= 0) close(commands);
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwlr_virtual_pointer_manager_v1_destroy(manager);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
