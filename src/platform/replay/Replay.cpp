/*
 * Turns a Replay into compact bytes and back, and moves them to and from disk. The bytes are a
 * header (magic, format, body length), the body, and a checksum of the body; DecodeReplay checks
 * these from the outside in before DecodeBody sees the fields. Nothing in the body names a field,
 * so EncodeBody and DecodeBody must keep the same order. Both also carry a running frame and
 * position through the inputs, which are stored as changes.
 */
#include "platform/replay/Replay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/services/DurableFiles.h"

namespace engine {

namespace {

constexpr char kMagic[4] = {'R', 'C', 'R', 'P'};
// Bounds a file's counts are checked against before anything is allocated for them.
constexpr uint64_t kMaxText = 4096;
constexpr uint64_t kMaxFiles = 4096;
constexpr uint64_t kMaxStoreValues = 65536;
constexpr uint64_t kMaxFrames = 100'000'000;
constexpr int kMaxScreen = 16384;
// Positions are kept in whole, half or quarter pixels (the coarsest that holds every position
// of the file that falls on a quarter pixel: the window's whole pixels and the scripts' round
// numbers do), as a change from the last such position; others as raw floats.
constexpr int kMaxUnitsPerPixel = 4;
// This is 67108864, and it bounds the scaled value, not the pixels: at 4 units a pixel a position
// may reach 16777216 pixels from the origin.
constexpr int64_t kMaxUnits = 1 << 26;
// The input head byte, long form (bit 7 clear): kind in bits 0-1, a raw position in bit 2, the
// frames since the last input in bits 3-6 (15: more follow in a varint).
constexpr uint8_t kRawBit = 4;
constexpr uint64_t kInlineDelta = 15;
// Short form (bit 7 set): a move one frame after the last input by -8..7 units across (bits
// 3-6) and -4..3 up (bits 0-2): a drag is mostly across, and takes a byte a frame.
constexpr uint8_t kShortBit = 0x80;

// FNV-1a in 32 bits, over the body alone. The cast to uint8_t keeps a byte above 127 from being
// sign-extended where char is signed, which would change the sum.
uint32_t Checksum(const char* data, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) h = (h ^ static_cast<uint8_t>(data[i])) * 16777619u;
  return h;
}

class Writer {
 public:
  std::string bytes;
  void Byte(uint8_t b) { bytes.push_back(static_cast<char>(b)); }
  // Seven bits a byte, lowest first, with bit 7 set on each byte but the last: 300 is written as
  // AC 02.
  void Varint(uint64_t v) {
    for (; v >= 0x80; v >>= 7) Byte(static_cast<uint8_t>(v | 0x80));
    Byte(static_cast<uint8_t>(v));
  }
  // Folds the sign into bit 0 so that small changes of either sign stay short: 0, -1, 1, -2 become
  // 0, 1, 2, 3.
  void Zigzag(int64_t v) {
    Varint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
  }
  void Fixed(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Double(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    Fixed(bits, 8);
  }
  void Float(float f) { Fixed(FloatBits(f), 4); }
  void Text(const std::string& s) {
    Varint(s.size());
    bytes += s;
  }
};

// Reads the checksummed body; any failure leaves `ok` false (the body matched its checksum, so
// only a file made by hand gets there).
class Reader {
 public:
  Reader(const char* data, size_t size) : p_(data), end_(data + size) {}
  bool ok = true;
  bool AtEnd() const { return p_ == end_; }
  size_t Remaining() const { return static_cast<size_t>(end_ - p_); }
  uint8_t Byte() {
    if (p_ == end_) return Fail();
    return static_cast<uint8_t>(*p_++);
  }
  uint64_t Varint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = Byte();
      if (!ok) return 0;
      // The tenth byte starts at bit 63, so only its lowest bit fits; a larger value, or a
      // continuation bit there, is refused rather than cut off.
      if (shift == 63 && b > 1) return Fail();
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    return Fail();
  }
  int64_t Zigzag() {
    uint64_t v = Varint();
    return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
  }
  uint64_t Fixed(int n) {
    if (end_ - p_ < n) return Fail();
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(*p_++)) << (8 * i);
    return v;
  }
  double Double() {
    uint64_t bits = Fixed(8);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  float Float() {
    auto bits = static_cast<uint32_t>(Fixed(4));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  std::string Text() {
    uint64_t n = Varint();
    if (!ok || n > kMaxText || n > static_cast<uint64_t>(end_ - p_)) return Fail(), std::string();
    std::string s(p_, static_cast<size_t>(n));
    p_ += n;
    return s;
  }
  uint64_t Count(uint64_t max) {
    uint64_t n = Varint();
    // Every item takes at least a byte.
    if (n > max || n > static_cast<uint64_t>(end_ - p_)) return Fail();
    return n;
  }
  // Moving to the end makes later reads fail as well, so a caller may read several fields and test
  // ok once. The 0 serves as the value of the failed read.
  uint8_t Fail() {
    ok = false;
    p_ = end_;
    return 0;
  }

 private:
  const char* p_;
  const char* end_;
};

// Puts p on a grid of unitsPerPixel steps a pixel, and fails if it falls between steps or too far
// out; x and y are set only on success. For example, 10.25 is 41 at 4 units, but 20.5 at 2 units
// and so refused.
bool Quantize(Vec2 p, int unitsPerPixel, int64_t& x, int64_t& y) {
  double qx = static_cast<double>(p.x) * unitsPerPixel;
  double qy = static_cast<double>(p.y) * unitsPerPixel;
  // Written as a negated <= so that NaN is refused too, before the casts to int64_t.
  if (!(std::fabs(qx) <= kMaxUnits && std::fabs(qy) <= kMaxUnits)) return false;
  if (qx != std::floor(qx) || qy != std::floor(qy)) return false;
  x = static_cast<int64_t>(qx);
  y = static_cast<int64_t>(qy);
  return true;
}

std::string EncodeBody(const Replay& r) {
  Writer w;
  w.Text(r.version);
  w.Varint(r.seed);
  w.Byte(r.dev ? 1 : 0);
  w.Zigzag(r.sceneIndex);
  w.Text(r.scenePath);
  w.Varint(r.files.size());
  for (const ReplayFile& f : r.files) {
    w.Text(f.path);
    w.Fixed(f.hash, 8);
  }
  w.Double(r.dt);
  w.Varint(static_cast<uint64_t>(r.screenWidth));
  w.Varint(static_cast<uint64_t>(r.screenHeight));
  w.Byte(r.start.inFrame ? 1 : 0);
  w.Varint(r.start.frame);
  w.Double(r.start.time);
  w.Double(r.start.accumulator);
  w.Float(r.start.deltaTime);
  w.Varint(r.start.entitySerial);
  w.Varint(r.start.randomDraws);
  w.Byte(r.start.pointerPressed ? 1 : 0);
  w.Float(r.start.pointerPosition.x);
  w.Float(r.start.pointerPosition.y);
  w.Varint(r.start.store.size());
  for (const auto& [key, value] : r.start.store) {
    w.Text(key);
    w.Zigzag(value);
  }
  w.Varint(r.frames);
  // The coarsest unit that holds every position a unit can hold.
  int units = 1;
  for (const ReplayInput& in : r.inputs) {
    int64_t x, y;
    if (in.kind != ReplayInput::kDown && in.kind != ReplayInput::kMove) continue;
    // The unit only grows, 1 to 2 to 4, and only for a position that the quarter-pixel grid can
    // hold: 10.5 raises it to 2 and 10.25 to 4. A position such as 10.1 leaves it alone and is
    // written raw.
    while (units < kMaxUnitsPerPixel && !Quantize(in.position, units, x, y) &&
           Quantize(in.position, kMaxUnitsPerPixel, x, y))
      units *= 2;
  }
  w.Byte(static_cast<uint8_t>(units));
  w.Varint(r.inputs.size());
  uint32_t lastFrame = 0;
  int64_t lastX = 0, lastY = 0;
  for (const ReplayInput& in : r.inputs) {
    uint64_t delta = in.frame - lastFrame;
    lastFrame = in.frame;
    int64_t x = 0, y = 0;
    bool positioned = in.kind == ReplayInput::kDown || in.kind == ReplayInput::kMove;
    bool raw = positioned && !Quantize(in.position, units, x, y);
    if (in.kind == ReplayInput::kMove && !raw && delta == 1 && x - lastX >= -8 && x - lastX <= 7 &&
        y - lastY >= -4 && y - lastY <= 3) {
      // Adding 8 and 4 makes both changes unsigned: 3 across and -1 up gives 0x80 | 11 << 3 | 3,
      // which is 0xDB.
      w.Byte(static_cast<uint8_t>(kShortBit | (x - lastX + 8) << 3 | (y - lastY + 4)));
      lastX = x;
      lastY = y;
      continue;
    }
    uint8_t head = static_cast<uint8_t>(in.kind) | (raw ? kRawBit : 0);
    // Gaps of up to 14 frames fit in the head. A gap of 20 puts 15 here and 5 in the varint; a gap
    // of exactly 15 still needs a varint, of 0.
    head |= static_cast<uint8_t>((delta < kInlineDelta ? delta : kInlineDelta) << 3);
    w.Byte(head);
    if (delta >= kInlineDelta) w.Varint(delta - kInlineDelta);
    if (in.kind == ReplayInput::kKey) w.Byte(static_cast<uint8_t>(in.key));
    if (!positioned) continue;
    if (raw) {
      w.Float(in.position.x);
      w.Float(in.position.y);
    } else {
      w.Zigzag(x - lastX);
      w.Zigzag(y - lastY);
      lastX = x;
      lastY = y;
    }
  }
  return w.bytes;
}

// Reads the body into `r`; returns "" or what is wrong with it.
std::string DecodeBody(const char* data, size_t size, Replay& r) {
  // Checks that the 0 of a failed read would trip also test ok, so that a short body is reported
  // as malformed and not as a bad field. When an error comes back, r may be partly filled.
  Reader in(data, size);
  r = Replay{};
  r.version = in.Text();
  r.seed = in.Varint();
  uint8_t dev = in.Byte();
  if (dev > 1) return "its developer-keys flag is neither 0 nor 1";
  r.dev = dev == 1;
  int64_t scene = in.Zigzag();
  if (scene < -1 || scene > 1000000) return "its scene index is out of range";
  r.sceneIndex = static_cast<int>(scene);
  r.scenePath = in.Text();
  uint64_t files = in.Count(kMaxFiles);
  for (uint64_t i = 0; in.ok && i < files; ++i) {
    ReplayFile f;
    f.path = in.Text();
    f.hash = in.Fixed(8);
    r.files.push_back(std::move(f));
  }
  r.dt = in.Double();
  // The accepted range is stated and then negated, so that NaN is refused; the check of the start
  // times below has the same form.
  if (in.ok && !(r.dt > 0 && r.dt <= 1)) return "its frame time is not a time";
  uint64_t w = in.Varint(), h = in.Varint();
  if (in.ok && (w < 1 || h < 1 || w > kMaxScreen || h > kMaxScreen))
    return "its screen size is out of range";
  r.screenWidth = static_cast<int>(w);
  r.screenHeight = static_cast<int>(h);
  uint8_t inFrame = in.Byte();
  r.start.frame = in.Varint();
  r.start.time = in.Double();
  r.start.accumulator = in.Double();
  r.start.deltaTime = in.Float();
  if (in.ok &&
      !(inFrame <= 1 && r.start.time >= 0 && r.start.time < 1e12 && r.start.accumulator >= 0 &&
        r.start.accumulator < 1 && r.start.deltaTime >= 0 && r.start.deltaTime <= 1))
    return "its start time is out of range";
  r.start.inFrame = inFrame == 1;
  r.start.entitySerial = in.Varint();
  r.start.randomDraws = in.Varint();
  uint8_t held = in.Byte();
  r.start.pointerPressed = held == 1;
  // A braced list is evaluated left to right, so x is read before y, as they were written;
  // function arguments would not promise that order.
  r.start.pointerPosition = {in.Float(), in.Float()};
  if (in.ok && (held > 1 || !std::isfinite(r.start.pointerPosition.x) ||
                !std::isfinite(r.start.pointerPosition.y)))
    return "its pointer is out of range";
  uint64_t values = in.Count(kMaxStoreValues);
  for (uint64_t i = 0; in.ok && i < values; ++i) {
    std::string key = in.Text();
    int64_t value = in.Zigzag();
    if (in.ok && (value < INT32_MIN || value > INT32_MAX)) return "a store value is out of range";
    r.start.store.emplace_back(std::move(key), static_cast<int>(value));
  }
  uint64_t frames = in.Varint();
  if (in.ok && frames > kMaxFrames) return "it is longer than 100000000 frames";
  r.frames = static_cast<uint32_t>(frames);
  const uint8_t units = in.Byte();
  if (in.ok && units != 1 && units != 2 && units != 4) return "its position unit is not 1, 2 or 4";
  // There is no cap of its own here, but Count still refuses more inputs than there are bytes
  // left.
  uint64_t inputs = in.Count(UINT64_MAX);
  uint64_t frame = 0;
  int64_t lastX = 0, lastY = 0;
  for (uint64_t i = 0; in.ok && i < inputs; ++i) {
    ReplayInput e;
    uint8_t head = in.Byte();
    const bool isShort = head & kShortBit;
    e.kind = isShort ? ReplayInput::kMove : static_cast<ReplayInput::Kind>(head & 3);
    uint64_t delta = isShort ? 1 : (head >> 3) & 15;
    if (delta == kInlineDelta) delta += in.Varint();
    frame += delta;
    // The frame was below r.frames after the last input, so a delta within kMaxFrames cannot
    // overflow the sum. Testing delta as well catches one so large that the sum wraps back into
    // range.
    if (in.ok && (delta > kMaxFrames || frame >= r.frames))
      return "an input comes after the last frame";
    e.frame = static_cast<uint32_t>(frame);
    bool positioned = e.kind == ReplayInput::kDown || e.kind == ReplayInput::kMove;
    if (!isShort && (head & kRawBit) && !positioned) return "an input is malformed";
    if (e.kind == ReplayInput::kKey) e.key = in.Byte();
    if (positioned && !isShort && (head & kRawBit)) {
      e.position = {in.Float(), in.Float()};
      if (in.ok && !(std::isfinite(e.position.x) && std::isfinite(e.position.y)))
        return "a pointer position is not a number";
    } else if (positioned) {
      // Each change is bounded before it is added, so the sums cannot overflow.
      const int64_t dx = isShort ? ((head >> 3) & 15) - 8 : in.Zigzag();
      const int64_t dy = isShort ? (head & 7) - 4 : in.Zigzag();
      // Two positions on the grid are at most 2 * kMaxUnits apart, from one edge to the other, so
      // this bound refuses no change between valid positions.
      const auto inRange = [](int64_t v) { return v >= -2 * kMaxUnits && v <= 2 * kMaxUnits; };
      // A change read whole beside one cut short is never added: it may be any 64-bit value.
      if (!in.ok) break;
      if (!(inRange(dx) && inRange(dy))) return "a pointer position is out of range";
      lastX += dx;
      lastY += dy;
      if (!(std::fabs(static_cast<double>(lastX)) <= kMaxUnits &&
            std::fabs(static_cast<double>(lastY)) <= kMaxUnits))
        return "a pointer position is out of range";
      // Undoes Quantize: 41 at 4 units a pixel gives 10.25. The units are powers of two, so the
      // division is exact and the float equals the one that was recorded.
      e.position = {static_cast<float>(static_cast<double>(lastX) / units),
                    static_cast<float>(static_cast<double>(lastY) / units)};
    }
    r.inputs.push_back(e);
  }
  // The ok flag is tested first because a failed read also moves to the end, and would pass the
  // AtEnd test.
  if (!in.ok) return "its contents are malformed";
  if (!in.AtEnd()) return "it has bytes after its inputs";
  return {};
}

}  // namespace

const char* BuildVersion() {
#ifdef RICOCHET_VERSION
  return RICOCHET_VERSION;
#else
  return "unknown";
#endif
}

uint64_t FileHash(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return h;
}

std::string EncodeReplay(const Replay& replay) {
  Writer w;
  w.bytes.assign(kMagic, sizeof kMagic);
  w.Varint(kReplayFormat);
  std::string body = EncodeBody(replay);
  w.Varint(body.size());
  w.bytes += body;
  w.Fixed(Checksum(body.data(), body.size()), 4);
  return w.bytes;
}

std::string DecodeReplay(const std::string& bytes, Replay& out) {
  if (bytes.empty()) return "the file is empty";
  if (bytes.size() > kMaxReplayBytes)
    return "the file is too large (" + std::to_string(bytes.size()) +
           " bytes; a replay is at most " + std::to_string(kMaxReplayBytes) + ")";
  const size_t magic = sizeof kMagic;
  // Compares no more than the file has. A file that ends within the magic passes here and is then
  // reported as cut short, since the reader has nothing left.
  if (std::memcmp(bytes.data(), kMagic, std::min(magic, bytes.size())) != 0)
    return "not a replay file";
  Reader head(bytes.data() + std::min(magic, bytes.size()),
              bytes.size() - std::min(magic, bytes.size()));
  uint64_t format = head.Varint();
  if (!head.ok) return "the file is cut short";
  if (format != kReplayFormat)
    return "a replay of format version " + std::to_string(format) + "; this build reads version " +
           std::to_string(kReplayFormat);
  uint64_t bodySize = head.Varint();
  if (!head.ok) return "the file is cut short";
  // The header's size varies with its two varints, so it is taken from what the reader has left: 4
  // bytes of magic, 1 for format 1 and 2 for a body length of 300 make 7.
  const size_t headerSize = bytes.size() - static_cast<size_t>(head.Remaining());
  const uint64_t have = bytes.size() - headerSize;
  // For a length near 2^64, bodySize + 4 wraps to a small number and passes the first test; the
  // second catches it before body is indexed by it.
  if (have < bodySize + 4 || bodySize > kMaxReplayBytes)
    return "the file is cut short (" + std::to_string(bytes.size()) + " of " +
           std::to_string(headerSize + bodySize + 4) + " bytes)";
  if (have > bodySize + 4)
    return "the file has " + std::to_string(have - bodySize - 4) + " bytes after its end";
  const char* body = bytes.data() + headerSize;
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i)
    stored |= static_cast<uint32_t>(static_cast<uint8_t>(body[bodySize + i])) << (8 * i);
  if (stored != Checksum(body, static_cast<size_t>(bodySize)))
    return "the file is damaged (its checksum does not match)";
  std::string error = DecodeBody(body, static_cast<size_t>(bodySize), out);
  return error.empty() ? error : "the file is damaged (" + error + ")";
}

