// The picture section of a save: what is written, what each older version
// reads back, what a live read brings back to the screen, and damaged
// sections that must fail without crashing or growing without bound.
#include <gtest/gtest.h>

#include <functional>

#include "data/save_cursor.h"
#include "picture_fixture.h"
#include "text/token_conversions.h"

namespace {

using picture_testing::PictureTest;

// Writes pictures as save records, reads them back and compares fields or bytes. Section writes a
// whole list, count first, Record writes one picture without a count, and LoadLive empties
// g_pictureList and reads a section into it as the loader would. All of them go through the one
// g_saveCursor, so a test copies the written bytes out before it starts reading. The reader also
// depends on g_saveVersion and g_saveUtf8, which some tests change, so the save state is reset
// before and after each test.
class PictureSaveTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    ResetSaveState();
    g_screenWidth = 640;
    g_screenHeight = 480;
    g_screenScale = 1;
    WritePng("white.png", 8, 8, 0xffffffff);
    WritePng("blue.png", 16, 8, 0xff2040c0);
  }
  void TearDown() override {
    ResetSaveState();
    PictureTest::TearDown();
  }
  // The reference points into g_pictureList. Look the picture up again with Picture after anything
  // that adds, removes or reloads pictures.
  Vizu_Picture& Show(int32_t number, const std::string& name = "white.png") {
    PictureShowArgs args;
    ShowPictures(number, number, name, args, false);
    return Picture(number);
  }
  // The number must be in the list. The result of the search is not checked here, and at() only
  // catches a position outside the list, not a wrong picture.
  static Vizu_Picture& Picture(int32_t number) {
    int32_t position = 0;
    FindPictureIndex(number, position);
    return g_pictureList.pictures.at(static_cast<size_t>(position));
  }
  // The section of `list` as the save writer's real pass writes it.
  static std::vector<uint8_t> Section(Vizu_PictureList& list) {
    // False selects the pass that stores bytes; with true the cursor only counts them and the
    // buffer stays empty.
    g_saveCursor.StartWriting(false);
    list.WriteSave();
    return g_saveCursor.buffer;
  }
  // Offsets in a record are two lower than in a section, which has the 16-bit count in front: the
  // name length is at byte 10 here and at byte 12 there.
  static std::vector<uint8_t> Record(Vizu_Picture& p) {
    g_saveCursor.StartWriting(false);
    p.WriteSave();
    return g_saveCursor.buffer;
  }
  // Reads `bytes` into g_pictureList after emptying it, as the loader does.
  static bool LoadLive(std::vector<uint8_t> bytes) {
    // The bytes come in by value, so LoadLive(Section(g_pictureList)) has finished writing the
    // list before this empties it.
    g_pictureList.Clear(true);
    g_saveCursor.StartReading(std::move(bytes));
    return g_pictureList.ReadSave(true);
  }
  // Gives every saved number of the record a distinct value.
  static void FillSavedFields(Vizu_Picture& p, int32_t base) {
    // Distinct values make a mix-up visible: if the reader swapped two fields, writing the picture
    // again would give different bytes, which equal values would hide.
    int32_t next = base;
    for (int32_t* v : {&p.divX, &p.divY, &p.pattern, &p.opacity, &p.blend, &p.framesLeft, &p.framesTotal, &p.angle,
                       &p.effects->fx1Target, &p.effects->fx1Origin, &p.effects->fx1Left, &p.effects->fx1Total, &p.effects->fx2TargetA, &p.effects->fx2TargetB,
                       &p.effects->fx2OriginA, &p.effects->fx2OriginB, &p.effects->fx2Left, &p.effects->fx2Total, &p.effects->fx4TargetA, &p.effects->fx4OriginA,
                       &p.effects->fx4TargetB, &p.effects->fx4OriginB, &p.effects->fx4Left, &p.effects->fx4Total, &p.effects->fx4TargetC, &p.effects->fx4OriginC,
                       &p.effects->fx5Value, &p.effects->fx5Period, &p.effects->fx5Phase, &p.effects->fx5Mode, &p.effects->fx7ParamA, &p.effects->fx7ParamB,
                       &p.effects->fx7Counter, &p.effects->fx7Period, &p.effects->fx7ParamC, &p.effects->fx8From, &p.effects->fx8To, &p.effects->fx8Counter,
                       &p.effects->fx8Period, &p.effects->fx8Mode, &p.effects->fx8Current, &p.shownByEvent, &p.shownByCommonEvent,
                       &p.shownAtLine, &p.shape, &p.shapeParam, &p.shapeFilled, &p.effects->fx11OriginA,
                       &p.effects->fx11TargetB, &p.effects->fx11OriginB, &p.effects->fx11Total, &p.effects->fx11Left, &p.effects->fx12TargetA, &p.effects->fx12OriginA,
                       &p.effects->fx12TargetB, &p.effects->fx12OriginB, &p.effects->fx12Total, &p.effects->fx12Left, &p.effects->fx13Target, &p.effects->fx13Origin,
                       &p.effects->fx13Total, &p.effects->fx13Left, &p.nearestSampling, &p.effects->fx14Target, &p.effects->fx14Origin,
                       &p.effects->fx14Total, &p.effects->fx14Left, &p.movie->position, &p.movie->playing, &p.movie->loop,
                       &p.movie->volume, &p.movie->speed, &p.useMask, &p.cut->x, &p.cut->y})
      *v = next++;
    for (auto* values : {&p.color, &p.colorFrom, &p.reservedSaveValues}) {
      for (int32_t& v : *values) v = next++;
    }
    // The corners are doubles but are saved as 32-bit integers, so they get whole numbers here to
    // come back unchanged.
    for (size_t i = 0; i < 4; ++i) {
      p.freeCorners->cornerX[i] = next++;
      p.freeCorners->cornerY[i] = next++;
    }
    p.zoomX = next++;
    p.zoomY = next++;
    p.anchor = 3;
    p.followsScroll = p.windowDrawMode = p.freeTransform = true;
    // The reader pads a short filter entry with zeros to five values, so the entries here have
    // five and six to compare equal after the round trip.
    p.filter->ops = {{3, 0, 0, 0, 0}, {1, 120, 50, 10, 0, 7}};
  }
};

