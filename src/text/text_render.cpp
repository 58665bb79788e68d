/*
 * Lays out a text block character by character and, when asked, draws it. Render starts a pass;
 * Run resets its state and then repeats ScanOne, which takes one character or token and hands it
 * to ApplyToken, LineBreak or DrawCharacter. Cursor, scan position, colours and line heights live
 * in the block, while line size, spacing and alignment belong to the pass. A pass that does not
 * draw moves the cursor in the same way and records line heights, which a drawing pass then relies
 * on for its line gaps outside choice lists.
 */
#include "text/text_render_pass.h"

#include <algorithm>
#include <cmath>

#include "catalogue/catalog_format.h"
#include "data/basic_settings.h"
#include "data/database.h"
#include "platform/system/step_stops.h"
#include "runtime/error_reporter.h"
#include "runtime/vizu_ini.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "text/font_cache.h"
#include "text/font_cache_host.h"
#include "text/text_host.h"
#include "text/token_numbers.h"

namespace {

constexpr int32_t BYTE_LINE_SPACING_SHARE = 0;
constexpr int32_t BYTE_LETTER_SPACING = 10;
constexpr int32_t BYTE_LINE_SPACING = 11;
constexpr int32_t BYTE_CHOICE_LINE_SPACING = 12;
constexpr int32_t ABS_Y_RESETS_LINE_SIZE_VERSION = 220;
constexpr int32_t PAUSE_FRAMES = 16;
constexpr int32_t TEXT_COLOR_TYPE = 12;
// How many characters are laid out between two questions whether a
// termination signal has come.
constexpr size_t CHARACTERS_PER_STOP_QUESTION = 1024;
constexpr const char* CACHE_FAILURE_KEY =
    "次の文字がキャッシュできませんでした。サイズを小さくしてください =>　文字「%s」 フォントサイズ %d";
constexpr const char* NO_MEMORY_FOR_FONT_KEY =
    "【メモリ不足】次の文字を描くフォントの作成に必要なメモリを確保できなかったため、描きませんでした =>　文字「%s」 フォントサイズ %d";

// The fallback serves settings data too short to hold this byte.
int32_t BasicByte(int32_t index, int32_t fallback) {
  return index < static_cast<int32_t>(g_vizuSettings.byteSettings.size()) ? g_vizuSettings.Byte(index) : fallback;
}

}  // namespace

void Vizu_TextBlock::Render(double scaleX, double scaleY, bool draw, double angle) {
  if (sourceText.empty()) return;
  // Text that has already begun is not begun again, so passes repeated over the same source go on
  // from the block's present state.
  if (sourceText != begunText || text.empty()) BeginText();
  TextRenderPass(*this, scaleX, scaleY, draw, angle).Run();
}

TextRenderPass::TextRenderPass(Vizu_TextBlock& block, double scaleX, double scaleY, bool draw, double angle)
    : TextRenderPass(block, scaleX, scaleY, draw, angle, TheTextDrawSurface()) {}

// Before TEXT_ROTATION_VERSION the angle becomes 0, which selects the upright paths throughout.
// text_ looks into block.text, so that string must not change while the pass runs.
TextRenderPass::TextRenderPass(Vizu_TextBlock& block, double scaleX, double scaleY, bool draw, double angle,
                               TextDrawSurface& surface)
    : block_(block),
      surface_(surface),
      text_(block.text),
      scaleX_(scaleX),
      scaleY_(scaleY),
      angle_(g_editorVersion >= TEXT_ROTATION_VERSION ? angle : 0.0),
      draw_(draw) {}

