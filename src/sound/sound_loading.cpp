// Loading sound files into kit handles, by sound id and by file name, the
// preload that hands MIDI BGM to the MIDI library, the loop tags of a file,
// and the two releases (by id and by handle).
#include <algorithm>
#include <limits>

#include "catalogue/catalog_format.h"
#include "data/data_host.h"
#include "data/data_paths.h"
#include "platform/system/step_stops.h"
#include "runtime/char_code_types.h"
#include "runtime/error_log.h"
#include "runtime/error_reporter.h"
#include "runtime/game_folders.h"
#include "runtime/text_conversion.h"
#include "runtime/vizu_ini.h"
#include "sound/midi_library.h"
#include "sound/sound_entries.h"
#include "sound/sound_kit.h"
#include "sound/sound_levels.h"
#include "sound/sound_manager.h"

using namespace sound_entries;

namespace {

constexpr const char* LOAD_ERROR = "音声ファイル読み込みエラー";
constexpr size_t LOOP_TAG_WINDOW = 1000;  // loop tags are looked for in the first bytes only

bool ValidKind(int32_t kind) { return kind >= SOUND_BGM && kind <= SOUND_SE; }

// The "SEandBGM" setting lets the kind sound.
bool KindSwitchedOn(int32_t kind) {
  if (kind == SOUND_SE) return g_seAndBgm == 1 || g_seAndBgm == 3;
  return g_seAndBgm == 2 || g_seAndBgm == 3;
}

void Report(std::string_view heading, std::string message, bool withLocation) {
  ReportError(true, GetCatalogText(heading), std::move(message),
              withLocation ? TheDataHost().BuildErrorLocation() : std::string());
}

int32_t MidiMark(const std::vector<int32_t>& marks, int32_t id) {
  return id >= 0 && static_cast<size_t>(id) < marks.size() ? marks[static_cast<size_t>(id)] : 0;
}

void SetMidiMark(std::vector<int32_t>& marks, int32_t id, int32_t mark) {
  if (id >= 0 && static_cast<size_t>(id) < marks.size()) marks[static_cast<size_t>(id)] = mark;
}

// The decimal digits at `at`, up to the first other byte; 0 without digits.
// A number too large for 32 bits stays at the largest one.
int32_t DigitsAt(const uint8_t* image, size_t size, size_t at) {
  int64_t value = 0;
  for (; at < size && image[at] >= '0' && image[at] <= '9'; ++at)
    value = std::min<int64_t>(value * 10 + (image[at] - '0'), std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(value);
}

bool TagAt(const uint8_t* image, size_t size, size_t at, std::string_view tag) {
  return size - at >= tag.size() && std::equal(tag.begin(), tag.end(), image + at);
}

bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

// The start of a sound file that the loop tags are looked for in: the tag
// window and the longest tag name begun in it, and on while a number runs
// past that (a tag's number is read to its end).
std::vector<uint8_t> LoopTagHead(const sound_kit::SoundFile& file) {
  constexpr size_t LONGEST_TAG = 11;  // "LOOPLENGTH="
  constexpr size_t MORE = 64;
  std::vector<uint8_t> head = sound_kit::ReadAt(file, 0, LOOP_TAG_WINDOW + LONGEST_TAG);
  if (head.size() < LOOP_TAG_WINDOW + LONGEST_TAG) return head;
  while (IsDigit(head.back())) {
    const std::vector<uint8_t> more = sound_kit::ReadAt(file, static_cast<int64_t>(head.size()), MORE);
    if (more.empty()) break;
    head.insert(head.end(), more.begin(), more.end());
  }
  return head;
}

// A sound file that is there but was not read (too large for its kind,
// unreadable): the reason, which names the file. False when there is none,
// the file being missing.
bool ReportRefusal(const std::string& reason, bool withLocation) {
  if (reason.empty()) return false;
  Report(LOAD_ERROR, reason, withLocation);
  return true;
}

// A sound file the kit could not play (damaged, of a format it cannot
// play, past what it may cost, or too large to play as it is read) shows no
// box, as a failed load never did, but its reason goes to the error log and
// to the running log the debug window shows, where a maker looks.
void LogNotPlayable(const std::string& path, const std::string& reason) {
  if (reason.empty()) return;
  const std::string line = FormatCatalogText("%sを開けませんでした：%s", {path, reason});
  LogErrorReport(GetCatalogText(LOAD_ERROR), line);
  g_errorLogText += Utf8ToAnsi(line, GameLocaleName()) + "\r\n";
  g_debugWindowDirty = 1;
}

// The kit's reason for a sound it could not load, in the catalogue's words
// where they are not the file's fault.
std::string LoadFailureText() {
  switch (sound_kit::LastLoadFailure()) {
    case sound_kit::LoadFailure::Stopped: return GetCatalogText("中止しました（プログラムが終了するため）");
    case sound_kit::LoadFailure::ArchiveUnreadable:
      return GetCatalogText("アーカイブを読み込めませんでした。ディスクとアーカイブのファイルを確かめてください");
    case sound_kit::LoadFailure::FileUnreadable:
      return GetCatalogText("ファイルを読み込めませんでした。ディスクとファイルを確かめてください");
    case sound_kit::LoadFailure::Other: break;
  }
  return sound_kit::LastLoadError();
}

// A temporary folder found with no room for the decoded bytes of a long
// compressed file goes to the error log, once a run, with no box: the game
// plays on, reading such files more slowly.
void LogNoRoomForTemporaryFile() {
  const auto folder = sound_kit::TakeNoRoomForTemporaryFile();
  if (!folder) return;
  const std::string line = FormatCatalogText(
      "一時ファイルを置く空きが %s にありません。アーカイブの中の圧縮された長い音楽と環境音は再生せず、ほかの長いファイルは戻って読むたびに最初から展開し直します。空き容量を増やすか、空きのあるフォルダを TMPDIR に指定してください",
      {*folder});
  LogErrorReport(GetCatalogText(LOAD_ERROR), line);
  g_errorLogText += Utf8ToAnsi(line, GameLocaleName()) + "\r\n";
  g_debugWindowDirty = 1;
}

// A music or ambience packed compressed and too long to hold, with no room
// on disk to keep its decode, is not played: every read behind (its end
// looked for at the start, each loop) would decode it again from its start,
// seconds of the game thread's time for a long one. Logged, with no box, as
// the kit's refusals are, after the notice of the folder with no room.
bool RefusedWithoutRoom(int32_t kind, const sound_kit::SoundFile& file, const std::string& path) {
  if (kind == SOUND_SE || !file || !file->DecodesAgainBehind()) return false;
  LogNoRoomForTemporaryFile();
  LogNotPlayable(path, GetCatalogText("一時ファイルを置く空きがないため、アーカイブの中の圧縮された長い音声は再生しません"));
  return true;
}

// A refusal the kit knew of the file before was logged when it was learned:
// a game that plays a refused sound every frame logs it once.
void LogKitRefusal(const std::string& path) {
  LogNoRoomForTemporaryFile();
  if (!sound_kit::LastLoadRefusalKnown()) LogNotPlayable(path, LoadFailureText());
}

// A sound file refused for its size (too large to read whole or to play as
// it is read, whatever its kind) is a sound the kit cannot load: logged,
// with no box. False for any other refusal.
bool LogRefusedForItsSize(const std::string& path) {
  if (!sound_kit::RefusedForItsSize(path)) return false;
  LogNotPlayable(path, sound_kit::WhyNotOpened(path));
  return true;
}

}  // namespace

bool Vizu_SoundManager::LoadById(int32_t kind, int32_t id) {
  if (id == -1) return true;
  if (!ValidKind(kind)) return false;
  if (!KindSwitchedOn(kind)) return true;
  if (kind == SOUND_BGM && MidiMark(bgmIsMidiById, id) == 1) return false;
  if (id >= IdLimit(kind)) return true;
  sound_kit::SetOptionsForKind(kind);
  int32_t& slot = handleById[static_cast<size_t>(kind)][id];
  if (slot != 0) return true;

  const int32_t type = kind + 1;
  const std::string name = FileName(kind, id);
  const std::string path = g_dataPath + name;
  // A file the kit refused for what it holds is not opened again (its
  // refusal was logged then): playing it every frame costs a look-up.
  if (!name.empty() && sound_kit::KnownRefusal(path, kind)) return false;
  const sound_kit::SoundFile file = name.empty() ? nullptr : sound_kit::OpenFile(path, kind);
  if (!file) {
    if (name.empty()) {
      Report(LOAD_ERROR,
             FormatCatalogText("ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d のファイル名を読み込もうとしましたが空欄です。ファイル名を設定してください。",
                               {type, id}),
             true);
    } else if (!LogRefusedForItsSize(path) && !ReportRefusal(sound_kit::WhyNotOpened(path), true)) {
      Report(LOAD_ERROR, FormatCatalogText("ｼｽﾃﾑDBﾀｲﾌﾟ%d-%d:%s が見つかりません", {type, id, path}), true);
    }
    return false;
  }
  if (kind == SOUND_BGS && HasMidiAnywhere(name)) {
    Report("音声ファイル読み込みエラー  BGSにMIDIが設定されています", name, true);
    return false;
  }
  if (kind == SOUND_SE && HasMidiAnywhere(name)) {
    Report("音声ファイル読み込みエラー　SEにMIDIが設定されています", name, true);
    return false;
  }
  if (RefusedWithoutRoom(kind, file, path)) return false;
  const int32_t handle = sound_kit::Load(file);
  if (handle == -1) {
    LogKitRefusal(path);
    return false;
  }
  LogNoRoomForTemporaryFile();
  handleById[static_cast<size_t>(kind)][id] = handle;
  baseFrequencyByHandle[handle] = sound_kit::SourceRate(handle);
  if (kind == SOUND_SE) {
    ++loadedSeCount;
  } else {
    const std::vector<uint8_t> head = LoopTagHead(file);
    ReadOggLoopTags(handle, head.data(), head.size());
  }
  return true;
}

void Vizu_SoundManager::PreloadAll() {
  if (bgmIsMidiById.empty()) SizeTables();
  const int32_t limit = IdLimit(SOUND_BGM);
  for (int32_t id = 0; id < limit; ++id) {
    const std::string name = FileName(SOUND_BGM, id);
    const std::string path = g_dataFolder + name;
    if (!HasMidiEnding(path)) continue;
    std::optional<std::vector<uint8_t>> image = sound_kit::ReadWhole(path);
    if (!image) {
      const std::string reason = sound_kit::WhyNotOpened(path);
      Report("MIDI読み込みエラー",
             reason.empty() ? FormatCatalogText("[初期化]MIDIファイル Type%d-%d:%s が見つかりません\n", {1, id, name})
                            : reason,
             false);
      SetMidiMark(bgmIsMidiById, id, -1);
      continue;
    }
    if (g_midiEnabled == 1) sound_kit::MidiAddPiece(*image, id + 1);
    SetMidiMark(bgmIsMidiById, id, 1);
  }
  preloaded = 1;
}

void Vizu_SoundManager::LoadFile(int32_t kind, int32_t id, const std::string& fileName) {
  if (!ValidKind(kind)) return;
  const std::string name = g_dataFolder + fileName;
  auto& cache = g_soundCaches[static_cast<size_t>(kind / 2)];
  if (kind == SOUND_SE) {
    if (CachedAndUnchanged(kind, name)) return;
  } else if (HasMidiEnding(name)) {
    if (kind == SOUND_BGM) SetMidiMark(bgmIsMidiById, id, 1);
  } else {
    if (kind == SOUND_BGM) SetMidiMark(bgmIsMidiById, id, 0);
    if (CachedAndUnchanged(kind, name)) return;
  }

  if (HasImageName(name)) {
    Report("音声ファイル読み込みエラー　強制終了の可能性があります",
           FormatCatalogText("ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」は画像ファイルの可能性があります", {name}), true);
  }
  // A MIDI piece is handed to the MIDI library whole; any other sound is
  // loaded from its file.
  const bool midi = kind == SOUND_BGM && MidiMark(bgmIsMidiById, id) == 1;
  // Refused before for what its file holds, as by number.
  if (!midi && sound_kit::KnownRefusal(name, kind)) return;
  std::optional<std::vector<uint8_t>> piece;
  sound_kit::SoundFile file;
  std::optional<platform::FileIdentity> opened;
  if (midi) {
    piece = sound_kit::ReadWhole(name);
  } else {
    file = sound_kit::OpenFile(name, kind, &opened);
  }
  if (!piece && !file) {
    if (!fileName.empty() && !LogRefusedForItsSize(name) && !ReportRefusal(sound_kit::WhyNotOpened(name), false))
      Report(LOAD_ERROR, FormatCatalogText("ｻｳﾝﾄﾞ:ﾌｧｲﾙ「%s」が見つかりません\n", {name}), false);
    return;
  }
  sound_kit::SetOptionsForKind(kind);

  if (midi) {
    sound_kit::MidiAddPiece(*piece, id + 1);
    return;
  }
  if (kind == SOUND_BGM) sound_kit::MidiDeletePiece(id + 1);
  // A file already loaded under another name is not decoded again.
  const int32_t shared = opened ? CopyOfCached(kind, *opened) : -1;
  if (shared == -1 && RefusedWithoutRoom(kind, file, name)) return;
  const int32_t handle = shared != -1 ? shared : sound_kit::Load(file);
  if (handle == -1) {
    LogKitRefusal(name);
    return;
  }
  LogNoRoomForTemporaryFile();
  cache[name] = handle;
  auto& files = g_soundCacheFiles[static_cast<size_t>(kind / 2)];
  if (opened) {
    files[name] = *opened;
  } else {
    files.erase(name);
  }
  baseFrequencyByHandle[handle] = sound_kit::SourceRate(handle);
  if (kind == SOUND_BGM) {
    const std::vector<uint8_t> head = LoopTagHead(file);
    ReadOggLoopTags(handle, head.data(), head.size());
  }
}

int32_t Vizu_SoundManager::FileLengthMs(const std::string& path) {
  // Known already: nothing of the file is read.
  if (const std::optional<platform::FileIdentity> reached = sound_kit::FileReached(path)) {
    if (const std::optional<int32_t> known = sound_kit::KnownFileLengthMs(*reached)) return *known;
  }
  // The program is ending: no file is opened to be measured (a packed one
  // is decoded whole before its measure could hear the stop), however
  // often the game asks.
  if (platform::StopBeforeStep(platform::StoppableWork::SoundDecode)) return -1;
  // Opened as music is, so that its length is known however long it is.
  std::optional<platform::FileIdentity> opened;
  const sound_kit::SoundFile file = sound_kit::OpenFile(path, SOUND_BGM, &opened);
  if (!file) return -1;
  if (RefusedWithoutRoom(SOUND_BGM, file, path)) {
    if (opened) sound_kit::KeepFileLengthRefused(*opened, "no room for the decode of a packed music");
    return -1;
  }
  return sound_kit::FileLengthMs(file);
}

bool Vizu_SoundManager::CachedAndUnchanged(int32_t kind, const std::string& name) {
  const auto index = static_cast<size_t>(kind / 2);
  auto& cache = g_soundCaches[index];
  const auto cached = cache.find(name);
  if (cached == cache.end()) return false;
  // A name that failed to load stays as it is; so does a sound whose file
  // is gone now (what was loaded still plays).
  auto& files = g_soundCacheFiles[index];
  const auto loadedFrom = files.find(name);
  if (cached->second == 0 || loadedFrom == files.end()) return true;
  const std::optional<platform::FileIdentity> now = sound_kit::FileReached(name);
  if (!now || *now == loadedFrom->second) return true;
  // Another file under the name (one that hung may have been put right):
  // the sound kept for the old one is not played for it, and goes once
  // nothing plays it.
  const int32_t handle = cached->second;
  files.erase(loadedFrom);
  cache.erase(cached);
  ReleaseIfUnused(kind, handle);
  auto& retired = retiredHandles[static_cast<size_t>(kind)];
  if (sound_kit::IsPlaying(handle) >= 0 && std::find(retired.begin(), retired.end(), handle) == retired.end())
    retired.push_back(handle);
  return false;
}

int32_t Vizu_SoundManager::CopyOfCached(int32_t kind, const platform::FileIdentity& file) {
  const auto index = static_cast<size_t>(kind / 2);
  const auto& cache = g_soundCaches[index];
  for (const auto& [name, loadedFrom] : g_soundCacheFiles[index]) {
    if (!(loadedFrom == file)) continue;
    const auto cached = cache.find(name);
    if (cached == cache.end() || cached->second == 0) continue;
    // The other name must reach the file still: one whose file was removed
    // since may have left its number to the new file.
    const std::optional<platform::FileIdentity> now = sound_kit::FileReached(name);
    if (!now || !(*now == file)) continue;
    const int32_t copy = sound_kit::Duplicate(cached->second);
    if (copy != -1) return copy;
  }
  return -1;
}

void Vizu_SoundManager::ReadOggLoopTags(int32_t handle, const uint8_t* image, size_t size) {
  constexpr std::string_view START = "LOOPSTART=", LENGTH = "LOOPLENGTH=";
  int32_t start = 0, length = 0;
  const size_t end = std::min(size, LOOP_TAG_WINDOW);
  for (size_t at = 0; at < end; ++at) {
    if (image[at] != 'L') continue;
    if (TagAt(image, size, at, START)) start = DigitsAt(image, size, at + START.size());
    if (TagAt(image, size, at, LENGTH)) length = DigitsAt(image, size, at + LENGTH.size());
  }
  if (start != 0) loopStartByHandle[handle] = start;
  if (length != 0) loopEndByHandle[handle] = sound_levels::ClampToInt(int64_t{start} + length);
}

bool Vizu_SoundManager::StopAndRelease(int32_t kind, int32_t id) {
  if (id < 0 || !ValidKind(kind)) return false;
  int32_t& slot = handleById[static_cast<size_t>(kind)][id];
  const int32_t handle = slot;
  if (handle == 0 || handle == bgmHandle || handle == bgsHandle) return false;
  sound_kit::Stop(handle);
  ReleaseKitSound(handle);
  slot = 0;
  if (id >= IdLimit(kind)) {
    auto& cache = g_soundCaches[static_cast<size_t>(kind / 2)];
    auto cached = cache.find(g_dataFolder + FileName(kind, id));
    if (cached != cache.end()) {
      if (cached->second != handle) ReleaseKitSound(cached->second);
      cache.erase(cached);
    }
  }
  return true;
}

void Vizu_SoundManager::ReleaseIfUnused(int32_t kind, int32_t handle) {
  const int32_t one[] = {handle};
  ReleaseIfUnused(kind, one);
}

void Vizu_SoundManager::ReleaseIfUnused(int32_t kind, std::span<const int32_t> handles) {
  if (!ValidKind(kind)) return;
  // The handles still in use (the current music, a queued or playing copy)
  // are kept; each of the others at most once.
  std::vector<int32_t> unused;
  for (int32_t handle : handles) {
    if (handle == 0) continue;
    if (kind == SOUND_BGM && handle == bgmHandle) continue;
    if (kind == SOUND_BGS && handle == bgsHandle) continue;
    if (kind == SOUND_SE && std::find(seHandles.begin(), seHandles.end(), handle) != seHandles.end()) continue;
    if (std::find(unused.begin(), unused.end(), handle) == unused.end()) unused.push_back(handle);
  }
  if (unused.empty()) return;
  std::sort(unused.begin(), unused.end());
  auto pending = [&unused](int32_t handle) { return std::binary_search(unused.begin(), unused.end(), handle); };

  // For each handle the first id (in increasing order, below the data
  // count) that holds it loses it, and the handle is released; one walk of
  // the ids in order serves every handle. A handle no id holds is not
  // released here.
  const int32_t count = DataCount(kind);
  std::vector<int32_t> found;
  for (auto& [id, held] : handleById[static_cast<size_t>(kind)]) {
    if (id >= count) break;
    if (id < 0 || held == 0 || !pending(held)) continue;
    if (std::find(found.begin(), found.end(), held) != found.end()) continue;
    const int32_t handle = held;
    found.push_back(handle);
    held = 0;
    sound_kit::Stop(handle);
    ReleaseKitSound(handle);
    if (found.size() == unused.size()) break;
  }
  // Found or not, the first cache entry (in key order) of each handle goes.
  auto& cache = g_soundCaches[static_cast<size_t>(kind / 2)];
  std::vector<int32_t> erased;
  for (auto entry = cache.begin(); entry != cache.end() && erased.size() < unused.size();) {
    const int32_t handle = entry->second;
    if (pending(handle) && std::find(erased.begin(), erased.end(), handle) == erased.end()) {
      erased.push_back(handle);
      entry = cache.erase(entry);
    } else {
      ++entry;
    }
  }
  // A sound given by name that nothing holds any more (its slot reused, its
  // cache entry gone) goes with the frame step once nothing plays it.
  const auto& ids = handleById[static_cast<size_t>(kind)];
  auto& retired = retiredHandles[static_cast<size_t>(kind)];
  for (int32_t handle : erased) {
    const auto holds = [handle](const auto& entry) { return entry.second == handle; };
    if (std::find(found.begin(), found.end(), handle) != found.end() || std::any_of(ids.begin(), ids.end(), holds) ||
        std::any_of(cache.begin(), cache.end(), holds) ||
        std::find(retired.begin(), retired.end(), handle) != retired.end())
      continue;
    retired.push_back(handle);
  }
}