TEST_F(PictureSaveTest, BothWritingPassesAdvanceEquallyAndTheCountComesFirst) {
  Show(1);
  Show(5, "blue.png");
  Show(9);
  // The measuring pass must end at the same position as the real one, or the size found beforehand
  // would not fit the section.
  g_saveCursor.StartWriting(true);
  g_pictureList.WriteSave();
  const int32_t measured = g_saveCursor.position;
  EXPECT_TRUE(g_saveCursor.buffer.empty());
  const std::vector<uint8_t> bytes = Section(g_pictureList);
  EXPECT_EQ(static_cast<int32_t>(bytes.size()), measured);
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), 3);
  // Fields 1..6, the name length, then the name "white.png" and its 0.
  EXPECT_EQ(bytes[2 + 10] | (bytes[2 + 11] << 8), 10);
  // The name starts at byte 14: 2 for the count, 10 for the fields before the length and 2 for the
  // length. Its 10 bytes are the nine of "white.png" and the terminator.
  EXPECT_EQ(std::string(bytes.begin() + 14, bytes.begin() + 24), std::string("white.png") + '\0');
}

TEST_F(PictureSaveTest, ARecordReadsBackToTheSameBytes) {
  Vizu_Picture original;
  original.number = 42;
  original.fileName = "white.png";
  FillSavedFields(original, 100);
  original.x = 10.75;
  // A negative fraction tells truncation from rounding down: -3.5 must read back as -3, where
  // rounding down would give -4.
  original.y = -3.5;
  original.cut->enabled = 1;
  original.cut->width = 4;
  original.cut->height = 5;
  original.screenshotKind = 0;
  const std::vector<uint8_t> written = Record(original);

  Vizu_Picture back;
  g_saveCursor.StartReading(written);
  ASSERT_TRUE(back.ReadSave(false));
  // The reader must use up the record exactly. In a section, a byte too few or too many would
  // shift every record that follows.
  EXPECT_EQ(g_saveCursor.position, g_saveCursor.Size());
  EXPECT_EQ(back.x, 10.0) << "positions are kept as whole numbers, cut toward zero";
  EXPECT_EQ(back.y, -3.0);
  EXPECT_EQ(back.anchorFrom, 3);
  EXPECT_EQ(back.movie.Read().restorePending, 1) << "a movie resumes at its saved position at the next update";
  EXPECT_EQ(back.movie.Read().position, original.movie.Read().position);
  EXPECT_EQ(back.filter.Read().ops, original.filter.Read().ops);
  back.x = 10.75;  // the only value that changes on the way
  back.y = -3.5;
  EXPECT_EQ(Record(back), written);
}