TextPassOutcome TextRenderPass::Run() {
  Reset();
  // The table has to be rebuilt before the scan, because drawing looks its colours up through the
  // block.
  if (block_.colorTableDirty != 0) {
    block_.colorTableDirty = 0;
    BuildTextColorTable(block_.colorTable);
  }
  // A long text asks now and then whether a termination signal has come,
  // and stops its layout there.
  for (size_t scanned = 0; static_cast<size_t>(block_.scanPos) < text_.size(); ++scanned) {
    // The first question comes after 1023 steps, so shorter texts never ask. What was laid out
    // until then stays, and the outcome so far is returned.
    if (scanned % CHARACTERS_PER_STOP_QUESTION == CHARACTERS_PER_STOP_QUESTION - 1 &&
        platform::StopBeforeStep(platform::StoppableWork::TextLayout))
      break;
    if (ScanOne() == Step::Stop) break;
  }
  return outcome_;
}

// Puts scan, style and cursor back to the start, as each pass reads the text from its first byte.
// The reveal position, the pause and the wait for a key are left alone: they carry progress from
// one pass to the next.
void TextRenderPass::Reset() {
  renderScale_ = g_fontCache.renderScale == 200 ? 2 : 1;
  sx_ = renderScale_ * scaleX_;
  sy_ = renderScale_ * scaleY_;
  TextHost& host = TheTextHost();
  Vizu_TextBlock& b = block_;
  b.scanPos = 0;
  b.colorIndex = 0;
  b.fontSlot = 0;
  b.edgeWidth = 0;
  b.fontSize = ClampFontSize(host.GetSystemValue(SYSTEM_VALUE_DEFAULT_FONT_SIZE));
  b.edgeColorIndex = -1;
  b.shadowColorIndex = -1;
  g_fontCache.GetHandle(0, b.fontSize, GetFontThickness(), 0, -1);
  b.cursorX = b.cursorY = b.lineIndex = 0;
  fontForm_ = g_fontCache.antialiasDefault;
  spacingOverride_ = TEXT_NO_SPACING_OVERRIDE;
  align_ = 0;
  charShift_ = 0;
  letterSpacing_ = g_vizuSettings.SignedByte(BYTE_LETTER_SPACING);
  b.uncountedBytes = 0;
  const int32_t screenScale = std::max(1, g_screenScale);
  // Twice the screen scale, which is why sizes are multiplied by it and then halved: at screen
  // scale 2 it is 4, and size 24 becomes 24 * 4 / 2 = 48.
  b.pixelFactor = 2 * screenScale;
  verticalFactor_ = g_editorVersion <= TEXT_OLD_LAYOUT_VERSION ? 2 : 2 * screenScale;
  // sx_ and sy_ already double the output at this render scale, so the layout works in half units.
  // At screen scale 1 pixelFactor drops from 2 to 1, and a font of size 24 is made at 12.
  if (renderScale_ == 2) {
    b.pixelFactor = std::max(1, b.pixelFactor / 2);
    verticalFactor_ /= 2;
  }
  shadowOffset_ = host.GetSystemValue(SYSTEM_VALUE_SHADOW_OFFSET);
  iconPercent_ = 100;
  baseX_ = 0;
  instant_ = false;
  drawnCount_ = 0;
  lineSize_ = 0;
}

