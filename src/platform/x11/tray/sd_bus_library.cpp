// libsystemd's bus functions, loaded on their first call: the program only needs the bus once
// About is used, or a screen reader asks for its controls, and libsystemd brings half a dozen more libraries
// (compression, crypto) that would otherwise load, relocate and take memory at every start. The functions here have the
// header's own names and types, so the callers are unchanged; without the library each one fails
// as an unreachable bus does (-ENOSYS, or nothing to free).
#include <dlfcn.h>
#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdarg>

namespace {

struct Library {
  decltype(&::sd_bus_message_open_container) bus_message_open_container = nullptr;
  decltype(&::sd_bus_message_close_container) bus_message_close_container = nullptr;
  decltype(&::sd_bus_get_events) bus_get_events = nullptr;
  decltype(&::sd_bus_message_new_method_call) bus_message_new_method_call = nullptr;
  decltype(&::sd_bus_message_is_method_error) bus_message_is_method_error = nullptr;
  decltype(&::sd_bus_match_signal_async) bus_match_signal_async = nullptr;
  decltype(&::sd_bus_call_async) bus_call_async = nullptr;
  decltype(&::sd_bus_process) bus_process = nullptr;
  decltype(&::sd_bus_message_set_auto_start) bus_message_set_auto_start = nullptr;
  decltype(&::sd_bus_message_exit_container) bus_message_exit_container = nullptr;
  decltype(&::sd_bus_message_enter_container) bus_message_enter_container = nullptr;
  decltype(&::sd_bus_message_append_array) bus_message_append_array = nullptr;
  decltype(&::sd_bus_get_timeout) bus_get_timeout = nullptr;
  decltype(&::sd_bus_get_fd) bus_get_fd = nullptr;
  decltype(&::sd_bus_close) bus_close = nullptr;
  decltype(&::sd_bus_add_object_vtable) bus_add_object_vtable = nullptr;
  decltype(&::sd_bus_add_match_async) bus_add_match_async = nullptr;
  decltype(&::sd_bus_open_user) bus_open_user = nullptr;
  decltype(&::sd_bus_unref) bus_unref = nullptr;
  decltype(&::sd_bus_slot_unref) bus_slot_unref = nullptr;
  decltype(&::sd_bus_message_unref) bus_message_unref = nullptr;
  decltype(&::sd_bus_message_get_error) bus_message_get_error = nullptr;
  decltype(&::sd_bus_message_appendv) bus_message_appendv = nullptr;
  decltype(&::sd_bus_message_readv) bus_message_readv = nullptr;
  decltype(&::sd_bus_call_method_asyncv) bus_call_method_asyncv = nullptr;
  decltype(&::sd_bus_reply_method_returnv) bus_reply_method_returnv = nullptr;
  decltype(&::sd_bus_emit_signalv) bus_emit_signalv = nullptr;
  decltype(&::sd_bus_new) bus_new = nullptr;
  decltype(&::sd_bus_set_address) bus_set_address = nullptr;
  decltype(&::sd_bus_set_bus_client) bus_set_bus_client = nullptr;
  decltype(&::sd_bus_start) bus_start = nullptr;
  decltype(&::sd_bus_add_fallback_vtable) bus_add_fallback_vtable = nullptr;
  decltype(&::sd_bus_message_get_path) bus_message_get_path = nullptr;
  decltype(&::sd_bus_message_get_destination) bus_message_get_destination = nullptr;
  decltype(&::sd_bus_error_set) bus_error_set = nullptr;
  decltype(&::sd_bus_message_new_method_return) bus_message_new_method_return = nullptr;
  decltype(&::sd_bus_message_new_signal) bus_message_new_signal = nullptr;
  decltype(&::sd_bus_send) bus_send = nullptr;
  bool loaded = false;
};

template <typename F>
void Take(void* handle, F& slot, const char* name) {
  slot = reinterpret_cast<F>(dlsym(handle, name));
}

// Loaded once; without the library, or with one that lacks a function, every call fails.
const Library& Bus() {
  static const Library library = [] {
    Library l;
    void* handle = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return l;
    Take(handle, l.bus_message_open_container, "sd_bus_message_open_container");
    Take(handle, l.bus_message_close_container, "sd_bus_message_close_container");
    Take(handle, l.bus_get_events, "sd_bus_get_events");
    Take(handle, l.bus_message_new_method_call, "sd_bus_message_new_method_call");
    Take(handle, l.bus_message_is_method_error, "sd_bus_message_is_method_error");
    Take(handle, l.bus_match_signal_async, "sd_bus_match_signal_async");
    Take(handle, l.bus_call_async, "sd_bus_call_async");
    Take(handle, l.bus_process, "sd_bus_process");
    Take(handle, l.bus_message_set_auto_start, "sd_bus_message_set_auto_start");
    Take(handle, l.bus_message_exit_container, "sd_bus_message_exit_container");
    Take(handle, l.bus_message_enter_container, "sd_bus_message_enter_container");
    Take(handle, l.bus_message_append_array, "sd_bus_message_append_array");
    Take(handle, l.bus_get_timeout, "sd_bus_get_timeout");
    Take(handle, l.bus_get_fd, "sd_bus_get_fd");
    Take(handle, l.bus_close, "sd_bus_close");
    Take(handle, l.bus_add_object_vtable, "sd_bus_add_object_vtable");
    Take(handle, l.bus_add_match_async, "sd_bus_add_match_async");
    Take(handle, l.bus_open_user, "sd_bus_open_user");
    Take(handle, l.bus_unref, "sd_bus_unref");
    Take(handle, l.bus_slot_unref, "sd_bus_slot_unref");
    Take(handle, l.bus_message_unref, "sd_bus_message_unref");
    Take(handle, l.bus_message_get_error, "sd_bus_message_get_error");
    Take(handle, l.bus_message_appendv, "sd_bus_message_appendv");
    Take(handle, l.bus_message_readv, "sd_bus_message_readv");
    Take(handle, l.bus_call_method_asyncv, "sd_bus_call_method_asyncv");
    Take(handle, l.bus_reply_method_returnv, "sd_bus_reply_method_returnv");
    Take(handle, l.bus_emit_signalv, "sd_bus_emit_signalv");
    Take(handle, l.bus_new, "sd_bus_new");
    Take(handle, l.bus_set_address, "sd_bus_set_address");
    Take(handle, l.bus_set_bus_client, "sd_bus_set_bus_client");
    Take(handle, l.bus_start, "sd_bus_start");
    Take(handle, l.bus_add_fallback_vtable, "sd_bus_add_fallback_vtable");
    Take(handle, l.bus_message_get_path, "sd_bus_message_get_path");
    Take(handle, l.bus_message_get_destination, "sd_bus_message_get_destination");
    Take(handle, l.bus_error_set, "sd_bus_error_set");
    Take(handle, l.bus_message_new_method_return, "sd_bus_message_new_method_return");
    Take(handle, l.bus_message_new_signal, "sd_bus_message_new_signal");
    Take(handle, l.bus_send, "sd_bus_send");
    l.loaded = l.bus_message_open_container && l.bus_message_close_container && l.bus_get_events &&
               l.bus_message_new_method_call && l.bus_message_is_method_error && l.bus_match_signal_async &&
               l.bus_call_async && l.bus_process && l.bus_message_set_auto_start && l.bus_message_exit_container &&
               l.bus_message_enter_container && l.bus_message_append_array && l.bus_get_timeout && l.bus_get_fd &&
               l.bus_close && l.bus_add_object_vtable && l.bus_add_match_async && l.bus_open_user && l.bus_unref &&
               l.bus_slot_unref && l.bus_message_unref && l.bus_message_get_error && l.bus_message_appendv &&
               l.bus_message_readv && l.bus_call_method_asyncv && l.bus_reply_method_returnv && l.bus_emit_signalv &&
               l.bus_new && l.bus_set_address && l.bus_set_bus_client && l.bus_start && l.bus_add_fallback_vtable &&
               l.bus_message_get_path && l.bus_message_get_destination && l.bus_error_set &&
               l.bus_message_new_method_return && l.bus_message_new_signal && l.bus_send;
    return l;
  }();
  return library;
}

}  // namespace