// The corners and the effect state are kept out of line and made only for
// a record that needs them; read back, they are what the record holds
// whatever the picture held: corners whose x are all 0 keep their y, and
// effects at rest stop those that ran.
TEST_F(PictureSaveTest, TheCornersAndEffectsReadBackAsTheRecordHoldsThem) {
  const struct {
    const char* what;
    std::function<void(Vizu_Picture&)> saved;   // on the picture written
    std::function<void(Vizu_Picture&)> before;  // on the picture read into
    std::function<bool(const Vizu_Picture&)> readBack;
  } cases[] = {
      {"corners on the y axis only",
       [](Vizu_Picture& p) {
         p.freeTransform = true;
         p.freeCorners->cornerY = {0, 0, 40, 40};
       },
       [](Vizu_Picture&) {},
       [](const Vizu_Picture& p) {
         // Made comes first: a reader that judged by the x values alone would take these corners
         // for unused and lose the y of 40.
         return p.freeCorners.Made() && p.freeCorners->cornerY == std::array<double, 4>{0, 0, 40, 40};
       }},
      {"effects at rest over running ones", [](Vizu_Picture&) {},
       [](Vizu_Picture& p) {
         // The picture read into is halfway through an effect, with 5 of 10 frames left. A reader
         // that merely skipped effects at rest would leave it running.
         p.effects->fx1Target = 0x102030;
         p.effects->fx1Total = 10;
         p.effects->fx1Left = 5;
       },
       [](const Vizu_Picture& p) { return p.effects.Read() == PictureEffectState{}; }},
  };
  for (const auto& c : cases) {
    Vizu_Picture original;
    original.number = 1;
    original.fileName = "white.png";
    c.saved(original);
    const std::vector<uint8_t> written = Record(original);
    Vizu_Picture back;
    c.before(back);
    g_saveCursor.StartReading(written);
    ASSERT_TRUE(back.ReadSave(false)) << c.what;
    EXPECT_TRUE(c.readBack(back)) << c.what;
    EXPECT_EQ(Record(back), written) << c.what;
  }
}

// A picture that never plays a movie, filters or cuts its image keeps none
// of those parts, however it is shown, stepped, drawn, saved and loaded: a
// range of a million such pictures costs only their records.
TEST_F(PictureSaveTest, PlainPicturesMakeNoMovieFilterOrCutPartOnTheirWay) {
  Show(1);
  // Show passes false for the window kind, so this is a file name that names no file and the
  // picture is erased at once. It puts a failed show on the tested path too.
  Show(2, "<SQUARE>");
  Show(3, "blue.png");
  for (int frame = 0; frame < 3; ++frame) {
    UpdatePictures();
    DrawPictureLayer(0);
    DrawPictureLayer(1);
  }
  const auto partsMade = [] {
    int made = 0;
    // Made yields 0 or 1, so the sum counts the movie, filter and cut parts that exist. The
    // corners and the effect state are not counted here.
    for (const Vizu_Picture& p : g_pictureList.pictures) made += p.movie.Made() + p.filter.Made() + p.cut.Made();
    return made;
  };
  EXPECT_EQ(partsMade(), 0);
  const size_t shown = g_pictureList.pictures.size();
  // Two and not three, as the erased picture may have left the list during the updates.
  ASSERT_GE(shown, 2u);
  const std::vector<uint8_t> section = Section(g_pictureList);
  ASSERT_TRUE(LoadLive(section));
  // The writer drops erased pictures, so the sizes agree only if none was still listed when the
  // section was written.
  ASSERT_EQ(g_pictureList.pictures.size(), shown);
  EXPECT_EQ(partsMade(), 0);
  EXPECT_EQ(Section(g_pictureList), section);
}

