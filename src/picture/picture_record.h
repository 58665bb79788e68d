#pragma once
// One numbered picture: an image cut into cells, a window from a 3 x 3 skin,
// a drawn shape, a screenshot, a movie or a text. Every value that commands
// change over time is a target with an origin, shown in between as
//   target + (origin - target) x framesLeft / max(framesTotal, 1).
// The record holds no graphic of its own: graph and cells belong to the
// picture file cache (or the screenshot state), so copying or destroying a
// record releases nothing; only the colour-filter copy is the record's.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/made_on_use.h"
#include "picture/picture_corners.h"
#include "picture/picture_effect_state.h"
#include "text/text_block.h"

enum PictureBlend : int32_t {
  PICTURE_BLEND_NORMAL = 0,
  PICTURE_BLEND_ADD = 1,
  PICTURE_BLEND_SUBTRACT = 2,
  PICTURE_BLEND_MULTIPLY = 3,
  PICTURE_BLEND_INVERT = 4,
};
inline constexpr int32_t PICTURE_BLEND_KEEP = 15;

enum PictureAnchor : uint16_t {
  PICTURE_ANCHOR_TOP_LEFT = 0,
  PICTURE_ANCHOR_CENTER = 1,
  PICTURE_ANCHOR_BOTTOM_LEFT = 2,
  PICTURE_ANCHOR_TOP_RIGHT = 3,
  PICTURE_ANCHOR_BOTTOM_RIGHT = 4,
  PICTURE_ANCHOR_TOP_CENTER = 5,
  PICTURE_ANCHOR_BOTTOM_CENTER = 6,
};

enum PictureShape : int32_t {
  PICTURE_SHAPE_NONE = -1,
  PICTURE_SHAPE_SQUARE = 0,
  PICTURE_SHAPE_LINE = 1,
  PICTURE_SHAPE_CIRCLE = 2,
  PICTURE_SHAPE_TRIANGLE = 3,
  PICTURE_SHAPE_GRADIENT_X = 4,
  PICTURE_SHAPE_GRADIENT_Y = 5,
};

enum PictureCommandKind : int32_t {
  PICTURE_CMD_SHOW = 0,
  PICTURE_CMD_SHOW_TEXT = 1,
  PICTURE_CMD_MOVE = 2,
  PICTURE_CMD_ERASE = 3,
  PICTURE_CMD_SHOW_WINDOW = 4,
  PICTURE_CMD_SHOW_FREE_TRANSFORM = 5,
  PICTURE_CMD_MOVE_FREE_TRANSFORM = 6,
};

// A numeric command parameter of this value leaves the current value alone.
inline constexpr int32_t PICTURE_KEEP = -1000000;
// A colour word with this bit keeps the colours.
inline constexpr int32_t PICTURE_COLOR_KEEP_BIT = 0x1000000;
// Show flags beside the blend in bits 0..3.
inline constexpr int32_t PICTURE_FLAG_FOLLOWS_SCROLL = 0x100;
inline constexpr int32_t PICTURE_FLAG_WINDOW_DRAW_MODE = 0x200;

// The offset of an anchor point from the top-left corner of a w x h box;
// anchors 7 and above count as the top-left corner.
void PictureAnchorOffset(int32_t anchor, double w, double h, double& dx, double& dy);
// The three colour offsets -255..255 of a packed colour word of percentages.
std::array<int32_t, 3> DecodePictureColor(int32_t colorWord);

// The commands queued with a delay on a picture: two lists of one entry per
// command, in the order queued. An entry of `delayQueue` holds the frames
// still to wait, the PictureCommandKind and the command's numbers; the one
// of `delayTexts` its file name or text, and its watch description when one
// was made. Few pictures ever queue one; a record keeps them out of line.
struct PictureDelays {
  std::vector<std::vector<int32_t>> delayQueue;
  std::vector<std::vector<std::string>> delayTexts;
};

// A picture's colour filters, made by the first one: the filters kept in
// the order applied, and the filtered copy of the graphic with the graphic
// and cells it was made from.
struct PictureFilterCopy {
  std::vector<std::vector<int32_t>> ops;
  int32_t graph = -1;  // the filtered copy; -1 none
  int32_t unfilteredGraph = -1;
  std::vector<int32_t> unfilteredCells;
};

// A movie picture's playing state, made when a picture first plays a movie
// or a save gives it one.
struct PictureMovieState {
  int32_t position = -1;
  int32_t playing = -1;
  int32_t loop = 0;
  int32_t volume = 100;
  int32_t speed = 100;
  int32_t restorePending = 0;

