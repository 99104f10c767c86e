#include "platform/x11/atspi/dbus_wire.h"

namespace platform::x11::dbus_wire {
namespace {

constexpr std::uint32_t kMaxMessage = 128u << 20;  // the bus's own limit

enum Field : std::uint8_t {
  kPath = 1,
  kInterface = 2,
  kMember = 3,
  kErrorName = 4,
  kReplySerial = 5,
  kDestination = 6,
  kSender = 7,
  kSignature = 8
};

class Writer {
 public:
  std::string bytes;

  void Align(std::size_t n) { bytes.resize((bytes.size() + n - 1) / n * n, '\0'); }
  void Byte(std::uint8_t b) { bytes.push_back(static_cast<char>(b)); }
  void U32(std::uint32_t v) {
    Align(4);
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void PutU32At(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  }
  void String(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    bytes.append(s);
    Byte(0);
  }
  void Signature(std::string_view s) {
    Byte(static_cast<std::uint8_t>(s.size()));
    bytes.append(s);
    Byte(0);
  }
  // One header field: (code, variant of a string-like type).
  void StringField(Field code, char type, std::string_view value) {
    Align(8);
    Byte(code);
    Signature(std::string_view(&type, 1));
    if (type == 'g') {
      Signature(value);
    } else {
      String(value);
    }
  }
};

class Reader {
 public:
  Reader(std::string_view bytes, bool bigEndian, std::size_t start = 0) : bytes_(bytes), at_(start), big_(bigEndian) {}

  bool Align(std::size_t n) {
    at_ = (at_ + n - 1) / n * n;
    return at_ <= bytes_.size();
  }
  std::optional<std::uint8_t> Byte() {
    if (at_ >= bytes_.size()) return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[at_++]);
  }
  std::optional<std::uint32_t> U32() {
    if (!Align(4) || bytes_.size() - at_ < 4) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const auto b = static_cast<std::uint8_t>(bytes_[at_ + (big_ ? i : 3 - i)]);
      v = v << 8 | b;
    }
    at_ += 4;
    return v;
  }
  std::optional<std::string> Chars(std::size_t length) {
    if (bytes_.size() - at_ < length + 1 || bytes_[at_ + length] != '\0') return std::nullopt;
    std::string s(bytes_.substr(at_, length));
    at_ += length + 1;
    return s;
  }
  std::optional<std::string> String() {
    auto length = U32();
    if (!length) return std::nullopt;
    return Chars(*length);
  }
  std::optional<std::string> Signature() {
    auto length = Byte();
    if (!length) return std::nullopt;
    return Chars(*length);
  }
  std::size_t at() const { return at_; }

 private:
  std::string_view bytes_;
  std::size_t at_;
  bool big_;
};

std::uint32_t U32At(std::string_view bytes, std::size_t at, bool big) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<std::uint8_t>(bytes[at + (big ? i : 3 - i)]);
  return v;
}

}  // namespace

std::string MethodCall(std::uint32_t serial, std::string_view destination, std::string_view path,
                       std::string_view interface, std::string_view member, const std::vector<std::string>& args,
                       bool noAutoStart) {
  Writer w;
  w.Byte('l');
  w.Byte(static_cast<std::uint8_t>(Type::Call));
  w.Byte(noAutoStart ? 0x2 : 0x0);
  w.Byte(1);
  w.U32(0);  // body length, set below
  w.U32(serial);
  w.U32(0);  // header fields' length, set below
  const std::size_t fieldsStart = w.bytes.size();
  w.StringField(kPath, 'o', path);
  if (!destination.empty()) w.StringField(kDestination, 's', destination);
  if (!interface.empty()) w.StringField(kInterface, 's', interface);
  w.StringField(kMember, 's', member);
  if (!args.empty()) w.StringField(kSignature, 'g', std::string(args.size(), 's'));
  w.PutU32At(12, static_cast<std::uint32_t>(w.bytes.size() - fieldsStart));
  w.Align(8);
  const std::size_t bodyStart = w.bytes.size();
  // The body's alignment counts from its own start, which is 8-aligned.
  for (const std::string& arg : args) w.String(arg);
  w.PutU32At(4, static_cast<std::uint32_t>(w.bytes.size() - bodyStart));
  return w.bytes;
}

std::optional<std::size_t> MessageLength(std::string_view bytes) {
  if (bytes.size() < 16) return std::nullopt;
  if (bytes[0] != 'l' && bytes[0] != 'B') return 0;
  const bool big = bytes[0] == 'B';
  const std::uint64_t body = U32At(bytes, 4, big);
  const std::uint64_t fields = U32At(bytes, 12, big);
  const std::uint64_t header = (16 + fields + 7) / 8 * 8;
  if (header + body > kMaxMessage) return 0;
  return static_cast<std::size_t>(header + body);
}

std::optional<Message> Parse(std::string_view bytes) {
  const auto length = MessageLength(bytes);
  if (!length || *length == 0 || bytes.size() < *length) return std::nullopt;
  Message m;
  m.bigEndian = bytes[0] == 'B';
  m.type = static_cast<Type>(bytes[1]);
  const std::size_t fieldsEnd = 16 + U32At(bytes, 12, m.bigEndian);
  Reader r(bytes.substr(0, fieldsEnd), m.bigEndian, 16);
  while (r.Align(8) && r.at() < fieldsEnd) {
    const auto code = r.Byte();
    const auto type = r.Signature();
    if (!code || !type || type->size() != 1) return std::nullopt;
    std::optional<std::string> text;
    std::optional<std::uint32_t> number;
    switch ((*type)[0]) {
      case 's':
      case 'o':
        text = r.String();
        break;
      case 'g':
        text = r.Signature();
        break;
      case 'u':
        number = r.U32();
        break;
      default:
        return std::nullopt;  // no header field has another type
    }
    if (!text && !number) return std::nullopt;
    switch (*code) {
      case kPath:
        m.path = text.value_or("");
        break;
      case kInterface:
        m.interface = text.value_or("");
        break;
      case kMember:
        m.member = text.value_or("");
        break;
      case kErrorName:
        m.errorName = text.value_or("");
        break;
      case kReplySerial:
        m.replySerial = number.value_or(0);
        break;
      case kSignature:
        m.signature = text.value_or("");
        break;
      default:
        break;
    }
  }
  const std::size_t bodyStart = (fieldsEnd + 7) / 8 * 8;
  m.body = std::string(bytes.substr(bodyStart, *length - bodyStart));
  return m;
}

std::optional<std::string> Message::FirstString() const {
  if (signature.empty() || signature[0] != 's') return std::nullopt;
  Reader r(body, bigEndian);
  return r.String();
}

std::optional<bool> Message::VariantBool() const {
  if (signature != "v") return std::nullopt;
  Reader r(body, bigEndian);
  const auto held = r.Signature();
  if (!held || *held != "b") return std::nullopt;
  const auto value = r.U32();
  if (!value || *value > 1) return std::nullopt;
  return *value == 1;
}

}  // namespace platform::x11::dbus_wire