TextRenderPass::Step TextRenderPass::ScanOne() {
  Vizu_TextBlock& b = block_;
  const size_t start = static_cast<size_t>(b.scanPos);
  // During a pause the scan gets no further than the pause token; see TOKEN_PAUSE for how the
  // position is set.
  if (b.pauseFrames >= 1 && b.scanPos >= b.pausePos - 1) return Step::Stop;
  const size_t n = std::max<size_t>(1, std::min(surface_.CharacterLength(text_, start), text_.size() - start));
  b.scanPos += static_cast<int32_t>(n);
  // A character costs at most two steps of the reveal, so the third byte of a three-byte character
  // is not counted.
  b.uncountedBytes += std::max(0, static_cast<int32_t>(n) - 2);
  if (draw_) {
    if (instant_) {
      // Instant text pulls the reveal position along, so text after the instant stretch goes on
      // from there.
      b.revealPos = std::max(b.revealPos, static_cast<double>(b.scanPos - b.uncountedBytes));
    } else if (b.scanPos > static_cast<int64_t>(std::floor(b.revealPos)) + b.uncountedBytes) {
      outcome_.revealLimited = true;
      return Step::Stop;
    }
  }
  // While a key is awaited, nothing that ends beyond the wait token is laid out.
  if (b.waitingForKey != 0 && b.waitPos < b.scanPos) return Step::Stop;

  std::string_view bytes = text_.substr(start, n);
  int32_t units = static_cast<int32_t>(std::min<size_t>(n, 2));
  // A token that runs past the end is laid out as ordinary bytes.
  if (static_cast<unsigned char>(bytes[0]) == TOKEN_START && n == 1 && TokenLengthAt(text_, start) != 0) {
    const auto lengthByte = static_cast<unsigned char>(text_[start + 1]);
    const auto code = static_cast<unsigned char>(text_[start + 2]);
    // A token starts with three bytes: marker, length and code. The marker has been scanned above,
    // so two more are taken, and the three together are left out of the reveal count.
    b.scanPos += 2;
    b.uncountedBytes += 3;
    if (ApplyToken(lengthByte, code)) return Step::Continue;
    // For an unknown code the length and code bytes are drawn as one two-unit character. Its
    // arguments were not taken and follow as ordinary text.
    bytes = text_.substr(start + 1, 2);
    units = 2;
  }
  if (bytes[0] == '\n') {
    // A carriage return is left out of the branches here, so it neither draws nor moves the
    // cursor.
    LineBreak();
  } else if (bytes[0] != '\r') {
    DrawCharacter(bytes, units);
  }
  return Step::Continue;
}

// Takes all `count` bytes or none. When the text is too short the scan position stays, and the
// remaining bytes are scanned as text.
bool TextRenderPass::TakeArguments(size_t count, std::string_view& bytes, bool uncounted) {
  const size_t at = static_cast<size_t>(block_.scanPos);
  if (at + count > text_.size()) return false;
  bytes = text_.substr(at, count);
  block_.scanPos += static_cast<int32_t>(count);
  if (uncounted) block_.uncountedBytes += static_cast<int32_t>(count);
  return true;
}

// Moves are stored with 5000 added so that they can be negative: 5030 means 30, which becomes 15
// at render scale 2, and 4990 means -10.
int32_t TextRenderPass::ScaledMove(int32_t value) const { return (value - 5000) * 100 / (renderScale_ * 100); }