  bool operator==(const PictureMovieState&) const = default;
};

// The part of its image a picture shows (the cut name form); made by the
// first cut or a save that gives one.
struct PictureCut {
  int32_t enabled = 0;
  int32_t x = 0, width = 0, y = 0, height = 0;

  bool operator==(const PictureCut&) const = default;
};

// The parameters of a show, in the order of the command.
struct PictureShowArgs {
  int32_t divX = 1, divY = 1;
  int32_t x = 0, y = 0;
  int32_t pattern = 1, opacity = 255, flags = 0, frames = 0;
  int32_t zoomX = 100, zoomY = 100, angle = 0, anchor = 0;
  int32_t color = 0x646464;
  int32_t delay = 0;
  bool relative = false;
  int32_t kind = PICTURE_CMD_SHOW;
};

class Vizu_Picture {
 public:
  // --- Graphics (picture_graphics.cpp).
  // Takes the graphic of `name` cut divX x divY from the picture file
  // cache, loading it there first. False after a reported failure.
  bool LoadGraphic(int32_t divX, int32_t divY, const std::string& name);
  // Loads a private, uncached copy of the image (the filter copy's source).
  bool LoadSourceGraphic(int32_t divX, int32_t divY, const std::string& name);

  // --- Showing (picture_show.cpp).
  void Show(const PictureShowArgs& args, const std::string& name);
  // The in-between values become the origins, for a change that starts now
  // with `left` frames still to run of the old one.
  void TakeCurrentAsOrigins(int32_t left);
  // The frames the running change has left once this frame's step is
  // taken: never below -1, whatever count a save left there.
  int32_t FramesLeftAfterThisFrame() const;

  // --- The per-frame step (picture_update.cpp); UpdatePictures calls it.
  void Update();
  // The kit volume of the movie for the music volume of the game.
  int32_t MovieKitVolume() const;

  // --- Drawing (picture_draw.cpp): this frame's geometry, and with `draw`
  // the kit calls; the geometry is left in drawnBounds, drawnCorners and
  // drawOffsetX/Y either way.
  void Draw(bool draw);

  // --- Moving and erasing.
  void Move(int32_t x, int32_t y, int32_t pattern, int32_t opacity, int32_t flags, int32_t frames, int32_t zoomX,
            int32_t zoomY, int32_t angle, int32_t color, int32_t delay, bool relative);
  void MoveFreeTransform(const std::array<int32_t, 8>& corners, int32_t pattern, int32_t opacity, int32_t flags,
                         int32_t frames, int32_t zoomX, int32_t zoomY, int32_t angle, int32_t color, int32_t delay,
                         bool relative);
  void Erase(int32_t frames, int32_t delay, int32_t color);
  // The end of a fade-out: erased and hidden, the file noted for the trim.
  void MarkErased();
  // Property 0..22 for the game's variables and the debug pages; -1 for
  // any other number.
  int32_t GetProperty(int32_t property);
  // --- Free-transform and text pictures.
  void ShowText(int32_t x, int32_t y, int32_t pattern, int32_t opacity, int32_t flags, int32_t frames, int32_t zoomX,
                int32_t zoomY, int32_t angle, int32_t anchor, int32_t color, int32_t delay, bool relative,
                const std::string& text);
  void ShowFreeTransform(int32_t divX, int32_t divY, const std::array<int32_t, 8>& corners, int32_t pattern,
                         int32_t opacity, int32_t flags, int32_t frames, int32_t zoomX, int32_t zoomY, int32_t angle,
                         int32_t anchor, int32_t color, int32_t delay, bool relative, int32_t kind,
                         const std::string& name);
  // --- Effects (picture_effects.cpp): one effect operation on this picture.
  void ApplyEffect(int32_t op, int32_t p1, int32_t p2, int32_t p3, int32_t frames);
  // --- Colour filters.
  void ApplyFilter(const std::vector<int32_t>& entry);
  void PrepareFilterCopy();
  // Drops the filter copy and its kept filters, back to the loaded graphic.
  void RestoreUnfilteredGraphic();
  // The whole image is shown again (the cut's rectangle is kept, as the save
  // record holds it).
  void EndCut() {
    if (cut.Made()) cut->enabled = 0;
  }
  // The text of a command of `kind` on this picture for the picture watch.
  std::string DescribeForWatch(int32_t kind) const;
  // --- Save records (picture_save.cpp). WriteSave appends this record at
  // g_saveCursor (always true). ReadSave reads one record of the save
  // version g_saveVersion; with `live` it also loads the graphic and applies
  // the kept filters. False when the record ends early (overflow flag set).
  bool WriteSave();
  bool ReadSave(bool live);

