/*
 * Paints the demo's character, animal and object sheets pixel by pixel and adds them to the game
 * as PNG files. For one look, PainterOf chooses the kind and colours, PoseOf turns a sheet cell
 * into a facing and a step, PaintFrame paints that frame on a clear buffer, and Place copies it
 * into the sheet. The painters share fixed pixel positions in a 32 by 48 frame and work from back
 * to front, so the order of their calls decides what covers what. Apart from the painting, one
 * function sets the whole-tile options, and it reaches just the maps and pages already in the game
 * description when it is called.
 */
#include "demo_characters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "builder/painter.h"
#include "data/map_data.h"
#include "data/move_route.h"
#include "demo_party.h"
#include "demo_second_map.h"
#include "demo_shop.h"
#include "demo_sign_scenario.h"

namespace {

using painter::Argb;
using painter::FillEllipse;
using painter::FillRect;
using painter::Mix;
using platform::FrameBuffer;

// The size of one frame. The painters below use absolute positions in it, so changing these
// numbers alone would not scale the figures. A person's shoes end at row 45, which leaves row 46
// for the outline.
constexpr int W = 32, H = 48;
// Byte setting 9: the player and the followers take up a whole tile; page
// option 0x20: so does the event.
constexpr size_t BYTE_PARTY_WHOLE_TILE = 9;
constexpr uint8_t PAGE_WHOLE_TILE = 0x20;
constexpr int CX = 16;  // the figure's middle column
const uint32_t OUTLINE = Argb(255, 34, 26, 22);
const uint32_t EYE = Argb(255, 30, 24, 24);

// Which way a frame looks: at the viewer, away, or to the left (the right
// is the left mirrored); `lean` shifts a front or back view's face for the
// diagonal facings.
enum class View { Front, Back, Left };
// What a person or animal painter needs to know about one cell of a sheet. The painters ignore
// mirror: PaintFrame flips the finished picture, so a side view is painted facing left whichever
// way it ends up looking.
struct Pose {
  View view;
  // The front views multiply this by 2 pixels to move the face or the animal's head; the body
  // stays where it is.
  int lean;  // -1 left, 0, +1 right
  // Besides moving the legs, any value but 0 lifts a person's upper body by one pixel, through bob
  // in PaintPerson.
  int step;  // -1 left foot forward, 0 standing, +1 right foot forward
  bool mirror;
};

enum class Hat { None, WideBrim, Helmet, Pointed, Cap, Kerchief, Beret };
enum class Hair { Short, Long, White, Bun };
enum class Held { None, Staff, Spear, Cane, Basket, Camera };

// The first five colours have no defaults and are given in this order in PainterOf. Assigning such
// a braced list sets the remaining fields back to their defaults, so a hat, robe or cape has to be
// set after it.
struct Person {
  uint32_t skin, hair, top, bottom, shoes;
  Hair hairStyle = Hair::Short;
  Hat hat = Hat::None;
  uint32_t hatColour = 0;
  Held held = Held::None;
  // A robed person gets no legs, so the bottom colour goes unused.
  bool robe = false;   // a garment down to the feet
  bool beard = false;
  bool cape = false;   // a cloak behind the shoulders
  uint32_t capeColour = 0;
  bool apron = false;
};

// The ear flag also chooses the tail: longer for pointed ears, shorter for hanging ones.
struct Animal {
  uint32_t fur, belly;
  bool pointedEars;  // a cat's; a dog's hang
};

uint32_t Darker(uint32_t c, int percent = 30) { return Mix(c, Argb(255, 0, 0, 0), percent); }
uint32_t Lighter(uint32_t c, int percent = 30) { return Mix(c, Argb(255, 255, 255, 255), percent); }

// ---- people -----------------------------------------------------------------

void PaintLegs(FrameBuffer& f, const Person& p, const Pose& pose) {
  const int top = 37;
  if (pose.view == View::Left) {
    // Seen from the side the legs part along the way.
    const int front = CX - 2 - 3 * pose.step, back = CX - 2 + 3 * pose.step;
    // The far leg goes first and darker, so that the near one covers it where they meet. Standing,
    // both are at x 14 and one leg shows; with step 1 the near leg moves ahead to 11 and the far
    // one back to 17, and step -1 swaps them.
    FillRect(f, back, top, 4, 8, Darker(p.bottom, 15));
    FillRect(f, front, top, 4, 8, p.bottom);
    // The shoes start one pixel left of the leg and are one wider, which makes a toe pointing the
    // way the figure looks.
    FillRect(f, back - 1, 44, 5, 2, Darker(p.shoes, 15));
    FillRect(f, front - 1, 44, 5, 2, p.shoes);
    return;
  }
  // From the front or the back the lifted foot is shorter.
  const int liftLeft = pose.step < 0 ? 2 : 0, liftRight = pose.step > 0 ? 2 : 0;
  // Leg and shoe shorten together, so no gap opens between them: a standing leg fills rows 37 to
  // 44 with its shoe at 44, a lifted one rows 37 to 42 with its shoe at 42.
  FillRect(f, CX - 6, top, 5, 8 - liftLeft, p.bottom);
  FillRect(f, CX + 1, top, 5, 8 - liftRight, p.bottom);
  FillRect(f, CX - 6, 44 - liftLeft, 5, 2, p.shoes);
  FillRect(f, CX + 1, 44 - liftRight, 5, 2, p.shoes);
}

// A box camera held at the chest in both hands: its lens looks the way the
// figure looks, so from the front it is a ring and from the side a stub.
void PaintCamera(FrameBuffer& f, const Pose& pose, int bob) {
  const uint32_t body = Argb(255, 44, 44, 52), trim = Argb(255, 190, 194, 204), glass = Argb(255, 120, 170, 230);
  if (pose.view == View::Left) {
    FillRect(f, CX - 5, 28 + bob, 6, 7, body);
    FillRect(f, CX - 8, 30 + bob, 3, 4, trim);  // the lens, ahead
    FillRect(f, CX - 3, 27 + bob, 3, 1, trim);  // the shutter button
    return;
  }
  // The same shift as in PaintFace, so the camera points where the face looks.
  const int shift = 2 * pose.lean;
  FillRect(f, CX - 6 + shift, 28 + bob, 12, 8, body);
  FillRect(f, CX - 6 + shift, 28 + bob, 12, 1, trim);
  FillEllipse(f, CX + shift, 32 + bob, 3, 3, trim);
  FillEllipse(f, CX + shift, 32 + bob, 1.5, 1.5, glass);
  FillRect(f, CX + 3 + shift, 26 + bob, 2, 2, Argb(255, 240, 240, 250));  // the flash
}

// Runs last in PaintPerson, so the thing held lies over body and clothes. Back views are left out
// because there the body should hide it.
void PaintHeld(FrameBuffer& f, const Person& p, const Pose& pose, int bob) {
  if (p.held == Held::None || pose.view == View::Back) return;
  if (p.held == Held::Camera) {
    PaintCamera(f, pose, bob);
    return;
  }
  // From the side the thing is ahead of the figure at x 8; from the front it is at x 25, on the
  // outer edge of the sleeve that fills columns 23 to 25.
  const int x = pose.view == View::Left ? CX - 8 : CX + 9;
  switch (p.held) {
    case Held::Staff:
      FillRect(f, x, 14 + bob, 2, 32, Argb(255, 120, 84, 44));
      FillEllipse(f, x + 1, 14 + bob, 2.5, 2.5, Argb(255, 150, 110, 60));
      break;
    case Held::Spear:
      FillRect(f, x, 6 + bob, 2, 40, Argb(255, 130, 96, 56));
      FillRect(f, x - 1, 2 + bob, 4, 5, Argb(255, 210, 214, 224));
      // On a stepping frame bob is -1, so this tip starts one row above the frame and depends on
      // FillRect clipping to the buffer.
      FillRect(f, x, 0 + bob, 2, 2, Argb(255, 230, 234, 240));
      break;
    case Held::Cane:
      FillRect(f, x, 30 + bob, 2, 16, Argb(255, 110, 76, 40));
      FillRect(f, x - 2, 30 + bob, 3, 2, Argb(255, 110, 76, 40));
      break;
    case Held::Basket:
      FillRect(f, x - 2, 33 + bob, 7, 5, Argb(255, 190, 150, 80));
      FillRect(f, x - 1, 31 + bob, 5, 2, Argb(255, 220, 60, 50));  // apples
      break;
    // Both are dealt with before the switch. Naming them in place of a default lets a compiler's
    // switch warning point out a new value without a case.
    case Held::None:
    case Held::Camera: break;
  }
}

void PaintBody(FrameBuffer& f, const Person& p, const Pose& pose, int bob) {
  const int top = 26 + bob;
  if (p.cape && pose.view != View::Front) FillRect(f, CX - 8, top + 1, 16, p.robe ? 17 : 13, p.capeColour);
  if (p.robe) {
    // Widening to the hem, which hides the legs but for the shoes.
    for (int y = top; y < 45; ++y) {
      // The robe gains a pixel on both sides every four rows: 12 wide at row 26, and at row 44,
      // where 18 / 4 gives 4, 20 wide. The loop ends at a fixed row whatever bob is, so the hem
      // stays on the ground while the shoulders rise.
      const int half = 6 + (y - top) / 4;
      FillRect(f, CX - half, y, 2 * half, 1, y == 44 ? Darker(p.top, 25) : p.top);
    }
  } else {
    FillRect(f, CX - 7, top, 14, 12, p.top);
    FillRect(f, CX - 7, top + 10, 14, 2, Darker(p.top, 25));  // belt
  }
  if (p.apron && pose.view != View::Back) FillRect(f, CX - 5, top + 4, 10, 10, Argb(255, 240, 236, 222));
  // Arms swing against the legs.
  const uint32_t sleeve = Darker(p.top, 12);
  if (pose.view == View::Left) {
    // With step 1 the arm moves two pixels back, to the right, while the near leg moves three
    // pixels ahead, to the left.
    FillRect(f, CX - 1 + 2 * pose.step, top + 1, 4, 9, sleeve);
    FillRect(f, CX - 1 + 2 * pose.step, top + 9, 4, 2, p.skin);
  } else {
    FillRect(f, CX - 10, top + 1 + pose.step, 3, 9, sleeve);
    FillRect(f, CX + 7, top + 1 - pose.step, 3, 9, sleeve);
    FillRect(f, CX - 10, top + 9 + pose.step, 3, 2, p.skin);
    FillRect(f, CX + 7, top + 9 - pose.step, 3, 2, p.skin);
  }
  // From the front just two corners of the cape show at the shoulders. They come after the torso
  // and sleeves, which would otherwise cover them.
  if (p.cape && pose.view == View::Front) {
    FillRect(f, CX - 8, top, 3, 3, p.capeColour);
    FillRect(f, CX + 5, top, 3, 3, p.capeColour);
  }
}

void PaintHair(FrameBuffer& f, const Person& p, const Pose& pose, int cy) {
  // White hair has its own colour and ignores the person's, which is why PainterOf can give the
  // elder 0 there.
  const uint32_t hair = p.hairStyle == Hair::White ? Argb(255, 236, 236, 240) : p.hair;
  switch (pose.view) {
    case View::Back:
      // From the back the hair covers the whole head: its radius of 8.5 is a little more than the
      // skin's 8. The front and side views leave the face open instead.
      FillEllipse(f, CX, cy, 8.5, 8.5, hair);
      if (p.hairStyle == Hair::Long) FillRect(f, CX - 7, cy, 14, 11, hair);
      break;
    case View::Front:
      FillEllipse(f, CX, cy - 4, 8.5, 5, hair);
      FillRect(f, CX - 8, cy - 4, 2, 6, hair);
      FillRect(f, CX + 6, cy - 4, 2, 6, hair);
      if (p.hairStyle == Hair::Long) {
        FillRect(f, CX - 9, cy - 2, 3, 12, hair);
        FillRect(f, CX + 6, cy - 2, 3, 12, hair);
      }
      break;
    case View::Left:
      FillEllipse(f, CX + 1, cy - 3, 8, 6, hair);
      FillRect(f, CX + 2, cy - 3, 6, 8, hair);
      if (p.hairStyle == Hair::Long) FillRect(f, CX + 2, cy, 7, 11, hair);
      break;
  }
  // Painted after the switch because the bun sits on top of the head and shows in all three views.
  if (p.hairStyle == Hair::Bun) FillEllipse(f, CX, cy - 9, 3.5, 3, hair);
}

void PaintHat(FrameBuffer& f, const Person& p, const Pose& pose, int cy) {
  const uint32_t c = p.hatColour;
  switch (p.hat) {
    case Hat::None: break;
    case Hat::WideBrim:
      // The brim takes rows cy - 5 to cy - 3, so it stays above the eyes, which start at cy.
      FillRect(f, CX - 12, cy - 5, 24, 3, Darker(c, 15));
      FillEllipse(f, CX, cy - 7, 7, 5, c);
      FillRect(f, CX - 7, cy - 6, 14, 2, Argb(255, 170, 50, 40));  // band
      break;
    case Hat::Helmet:
      FillEllipse(f, CX, cy - 3, 9, 7, c);
      FillRect(f, CX - 9, cy - 3, 18, 3, Darker(c, 20));
      if (pose.view == View::Front) FillRect(f, CX - 1, cy - 3, 2, 6, Darker(c, 30));  // nose guard
      FillRect(f, CX - 1, cy - 13, 2, 4, Argb(255, 200, 40, 40));                      // plume
      break;
    case Hat::Pointed:
      // A triangle with its point up: row y is y + 1 pixels wide about the middle, from 1 at the
      // tip to 14 at the brim. With the head at 17 the tip falls on row -1, so this too depends on
      // clipping.
      for (int y = 0; y < 14; ++y) FillRect(f, CX - y / 2, cy - 18 + y, y + 1, 1, c);
      FillRect(f, CX - 10, cy - 5, 20, 2, Darker(c, 20));
      break;
    case Hat::Cap:
      FillEllipse(f, CX, cy - 5, 8.5, 4.5, c);
      // The peak shows over the forehead from the front and juts out ahead from the side; from the
      // back there is none to see.
      if (pose.view == View::Front) FillRect(f, CX - 6, cy - 3, 12, 2, Darker(c, 25));
      if (pose.view == View::Left) FillRect(f, CX - 10, cy - 3, 6, 2, Darker(c, 25));
      break;
    case Hat::Beret:
      // Flat and tipped to one side, with a stalk on top.
      FillEllipse(f, CX + (pose.view == View::Left ? -1 : 1), cy - 6, 9.5, 3.5, c);
      FillRect(f, CX, cy - 10, 2, 2, Darker(c, 25));
      break;
    case Hat::Kerchief:
      FillEllipse(f, CX, cy - 4, 8.5, 5.5, c);
      // The knot is tied at the nape: behind the head at x 21 from the side, in the middle from
      // the back, and hidden from the front.
      if (pose.view != View::Front) FillRect(f, CX + (pose.view == View::Left ? 5 : -2), cy + 1, 4, 4, c);
      break;
  }
}

// Has to follow PaintHair. The front hair reaches down to about cy + 1 and the eyes begin at cy,
// so hair painted later would cover part of them.
void PaintFace(FrameBuffer& f, const Person& p, const Pose& pose, int cy) {
  if (pose.view == View::Back) return;
  if (pose.view == View::Left) {
    FillRect(f, CX - 6, cy, 2, 2, EYE);
    FillRect(f, CX - 9, cy + 2, 2, 2, p.skin);  // nose
    if (p.beard) {
      FillEllipse(f, CX - 4, cy + 6, 5, 4, Argb(255, 236, 236, 240));
    }
    return;
  }
  const int shift = 2 * pose.lean;
  FillRect(f, CX - 4 + shift, cy, 2, 2, EYE);
  FillRect(f, CX + 2 + shift, cy, 2, 2, EYE);
  FillRect(f, CX - 1 + shift, cy + 4, 3, 1, Argb(255, 190, 110, 100));  // mouth
  if (p.beard) {
    // The beard reaches from about cy + 2 to cy + 14 and so covers the mouth painted just before
    // it; the moustache then goes on top.
    FillEllipse(f, CX + shift, cy + 8, 6, 6, Argb(255, 236, 236, 240));
    FillRect(f, CX - 3 + shift, cy + 3, 6, 2, Argb(255, 236, 236, 240));  // moustache
  }
}

void PaintPerson(FrameBuffer& f, const Person& p, const Pose& pose) {
  // Both walking steps lift the head, body and held thing by one pixel while the feet keep to
  // their own rows, which gives the walk its bounce.
  const int bob = pose.step == 0 ? 0 : -1;
  const int cy = 17 + bob;  // the head's middle
  if (p.held != Held::None && p.held != Held::Camera && pose.view == View::Back) {
    // Behind the body from the back.
    FillRect(f, CX + 8, 10 + bob, 2, 36, p.held == Held::Spear ? Argb(255, 130, 96, 56) : Argb(255, 120, 84, 44));
  }
  if (!p.robe) PaintLegs(f, p, pose);
  if (p.robe) {
    // These shoes do not move with the step. PaintBody then paints the hem over row 44, so row 45
    // is what remains of them under the robe.
    FillRect(f, CX - 6, 44, 5, 2, p.shoes);
    FillRect(f, CX + 1, 44, 5, 2, p.shoes);
  }
  if (p.hairStyle == Hair::Long && pose.view == View::Back) FillRect(f, CX - 7, cy, 14, 11, p.hair);
  PaintBody(f, p, pose, bob);
  FillEllipse(f, CX, cy, 8, 8, p.skin);
  PaintHair(f, p, pose, cy);
  PaintFace(f, p, pose, cy);
  PaintHat(f, p, pose, cy);
  PaintHeld(f, p, pose, bob);
}

// ---- animals ----------------------------------------------------------------

void PaintAnimal(FrameBuffer& f, const Animal& a, const Pose& pose) {
  const uint32_t dark = Darker(a.fur, 25);
  if (pose.view == View::Left) {
    // Body along the way, head ahead on the left, tail behind.
    FillRect(f, 21, 30 - (a.pointedEars ? 6 : 2), 3, a.pointedEars ? 8 : 4, dark);  // tail
    // The legs move in diagonal pairs, as in a trot. With step 1 the near front leg and the far
    // hind leg go two pixels ahead, to 9 and 19, while the other two go back, to 11 and 25.
    const int s = 2 * pose.step;
    for (int x : {CX - 7 + s, CX + 5 - s}) FillRect(f, x, 38, 3, 7, dark);
    for (int x : {CX - 5 - s, CX + 7 + s}) FillRect(f, x, 38, 3, 7, a.fur);
    FillEllipse(f, CX + 1, 36, 10, 5.5, a.fur);
    FillEllipse(f, CX + 1, 38, 7, 2.5, a.belly);
    FillEllipse(f, CX - 9, 30, 6, 5.5, a.fur);
    FillEllipse(f, CX - 13, 32, 3, 2.5, a.belly);  // muzzle
    FillRect(f, CX - 15, 31, 2, 2, EYE);           // nose
    FillRect(f, CX - 10, 28, 2, 2, EYE);
    if (a.pointedEars) {
      for (int y = 0; y < 5; ++y) FillRect(f, CX - 9 - y / 2, 21 + y, 1 + y, 1, dark);
    } else {
      FillEllipse(f, CX - 6, 30, 2.5, 4.5, dark);
    }
    return;
  }
  const int s = pose.step;
  if (pose.view == View::Back) {
    FillEllipse(f, CX, 37, 8, 7, a.fur);
    FillRect(f, CX - 1, a.pointedEars ? 24 : 28, 3, a.pointedEars ? 10 : 6, dark);  // tail up
    FillEllipse(f, CX, 28, 6, 5, a.fur);
    // The comparison counts as 0 or 1, so the lifted leg ends one row higher: at row 44 instead of
    // 45.
    FillRect(f, CX - 6, 42, 3, 4 - (s < 0), dark);
    FillRect(f, CX + 3, 42, 3, 4 - (s > 0), dark);
  } else {
    FillEllipse(f, CX, 38, 8, 6, a.fur);
    FillRect(f, CX - 5, 40, 3, 6 - (s < 0), a.fur);
    FillRect(f, CX + 2, 40, 3, 6 - (s > 0), a.fur);
    FillEllipse(f, CX, 38, 4, 4, a.belly);
    // The head, muzzle, nose and eyes share this shift, and the ears get it through ex below. A
    // part left out of it would come off the head in the diagonal facings.
    FillEllipse(f, CX + 2 * pose.lean, 30, 7, 6, a.fur);
    FillEllipse(f, CX + 2 * pose.lean, 33, 3.5, 2.5, a.belly);
    FillRect(f, CX - 1 + 2 * pose.lean, 32, 2, 2, EYE);
    FillRect(f, CX - 4 + 2 * pose.lean, 28, 2, 2, EYE);
    FillRect(f, CX + 2 + 2 * pose.lean, 28, 2, 2, EYE);
  }
  // The ears follow the head: sideways with its lean from the front, and two rows higher from the
  // back, where the head's middle is at 28 instead of 30.
  const int ex = pose.view == View::Front ? 2 * pose.lean : 0, top = pose.view == View::Back ? 22 : 24;
  if (a.pointedEars) {
    for (int y = 0; y < 5; ++y) {
      // Each ear is a small triangle, one pixel wide at the tip and three at its base. The added
      // offset keeps the left ear on its side of the head as it widens.
      FillRect(f, CX - 6 + ex + (4 - y) / 2, top - 3 + y, 1 + y / 2, 1, dark);
      FillRect(f, CX + 5 + ex - y / 2, top - 3 + y, 1 + y / 2, 1, dark);
    }
  } else {
    FillEllipse(f, CX - 6 + ex, top + 5, 2.5, 4.5, dark);
    FillEllipse(f, CX + 6 + ex, top + 5, 2.5, 4.5, dark);
  }
}

// ---- things -----------------------------------------------------------------

const uint32_t WOOD = Argb(255, 150, 96, 48), GOLD = Argb(255, 236, 196, 70);

void PaintChest(FrameBuffer& f, bool open) {
  // The box and its bands are the same shut and open, so the two chest sheets line up when one
  // takes the other's place.
  FillRect(f, 4, 31, 24, 14, WOOD);
  FillRect(f, 4, 43, 24, 2, Darker(WOOD, 30));
  for (int x : {8, 22}) FillRect(f, x, 31, 2, 14, GOLD);
  if (open) {
    // The lid thrown back, the inside dark and empty.
    FillRect(f, 4, 17, 24, 8, Darker(WOOD, 10));
    FillRect(f, 4, 17, 24, 2, Lighter(WOOD, 20));
    FillRect(f, 5, 25, 22, 6, Argb(255, 50, 30, 20));
    FillRect(f, 4, 29, 24, 2, GOLD);
    return;
  }
  FillEllipse(f, 16, 31, 12, 7, Lighter(WOOD, 10));
  FillRect(f, 4, 29, 24, 3, GOLD);
  FillRect(f, 8, 24, 2, 7, GOLD);
  FillRect(f, 22, 24, 2, 7, GOLD);
  FillRect(f, 14, 30, 4, 6, Argb(255, 250, 226, 120));  // the lock
  FillRect(f, 15, 33, 2, 2, Argb(255, 60, 40, 20));
}

// The gate's two stone posts; between them the iron bars, shut and locked,
// or swung back against the posts so the way between them is free.
void PaintGate(FrameBuffer& f, bool open) {
  const uint32_t stone = Argb(255, 150, 146, 140), iron = Argb(255, 70, 74, 84);
  FillRect(f, 0, 8, 6, 39, stone);
  FillRect(f, 26, 8, 6, 39, stone);
  FillRect(f, 0, 6, 7, 4, Lighter(stone, 25));
  FillRect(f, 25, 6, 7, 4, Lighter(stone, 25));
  // Joints between the stones, at rows 14, 22, 30 and 38.
  for (int y = 14; y < 46; y += 8) {
    FillRect(f, 0, y, 6, 1, Darker(stone, 25));
    FillRect(f, 26, y, 6, 1, Darker(stone, 25));
  }
  if (open) {
    // Each leaf seen edge on, folded against its post.
    for (int x : {6, 24}) {
      FillRect(f, x, 12, 2, 34, iron);
      FillRect(f, x, 10, 2, 2, Argb(255, 120, 124, 136));
    }
    return;
  }
  // Bars two pixels wide at x 7, 11, 15, 19 and 23, with gaps of two. The crossbars below run from
  // 6 to 25 and so join them to both posts.
  for (int x = 7; x < 26; x += 4) FillRect(f, x, 12, 2, 34, iron);
  for (int y : {16, 30, 42}) FillRect(f, 6, y, 20, 2, iron);
  for (int x = 7; x < 26; x += 4) FillRect(f, x, 10, 2, 2, Argb(255, 120, 124, 136));  // spikes
  FillRect(f, 14, 27, 4, 5, GOLD);                                                       // the lock
}

void PaintFountain(FrameBuffer& f, int pattern) {
  const uint32_t stone = Argb(255, 170, 166, 160), water = Argb(255, 90, 150, 225);
  FillEllipse(f, 16, 40, 15, 6.5, stone);
  FillEllipse(f, 16, 39, 12, 4, water);
  FillRect(f, 14, 22, 4, 17, stone);
  FillEllipse(f, 16, 22, 6, 2.5, stone);
  // The jet and its drops, a little higher or lower in each pattern.
  const int rise = pattern * 2;
  // What the top loses in height is taken off the length, so the foot of the jet stays put: 11 +
  // 10, 13 + 8 and 15 + 6 all end at 21.
  FillRect(f, 15, 11 + rise, 2, 10 - rise, Lighter(water, 40));
  for (int k = 0; k < 4; ++k) {
    // The first two drops fall on the left at x 10 and 8, the others on the right at 20 and 22.
    // The remainder gives each an extra 0, 2 or 4 rows that changes with the pattern: drop 2 in
    // pattern 1 is at 14 + 2 + 8 + 0 = 24.
    const int x = k < 2 ? 10 - k * 2 : 20 + (k - 2) * 2, y = 14 + rise + k * 4 + (pattern + k) % 3 * 2;
    FillRect(f, x, y, 2, 2, Lighter(water, 50));
  }
}

void PaintCrystal(FrameBuffer& f, int pattern) {
  const uint32_t stone = Argb(255, 120, 116, 130);
  FillRect(f, 7, 40, 18, 6, stone);
  FillRect(f, 9, 37, 14, 3, Lighter(stone, 20));
  // A tall diamond, lit from the upper left, floating over its stand.
  const int hover = pattern == 1 ? -1 : 0;
  for (int y = 0; y < 30; ++y) {
    // The half width grows to 8 over the first ten rows and shrinks back to 0 over the other
    // twenty, so the diamond is 17 pixels wide at row 10. The integer divisions make the steps of
    // its edges.
    const int half = y < 10 ? y * 8 / 10 : (30 - y) * 8 / 20;
    for (int x = -half; x <= half; ++x) {
      // Two facets are light: the whole upper left, and a strip beside the middle on the right
      // that narrows with the diamond.
      const bool lit = x < 0 ? y < 10 : x < half / 2;
      const uint32_t c = lit ? Argb(255, 170, 220, 255) : Argb(255, 90, 120, 230);
      FillRect(f, 16 + x, 5 + y + hover, 1, 1, x == 0 ? Argb(255, 130, 170, 250) : c);
    }
  }
  // A glint that walks down the crystal.
  FillRect(f, 13 - pattern, 10 + 5 * pattern + hover, 2, 2, Argb(255, 255, 255, 255));
}

// ---- frames and sheets ------------------------------------------------------

// A dark line round everything painted, one pixel wide, so a figure reads
// on any ground.
void Outline(FrameBuffer& f) {
  // Neighbours are looked up in this copy. Read from the buffer being changed, a pixel just
  // outlined would count as painted, and the line would spread to the right and down.
  const FrameBuffer painted = f;
  // A place outside the frame counts as empty, so pixels on the border can be tested like the
  // rest. A figure that touches the frame's edge gets no line on that side.
  auto solid = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < f.width && y < f.height &&
           (painted.pixels[static_cast<size_t>(y) * f.width + x] >> 24) != 0;
  };
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x)
      if (!solid(x, y) && (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1)))
        f.pixels[static_cast<size_t>(y) * f.width + x] = OUTLINE;
}