// Returns false only for a code it does not know. A known token whose arguments are cut off
// decodes to -1, changes no setting and still returns true, so its bytes are not drawn.
bool TextRenderPass::ApplyToken(unsigned char lengthByte, unsigned char code) {
  Vizu_TextBlock& b = block_;
  std::string_view args;
  // Each argument form: the bytes the scan takes and how they decode.
  const auto three = [&](size_t count) { return TakeArguments(count, args) ? DecodeThreeDigits(args) : -1; };
  const auto two = [&](size_t count) { return TakeArguments(count, args) ? DecodeTwoDigits(args) : -1; };
  switch (code) {
    case TOKEN_BACKSLASH:
      DrawCharacter("\\", 1);
      return true;
    case TOKEN_COLOR: {
      const int32_t v = three(4);
      if (v < 0) return true;
      const int32_t count = std::max(0, g_systemDb.GetDataCount(TEXT_COLOR_TYPE));
      b.colorIndex = std::min(v, count - 1);  // -1 with no colours: drawn black
      return true;
    }
    case TOKEN_FONT_SIZE: {
      int32_t v;
      // In this form the first byte alone holds the size; the other two are taken but not read.
      if (lengthByte == 4) {
        v = TakeArguments(3, args) ? static_cast<unsigned char>(args[0]) - TOKEN_DIGIT_OFFSET : -1;
      } else {
        v = two(3);
      }
      if (v < 0) return true;
      b.fontSize = ClampFontSize(v);
      // A larger size raises the line at once, while a smaller one leaves it, since taller text
      // may already stand on it.
      lineSize_ = std::max(lineSize_, b.fontSize);
      return true;
    }
    case TOKEN_LINE_HEIGHT: {
      const int32_t v = two(3);
      // Sets the height outright and so can lower it, but the next character raises it to at least
      // its own font size again.
      if (v >= 0) lineSize_ = v;
      return true;
    }
    case TOKEN_EDGE_ON: b.edgeWidth = 1; return true;
    case TOKEN_EDGE_OFF: b.edgeWidth = 0; return true;
    case TOKEN_CHAR_SHIFT:
      if (TakeArguments(1, args)) charShift_ = DecodeShiftNumber(args);
      return true;
    case TOKEN_RUBY: RubyGroup(); return true;
    case TOKEN_INSTANT_OFF: instant_ = false; return true;
    case TOKEN_SPEED: {
      int32_t v = three(4);
      if (v < 0) return true;
      // Both 0 and 65535 ask for the default speed.
      if (v == 0 || v == 65535) v = TheTextHost().GetSystemValue(SYSTEM_VALUE_DEFAULT_SPEED);
      if (draw_) b.speed = std::max(1, v);
      ++drawnCount_;
      return true;
    }
    case TOKEN_PAUSE:
      // With the scan at byte 20 after the token, pausePos becomes 21, and the next ScanOne stops
      // at 20. In later passes 20 is no longer beyond 21, so a finished pause does not start
      // again.
      if (draw_ && b.scanPos > b.pausePos) {
        b.pausePos = b.scanPos + 1;
        b.pauseFrames = PAUSE_FRAMES;
      }
      return true;
    case TOKEN_WAIT_KEY:
      // waitPos keeps the place of this wait, so a later pass over the same token does not ask for
      // the key again. Choice lists do not wait.
      if (draw_ && b.scanPos > b.waitPos && b.choiceListMode == 0) {
        b.waitPos = b.scanPos;
        b.waitingForKey = 1;
      }
      return true;
    case TOKEN_AUTO_CLOSE:
      if (draw_) b.autoClose = 1;
      return true;
    case TOKEN_FONT_SLOT:
      if (TakeArguments(2, args)) b.fontSlot = std::clamp(DecodeSlotNumber(args), 0, 3);
      return true;
    case TOKEN_SPACE: {
      const int32_t v = two(2);
      // Stored with 1000 added: 998 means a gap of -2, which draws the lines closer.
      if (v >= 0) spacingOverride_ = v - 1000;
      return true;
    }
    case TOKEN_ALIGN_LEFT: align_ = 0; return true;
    case TOKEN_ALIGN_CENTER: align_ = 1; return true;
    case TOKEN_ALIGN_RIGHT: align_ = 2; return true;
    case TOKEN_ICON: Icon(false); return true;
    case TOKEN_ICON_NEAREST: Icon(true); return true;
    case TOKEN_IMAGE: Image(false); return true;
    case TOKEN_IMAGE_NEAREST: Image(true); return true;
    case TOKEN_MOVE_X:
    case TOKEN_MOVE_Y:
    case 0x1C:
    case TOKEN_ABS_X:
    case TOKEN_ABS_Y: {
      const int32_t v = two(3);
      if (v < 0) return true;
      const int32_t move = ScaledMove(v);
      if (code == TOKEN_MOVE_X) b.MoveCursor(move, 0);
      if (code == TOKEN_MOVE_Y) b.MoveCursor(0, move);
      if (code == 0x1C || code == TOKEN_ABS_X) b.cursorX = move;
      if (code == TOKEN_ABS_Y) {
        b.cursorY = move;
        // After a jump the height of the line left behind no longer applies, and the next
        // character sets it anew. Older versions keep the old height.
        if (g_editorVersion >= ABS_Y_RESETS_LINE_SIZE_VERSION) lineSize_ = 0;
      }
      MoveTail();
      return true;
    }
    case TOKEN_ANTIALIAS_ON: fontForm_ = 1; return true;
    case TOKEN_ANTIALIAS_OFF: fontForm_ = 0; return true;
    case TOKEN_INSTANT_ON: instant_ = true; return true;
    case TOKEN_EDGE_COLOR: {
      const int32_t v = three(3);
      // 0 gives -1, the value Reset starts with.
      if (v >= 0) b.edgeColorIndex = v - 1;
      return true;
    }
    case TOKEN_EDGE_WIDTH: {
      const int32_t v = two(3);
      if (v >= 0) b.edgeWidth = std::min(v, 9);
      return true;
    }
    case TOKEN_SHADOW_COLOR: {
      const int32_t v = three(3);
      if (v >= 0) b.shadowColorIndex = v - 1;
      return true;
    }
    case TOKEN_ICON_SIZE: {
      const int32_t v = three(3);
      if (v >= 0) iconPercent_ = v;
      return true;
    }
    case TOKEN_BASE_X: {
      const int32_t v = two(3);
      if (v >= 0) baseX_ = ScaledMove(v);
      return true;
    }
    case TOKEN_FONT_SIZE_DELTA: {
      const int32_t v = two(3);
      if (v < 0) return true;
      // The change is stored with 5000 added, so 5004 makes the font 4 larger than it is now.
      b.fontSize = ClampFontSize(b.fontSize + v - 5000);
      lineSize_ = std::max(lineSize_, b.fontSize);
      return true;
    }
    case TOKEN_SHADOW_ON:
      // At least 1, so the token gives a shadow even when the system value is 0.
      shadowOffset_ = std::max(1, TheTextHost().GetSystemValue(SYSTEM_VALUE_SHADOW_OFFSET));
      return true;
    case TOKEN_SHADOW_OFF: shadowOffset_ = 0; return true;
    default: return false;
  }
}