  int32_t graph = 0;
  int32_t previousGraph = 0;
  // The text of a text picture; made when a picture first shows text.
  MadeOnUse<Vizu_TextBlock> text;
  std::vector<int32_t> cells;
  std::string lastFileName;
  std::string fileName;
  double x = 0, xFrom = 0, y = 0, yFrom = 0;
  int32_t pattern = 1;
  int32_t opacity = 0, opacityFrom = 0;
  int32_t blend = PICTURE_BLEND_NORMAL;
  int32_t framesLeft = 0, framesTotal = 0;
  int32_t angle = 0, angleFrom = 0;
  int32_t cellWidth = 0, cellWidthFrom = 0, cellHeight = 0, cellHeightFrom = 0;
  double zoomX = 100.0, zoomXFrom = 100.0, zoomY = 100.0, zoomYFrom = 100.0;
  std::array<int32_t, 3> color = {0, 0, 0};
  std::array<int32_t, 3> colorFrom = {0, 0, 0};
  int32_t drawOffsetX = 0, drawOffsetY = 0;
  // Made when a picture first takes corners; absent, they read as 0.
  MadeOnUse<PictureCorners> freeCorners;
  // Made by the first command queued with a delay.
  MadeOnUse<PictureDelays> delays;
  bool isText = false;
  bool isWindow = false;
  bool followsScroll = false;
  bool windowDrawMode = false;
  uint16_t anchor = PICTURE_ANCHOR_TOP_LEFT;
  int16_t anchorFrom = 0;
  int32_t number = -1;
  int32_t divX = 1, divY = 1;
  bool erasing = false;
  bool erased = false;
  bool hidden = true;
  bool freeTransform = false;
  std::array<double, 4> drawnBounds = {-100.0, -100.0, -100.0, -100.0};
  // Effect state, stepped once a frame by the update; made by the first effect.
  MadeOnUse<PictureEffectState> effects;
  int32_t shownByMap = -1, shownByEvent = -1, shownByCommonEvent = -1, shownAtLine = -1;
  // Where the last picture command that moved this picture ran (map, map
  // event, common event, line; -1 none), for the test play's picture page.
  // Not part of the save record.
  int32_t movedByMap = -1, movedByEvent = -1, movedByCommonEvent = -1, movedAtLine = -1;
  std::array<int32_t, 3> reservedSaveValues = {-1, -1, -1};
  int32_t shape = PICTURE_SHAPE_NONE;
  int32_t shapeParam = -1;
  int32_t shapeFilled = 1;
  int32_t nearestSampling = 0;
  // Most pictures never play a movie, filter or cut their image: those
  // parts are made on first use (a record holds a pointer to each).
  MadeOnUse<PictureMovieState> movie;
  MadeOnUse<PictureFilterCopy> filter;
  MadeOnUse<PictureCut> cut;
  int32_t useMask = 0;
  int32_t screenshotKind = 0;
  int32_t imageWidth = 0, imageHeight = 0;
  int32_t isMovie = 0;
  int32_t lastDrawOpacity = -1;

 private:
  void QueueShow(const PictureShowArgs& args, const std::string& name);
  bool CheckLimits(PictureShowArgs& args);
  bool LoadForShow(const PictureShowArgs& args, std::string& shownName);
  void LeaveFreeTransform();
  // Reports a pattern beyond the cells of an image picture; true then.
  bool ReportPatternTooLarge() const;
  // A show's position in map pixels for a picture that follows the scroll
  // (or no longer does); sets followsScroll from the flags.
  void ApplyScrollRule(int32_t flags, bool relative, double& px, double& py);
  // The targets a move sets beside the position.
  void SetMoveTargets(int32_t pattern, int32_t opacity, int32_t flags, int32_t zoomX, int32_t zoomY, int32_t angle,
                      int32_t colorWord);
  // The origins take this frame's in-between values (all of them when no
  // change is left), for a move that starts now.
  void TakeMoveOrigins(int32_t left, bool cornersToo);
  bool MouseOver();
  // The box on screen now (left, right, top, bottom), for a picture that
  // becomes a four-corner picture.
  std::array<double, 4> OnScreenRectangle() const;
  void StepPattern();
  void StepEffects();
  void StepMovie();
  void RunDueCommands();
};