void Mirror(FrameBuffer& f) {
  for (int y = 0; y < f.height; ++y) {
    auto row = f.pixels.begin() + static_cast<std::ptrdiff_t>(y) * f.width;
    std::reverse(row, row + f.width);
  }
}

// Tells PaintFrame what to paint: person and animal are read just for their own kind, and a thing
// is chosen by its look.
struct LookPainter {
  enum class Kind { Person, Animal, Thing } kind;
  Person person{};
  Animal animal{};
  DemoLook look;
};

FrameBuffer PaintFrame(const LookPainter& painter, const Pose& pose, int pattern) {
  // The frame starts fully transparent. Outline tells painted pixels from empty ones by their
  // alpha, so a filled background would leave nothing to outline.
  FrameBuffer f(W, H, 0);
  switch (painter.kind) {
    case LookPainter::Kind::Person: PaintPerson(f, painter.person, pose); break;
    case LookPainter::Kind::Animal: PaintAnimal(f, painter.animal, pose); break;
    case LookPainter::Kind::Thing:
      switch (painter.look) {
        case DemoLook::Chest: PaintChest(f, false); break;
        case DemoLook::ChestOpen: PaintChest(f, true); break;
        case DemoLook::Gate: PaintGate(f, false); break;
        case DemoLook::GateOpen: PaintGate(f, true); break;
        case DemoLook::Fountain: PaintFountain(f, pattern); break;
        // The crystal has no case of its own, so a look that is new to both this switch and
        // PainterOf is painted as a crystal.
        default: PaintCrystal(f, pattern); break;
      }
      break;
  }
  if (pose.mirror) Mirror(f);
  // Comes last so that the line goes round the finished figure, with whatever it wears or holds.
  Outline(f);
  return f;
}

