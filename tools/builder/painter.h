#pragma once
// The builder's painter: every image the tests and the demo draw from is
// painted here in code (premultiplied ARGB frames, saved as PNG by the game
// writer). Test sheets mark every piece so a wrong piece shows: chips carry
// their number and a colour of their own, autotile quarters differ in
// colour and mark, character frames carry their frame number.
#include <cstdint>
#include <functional>

#include "platform/window/frame.h"

namespace painter {

// Premultiplied ARGB from straight components.
uint32_t Argb(int alpha, int red, int green, int blue);
// A colour of its own for each index, far from its neighbours.
uint32_t IndexColour(int index, int alpha = 255);
// Mixes two opaque colours, `percent` of the second.
uint32_t Mix(uint32_t a, uint32_t b, int percent);

void FillRect(platform::FrameBuffer& frame, int x, int y, int width, int height, uint32_t colour);
void FillEllipse(platform::FrameBuffer& frame, double centreX, double centreY, double radiusX, double radiusY,
                 uint32_t colour);
// A frame one pixel wide just inside the rectangle.
void OutlineRect(platform::FrameBuffer& frame, int x, int y, int width, int height, uint32_t colour);
// A decimal number in 3 x 5 digits, `scale` pixels per dot.
void DrawNumber(platform::FrameBuffer& frame, int x, int y, int number, uint32_t colour, int scale = 1);

// A base chip sheet: 8 chips across, `chips` chips of t x t, each with its
// number, a colour of its own and a frame.
platform::FrameBuffer NumberedChipSheet(int tile, int chips);
// An autotile sheet: `frames` columns of t, five blocks of t x t each; every
// quarter of every block of every frame differs in colour and is marked with
// block, quarter and frame.
platform::FrameBuffer AutotileSheet(int tile, int frames, int salt);
// A character sheet of columns x rows frames of w x h: a figure on a
// transparent ground, its frame number (from 1) at the top-left.
platform::FrameBuffer CharacterSheet(int frameWidth, int frameHeight, int columns, int rows, int salt);
// A character sheet whose first column of each half is the standing
// frame (kind 1: patterns + 1 columns per half, eight-direction facing, 4
// rows): the standing figure has its legs together, the walking ones
// apart; every frame carries its number.
platform::FrameBuffer StandingColumnSheet(int frameWidth, int frameHeight, int patterns, int salt);
// A shadow sheet: a soft dark ellipse at the bottom of every frame.
platform::FrameBuffer ShadowSheet(int frameWidth, int frameHeight, int columns, int rows);
// Where a pixel of an autotile block lies against the outline of the
// shape: `depth` is its distance in pixels inside the outline (negative
// outside it, at a rounded outer corner; very large where no side of the
// quarter is open), (outX, outY) the direction toward the nearest open
// side (-1, 0 left ... 0, 1 down; both 0 where none is open).
struct AutotileEdge {
  double depth;
  double outX, outY;
};
// One pixel of a shaped autotile: `x`, `y` within the t x t cell, so
// textures join across cells.
using AutotilePaint = std::function<uint32_t(int frame, int x, int y, const AutotileEdge& edge)>;
// An autotile sheet of `frames` frames whose five blocks follow the corner
// codes: block 0 an outer corner (both sides of the quarter open), 1 the
// quarter's left or right side open, 2 its top or bottom side open, 3 an
// inner corner (only the diagonal open), 4 the inside.
platform::FrameBuffer ShapedAutotileSheet(int tile, int frames, const AutotilePaint& paint);
// A panorama (opaque, sky bands with a grid so scrolling shows) or a fog
// (translucent cloud blobs).
platform::FrameBuffer PanoramaImage(int width, int height);
platform::FrameBuffer FogImage(int width, int height);
// An image-list stack: `frames` frames of w x h stacked vertically, each
// with its number.
platform::FrameBuffer FrameStack(int width, int height, int frames, int salt);

}  // namespace painter
