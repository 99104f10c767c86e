#include "platform/x11/atspi/dbus_wire.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace wire = platform::x11::dbus_wire;

// A reply as the bus sends it: little- or big-endian, with a reply serial, a signature and a body.
std::string Reply(bool big, std::uint32_t replySerial, const std::string& signature, const std::string& body) {
  std::string m;
  auto u32 = [&m, big](std::uint32_t v) {
    while (m.size() % 4) m.push_back('\0');
    for (int i = 0; i < 4; ++i) m.push_back(static_cast<char>(v >> (8 * (big ? 3 - i : i))));
  };
  m += big ? 'B' : 'l';
  m += '\2';  // method return
  m += '\1';
  m += '\1';
  u32(static_cast<std::uint32_t>(body.size()));
  u32(7);
  u32(0);  // fields' length, below
  const std::size_t start = m.size();
  m += std::string("\5\1u\0", 4);
  u32(replySerial);
  while (m.size() % 8) m.push_back('\0');
  m += std::string("\x08\1g\0", 4);
  m += static_cast<char>(signature.size());
  m += signature;
  m += '\0';
  const auto fields = static_cast<std::uint32_t>(m.size() - start);
  for (int i = 0; i < 4; ++i) m[12 + i] = static_cast<char>(fields >> (8 * (big ? 3 - i : i)));
  while (m.size() % 8) m.push_back('\0');
  return m + body;
}

TEST(DBusWire, MethodCallReadsBackWithItsFieldsAndArguments) {
  const std::string call = wire::MethodCall(5, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                                            "Get", {"org.a11y.Status", "IsEnabled"}, true);
  EXPECT_EQ(call[2], '\2') << "no auto start";
  ASSERT_EQ(wire::MessageLength(call), call.size());
  const auto m = wire::Parse(call);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, wire::Type::Call);
  EXPECT_EQ(m->path, "/org/a11y/bus");
  EXPECT_EQ(m->interface, "org.freedesktop.DBus.Properties");
  EXPECT_EQ(m->member, "Get");
  EXPECT_EQ(m->signature, "ss");
  EXPECT_EQ(m->FirstString(), "org.a11y.Status");
  // Two strings: length, characters, NUL; the second one already on a 4-byte boundary.
  EXPECT_EQ(m->body.size(), 4 + 16 + 4 + 10);
}

TEST(DBusWire, RepliesInEitherByteOrder) {
  for (bool big : {false, true}) {
    const std::string yes = Reply(
        big, 42, "v", std::string("\1b\0\0", 4) + (big ? std::string("\0\0\0\1", 4) : std::string("\1\0\0\0", 4)));
    const auto m = wire::Parse(yes);
    ASSERT_TRUE(m) << big;
    EXPECT_EQ(m->type, wire::Type::Return);
    EXPECT_EQ(m->replySerial, 42u);
    EXPECT_EQ(m->VariantBool(), true);
    EXPECT_EQ(m->FirstString(), std::nullopt);

    const std::string address = "unix:path=/run/a11y";
    std::string body = big ? std::string("\0\0\0", 3) + static_cast<char>(address.size())
                           : static_cast<char>(address.size()) + std::string("\0\0\0", 3);
    const auto s = wire::Parse(Reply(big, 3, "s", body + address + '\0'));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->FirstString(), address);
    EXPECT_EQ(s->VariantBool(), std::nullopt);
  }
}

TEST(DBusWire, IncompleteOrForeignBytesAreNotMessages) {
  const std::string call = wire::MethodCall(1, "", "/", "", "Ping", {});
  EXPECT_EQ(wire::MessageLength(call.substr(0, 15)), std::nullopt);
  EXPECT_EQ(wire::Parse(call.substr(0, call.size() - 1)), std::nullopt);
  EXPECT_EQ(wire::MessageLength("X" + call.substr(1)), 0u);
  std::string huge = call;
  huge[4] = huge[5] = huge[6] = huge[7] = '\xFF';  // a body of 4 GiB
  EXPECT_EQ(wire::MessageLength(huge), 0u);
  // A variant holding something other than a boolean, or a boolean that is not 0 or 1.
  EXPECT_EQ(wire::Parse(Reply(false, 1, "v", std::string("\1u\0\0\1\0\0\0", 8)))->VariantBool(), std::nullopt);
  EXPECT_EQ(wire::Parse(Reply(false, 1, "v", std::string("\1b\0\0\2\0\0\0", 8)))->VariantBool(), std::nullopt);
  // A string running past the body.
  EXPECT_EQ(wire::Parse(Reply(false, 1, "s", std::string("\x40\0\0\0abc\0", 8)))->FirstString(), std::nullopt);
}

}  // namespace