// Each group of the record with the first save version that holds it; the
// test writes the record of an older save by hand and checks which groups
// were read.
struct FieldGroup {
  // The group is in the record if the save version is this one or higher.
  int16_t from;
  std::function<void(SaveCursor&)> write;
  std::function<bool(const Vizu_Picture&)> wasRead;
};

void Ints(SaveCursor& c, int32_t first, int count) {
  for (int i = 0; i < count; ++i) c.WriteInt32(first + i);
}

// The groups stand in the order of the record, not of their versions: a second group of version
// 115 follows that of 117. Keep this order, since the test writes them one after another. Each
// group has its own range of values and is mostly checked by its last field, so 18 integers from
// 7000 must end with 7017 in fx4OriginC.
std::vector<FieldGroup> RecordGroups() {
  return {
      {105, [](SaveCursor& c) { Ints(c, 7000, 18); },
       [](const Vizu_Picture& p) { return p.effects->fx1Target == 7000 && p.effects->fx4OriginC == 7017; }},
      {107, [](SaveCursor& c) { c.WriteByte(1); }, [](const Vizu_Picture& p) { return p.followsScroll; }},
      {114,
       [](SaveCursor& c) {
         c.WriteByte(1);
         c.WriteByte(1);
         Ints(c, 7100, 8);
       },
       [](const Vizu_Picture& p) { return p.freeTransform && p.freeCorners->cornerY[3] == 7107; }},
      {115, [](SaveCursor& c) { Ints(c, 7200, 4); }, [](const Vizu_Picture& p) { return p.effects->fx5Mode == 7203; }},
      {116, [](SaveCursor& c) { Ints(c, 7300, 5); }, [](const Vizu_Picture& p) { return p.effects->fx7ParamC == 7304; }},
      {117, [](SaveCursor& c) { Ints(c, 7400, 6); }, [](const Vizu_Picture& p) { return p.effects->fx8Current == 7405; }},
      {115, [](SaveCursor& c) { Ints(c, 7500, 6); },
       [](const Vizu_Picture& p) { return p.shownByEvent == 7500 && p.reservedSaveValues[2] == 7505; }},
      {118, [](SaveCursor& c) { Ints(c, 7600, 3); }, [](const Vizu_Picture& p) { return p.shapeFilled == 7602; }},
      {129, [](SaveCursor& c) { Ints(c, 7700, 21); },
       [](const Vizu_Picture& p) { return p.effects->fx11TargetA == 7700 && p.effects->fx14Left == 7720; }},
      {135, [](SaveCursor& c) { Ints(c, 7800, 5); },
       [](const Vizu_Picture& p) { return p.movie.Read().speed == 7804 && p.movie.Read().restorePending == 1; }},
      {137,
       [](SaveCursor& c) {
         // First the number of filters, then the number of values in this one, then the values 3
         // and 4, which read back padded as 3, 4, 0, 0, 0.
         c.WriteInt32(1);  // one kept filter of two values
         c.WriteInt32(2);
         Ints(c, 3, 2);
         Ints(c, 7900, 2);  // mask use, then the screenshot kind
         // The cut is switched off, yet its four values follow and are kept: the height reads back
         // as 7913.
         c.WriteInt32(0);   // the cut
         Ints(c, 7910, 4);
       },
       [](const Vizu_Picture& p) {
         return p.useMask == 7900 && p.cut.Read().height == 7913 &&
                p.filter.Read().ops == std::vector<std::vector<int32_t>>{{3, 4, 0, 0, 0}};
       }},
  };
}

