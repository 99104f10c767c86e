/* A notification server that misbehaves on purpose, for the tests of what the program does when
 * the real one does not say how a balloon ended.
 *   fake_notifier silent        answers Notify at once, then never closes the notification
 *   fake_notifier keep          the same, and says so: it has the capability "persistence", as
 *                               GNOME Shell, which keeps a notice until the user is active
 *   fake_notifier delay MS      answers Notify only after MS milliseconds
 * Takes org.freedesktop.Notifications on the session bus and prints "ready" once it has it; then
 * one line per call: "notify ID ICON TIMEOUT SUMMARY" (at the answer) and "close ID".
 * Its capabilities: body (no markup), actions, and persistence for keep. Exit status 2: no bus or
 * name taken. */
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <systemd/sd-bus.h>
#include <time.h>

static uint32_t next_id = 100;
static uint64_t delay_usec = 0;
static int keeps = 0;

struct held {
  sd_bus_message* call;
  uint64_t due;
  uint32_t id;
  char line[512];
};
static struct held held[16];
static int held_count = 0;

static uint64_t now_usec(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (uint64_t)now.tv_sec * 1000000u + (uint64_t)now.tv_nsec / 1000u;
}

static int capabilities(sd_bus_message* call, void* userdata, sd_bus_error* error) {
  (void)userdata;
  (void)error;
  if (keeps) return sd_bus_reply_method_return(call, "as", 3, "body", "actions", "persistence");
  return sd_bus_reply_method_return(call, "as", 2, "body", "actions");
}

static int server_information(sd_bus_message* call, void* userdata, sd_bus_error* error) {
  (void)userdata;
  (void)error;
  return sd_bus_reply_method_return(call, "ssss", "fake_notifier", "baudora tests", "1", "1.2");
}

static int notify(sd_bus_message* call, void* userdata, sd_bus_error* error) {
  (void)userdata;
  (void)error;
  const char *app = NULL, *icon = NULL, *summary = NULL, *body = NULL;
  uint32_t replaces = 0;
  int r = sd_bus_message_read(call, "susss", &app, &replaces, &icon, &summary, &body);
  if (r < 0) return r;
  r = sd_bus_message_skip(call, "asa{sv}");
  if (r < 0) return r;
  int32_t timeout = 0;
  r = sd_bus_message_read(call, "i", &timeout);
  if (r < 0) return r;
  const uint32_t id = replaces ? replaces : next_id++;
  char line[512];
  snprintf(line, sizeof line, "notify %u %s %d %s", id, *icon ? icon : "-", timeout, summary);
  if (delay_usec == 0) {
    printf("%s\n", line);
    fflush(stdout);
    return sd_bus_reply_method_return(call, "u", id);
  }
  if (held_count == 16) return -ENOBUFS;
  held[held_count].call = sd_bus_message_ref(call);
  held[held_count].due = now_usec() + delay_usec;
  held[held_count].id = id;
  strcpy(held[held_count].line, line);
  ++held_count;
  return 1;
}

static int close_notification(sd_bus_message* call, void* userdata, sd_bus_error* error) {
  (void)userdata;
  (void)error;
  uint32_t id = 0;
  int r = sd_bus_message_read(call, "u", &id);
  if (r < 0) return r;
  printf("close %u\n", id);
  fflush(stdout);
  return sd_bus_reply_method_return(call, "");
}

static const sd_bus_vtable vtable[] = {SD_BUS_VTABLE_START(0),
                                       SD_BUS_METHOD("GetCapabilities", "", "as", capabilities, 0),
                                       SD_BUS_METHOD("GetServerInformation", "", "ssss", server_information, 0),
                                       SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", notify, 0),
                                       SD_BUS_METHOD("CloseNotification", "u", "", close_notification, 0),
                                       SD_BUS_SIGNAL("NotificationClosed", "uu", 0),
                                       SD_BUS_SIGNAL("ActionInvoked", "us", 0),
                                       SD_BUS_VTABLE_END};

int main(int argc, char** argv) {
  if (argc < 2 || (strcmp(argv[1], "silent") != 0 && strcmp(argv[1], "keep") != 0 &&
                    !(strcmp(argv[1], "delay") == 0 && argc == 3))) {
    fprintf(stderr, "usage: fake_notifier silent | keep | delay MS\n");
    return 2;
  }
  if (strcmp(argv[1], "delay") == 0) delay_usec = (uint64_t)strtoul(argv[2], NULL, 10) * 1000u;
  keeps = strcmp(argv[1], "keep") == 0;
  sd_bus* bus = NULL;
  if (sd_bus_open_user(&bus) < 0) return 2;
  if (sd_bus_add_object_vtable(bus, NULL, "/org/freedesktop/Notifications", "org.freedesktop.Notifications", vtable,
                               NULL) < 0) {
    return 2;
  }
  if (sd_bus_request_name(bus, "org.freedesktop.Notifications", 0) < 0) return 2;
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    int r;
    while ((r = sd_bus_process(bus, NULL)) > 0) {
    }
    if (r < 0) return 0;
    /* Answers whose time has come. */
    const uint64_t now = now_usec();
    uint64_t wake = UINT64_MAX;
    for (int i = 0; i < held_count;) {
      if (held[i].due <= now) {
        printf("%s\n", held[i].line);
        fflush(stdout);
        sd_bus_reply_method_return(held[i].call, "u", held[i].id);
        sd_bus_message_unref(held[i].call);
        held[i] = held[--held_count];
        continue;
      }
      if (held[i].due < wake) wake = held[i].due;
      ++i;
    }
    sd_bus_flush(bus);
    sd_bus_wait(bus, wake == UINT64_MAX ? (uint64_t)-1 : wake - now);
  }
}