uint32_t Rgb(int r, int g, int b) { return Argb(255, r, g, b); }

LookPainter PainterOf(DemoLook look) {
  const uint32_t skin = Rgb(244, 204, 168), tan = Rgb(214, 168, 128), shoes = Rgb(80, 56, 40);
  // Starts as a person, since most looks are; the animals and things below change the kind.
  LookPainter l{LookPainter::Kind::Person, {}, {}, look};
  Person& p = l.person;
  switch (look) {
    case DemoLook::Hero:
      p = {skin, Rgb(120, 70, 30), Rgb(50, 110, 200), Rgb(70, 60, 50), shoes};
      p.cape = true, p.capeColour = Rgb(200, 50, 50);
      break;
    case DemoLook::VillagerWoman:
      p = {skin, Rgb(180, 90, 40), Rgb(220, 120, 150), Rgb(220, 120, 150), shoes};
      p.hairStyle = Hair::Long, p.robe = true, p.apron = true;
      break;
    case DemoLook::VillagerMan:
      p = {tan, Rgb(50, 36, 30), Rgb(110, 150, 80), Rgb(120, 90, 60), shoes};
      break;
    case DemoLook::HouseOwner:
      p = {skin, Rgb(90, 60, 40), Rgb(200, 170, 90), Rgb(90, 80, 70), shoes};
      p.hairStyle = Hair::Bun;
      break;
    case DemoLook::Elder:
      p = {skin, 0, Rgb(120, 70, 150), Rgb(120, 70, 150), shoes};
      p.hairStyle = Hair::White, p.robe = true, p.beard = true, p.held = Held::Cane;
      break;
    case DemoLook::Traveller:
      p = {tan, Rgb(60, 40, 30), Rgb(150, 120, 80), Rgb(90, 80, 60), Rgb(60, 44, 30)};
      p.hat = Hat::WideBrim, p.hatColour = Rgb(120, 90, 50), p.held = Held::Staff;
      p.cape = true, p.capeColour = Rgb(90, 110, 80);
      break;
    case DemoLook::Guard:
      p = {skin, Rgb(60, 40, 30), Rgb(170, 176, 190), Rgb(70, 80, 120), Rgb(60, 60, 70)};
      p.hat = Hat::Helmet, p.hatColour = Rgb(190, 196, 210), p.held = Held::Spear;
      break;
    case DemoLook::Shopkeeper:
      p = {skin, Rgb(70, 50, 40), Rgb(90, 140, 130), Rgb(90, 80, 70), shoes};
      p.apron = true, p.hat = Hat::Cap, p.hatColour = Rgb(230, 150, 60);
      break;
    case DemoLook::Gardener:
      p = {tan, Rgb(90, 60, 40), Rgb(170, 130, 70), Rgb(80, 110, 60), shoes};
      p.hat = Hat::WideBrim, p.hatColour = Rgb(226, 206, 130), p.held = Held::Basket;
      break;
    case DemoLook::Photographer:
      p = {skin, Rgb(120, 76, 44), Rgb(236, 232, 220), Rgb(60, 64, 80), Rgb(40, 36, 34)};
      p.hat = Hat::Beret, p.hatColour = Rgb(170, 40, 60), p.held = Held::Camera;
      break;
    case DemoLook::Follower1:
      p = {skin, Rgb(230, 190, 90), Rgb(60, 160, 90), Rgb(60, 160, 90), shoes};
      p.hairStyle = Hair::Long, p.robe = true;
      break;
    case DemoLook::Follower2:
      p = {skin, Rgb(40, 40, 60), Rgb(70, 60, 150), Rgb(70, 60, 150), shoes};
      p.hat = Hat::Pointed, p.hatColour = Rgb(60, 50, 130), p.robe = true, p.held = Held::Staff;
      break;
    case DemoLook::NewFollower:
      p = {tan, Rgb(160, 40, 30), Rgb(230, 170, 50), Rgb(80, 70, 60), shoes};
      p.hat = Hat::Kerchief, p.hatColour = Rgb(200, 60, 60);
      break;
    case DemoLook::Dog:
      l.kind = LookPainter::Kind::Animal;
      l.animal = {Rgb(176, 120, 64), Rgb(236, 210, 170), false};
      break;
    case DemoLook::Cat:
      l.kind = LookPainter::Kind::Animal;
      l.animal = {Rgb(130, 130, 140), Rgb(230, 230, 236), true};
      break;
    default: l.kind = LookPainter::Kind::Thing; break;
  }
  return l;
}

