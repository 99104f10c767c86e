// The few D-Bus messages that the accessibility status check writes and reads by hand: method
// calls with string arguments, and replies and signals read as far as their header, a string or a
// boolean in a variant. Enough to ask the session bus whether assistive technologies are on
// without loading libsystemd at every start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::x11::dbus_wire {

enum class Type : std::uint8_t { Invalid = 0, Call = 1, Return = 2, Error = 3, Signal = 4 };

// A method call with string arguments only; little-endian. `noAutoStart`: the bus must not start
// the destination to answer it.
std::string MethodCall(std::uint32_t serial, std::string_view destination, std::string_view path,
                       std::string_view interface, std::string_view member, const std::vector<std::string>& args,
                       bool noAutoStart = false);

struct Message {
  Type type = Type::Invalid;
  std::uint32_t replySerial = 0;
  std::string path, interface, member, errorName, signature;
  std::string body;
  bool bigEndian = false;

  // The body's first value when the signature is "s" (or starts with it).
  std::optional<std::string> FirstString() const;
  // The body's value when the signature is "v" holding a boolean (a property's Get).
  std::optional<bool> VariantBool() const;
};

// The length of the message at the start of `bytes` once its fixed header is there; nullopt
// while fewer than 16 bytes are there; 0 when it cannot be a message.
std::optional<std::size_t> MessageLength(std::string_view bytes);
// Reads a whole message (of MessageLength bytes); nullopt when malformed.
std::optional<Message> Parse(std::string_view bytes);

}  // namespace platform::x11::dbus_wire