TEST_F(PictureSaveTest, OlderVersionsReadExactlyTheirFields) {
  // 104 comes before every group, so only the fixed part is read. The others sit on versions that
  // add a group, where an off-by-one comparison in the reader would show.
  for (const int16_t version : {104, 114, 115, 116, 129, 135, 137}) {
    SCOPED_TRACE(version);
    SaveCursor& c = g_saveCursor;
    // The record is put together by hand because WriteSave writes the full current layout,
    // whatever version is to be read.
    c.StartWriting(false);
    c.WriteInt32(8);  // number
    c.WriteByte(0);
    c.WriteByte(0);
    c.WriteInt16(1);
    c.WriteByte(0);
    c.WriteByte(0);
    c.WriteText("a.png", true);
    Ints(c, 1, 4);   // x, y, divX, divY
    Ints(c, 1, 14);  // pattern .. colour origins
    for (const FieldGroup& group : RecordGroups()) {
      if (group.from <= version) group.write(c);
    }
    Vizu_Picture p;
    // Must be set before ReadSave, which chooses the groups to read by it.
    g_saveVersion = version;
    c.StartReading(c.buffer);
    ASSERT_TRUE(p.ReadSave(false));
    EXPECT_EQ(c.position, c.Size()) << "every field the version holds, and no more";
    // Groups newer than the version must stay unread as well: for 116, those from 117 on must not
    // show their values.
    for (const FieldGroup& group : RecordGroups()) EXPECT_EQ(group.wasRead(p), group.from <= version) << group.from;
    EXPECT_EQ(p.anchorFrom, version >= 137 ? 1 : 0);
  }
}

TEST_F(PictureSaveTest, TextPicturesKeepTheirSourceTextUpgradedBelowVersion125) {
  Vizu_Picture text;
  text.number = 3;
  text.isText = true;
  text.text->sourceText = "Hi\x01\x0F";  // the older two-byte head of a key wait
  const std::vector<uint8_t> bytes = Record(text);
  // A text picture saves its source text where others have the file name. The length includes the
  // terminator, so these four bytes give 5.
  const size_t length = text.text->sourceText.size() + 1;
  EXPECT_EQ(static_cast<size_t>(bytes[10] | (bytes[11] << 8)), length);
  EXPECT_EQ(bytes[12 + length - 1], 0) << "the terminator is written";

  for (const auto& [version, expected] : {std::pair<int16_t, std::string>{124, UpgradeOldTokens(text.text->sourceText)},
                                          std::pair<int16_t, std::string>{125, text.text->sourceText}}) {
    // Guards the test itself: if the upgrade left this text alone, versions 124 and 125 would
    // expect the same result and prove nothing.
    ASSERT_NE(UpgradeOldTokens(text.text->sourceText), text.text->sourceText);
    g_saveVersion = version;
    g_saveCursor.StartReading(bytes);
    Vizu_Picture back;
    back.isText = true;
    ASSERT_TRUE(back.ReadSave(false));
    EXPECT_EQ(back.text->sourceText, expected) << version;
    EXPECT_TRUE(back.fileName.empty());
  }
}

TEST_F(PictureSaveTest, NamesOfACodePageSaveAreConverted) {
  Vizu_Picture p;
  p.number = 1;
  p.fileName = "\x82\xA0.png";  // "あ.png" in the game's code page
  const std::vector<uint8_t> bytes = Record(p);
  // Set only after the record is written, so that the raw bytes of the name reach the reader and
  // are converted there.
  g_saveUtf8 = 0;
  g_saveCursor.StartReading(bytes);
  Vizu_Picture back;
  ASSERT_TRUE(back.ReadSave(false));
  EXPECT_EQ(back.fileName, "あ.png");
}

TEST_F(PictureSaveTest, ALongNameIsCutOnACharacterAndNeverInsideAToken) {
  Vizu_Picture p;
  p.number = 1;
  p.isText = true;
  // A token of five bytes straddles the limit of 32,766 name bytes.
  p.text->sourceText = std::string(32763, 'a') + "\x01\x04\x16\x10\x10" + "tail";
  const std::vector<uint8_t> bytes = Record(p);
  // 32,763 letters and the five bytes of the token make 32,768, over the limit, so the whole token
  // and the tail go. The length is 32,763 plus the terminator.
  EXPECT_EQ(bytes[10] | (bytes[11] << 8), 32764);
  g_saveCursor.StartReading(bytes);
  Vizu_Picture back;
  ASSERT_TRUE(back.ReadSave(false));
  EXPECT_EQ(back.text->sourceText, std::string(32763, 'a'));

  p.text->sourceText = std::string(32765, 'a') + "あ";
  // 32,765 letters and three more bytes also make 32,768. Without the character the length is
  // 32,765 plus the terminator, 32,766.
  EXPECT_EQ(Record(p)[10] | (Record(p)[11] << 8), 32766) << "the three-byte character does not fit";
}