extern "C" {

// The vtables' mark of their layout; libsystemd only looks whether it is set.
const unsigned sd_bus_object_vtable_format = 242;

int sd_bus_message_open_container(sd_bus_message* m, char type, const char* contents) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_message_open_container(m, type, contents);
}

int sd_bus_message_close_container(sd_bus_message* m) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_message_close_container(m);
}

int sd_bus_get_events(sd_bus* bus) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_get_events(bus);
}

int sd_bus_message_new_method_call(sd_bus* bus, sd_bus_message** m, const char* destination, const char* path,
                                   const char* interface, const char* member) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_message_new_method_call(bus, m, destination, path, interface, member);
}

int sd_bus_message_is_method_error(sd_bus_message* m, const char* name) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_message_is_method_error(m, name);
}

int sd_bus_match_signal_async(sd_bus* bus, sd_bus_slot** ret, const char* sender, const char* path,
                              const char* interface, const char* member, sd_bus_message_handler_t match_callback,
                              sd_bus_message_handler_t add_callback, void* userdata) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_match_signal_async(bus, ret, sender, path, interface, member, match_callback, add_callback,
                                      userdata);
}

int sd_bus_call_async(sd_bus* bus, sd_bus_slot** slot, sd_bus_message* m, sd_bus_message_handler_t callback,
                      void* userdata, uint64_t usec) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_call_async(bus, slot, m, callback, userdata, usec);
}

int sd_bus_process(sd_bus* bus, sd_bus_message** r) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_process(bus, r);
}

int sd_bus_message_set_auto_start(sd_bus_message* m, int b) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_message_set_auto_start(m, b);
}

int sd_bus_message_exit_container(sd_bus_message* m) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_message_exit_container(m);
}

int sd_bus_message_enter_container(sd_bus_message* m, char type, const char* contents) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_message_enter_container(m, type, contents);
}

int sd_bus_message_append_array(sd_bus_message* m, char type, const void* ptr, size_t size) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_message_append_array(m, type, ptr, size);
}

