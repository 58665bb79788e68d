// The "<<...>>" keywords of the string command's read: files inside an
// archive and loose ones in another letter case, folders, map-event and
// common-event names, picture and tile names, a character's graphics, text
// widths and cuts, and the length of generated sounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "builder/event_script_strings.h"
#include "builder/game_packer.h"
#include "builder/sound_writer.h"
#include "data/archive/archive_preloads.h"
#include "data/archive/builtin_keys.h"
#include "interpreter_fixture.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "recording_string_services.h"
#include "state/common_event_names.h"

namespace interpreter_testing {
namespace {

namespace fs = std::filesystem;

// Asks the string command's read for facts about the running game and compares the answers, which
// come back as text even where they are numbers. A test first fills the state a keyword looks at,
// such as the game folder, the map, the player or the picture names, and then calls Ask, which
// runs a one-command script as map event 1. What is not found is answered by "0", "-1" or
// "<<NotFound>>", depending on the keyword. The kit has to be installed before its folder, files
// or mixer are used.
class StringQueriesTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(folder_.path());
  }
  void TearDown() override {
    // This table is global and one test fills it, so it is emptied before the next test runs.
    g_commonEventIdsByName.clear();
    preloads_.reset();
    platform::RemoveKit();
    InterpreterTest::TearDown();
  }
  // The answer to `keyword` read into string variable 1.
  std::string Ask(const std::string& keyword) {
    // The keyword and its argument travel as one literal, in the place where a plain read has its
    // file name.
    EventScript script;
    SetString(script, STRING + 1, StringFlags(0, 0x500), keyword);
    Step(Run(script.Build(), 1));
    return g_variables.GetString(STRING + 1);
  }
  // Moves the game's Data folder into archives and lets the kit read them. The ASSERT leaves only
  // this helper: after a failed packing the test goes on with Data still loose and no archive
  // reading set.
  void PackData() {
    const archive::BuiltinKeys keys{"Pad-Test", {"secret ten", "secret eleven", "secret twelve"}};
    std::string error;
    ASSERT_TRUE(builder::PackGame(folder_.path(), builder::PackOptions{}, keys, error)) << error;
    // With the loose files gone, an answer about Data can only come from an archive.
    fs::remove_all(folder_.path() / "Data");
    // The reading key is made from the same keys as the packing; with others the archives could
    // not be read.
    const std::string keyText = archive::ArchiveKeyTextForVariant(10, "", keys);
    // Kept in a member because the kit uses its opener in later questions, after this function has
    // returned.
    preloads_ = std::make_unique<archive::ArchivePreloads>(keyText, keys.paddingText);
    platform::TheKit().files().SetArchiveReading(preloads_->Opener(), ".tesk", keyText, true);
  }
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    folder_.Write(name, std::string(bytes.begin(), bytes.end()));
  }

  StringServices services_;
  std::unique_ptr<archive::ArchivePreloads> preloads_;
};

TEST_F(StringQueriesTest, FilesAndFoldersAreFoundInArchivesAndInAnyCase) {
  folder_.Write("Data/Inner/packed.txt", "p");
  PackData();
  // Written after the packing, so this file is in no archive and tests the loose lookup, where
  // "loose/file.txt" has to find it.
  folder_.Write("Loose/File.TXT", "l");
  EXPECT_EQ(Ask("<<GET_FILE_EXIST>>Data/Inner/packed.txt"), "1");
  EXPECT_EQ(Ask("<<GET_FILE_EXIST>>loose/file.txt"), "1");
  EXPECT_EQ(Ask("<<GET_FILE_EXIST>>Loose/none.txt"), "0");
  EXPECT_EQ(Ask("<<GET_DIRECTORY_EXIST>>Loose/"), "1");
  EXPECT_EQ(Ask("<<GET_DIRECTORY_EXIST>>Data/Inner"), "1");
  // The path exists, but as a file, which does not count as a folder.
  EXPECT_EQ(Ask("<<GET_DIRECTORY_EXIST>>Loose/File.TXT"), "0");
}

TEST_F(StringQueriesTest, EventsAndCommonEventsByNameAndNumber) {
  g_map.mapData.events.resize(3);
  g_map.mapData.events[0] = MapEvent{};
  g_map.mapData.events[0].id = 2, g_map.mapData.events[0].name = "Sign";
  g_map.mapData.events[1].id = 5, g_map.mapData.events[1].name = "Sign";
  g_map.mapData.events[2].id = 7, g_map.mapData.events[2].name = "Door";
  // Events 2 and 5 share the name "Sign"; the answer 5 follows this table, where a search through
  // the event list would meet 2 first.
  g_map.eventIdsByName = {{"Sign", 5}, {"Door", 7}};
  g_commonEventIdsByName = {{"Title", 5}};
  EXPECT_EQ(Ask("<<GET_MAPEVENT_ID_FROM_NAME>>Sign"), "5");
  EXPECT_EQ(Ask("<<GET_MAPEVENT_ID_FROM_NAME>>Well"), "-1");
  // The argument is an event's id and not its place in the list, which has just three entries.
  EXPECT_EQ(Ask("<<GET_MAPEVENT_NAME_FROM_ID>>7"), "Door");
  EXPECT_EQ(Ask("<<GET_MAPEVENT_NAME_FROM_ID>>3"), "<<NotFound>>");
  EXPECT_EQ(Ask("<<GET_COMMONEVENT_ID_FROM_NAME>>Title"), "5");
  EXPECT_EQ(Ask("<<GET_COMMONEVENT_ID_FROM_NAME>>Nope"), "-1");
}