TEST_F(PictureSaveTest, ErasedEmptyAndScreenshotPicturesAreDropped) {
  Vizu_PictureList list;
  for (int32_t n : {1, 2, 3, 4, 5}) {
    Vizu_Picture p;
    p.number = n;
    p.fileName = "white.png";
    list.pictures.push_back(p);
  }
  // Pictures 2, 3 and 4 each get one reason to be dropped, between two that stay. The count in
  // front must cover only the two written, since a count beyond the data makes the read fail.
  list.pictures[1].erased = true;
  list.pictures[2].screenshotKind = 2;
  list.pictures[2].fileName = "<SCREENSHOT>";
  list.pictures[3].fileName.clear();
  const std::vector<uint8_t> bytes = Section(list);
  Vizu_PictureList back;
  g_saveCursor.StartReading(bytes);
  ASSERT_TRUE(back.ReadSave(false));
  ASSERT_EQ(back.pictures.size(), 2u);
  EXPECT_EQ(back.pictures[0].number, 1);
  EXPECT_EQ(back.pictures[1].number, 5);
  EXPECT_EQ(back.indexCount, 2) << "the index is rebuilt";
}

TEST_F(PictureSaveTest, ALiveReadShowsThePicturesAgain) {
  PictureShowArgs args;
  args.divX = 2;
  ShowPictures(4, 4, "blue.png", args, false);
  const std::vector<uint8_t> bytes = Section(g_pictureList);
  // Taken while the first image is loaded. The load frees that image and makes one again, so an
  // equal count afterwards means that nothing leaked.
  const int64_t images = Kit().renderer().ImageCount();
  ASSERT_TRUE(LoadLive(bytes));
  Vizu_Picture& p = Picture(4);
  EXPECT_FALSE(p.hidden);
  EXPECT_NE(p.graph, 0);
  EXPECT_EQ(p.cellWidthFrom, 8) << "16 pixels in two cells";
  // One read for the show and one for the load: emptying the list gives up the image, so the file
  // is opened again.
  EXPECT_EQ(ReadsOf("blue.png"), 2);
  EXPECT_EQ(static_cast<int64_t>(Kit().renderer().ImageCount()), images);

  // A file that is gone leaves the picture in the list, hidden.
  std::filesystem::remove(game_.path() / "Data/blue.png");
  // A missing image does not make the load fail; the record itself is sound.
  ASSERT_TRUE(LoadLive(bytes));
  EXPECT_TRUE(Picture(4).hidden);
  EXPECT_EQ(Picture(4).graph, 0);
}

TEST_F(PictureSaveTest, AFadingPictureGoesOnFading) {
  Vizu_Picture& p = Show(2);
  p.Erase(10, 0, 0);
  for (int i = 0; i < 4; ++i) UpdatePictures();
  // Looked up again because the updates may have changed the list since p was taken.
  ASSERT_TRUE(Picture(2).erasing);
  const int32_t left = Picture(2).framesLeft;
  ASSERT_GT(left, 0);
  ASSERT_TRUE(LoadLive(Section(g_pictureList)));
  EXPECT_TRUE(Picture(2).erasing);
  EXPECT_EQ(Picture(2).framesLeft, left);
  // The two frames beyond the rest of the fade leave time for the erased picture to be taken out
  // of the list.
  for (int i = 0; i < left + 2; ++i) UpdatePictures();
  EXPECT_TRUE(g_pictureList.pictures.empty());
}

TEST_F(PictureSaveTest, KeptFiltersAreAppliedAgain) {
  Vizu_Picture& p = Show(6, "blue.png");
  ApplyPictureEffect(6, 6, 24, 0, 0, 0, 0);  // invert
  ASSERT_EQ(p.filter.Read().ops.size(), 1u);
  const uint32_t filtered = PixelOf(p.graph, 3, 3);
  // If the filter had not changed the pixel, the comparison after the load would pass even with no
  // filter applied.
  ASSERT_NE(filtered, 0xff2040c0u);
  const size_t before = LiveImagesAdded();
  ASSERT_TRUE(LoadLive(Section(g_pictureList)));
  // The load starts from the unfiltered file, so this colour can come only from running the saved
  // filter again.
  EXPECT_EQ(PixelOf(Picture(6).graph, 3, 3), filtered);
  g_pictureList.Clear(true);
  EXPECT_LE(LiveImagesAdded(), before) << "the filter copy goes with the list";
}