int sd_bus_get_timeout(sd_bus* bus, uint64_t* timeout_usec) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_get_timeout(bus, timeout_usec);
}

int sd_bus_get_fd(sd_bus* bus) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_get_fd(bus);
}

void sd_bus_close(sd_bus* bus) {
  if (Bus().loaded) Bus().bus_close(bus);
}

int sd_bus_add_object_vtable(sd_bus* bus, sd_bus_slot** slot, const char* path, const char* interface,
                             const sd_bus_vtable* vtable, void* userdata) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_add_object_vtable(bus, slot, path, interface, vtable, userdata);
}

int sd_bus_add_match_async(sd_bus* bus, sd_bus_slot** slot, const char* match, sd_bus_message_handler_t callback,
                           sd_bus_message_handler_t install_callback, void* userdata) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_add_match_async(bus, slot, match, callback, install_callback, userdata);
}

int sd_bus_open_user(sd_bus** ret) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_open_user(ret);
}

sd_bus* sd_bus_unref(sd_bus* bus) {
  if (!Bus().loaded) return nullptr;
  return Bus().bus_unref(bus);
}

sd_bus_slot* sd_bus_slot_unref(sd_bus_slot* slot) {
  if (!Bus().loaded) return nullptr;
  return Bus().bus_slot_unref(slot);
}

sd_bus_message* sd_bus_message_unref(sd_bus_message* m) {
  if (!Bus().loaded) return nullptr;
  return Bus().bus_message_unref(m);
}

const sd_bus_error* sd_bus_message_get_error(sd_bus_message* m) {
  if (!Bus().loaded) return nullptr;
  return Bus().bus_message_get_error(m);
}

int sd_bus_message_append(sd_bus_message* m, const char* types, ...) {
  if (!Bus().loaded) return -ENOSYS;
  va_list ap;
  va_start(ap, types);
  const int result = Bus().bus_message_appendv(m, types, ap);
  va_end(ap);
  return result;
}

int sd_bus_message_read(sd_bus_message* m, const char* types, ...) {
  if (!Bus().loaded) return -ENOSYS;
  va_list ap;
  va_start(ap, types);
  const int result = Bus().bus_message_readv(m, types, ap);
  va_end(ap);
  return result;
}

int sd_bus_call_method_async(sd_bus* bus, sd_bus_slot** slot, const char* destination, const char* path,
                             const char* interface, const char* member, sd_bus_message_handler_t callback,
                             void* userdata, const char* types, ...) {
  if (!Bus().loaded) return -ENOSYS;
  va_list ap;
  va_start(ap, types);
  const int result =
      Bus().bus_call_method_asyncv(bus, slot, destination, path, interface, member, callback, userdata, types, ap);
  va_end(ap);
  return result;
}

int sd_bus_reply_method_return(sd_bus_message* call, const char* types, ...) {
  if (!Bus().loaded) return -ENOSYS;
  va_list ap;
  va_start(ap, types);
  const int result = Bus().bus_reply_method_returnv(call, types, ap);
  va_end(ap);
  return result;
}

int sd_bus_emit_signal(sd_bus* bus, const char* path, const char* interface, const char* member, const char* types,
                       ...) {
  if (!Bus().loaded) return -ENOSYS;
  va_list ap;
  va_start(ap, types);
  const int result = Bus().bus_emit_signalv(bus, path, interface, member, types, ap);
  va_end(ap);
  return result;
}

int sd_bus_new(sd_bus** ret) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_new(ret);
}

int sd_bus_set_address(sd_bus* bus, const char* address) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_set_address(bus, address);
}

int sd_bus_set_bus_client(sd_bus* bus, int b) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_set_bus_client(bus, b);
}

int sd_bus_start(sd_bus* bus) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_start(bus);
}

int sd_bus_add_fallback_vtable(sd_bus* bus, sd_bus_slot** slot, const char* prefix, const char* interface,
                               const sd_bus_vtable* vtable, sd_bus_object_find_t find, void* userdata) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_add_fallback_vtable(bus, slot, prefix, interface, vtable, find, userdata);
}

const char* sd_bus_message_get_path(sd_bus_message* m) {
  if (!Bus().loaded) return nullptr;
  return Bus().bus_message_get_path(m);
}

const char* sd_bus_message_get_destination(sd_bus_message* m) {
  if (!Bus().loaded) return nullptr;
  return Bus().bus_message_get_destination(m);
}

int sd_bus_error_set(sd_bus_error* e, const char* name, const char* message) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_error_set(e, name, message);
}

int sd_bus_message_new_method_return(sd_bus_message* call, sd_bus_message** m) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_message_new_method_return(call, m);
}

int sd_bus_message_new_signal(sd_bus* bus, sd_bus_message** m, const char* path, const char* interface,
                              const char* member) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_message_new_signal(bus, m, path, interface, member);
}

int sd_bus_send(sd_bus* bus, sd_bus_message* m, uint64_t* cookie) {
  if (!Bus().loaded) return -ENOSYS;
  return Bus().bus_send(bus, m, cookie);
}

}  // extern "C"