void TextRenderPass::MoveTail() {
  // In the old layout LineBreak moves down only after something was counted as drawn, and a cursor
  // move counts.
  if (g_editorVersion <= TEXT_OLD_LAYOUT_VERSION) ++drawnCount_;
  if (!draw_) block_.FinishLine(lineSize_);
}

void TextRenderPass::LineBreak() {
  Vizu_TextBlock& b = block_;
  const bool newLayout = g_editorVersion > TEXT_OLD_LAYOUT_VERSION;
  // Lines begin at the base set by TOKEN_BASE_X, not always at 0.
  b.cursorX = baseX_;
  // In the old layout, breaks before the first drawn item do not move the text down.
  if (newLayout || drawnCount_ > 0) {
    int32_t h = lineSize_;
    // Without this a line with no height yet, such as one right after an absolute vertical move,
    // would take up no space.
    if (h == 0 && newLayout && b.choiceListMode == 0) h = b.fontSize;
    b.MoveCursor(0, int64_t{b.pixelFactor} * h / 2);
  }
  const size_t line = static_cast<size_t>(std::max(0, b.lineIndex));
  if (b.choiceListMode != 0 && b.lineHeights.size() <= line) b.lineHeights.resize(line + 1, 0);
  // The gap is added only below a line with a recorded height. It is looked up before lineIndex
  // moves on, so it belongs to the line that ends here.
  if (line < b.lineHeights.size() && b.lineHeights[line] != 0) {
    // The share counts in 32nds and is capped at the full gap. A gap of 6 with share 16 gives 3,
    // and with pixelFactor 2 the cursor moves 3.
    const int32_t share = std::min(BasicByte(BYTE_LINE_SPACING_SHARE, 32), 32);
    if (spacingOverride_ != TEXT_NO_SPACING_OVERRIDE) {
      b.MoveCursor(0, (int64_t{b.pixelFactor} * spacingOverride_ / 2) * share / 32);
    } else {
      const int32_t gap = b.choiceListMode != 0 ? BasicByte(BYTE_CHOICE_LINE_SPACING, 6)
                                                : BasicByte(BYTE_LINE_SPACING, 6);
      b.MoveCursor(0, int64_t{gap * share / 32} * b.pixelFactor / 2);
    }
  }
  ++b.lineIndex;
  if (b.choiceListMode != 0) {
    // Rows of a choice list start without a height and grow with their characters.
    lineSize_ = 0;
    return;
  }
  lineSize_ = b.fontSize;
  const size_t newLine = static_cast<size_t>(b.lineIndex);
  if (b.lineHeights.size() <= newLine) b.lineHeights.resize(newLine + 1, 0);
  // Only a pass that does not draw writes the height, so drawing leaves the measured values as
  // they are.
  if (!draw_) b.lineHeights[newLine] = b.fontSize * b.pixelFactor / 2;
}