TEST_F(StringQueriesTest, PictureAndTileNames) {
  // Picture 4 has a text that is no file name, and it is handed back all the same.
  services_.pictureNames = {{3, "Picture/title.png"}, {4, "a text picture"}};
  EXPECT_EQ(Ask("<<GET_FILENAME_FROM_PICTURE>>3"), "Picture/title.png");
  EXPECT_EQ(Ask("<<GET_FILENAME_FROM_PICTURE>>4"), "a text picture");
  EXPECT_EQ(Ask("<<GET_FILENAME_FROM_PICTURE>>9"), "<<NotFound>>");
  for (size_t i = 0; i < g_map.tileSet.imageNames.size(); ++i) g_map.tileSet.imageNames[i] = "tile" + std::to_string(i);
  EXPECT_EQ(Ask("<<GET_TILE_FILENAME>>0"), "tile0");
  // 31 is the last number with an answer; 32 and -1 lie just outside the range on either side.
  EXPECT_EQ(Ask("<<GET_TILE_FILENAME>>31"), "tile31");
  EXPECT_EQ(Ask("<<GET_TILE_FILENAME>>32"), "<<NotFound>>");
  EXPECT_EQ(Ask("<<GET_TILE_FILENAME>>-1"), "<<NotFound>>");
}

TEST_F(StringQueriesTest, ACharactersGraphicsWithOverlaysOrItsTile) {
  g_player.graphicName = "hero.png";
  // The empty overlay keeps its line, so a script can still tell which overlay a name belongs to.
  g_player.overlayNames = {"hat.png", "", "cape.png"};
  AddMapEvent(4).tileGraphic = 9;
  AddMapEvent(6).graphicName = "cat.png";
  EXPECT_EQ(Ask("<<GET_MAPEV_FILENAME>>-2"), "hero.png\nhat.png\n\ncape.png");
  // An event drawn from a tile answers with a marker and a number: the stored 9 comes out as 41,
  // 32 higher.
  EXPECT_EQ(Ask("<<GET_MAPEV_FILENAME>>4"), "<TILE>41");
  EXPECT_EQ(Ask("<<GET_MAPEV_FILENAME>>6"), "cat.png");
  EXPECT_EQ(Ask("<<GET_MAPEV_FILENAME>>-1"), "<<NotFound>>");
  EXPECT_EQ(Ask("<<GET_MAPEV_FILENAME>>8"), "<<NotFound>>");
}

// Width is counted in half-width units and not in bytes: the three-byte "日" counts 2. A line feed
// adds nothing and the lines are summed, so "a\nb" gives 2, where the widest line alone would give
// 1.
TEST_F(StringQueriesTest, WidthsAndCutsMeasureTheTextAsShown) {
  EXPECT_EQ(Ask("<<GET_STRING_WIDTH_COUNT>>ab"), "2");
  EXPECT_EQ(Ask("<<GET_STRING_WIDTH_COUNT>>日"), "2");
  EXPECT_EQ(Ask("<<GET_STRING_WIDTH_COUNT>>\\"), "1");
  EXPECT_EQ(Ask("<<GET_STRING_WIDTH_COUNT>>a\nb"), "2");
  EXPECT_EQ(Ask("<<CUT_STRING_WIDTH_COUNT=3>>abcdef"), "abc");
  EXPECT_EQ(Ask("<<CUT_STRING_WIDTH_COUNT=3>>a\\bcd"), "a\\b");
  // Without the closing ">>" this is no keyword, and the text comes back unchanged.
  EXPECT_EQ(Ask("<<CUT_STRING_WIDTH_COUNT=3abcdef"), "<<CUT_STRING_WIDTH_COUNT=3abcdef");
}

TEST_F(StringQueriesTest, ASoundsLengthAndTheSoundReleased) {
  const int rate = 22050;
  // A tone of 1.5 seconds, hence the 1500 milliseconds expected from both formats.
  const std::vector<float> samples = SynthTone({440.0, 1.5, 0.5}, rate);
  WriteBytes("Sound/tone.wav", WriteWav16(samples, rate));
  WriteBytes("Sound/tone.ogg", WriteOggVorbis(samples, rate));
  // Taken before the first question and compared at the end, so a sound left loaded by any of the
  // questions would show.
  const size_t sounds = platform::TheKit().mixer().SoundCount();
  EXPECT_EQ(Ask("<<GET_SOUNDTIME>>Sound/tone.wav"), "1500");
  EXPECT_EQ(Ask("<<GET_SOUNDTIME>>Sound/tone.ogg"), "1500");
  EXPECT_EQ(Ask("<<GET_SOUNDTIME>>Sound/none.ogg"), "-1");
  // An hour of CD sound, longer than any file read whole: its samples are
  // left unwritten (silence), and only its start is read.
  const uint32_t hour = 3600 * 44100;
  WriteBytes("Sound/hour.wav", WriteWav16Header(hour, 2, 44100));
  // 44 header bytes, then 4 bytes for each of the 158,760,000 frames (two channels of 16 bits),
  // about 635 million bytes in all.
  fs::resize_file(folder_.path() / "Sound/hour.wav", 44 + uint64_t{hour} * 4);
  EXPECT_EQ(Ask("<<GET_SOUNDTIME>>Sound/hour.wav"), "3600000");
  EXPECT_EQ(platform::TheKit().mixer().SoundCount(), sounds);
}

}  // namespace
}  // namespace interpreter_testing