// The pose of row `row` of the straight (left) or diagonal (right) half.
Pose PoseOf(int row, bool diagonal, int step) {
  // The straight half goes front, left, right, back from the top row down. The right is the left
  // view with the mirror flag, so a change to the left view changes both.
  if (!diagonal) {
    switch (row) {
      case 0: return {View::Front, 0, step, false};
      case 1: return {View::Left, 0, step, false};
      case 2: return {View::Left, 0, step, true};
      default: return {View::Back, 0, step, false};
    }
  }
  // The diagonal half goes front left, front right, back left, back right. The lean moves nothing
  // in a back view, where no face shows, so the last two rows look alike.
  switch (row) {
    case 0: return {View::Front, -1, step, false};
    case 1: return {View::Front, 1, step, false};
    case 2: return {View::Back, -1, step, false};
    default: return {View::Back, 1, step, false};
  }
}

// Copies the whole cell, clear pixels included, so it replaces what was there and does not blend.
// The frame must be W by H and the cell must lie inside the sheet: column 4, row 2 starts at x
// 128, y 96.
void Place(FrameBuffer& sheet, const FrameBuffer& frame, int column, int row) {
  for (int y = 0; y < H; ++y)
    std::copy_n(frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * W, W,
                sheet.pixels.begin() + static_cast<std::ptrdiff_t>(row * H + y) * sheet.width + column * W);
}

