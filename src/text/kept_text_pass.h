#pragma once
// A text picture that stands still is drawn, not laid out again: what a
// drawing pass of a text block drew is kept when the pass left the block as
// it found it, and the next pass that would start from that same state, over
// the same text, with the same scale, angle and settings, draws the kept
// strings again. The reveal only grows: a pass the reveal did not hold back
// is the same pass at any later reveal. A pass that met an icon or an inline
// image, or whose drawing failed, is not kept.
//
// What the kept passes hold counts in the bound on the text pictures' texts:
// a pass is kept only while every kept pass of the program together stays
// within the room the texts leave in that bound (SetTextPictureTextBytes);
// past it the pass is laid out again each time, which costs time, not
// memory.
#include <cstdint>
#include <string>
#include <vector>

#include "text/text_block.h"

// Everything outside the block that a pass reads.
struct TextPassSettings {
  double scaleX = 1, scaleY = 1, angle = 0;
  const void* surface = nullptr;
  uint64_t fontGeneration = 0;
  int32_t renderScale = 0, antialiasDefault = 0;
  int32_t screenScale = 0, screenWidth = 0, screenHeight = 0, tileSize = 0;
  int32_t editorVersion = 0, platformId = 0, softMode = 0;
  int32_t defaultFontSize = 0, defaultSpeed = 0, shadowOffset = 0, fontThickness = 0;
  int32_t letterSpacing = 0, lineSpacingShare = 0, lineSpacing = 0, choiceLineSpacing = 0;
  int32_t colourCount = 0, choiceRows = 0;

  bool operator==(const TextPassSettings&) const = default;
};

// One string drawn by a pass, as the surface was asked to draw it.
struct KeptStringDraw {
  enum class Form { Plain, Scaled, Rotated } form = Form::Plain;
  double x = 0, y = 0, scaleX = 1, scaleY = 1, angle = 0;
  size_t bytesAt = 0, bytesLength = 0;  // in KeptTextPass::drawnBytes
  int32_t colour = 0, font = 0, edgeColour = 0;
};

// The texts of all text pictures, with what their kept passes hold, stay
// within this many bytes.
inline constexpr size_t kMostTextPictureBytes = size_t{64} << 20;

struct KeptTextPass {
  KeptTextPass() = default;
  ~KeptTextPass();
  KeptTextPass(const KeptTextPass&) = delete;
  KeptTextPass& operator=(const KeptTextPass&) = delete;

  // The bytes it holds.
  size_t Bytes() const;

  TextPassSettings settings;
  std::string text;                // the text laid out
  Vizu_TextBlock before;           // the block's state without its texts and reveal, as the pass found and left it
  double revealBefore = 0, revealAfter = 0;
  bool revealLimited = false;
  std::vector<KeptStringDraw> draws;
  std::string drawnBytes;
  size_t counted = 0;  // in the program's account of kept passes, once kept
};

// What the kept passes of the program hold together.
size_t KeptTextPassBytes();
// The bytes the text pictures' texts take of kMostTextPictureBytes, apart
// from their kept passes (as the last text show counted them): the kept
// passes may take the rest.
void SetTextPictureTextBytes(size_t bytes);

// Draws a text picture's block as Render(scaleX, scaleY, true, angle) does,
// from what its last pass kept when that pass would be repeated.
void DrawTextPicture(Vizu_TextBlock& block, double scaleX, double scaleY, double angle);