std::string ReadReplayFile(const std::string& path, Replay& out) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return path + ": no such file";
  // A pipe or a device has no size to check ahead of the read, so only a regular file goes on.
  if (!fs::is_regular_file(st)) return path + ": not a regular file";
  uintmax_t size = fs::file_size(path, ec);
  if (ec) return path + ": cannot be read";
  // Refused before reading: a huge file costs nothing.
  if (size > kMaxReplayBytes)
    return path + ": the file is too large (" + std::to_string(size) +
           " bytes; a replay is at most " + std::to_string(kMaxReplayBytes) + ")";
  std::ifstream f(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(size), '\0');
  // The read fails if fewer than size bytes come, so a file that shrank since it was measured is
  // refused here.
  if (!f.read(bytes.data(), static_cast<std::streamsize>(size))) return path + ": cannot be read";
  std::string error = DecodeReplay(bytes, out);
  return error.empty() ? error : path + ": " + error;
}

std::string WriteReplayFile(const std::string& path, const Replay& replay) {
  namespace fs = std::filesystem;
  const std::string bytes = EncodeReplay(replay);
  // Written beside, then renamed over: a reader never sees half a replay.
  const std::string part = path + ".part";
  {
    std::ofstream f(part, std::ios::binary | std::ios::trunc);
    // The flush pushes buffered bytes out so that an error such as a full disk shows here; the
    // destructor would not report it. Until the rename, a replay already at path is untouched.
    if (!f.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !f.flush()) {
      std::error_code ignored;
      fs::remove(part, ignored);
      return "cannot write the replay " + path;
    }
  }
  std::error_code ec;
  fs::rename(part, path, ec);
  if (ec) {
    fs::remove(part, ec);
    return "cannot write the replay " + path;
  }
  // In the page, the file is copied to the browser's storage, as the store's are.
  detail::KeepWrittenFiles();
  return {};
}

}  // namespace engine
