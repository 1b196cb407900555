/* Gives the compositor's seat a pointer: creates a virtual pointer device and keeps it until
 * the process is stopped. A seat without any pointer device
 * sends no pointer events to its clients, so the compositor's own cursor commands, which the
 * tests use to move and click, would reach nothing. Prints "ready" once the device exists.
 * Exit status 0 once stopped, 1 when the compositor offers no virtual pointers. */

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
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

int main(void) {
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
  while (!stopped) {
    struct pollfd fd = {wl_display_get_fd(display), POLLIN, 0};
    wl_display_flush(display);
    if (poll(&fd, 1, 200) < 0) continue; /* a signal */
    if (fd.revents & (POLLERR | POLLHUP)) break;
    if ((fd.revents & POLLIN) && wl_display_dispatch(display) < 0) break;
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  zwlr_virtual_pointer_manager_v1_destroy(manager);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
