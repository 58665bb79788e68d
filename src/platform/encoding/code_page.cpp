#include "platform/encoding/code_page.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unordered_map>

#include "platform/encoding/decode_memo.h"
#include "platform/encoding/iconv_cache.h"
#include "platform/encoding/unicode.h"

namespace platform {
namespace {

using encoding_detail::ConvertersFor;
using encoding_detail::ResetShiftState;

// Single bytes that Windows converts but the C library's tables leave
// undefined: CP1252's five unassigned bytes pass through as the control
// character of the same number, and CP932's bytes outside its lead and
// single-byte ranges go to U+0080 and the private use area. Both directions
// use them, so such bytes survive a round trip.
struct ByteFallback {
  int codePage;
  unsigned char byte;
  char32_t codePoint;
};
constexpr ByteFallback kByteFallbacks[] = {
    {1252, 0x81, 0x0081}, {1252, 0x8D, 0x008D}, {1252, 0x8F, 0x008F}, {1252, 0x90, 0x0090},
    {1252, 0x9D, 0x009D}, {932, 0x80, 0x0080},  {932, 0xA0, 0xF8F0},  {932, 0xFD, 0xF8F1},
    {932, 0xFE, 0xF8F2},  {932, 0xFF, 0xF8F3},
};

std::optional<char32_t> FallbackForByte(int codePage, unsigned char byte) {
  for (const ByteFallback& fallback : kByteFallbacks) {
    if (fallback.codePage == codePage && fallback.byte == byte) return fallback.codePoint;
  }
  return std::nullopt;
}

std::optional<unsigned char> FallbackForCodePoint(int codePage, char32_t codePoint) {
  for (const ByteFallback& fallback : kByteFallbacks) {
    if (fallback.codePage == codePage && fallback.codePoint == codePoint) return fallback.byte;
  }
  return std::nullopt;
}

bool IsUtf8CodePage(int codePage) { return codePage == kCodePageSystem || codePage == kCodePageUtf8; }

// Windows' ANSI code pages, UTF-8 among them, hold ASCII as it is: text of
// ASCII bytes alone converts to itself either way, without the C library
// (names, numbers and file names are much of a game's text).
bool KeepsAscii(int codePage) {
  return IsUtf8CodePage(codePage) || codePage == 874 || codePage == 932 || codePage == 936 || codePage == 949 ||
         codePage == 950 || (codePage >= 1250 && codePage <= 1258);
}

// The code pages whose texts decode character by character (see
// DecodeMemo): the ANSI ones but Hebrew and Vietnamese, whose converters
// join a letter and the combining mark after it into one character.
bool DecodesPieceByPiece(int codePage) {
  return KeepsAscii(codePage) && !IsUtf8CodePage(codePage) && codePage != 1255 && codePage != 1258;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

constexpr size_t kChunkBytes = 1024;
const size_t kIconvFailed = static_cast<size_t>(-1);

// True when `converter`, from its initial state, converts at least the first
// piece of the bytes at `at`.
bool ConvertsAt(iconv_t converter, const char* at, size_t left) {
  char window[4];
  const size_t windowBytes = left < sizeof window ? left : sizeof window;
  std::copy_n(at, windowBytes, window);
  char* in = window;
  size_t inLeft = windowBytes;
  char out[16];
  char* outCursor = out;
  size_t outLeft = sizeof out;
  ResetShiftState(converter);
  iconv(converter, &in, &inLeft, &outCursor, &outLeft);
  ResetShiftState(converter);
  return in != window;
}

// Appends what the converter still holds back: the Hebrew and Vietnamese
// converters keep each letter until they see whether a combining mark
// follows, and a reset would drop it.
void FlushHeldBack(iconv_t converter, std::string& output) {
  char chunk[64];
  char* out = chunk;
  size_t outLeft = sizeof chunk;
  iconv(converter, nullptr, nullptr, &out, &outLeft);
  output.append(chunk, static_cast<size_t>(out - chunk));
}

// Runs `converter` over `input`, appending its output. At each piece it
// cannot convert, `onBadPiece(offset, passedOver)` appends a replacement and
// returns how many bytes to skip. `passedOver` is set when the C library has
// already moved past the bad piece although it reports it (glibc's CP949 does
// so for A2E8), so nothing is to be skipped then.
template <class BadPieceHandler>
void RunConverter(iconv_t converter, std::string_view input, std::string& output, BadPieceHandler onBadPiece) {
  ResetShiftState(converter);
  char* in = const_cast<char*>(input.data());  // iconv takes a non-const pointer but only reads
  size_t inLeft = input.size();
  char chunk[kChunkBytes];
  while (inLeft > 0) {
    char* out = chunk;
    size_t outLeft = sizeof chunk;
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    const int error = errno;
    output.append(chunk, static_cast<size_t>(out - chunk));
    if (result != kIconvFailed || error == E2BIG) continue;
    // EILSEQ or EINVAL: the piece at `in` is one the converter cannot take.
    FlushHeldBack(converter, output);
    const size_t offset = static_cast<size_t>(in - input.data());
    const bool passedOver = inLeft == 0 || ConvertsAt(converter, in, inLeft);
    size_t skip = onBadPiece(offset, passedOver);
    if (passedOver) skip = 0;
    skip = skip < inLeft ? skip : inLeft;
    in += skip;
    inLeft -= skip;
    ResetShiftState(converter);
  }
  FlushHeldBack(converter, output);
}

// The memo the calling thread last chose, and for which code page. Texts
// come in long runs of one code page, so the last answer is kept at hand.
struct MemoChoice {
  int codePage = kCodePageUtf8;
  encoding_detail::DecodeMemo* memo = nullptr;
};
thread_local MemoChoice t_lastMemo;

// The calling thread's memo of an available code page that decodes piece by
// piece, or null.
encoding_detail::DecodeMemo* MemoFor(int codePage) {
  if (codePage == t_lastMemo.codePage) return t_lastMemo.memo;
  encoding_detail::DecodeMemo* memo = nullptr;
  if (DecodesPieceByPiece(codePage) && ConvertersFor(codePage).Available()) {
    thread_local std::unordered_map<int, encoding_detail::DecodeMemo> memos;  // nodes stay where they are
    auto found = memos.find(codePage);
    if (found == memos.end()) {
      found = memos.emplace(codePage, [codePage](std::string_view piece) {
                     return encoding_detail::ConvertToUtf8(codePage, piece);
                   }).first;
    }
    memo = &found->second;
  }
  t_lastMemo = {codePage, memo};
  return memo;
}

}  // namespace

bool IsCodePageAvailable(int codePage) {
  return IsUtf8CodePage(codePage) || ConvertersFor(codePage).Available();
}

std::string CodePageToUtf8(int codePage, std::string_view bytes) {
  std::string utf8;
  AppendCodePageAsUtf8(codePage, bytes, utf8);
  return utf8;
}

namespace {

// AppendCodePageAsUtf8 for a text the last memo does not take; apart, so
// that the way of most texts stays short.
[[gnu::noinline]] void AppendChoosingMemo(int codePage, std::string_view bytes, std::string& out) {
  if (encoding_detail::DecodeMemo* memo = MemoFor(codePage)) {
    memo->AppendDecoded(bytes, out);
  } else if (KeepsAscii(codePage) && IsAscii(bytes)) {
    out.append(bytes);
  } else if (IsUtf8CodePage(codePage) || !ConvertersFor(codePage).Available()) {
    out += SanitizeUtf8(bytes);
  } else {
    out += encoding_detail::ConvertToUtf8(codePage, bytes);
  }
}

}  // namespace

void AppendCodePageAsUtf8(int codePage, std::string_view bytes, std::string& out) {
  // Every text the game data reads comes this way: the last memo is checked
  // for here, with nothing else on the way.
  if (codePage == t_lastMemo.codePage && t_lastMemo.memo != nullptr)
    t_lastMemo.memo->AppendDecoded(bytes, out);
  else
    AppendChoosingMemo(codePage, bytes, out);
}

void DecodeCodePageInPlace(int codePage, std::string& text) {
  if (KeepsAscii(codePage) && IsAscii(text)) return;
  if (encoding_detail::DecodeMemo* memo = MemoFor(codePage)) {
    if (memo->DecodeInPlace(text)) return;
  }
  text = CodePageToUtf8(codePage, text);
}

std::string encoding_detail::ConvertToUtf8(int codePage, std::string_view bytes) {
  const auto& converters = ConvertersFor(codePage);
  std::string utf8;
  utf8.reserve(bytes.size() * 2);
  RunConverter(converters.toUtf8, bytes, utf8, [&](size_t offset, bool passedOver) -> size_t {
    // Passed over, the offset may be the end of the bytes.
    const auto fallback =
        passedOver ? std::nullopt : FallbackForByte(codePage, static_cast<unsigned char>(bytes[offset]));
    AppendUtf8(utf8, fallback.value_or(kReplacementCharacter));
    return 1;
  });
  return utf8;
}

std::string Utf8ToCodePage(int codePage, std::string_view utf8) {
  if (KeepsAscii(codePage) && IsAscii(utf8)) return std::string(utf8);
  if (IsUtf8CodePage(codePage)) return SanitizeUtf8(utf8);
  const auto& converters = ConvertersFor(codePage);
  if (!converters.Available()) return SanitizeUtf8(utf8);

  std::string encoded;
  encoded.reserve(utf8.size());
  RunConverter(converters.fromUtf8, utf8, encoded, [&](size_t offset, bool passedOver) -> size_t {
    const Utf8Step step = DecodeUtf8At(utf8, offset);
    const auto fallback =
        step.wellFormed && !passedOver ? FallbackForCodePoint(codePage, step.codePoint) : std::nullopt;
    encoded.push_back(fallback ? static_cast<char>(*fallback) : '?');
    return step.length;
  });
  return encoded;
}

}  // namespace platform