TEST_F(PictureSaveTest, TheCutIsClampedToTheCell) {
  Vizu_Picture& p = Show(7, "blue.png");
  // The cut is set straight on the shown picture and takes effect when the section is loaded. The
  // cell is 16 by 8, so the width of 4 stays and the height of 100 becomes 8.
  p.cut->enabled = 1;
  p.cut->width = 4;
  p.cut->height = 100;
  ASSERT_TRUE(LoadLive(Section(g_pictureList)));
  EXPECT_EQ(Picture(7).cellWidth, 4);
  EXPECT_EQ(Picture(7).cellWidthFrom, 4);
  EXPECT_EQ(Picture(7).cellHeight, 8);
}

TEST_F(PictureSaveTest, DamagedSectionsFailWithTheOverflowFlag) {
  Vizu_PictureList list;
  for (const int32_t number : {1, 2}) {
    Vizu_Picture p;
    p.number = number;
    p.fileName = "white.png";
    list.pictures.push_back(p);
  }
  const std::vector<uint8_t> good = Section(list);

  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // Offsets are those of a section: the count at 0, the first number at 2 and the name length at
  // 12. Lengths and counts are signed with the low byte first, so 0xFF in byte 1 turns the count
  // of 2 into 0xFF02, a negative number, and 0xFF, 0x7F makes it 32,767.
  const std::vector<Case> cases = {
      {"a negative count", [](std::vector<uint8_t>& b) { b[1] = 0xFF; }},
      {"a count beyond the data", [](std::vector<uint8_t>& b) { b[0] = 0xFF, b[1] = 0x7F; }},
      {"a section cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 3); }},
      {"one byte only", [](std::vector<uint8_t>& b) { b.resize(1); }},
      {"a name length of 0", [](std::vector<uint8_t>& b) { b[12] = b[13] = 0; }},
      {"a negative name length", [](std::vector<uint8_t>& b) { b[13] = 0x80; }},
      {"a huge filter count",
       [&](std::vector<uint8_t>& b) {
         // Seven integers, 28 bytes, follow the filters: mask use, screenshot kind and five for
         // the cut. The last record has no filters, so the four bytes before them are its filter
         // count.
         const size_t at = b.size() - 28 - 4;
         b[at] = b[at + 1] = b[at + 2] = 0xFF, b[at + 3] = 0x7F;
       }},
      // The writer keeps the list's order, which has no repeats; the first
      // record's number is the int32 after the count.
      {"a repeated number", [](std::vector<uint8_t>& b) { b[2] = 2; }},
      {"numbers out of order", [](std::vector<uint8_t>& b) { b[2] = 3; }},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.damage(bytes);
    Vizu_PictureList back;
    g_saveCursor.StartReading(bytes);
    EXPECT_FALSE(back.ReadSave(false)) << c.what;
    EXPECT_TRUE(g_saveCursor.overflow) << c.what;
    // StepOverSave must refuse the same damage as ReadSave. It starts afresh, as the failed read
    // has moved the cursor and set its overflow flag.
    g_saveCursor.StartReading(bytes);
    EXPECT_FALSE(Vizu_PictureList::StepOverSave()) << c.what;
    EXPECT_TRUE(g_saveCursor.overflow) << c.what;
  }
}

TEST_F(PictureSaveTest, OnlyTheFirst32767PicturesAreSavedWithOneReport) {
  Vizu_PictureList list;
  // One more than a signed 16-bit count can hold. The numbers run from 0, so the last picture
  // saved is 32,766.
  list.pictures.resize(32768);
  for (size_t i = 0; i < list.pictures.size(); ++i) {
    list.pictures[i].number = static_cast<int32_t>(i);
    // A picture with an empty name would be dropped, and the limit would not be reached.
    list.pictures[i].fileName = "a";
  }
  const std::vector<uint8_t> bytes = Section(list);
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), 32767);
  list.pictures.clear();
  g_saveCursor.StartReading(bytes);
  ASSERT_TRUE(list.ReadSave(false));
  EXPECT_EQ(list.pictures.size(), 32767u);
  EXPECT_EQ(list.pictures.back().number, 32766);
}

}  // namespace