// Uses the block's slot, size and edge as they are at the call, so a changed size must be set
// before it.
int32_t TextRenderPass::CurrentFont() {
  const Vizu_TextBlock& b = block_;
  return g_fontCache.GetHandle(b.fontSlot, b.fontSize * b.pixelFactor / 2, GetFontThickness(), b.edgeWidth,
                               fontForm_);
}

int32_t TextRenderPass::AlignmentOffset() const {
  const Vizu_TextBlock& b = block_;
  const size_t line = static_cast<size_t>(std::max(0, b.lineIndex));
  const int32_t lineWidth = line < b.lineLayoutWidths.size() ? b.lineLayoutWidths[line] : 0;
  // align_ is 0, 1 or 2 and is halved at the end. A line of 120 in a block of 200 moves by 0, 40
  // or 80 at scale 1. A line without a recorded width counts as 0 wide.
  return static_cast<int32_t>((b.maxLineLayoutWidth - lineWidth) * align_ * sx_ * 0.5);
}

TextRenderPass::TurnedPoint TextRenderPass::TurnedOrigin(double x, double y, double dy) const {
  // The alignment is added before turning, so it runs along the turned line and not along the
  // screen.
  const double lx = AlignmentOffset() + x * sx_, ly = (dy + y) * sy_;
  const double c = std::cos(angle_), s = std::sin(angle_);
  return {c * lx - s * ly + block_.originX, s * lx + c * ly + block_.originY};
}

// Draws the shadow first, so the text covers it. The shadow uses its colour for the edge as well,
// and its offset is added after scaling and turning, so it keeps its distance and direction on
// screen. Only the result of the text itself is returned.
bool TextRenderPass::DrawStyled(std::string_view bytes, int32_t font, double x, double y, double dy) {
  const Vizu_TextBlock& b = block_;
  const double x0 = AlignmentOffset();
  const auto drawOnce = [&](int32_t offset, int32_t colour, int32_t edge) {
    if (angle_ != 0.0) {
      const TurnedPoint at = TurnedOrigin(x, y, dy);
      const auto px = static_cast<int32_t>(at.x + offset);
      const auto py = static_cast<int32_t>(at.y + offset);
      return surface_.DrawStringRotated(px, py, sx_, sy_, angle_, bytes, colour, font, edge);
    }
    if (sx_ == 1.0 && sy_ == 1.0) {
      return surface_.DrawString(static_cast<int32_t>(b.originX + x0 + x + offset),
                                 static_cast<int32_t>(b.originY + y + dy + offset), bytes, colour, font, edge);
    }
    return surface_.DrawStringScaled(b.originX + x0 + x * sx_ + offset, b.originY + (dy + y) * sy_ + offset, sx_,
                                     sy_, bytes, colour, font, edge);
  };
  if (shadowOffset_ != 0) {
    const int32_t shadow = b.GetTextColor(b.shadowColorIndex);
    drawOnce(shadowOffset_, shadow, shadow);
  }
  return drawOnce(0, b.GetTextColor(b.colorIndex), b.GetTextColor(b.edgeColorIndex));
}

