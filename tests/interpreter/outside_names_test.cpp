// Names that event commands hand to loaders and file queries, leading out of
// the game folder: a chain of "..", an absolute name, and links the game
// ships (in the name's case, in another case, at a folder above, and one
// that leads nowhere). Nothing of the user's folder may be opened, read or
// listed: a character graphic set by the effect command loads nothing, a
// string read through an archive that stands for a folder reads nothing,
// and the file queries and the picture size query answer as for a name
// that is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "builder/event_script_pictures.h"
#include "builder/event_script_strings.h"
#include "builder/event_script_variable_plus.h"
#include "builder/game_packer.h"
#include "builder/sound_writer.h"
#include "data/archive/archive_preloads.h"
#include "data/archive/builtin_keys.h"
#include "data/data_paths.h"
#include "interpreter_fixture.h"
#include "map/character_sprite.h"
#include "outside_names.h"
#include "picture/graph_cache.h"
#include "picture/pictures.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "temp_folder.h"

namespace interpreter_testing {
namespace {

namespace fs = std::filesystem;

using testing_support::OutsideFolder;
using testing_support::OutsideForm;

constexpr int32_t READ = 0x500;
constexpr int32_t RESULT = 1;  // the string variable the reads fill
constexpr const char* SECRET = "secret of the user";
constexpr const char* MISSING = "nothing/here.png";

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string Tone() {
  const int rate = 22050;
  return Bytes(WriteWav16(SynthTone({440.0, 1.5, 0.5}, rate), rate));
}

// An archive holding "page.txt" with the secret, keyed as the game's
// archives are (the built-in keys of variant 10).
const archive::BuiltinKeys& Keys() {
  static const archive::BuiltinKeys keys{"Pad-Test", {"secret ten", "secret eleven", "secret twelve"}};
  return keys;
}

std::string SecretArchive() {
  testing_support::TempFolder packed;
  packed.Write("Data/page.txt", SECRET);
  std::string error;
  if (!builder::PackGame(packed.path(), builder::PackOptions{}, Keys(), error)) throw std::runtime_error(error);
  std::ifstream in(packed.path() / "Data.tesk", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class OutsideNamesTest : public InterpreterTest {
 public:
  void SetUp() override {
    InterpreterTest::SetUp();
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(folder_.path());
    platform::TheKit().renderer().SetScreenSize(64, 64);
    g_dataPath = "Data/";
    fs::create_directories(folder_.path() / "Data");
    const std::string keyText = archive::ArchiveKeyTextForVariant(10, "", Keys());
    preloads_ = std::make_unique<archive::ArchivePreloads>(keyText, Keys().paddingText);
    platform::TheKit().files().SetArchiveReading(preloads_->Opener(), ".tesk", keyText, false);
  }
  void TearDown() override {
    g_player.sprite = nullptr;
    g_player.graphicName.clear();
    g_pictureList.Clear(true);
    ReleaseGraphCache();
    platform::RemoveKit();
    preloads_.reset();
    g_dataPath.clear();
    InterpreterTest::TearDown();
  }

  void RunScript(const EventScript& script) { Step(Run(script.Build(), 1)); }
  // The answer to a string read of `text` (a keyword and its argument, or a file's name).
  std::string Read(const std::string& text) {
    g_variables.SetString(STRING + RESULT, nullptr, "untouched");
    EventScript script;
    SetString(script, STRING + RESULT, StringFlags(0, READ), text);
    RunScript(script);
    return g_variables.GetString(STRING + RESULT);
  }
  // The width and height a picture answers once shown (alone) from `name`.
  std::string PictureSize(const std::string& name) {
    constexpr int32_t number = 1;
    g_pictureList.Clear(true);
    PictureCommand show;
    show.number = number;
    show.text = name;
    EventScript script;
    AddPictureCommand(script, show);
    ReadPictureInfo(script, NORMAL + 1, number, 2);
    ReadPictureInfo(script, NORMAL + 2, number, 3);
    RunScript(script);
    return std::to_string(g_variables.GetNumber(NORMAL + 1)) + " x " + std::to_string(g_variables.GetNumber(NORMAL + 2));
  }
  size_t Images() const { return platform::TheKit().renderer().ImageCount(); }

  std::unique_ptr<archive::ArchivePreloads> preloads_;
  OutsideFolder outside_;
};

// --- The loaders.

class LoaderTest;

struct Loader {
  const char* name;
  const char* file;  // outside, below the base
  const char* base;  // the folder the loader puts before its names
  std::function<std::string()> bytes;
  // Loads `name`; true when something of the outside file was loaded.
  std::function<bool(LoaderTest& test, const std::string& name)> loadsOutside;
};

class LoaderTest : public OutsideNamesTest {
 public:
  bool GraphicByEffectCommand(const std::string& name) {
    Vizu_CharacterSprite sprite(&g_player);
    const size_t before = Images();
    EffectCommand change;
    change.target = EFFECT_TARGET_CHARACTER;
    change.effect = 50;
    change.first = -2;  // the player
    change.name = name;
    EventScript script;
    AddEffectCommand(script, change);
    RunScript(script);
    g_player.sprite = nullptr;
    return g_graphCacheIndex.contains(name) || Images() != before;
  }
  // A file of the archive that `archiveName` names, read into a string.
  bool ReadThroughArchive(const std::string& archiveName) {
    const std::string folder = archiveName.substr(0, archiveName.size() - std::string(".tesk").size());
    return Read(folder + "/page.txt").find(SECRET) != std::string::npos;
  }
};

const std::vector<Loader>& Loaders() {
  static const std::vector<Loader> loaders = {
      {"CharacterGraphicOfTheEffectCommand", "charachip/hero.png", "Data/",
       [] { return testing_support::OutsideImage(96, 128); },
       [](LoaderTest& t, const std::string& name) { return t.GraphicByEffectCommand(name); }},
      {"StringReadThroughAnArchive", "notes/book.tesk", "", SecretArchive,
       [](LoaderTest& t, const std::string& name) { return t.ReadThroughArchive(name); }},
  };
  return loaders;
}

struct LoaderCase {
  size_t loader;
  OutsideForm form;
};

class LoaderOutsideTest : public LoaderTest, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(LoaderOutsideTest, NothingOutsideIsLoaded) {
  const Loader& loader = Loaders()[GetParam().loader];
  const std::string name = outside_.Plant(GetParam().form, folder_.path(), loader.base, loader.file, loader.bytes());
  outside_.Watch();

  EXPECT_FALSE(loader.loadsOutside(*this, name)) << name;
  EXPECT_EQ(outside_.Touches(), std::vector<std::string>{}) << "the user's folder was opened";
}

std::vector<LoaderCase> AllLoaderCases() {
  std::vector<LoaderCase> cases;
  for (size_t loader = 0; loader < Loaders().size(); ++loader)
    for (OutsideForm form : testing_support::AllOutsideForms()) cases.push_back({loader, form});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Loaders, LoaderOutsideTest, ::testing::ValuesIn(AllLoaderCases()),
                         [](const ::testing::TestParamInfo<LoaderCase>& info) {
                           return std::string(Loaders()[info.param.loader].name) + "_" +
                                  testing_support::OutsideFormName(info.param.form);
                         });

// --- The queries: each answers for a name outside as for a missing name.

struct Query {
  const char* name;
  const char* base;   // the folder the query puts before its names
  const char* entry;  // outside, below the base
  bool folder;        // the entry is a folder
  std::function<std::string()> bytes;
  std::function<std::string(OutsideNamesTest& test, const std::string& name)> ask;
  const char* missing;  // the answer for a missing name; null: what `ask` gives for one
};

const std::vector<Query>& Queries() {
  static const std::vector<Query> queries = {
      {"FileExists", "", "probe/photo.png", false, [] { return testing_support::OutsideImage(6, 5); },
       [](OutsideNamesTest& t, const std::string& name) { return t.Read("<<GET_FILE_EXIST>>" + name); }, "0"},
      {"FolderExists", "", "probe/album", true, [] { return std::string(SECRET); },
       [](OutsideNamesTest& t, const std::string& name) { return t.Read("<<GET_DIRECTORY_EXIST>>" + name); }, "0"},
      {"SoundTime", "", "probe/voice.wav", false, Tone,
       [](OutsideNamesTest& t, const std::string& name) { return t.Read("<<GET_SOUNDTIME>>" + name); }, "-1"},
      {"PictureSize", "Data/", "probe/photo.png", false, [] { return testing_support::OutsideImage(6, 5); },
       [](OutsideNamesTest& t, const std::string& name) { return t.PictureSize(name); }, nullptr},
  };
  return queries;
}

struct QueryCase {
  size_t query;
  OutsideForm form;
};

class QueryOutsideTest : public OutsideNamesTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryOutsideTest, AnswersAsForAMissingName) {
  const Query& query = Queries()[GetParam().query];
  const std::string missing = query.missing ? std::string(query.missing) : query.ask(*this, MISSING);
  const std::string name =
      query.folder ? outside_.PlantFolder(GetParam().form, folder_.path(), query.base, query.entry, query.bytes())
                   : outside_.Plant(GetParam().form, folder_.path(), query.base, query.entry, query.bytes());
  outside_.Watch();

  EXPECT_EQ(query.ask(*this, name), missing) << name;
  EXPECT_EQ(outside_.Touches(), std::vector<std::string>{}) << "the user's folder was opened or listed";
}

std::vector<QueryCase> AllQueryCases() {
  std::vector<QueryCase> cases;
  for (size_t query = 0; query < Queries().size(); ++query)
    for (OutsideForm form : testing_support::AllOutsideForms()) cases.push_back({query, form});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Queries, QueryOutsideTest, ::testing::ValuesIn(AllQueryCases()),
                         [](const ::testing::TestParamInfo<QueryCase>& info) {
                           return std::string(Queries()[info.param.query].name) + "_" +
                                  testing_support::OutsideFormName(info.param.form);
                         });

}  // namespace
}  // namespace interpreter_testing