// Steps of patterns 0, 1, 2: standing (the demo's characters rest on
// their first pattern), left foot, right foot.
constexpr std::array<int, 3> STEPS = {0, -1, 1};

}  // namespace

FrameBuffer DemoCharacterSheet(DemoLook look) {
  const LookPainter painter = PainterOf(look);
  FrameBuffer sheet(6 * W, 4 * H, 0);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 6; ++column) {
      // Three patterns for the straight facings, then three for the diagonal ones. Column 4 in row
      // 1 is pattern 1 of the diagonal half: a front view leaning right with the left foot
      // forward.
      const int pattern = column % 3;
      Place(sheet, PaintFrame(painter, PoseOf(row, column >= 3, STEPS[pattern]), pattern), column, row);
    }
  return sheet;
}

FrameBuffer DemoStandingColumnSheet(DemoLook look) {
  const LookPainter painter = PainterOf(look);
  // Four columns a half instead of three, so the sheet is 256 by 192 where the usual one is 192 by
  // 192.
  FrameBuffer sheet(8 * W, 4 * H, 0);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 8; ++column) {
      const int walking = column % 4;  // 0 stands; 1, 2, 3 walk
      // The walking columns take the usual steps one place later: column 6 gives walking 2 and so
      // STEPS[1], the left foot. As STEPS[0] is 0, the first walking column stands too.
      const int step = walking == 0 ? 0 : STEPS[static_cast<size_t>(walking - 1)];
      Place(sheet, PaintFrame(painter, PoseOf(row, column >= 4, step), walking), column, row);
    }
  return sheet;
}