void TextRenderPass::DrawCharacter(std::string_view bytes, int32_t units) {
  Vizu_TextBlock& b = block_;
  // Raised before the position is worked out, so the character cannot stand above the top of its
  // line.
  lineSize_ = std::max(lineSize_, b.fontSize);
  const int32_t font = CurrentFont();
  ++drawnCount_;
  if (draw_) {
    const int32_t x = b.cursorX, y = b.cursorY;
    // Lets a small character stand on the foot of a taller line: with line size 24, font size 16
    // and verticalFactor_ 2 it moves down by 8.
    const double dy = static_cast<double>((lineSize_ - b.fontSize) * verticalFactor_ / 2);
    // Only a character that can reach the screen is drawn.
    const int32_t scale = std::max(1, g_screenScale);
    const double reachX = (std::trunc(b.fontSize * sx_) + 2 * g_tileSize) * scale;
    const double reachY = (std::trunc(b.fontSize * sy_) + 2 * g_tileSize) * scale;
    const int32_t right = (g_screenWidth / scale) * scale, bottom = (g_screenHeight / scale) * scale;
    bool visible = true;
    if (angle_ == 0.0) {
      const double tx = b.originX + AlignmentOffset() + std::trunc(x * sx_);
      const double ty = b.originY + std::trunc((y + lineSize_ - b.fontSize) * sy_);
      // Left and top allow for the character's own reach, since it extends right and down from
      // this point; at the right and bottom the point itself must be on the screen.
      visible = ty < bottom && ty > -reachY && tx > -reachX && tx < right;
    } else {
      // Turned, whichever way, the character stays within its reach's
      // diagonal of the point it is drawn from.
      const TurnedPoint at = TurnedOrigin(x, y, dy);
      const double reach = std::hypot(reachX, reachY);
      visible = at.x > -reach && at.y > -reach && at.x < right + reach && at.y < bottom + reach;
    }
    // An upright character culled is not looked at further; a turned one
    // has its font checked wherever it falls, only its drawing culled.
    if (visible || angle_ != 0.0) {
      if (g_softModeFlag == 0 && !surface_.FontUsable(font)) {
        // No font at all (not even the default face) for want of memory is
        // told as such, not as a size too large to cache.
        const char* key = TheFontCacheHost().LastFontFailedForMemory() ? NO_MEMORY_FOR_FONT_KEY : CACHE_FAILURE_KEY;
        ReportError(false, FormatCatalogText(key, {std::string(bytes), b.fontSize}), "", "");
        // Leaves before the cursor moves, so a character without a usable font takes up no width.
        return;
      }
      if (visible && !DrawStyled(bytes, font, x, y, dy))
        ReportError(false, "Can't Draw Message.", b.sourceText, std::string(bytes));
    }
  }
  // From here on culled characters are treated like drawn ones; otherwise the text after them
  // would shift as the block leaves the screen.
  const int32_t width = surface_.StringWidth(font, bytes);
  const int32_t extra = (b.edgeWidth != 0 && bytes == " ") ? 2 : 0;
  // Positive spacing draws characters together. With width 24, pixelFactor 2, no shift and spacing
  // 4, a two-unit character moves the cursor 24 - 4 = 20. A one-unit character loses 2.
  b.MoveCursor(int64_t{width} - b.pixelFactor * charShift_ / 2 - (b.pixelFactor * units * letterSpacing_) / 4 + extra,
               0);
  if (!draw_) b.FinishLine(lineSize_);
  // Keeps one height for each choice row. Heights beyond the row count are dropped, and added ones
  // start at 0.
  if (b.choiceListMode != 0)
    b.lineHeights.resize(static_cast<size_t>(std::max(0, g_runState.choiceRowCount)), 0);
}