void AddDemoCharacterSheets(GameDescription& game) {
  // Pairs a file name with the look painted into it. The shopkeeper is missing here because that
  // sheet has the other layout and is added after the loop.
  const std::vector<std::pair<const char*, DemoLook>> sheets = {
      {DEMO_HERO_SHEET, DemoLook::Hero},
      {"Villager1.png", DemoLook::VillagerWoman},
      {"Villager2.png", DemoLook::VillagerMan},
      {"Villager3.png", DemoLook::HouseOwner},
      {DEMO_ELDER_SHEET, DemoLook::Elder},
      {DEMO_TRAVELLER_SHEET, DemoLook::Traveller},
      {"Guard.png", DemoLook::Guard},
      {DEMO_GARDENER_SHEET, DemoLook::Gardener},
      {DEMO_PHOTOGRAPHER_SHEET, DemoLook::Photographer},
      {DEMO_FOLLOWER_SHEETS[0], DemoLook::Follower1},
      {DEMO_FOLLOWER_SHEETS[1], DemoLook::Follower2},
      {DEMO_NEW_FOLLOWER_SHEET, DemoLook::NewFollower},
      {"Dog.png", DemoLook::Dog},
      {"Cat.png", DemoLook::Cat},
      {"Chest.png", DemoLook::Chest},
      {"ChestOpen.png", DemoLook::ChestOpen},
      {"Gate.png", DemoLook::Gate},
      {"GateOpen.png", DemoLook::GateOpen},
      {"Fountain.png", DemoLook::Fountain},
      {"Crystal.png", DemoLook::Crystal},
  };
  // The painted sheet is a temporary that lives until the end of this statement, so the view of it
  // must not be kept any longer.
  for (const auto& [file, look] : sheets) AddPngFile(game, file, DemoCharacterSheet(look).View());
  AddPngFile(game, DEMO_SHOPKEEPER_SHEET, DemoStandingColumnSheet(DemoLook::Shopkeeper).View());
}

void GiveDemoFiguresWholeTiles(GameDescription& game) {
  // A settings list too short to hold this byte is left as it is, not lengthened.
  if (game.settings.byteSettings.size() > BYTE_PARTY_WHOLE_TILE) game.settings.byteSettings[BYTE_PARTY_WHOLE_TILE] = 1;
  // Pages without a graphic are passed over, as they show no figure. The option is added with an
  // or, which keeps the page's other options and makes a second call harmless.
  for (auto& [file, map] : game.maps)
    for (MapEvent& event : map.events)
      for (MapEventPage& page : event.pages)
        if (!page.graphicFileName.empty()) page.route.settings[ROUTE_CHARACTER_OPTIONS] |= PAGE_WHOLE_TILE;
}
