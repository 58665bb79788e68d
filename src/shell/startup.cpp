// Start-up, run once: the command line and the runtime's version, the
// language, the folders, the form of the game data, the basic settings and
// the screen geometry, "Vizu.ini" with its start mark, the window, the
// private fonts, archive preloading, the MIDI library and the databases.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "catalogue/message_catalog.h"
#include "catalogue/system_language.h"
#include "data/basic_settings.h"
#include "data/data_paths.h"
#include "data/program_exit.h"
#include "data/screen_geometry.h"
#include "runtime/memory_refusal_report.h"
#include "net/download.h"
#include "platform/files/held_game_folder.h"
#include "platform/kit.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"
#include "platform/system/system_info.h"
#include "runtime/error_log.h"
#include "runtime/game_folders.h"
#include "runtime/program_folder.h"
#include "runtime/vizu_ini.h"
#include "state/database_seam.h"
#include "shell/start_refusal.h"
#include "shell/run_vizu.h"
#include "shell/shutdown.h"
#include "shell/startup.h"
#include "shell/startup_data.h"
#include "shell/tools/debug_window.h"
#include "shell/window_caption.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "sound/midi_library.h"
#include "sound/midi_startup.h"

namespace {

constexpr size_t kMaxTokens = 50;
constexpr size_t kExaminedTokens = 40;
constexpr size_t kMaxTokenBytes = 255;
constexpr int32_t kStartupWaits = 11;

void ShowBox(const std::string& text, const std::string& caption) {
  platform::TheKit().dialogs().ShowMessageBox(text, caption, platform::MessageBoxButtons::Ok);
}

std::string WithSlash(std::string folder) {
  std::replace(folder.begin(), folder.end(), '\\', '/');
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

platform::WindowMode WindowModeOf(int32_t flag) {
  if (flag == 1) return platform::WindowMode::Windowed;
  return flag == -1 ? platform::WindowMode::Borderless : platform::WindowMode::DesktopFullscreen;
}

// Display number n >= 1 is display n - 1; otherwise the monitor under the
// mouse, whose bounds are kept for the debug window.
int ChooseMonitor(platform::Window& window) {
  if (g_displayNumber >= 1) return g_displayNumber - 1;
  const std::vector<platform::MonitorInfo> monitors = window.Monitors();
  const int under = window.MonitorUnderMouse();
  if (under >= 0 && under < static_cast<int>(monitors.size()) && under < 32) {
    const platform::Rect& r = monitors[under].bounds;
    g_cursorMonitorRect = {r.x, r.y, r.x + r.w, r.y + r.h};
  }
  return -1;
}

// True when a termination signal has come or the window was asked to close
// (a close one of the start's pumps took, or one that waits among the
// window's events now), so that the start ends before its next `work`.
bool StartStopsBefore(platform::StoppableWork work) {
  return platform::StopBeforeStep(work) || platform::TheKit().CloseAskedNow();
}

bool StartStops() { return StartStopsBefore(platform::StoppableWork::Start); }

// A start ended by a termination signal once "Vizu.ini" was read: the end
// writes the file again (without the start mark), with the FrameSkip it was
// read with (applied as it was read).
StartupResult EndedBySignalAfterSettings() { return StartupResult::EndedBySignal; }

}  // namespace

int32_t RuntimeVersionOf(const std::string& version) {
  int32_t major = 0, minor = 0;
  const char* begin = version.data();
  const char* end = begin + version.size();
  auto [afterMajor, error] = std::from_chars(begin, end, major);
  if (error == std::errc() && afterMajor < end && *afterMajor == '.') std::from_chars(afterMajor + 1, end, minor);
  return major * 100 + minor / 10;
}

CommandLineTokens ReadCommandLineTokens(const std::vector<std::string>& given) {
  const size_t count = std::min(given.size(), kMaxTokens);
  // A token is looked at up to its 255th byte; a data folder's name is
  // taken whole, since cut it would name another folder (a parent of the
  // named one, when the cut ends after a separator).
  const auto cut = [&](size_t i) { return std::string_view(given[i]).substr(0, kMaxTokenBytes); };
  CommandLineTokens result;
  for (size_t i = 0; i < std::min(count, kExaminedTokens) && !given[i].empty(); ++i) {
    if (cut(i) == "Test_Of_Main") {
      result.testPlay = true;
    } else if (cut(i) == "-f") {
      result.dataFolder = (i + 1 < count ? given[i + 1] : std::string()) + "/";
      ++i;
    } else if (cut(i) == "Use_Debug_Window") {
      result.useDebugWindow = true;
    }
  }
  return result;
}

StartupResult StartUp(const RunOptions& options) {
  platform::Kit& kit = platform::TheKit();
  PrepareShutdownForRun();
  // Steps 1 to 5: the command line, the version, the language.
  g_commandLine.clear();
  for (const std::string& token : options.tokens) g_commandLine += (g_commandLine.empty() ? "" : " ") + token;
  g_runtimeVersion = RuntimeVersionOf(options.programVersion);
  const CommandLineTokens tokens = ReadCommandLineTokens(options.tokens);
  g_testPlay = tokens.testPlay ? 1 : 0;
  if (!tokens.dataFolder.empty()) g_dataFolder = tokens.dataFolder;
  g_midiEnabled = 0;
  ResetVizuIniWriteWarning();
  const std::string languageName = platform::SystemLanguageName();
  SetSystemLanguage(languageName == "Japanese" ? LANGUAGE_JAPANESE : LANGUAGE_ENGLISH);
  const int desktopDepth = platform::DesktopColourDepth();

  // Steps 9 to 15: the folders and the form of the game data.
  g_vizuFolder = WithSlash(options.gameFolder.generic_string());
  g_dataPath = DataPathOf(g_vizuFolder, g_dataFolder);
  SetProgramFolder(g_vizuFolder);
  // The one time the game folder is reached by its path: from here on every
  // file of the game is reached beneath the folder held, wherever it is
  // moved meanwhile and whatever is put at its path.
  platform::HoldGameFolder(options.gameFolder);
  kit.SetGameFolder(options.gameFolder);
  // A data folder the user names may lie outside the game folder: the game's
  // names below it are kept inside it as they are kept in the game folder.
  // An empty name (which the command line refuses) trusts nothing: it
  // would be the file system's root.
  if (!tokens.dataFolder.empty() && tokens.dataFolder != "/") kit.files().TrustFolder(tokens.dataFolder);
  if (g_testPlay && kit.files().FindOnDisk(g_vizuFolder + "Vizu_PosErrorStop.txt"))
    g_testPlayFlags |= TEST_PLAY_FLAG_NO_POSITION_WARNINGS;
  // A termination signal ends the start between its steps (each long work
  // stops between its own): the program then ends by it at once.
  MergeDownloadFolder();
  if (StartStops()) return StartupResult::EndedBySignal;
  if (!SetUpGameData())
    return platform::TerminationRequested() ? StartupResult::EndedBySignal : StartupResult::Refused;
  if (StartStopsBefore(platform::StoppableWork::DataFiles)) return StartupResult::EndedBySignal;
  NoteGameStarted();
  // The error log holds the errors of this run, from the first: a missing or
  // damaged "Vizu.dat" below is logged too.
  RemoveErrorLog();

  // Steps 16 to 23: the basic settings and what follows from them.
  // A game without its basic settings plays on their defaults, and the run
  // ends as a failed start.
  if (g_vizuSettings.Load(g_dataPath + "BasicData/Vizu.dat", true) == 0) NoteRunFailed();
  g_systemLanguageName = languageName;
  // The basic settings may have chosen Japanese messages; a system whose
  // language is another gets English ones all the same.
  if (!languageName.empty() && languageName != "Japanese") SetSystemLanguage(LANGUAGE_ENGLISH);
  // The words of a refusal for want of memory, ready for when there is none.
  PrepareMemoryRefusalReports();
  kit.SetRunWhileInactive(true);
  g_midiEnabled = 1;
  for (int32_t index : {15, 16}) {
    if (static_cast<size_t>(index) < g_vizuSettings.byteSettings.size())
      g_vizuSettings.byteSettings[index] = std::max<uint8_t>(g_vizuSettings.byteSettings[index], 4);
  }
  const ScreenGeometry geometry = DeriveScreenGeometry(g_vizuSettings);
  g_screenWidth = geometry.width;
  g_screenHeight = geometry.height;
  g_screenScale = geometry.scale;
  g_tileSize = geometry.tileSize;
  g_frameMultiplier = DeriveFrameMultiplier(g_vizuSettings);
  g_system.ApplyScreenDefaults();

  // Steps 24 to 31: "Vizu.ini", the window mode and the start mark.
  int32_t startMark = 0;
  ReadVizuIni(startMark, g_softModeFlag, g_windowModeFlag, g_seAndBgm, g_frameSkip);
  // The system state took its FrameSkip before the file was read: any end
  // from here on (a signal, a want of memory) writes back the one read.
  ApplyFrameSkip(g_frameSkip);
  NoteSettingsRead();
  if (StartStops()) return EndedBySignalAfterSettings();
  if (desktopDepth == 24 && g_windowModeFlag == 1) {
    g_windowModeFlag = 0;
    ShowBox(GetCatalogText("24ビットカラーの画面モードでは、\r\nウィンドウモードでの起動ができません。\r\n強制的に全画面で起動します。"),
            GetCatalogText("画面モード調整"));
  }
  platform::WindowConfig config;
  config.display = ChooseMonitor(kit.window());
  if (startMark == 1) {
    g_windowModeFlag = 1;
    ShowBox(GetCatalogText("前回の起動失敗を検知しました。\r\nこのあと起動に失敗した場合は、【ゲームを閉じた後】、以下のどちらかをお試しください。\r\n\r\n-「Config」を起動し「グラフィック表示モード」を「ソフトウェアモード」にする。\r\n\r\n- または「Vizu.ini」を開き「SoftModeFlag」の行を「SoftModeFlag=1」に書き替える。"),
            GetCatalogText("起動中です、初期化処理を行っています"));
  }
  // From here the settings are the player's: a signal's end writes them
  // back as they are now, even one that hangs.
  HandOverVizuIniAtEnd(g_frameSkip);
  if (g_softModeFlag != 1) WriteVizuIni(1, 0);
  config.gameWidth = g_screenWidth;
  config.gameHeight = g_screenHeight;
  config.mode = WindowModeOf(g_windowModeFlag);
  config.filter = g_vizuSettings.Byte(BYTE_DRAW_MODE) == 1 ? platform::ScaleFilter::Smooth : platform::ScaleFilter::Nearest;
  config.resizable = true;
  config.sizeRate = 1.0;
  config.caption = UpdateWindowCaption(-1);

  // Step 32: start the kit's window.
  if (!kit.window().Open(config)) {
    ShowStartRefusal(GetCatalogText("起動に失敗しました。\r\nすでにVizu.exeが実行されている可能性があります。\r\n\r\n※タスクバー上にもVizuを確認できない場合は、\r\n　Ctrl+Alt+Delの「タスクマネージャ」からVizuプロセスを切ってください。"),
                     GetCatalogText("エラー"));
    WriteVizuIni(0, 0);
    Shutdown(EXIT_CODE_FAILED_RUN);
  }
  // The client size the game set in an earlier run, the other side the
  // screen's.
  if (g_clientWidth > 0 || g_clientHeight > 0) {
    const int64_t scale = std::max(1, g_screenScale);
    const int64_t width = g_clientWidth > 0 ? g_clientWidth * scale : g_screenWidth;
    const int64_t height = g_clientHeight > 0 ? g_clientHeight * scale : g_screenHeight;
    if (width <= INT32_MAX && height <= INT32_MAX) kit.window().SetClientSize(static_cast<int>(width), static_cast<int>(height));
  }
  // The window's maximise and restore notices keep g_windowMaximized.
  kit.SetNoticeListener([](platform::WindowNotice notice) {
    if (notice == platform::WindowNotice::Maximized) g_windowMaximized = 1;
    if (notice == platform::WindowNotice::Restored) g_windowMaximized = 0;
  });
  UpdateWindowCaption(0);
  for (int32_t i = 0; i < kStartupWaits; ++i) kit.clock().SleepMillis(16);

  // Steps 34 to 39: fonts, archives, the error log, MIDI, the start mark.
  if (StartStops()) return EndedBySignalAfterSettings();
  AddPrivateFonts();
  if (StartStops()) return EndedBySignalAfterSettings();
  PreloadGameArchives(platform::ReadAvailableMemory());
  if (StartStops()) return EndedBySignalAfterSettings();
  UpdateWindowCaption(1);
  // The sound device plays the kit's mixer; MIDI renders into the same mixer
  // with a SoundFont found in the game folder or installed on the system.
  kit.StartSound();
  MidiLibraryHost midiHost;
  midiHost.mixer = &kit.mixer();
  midiHost.soundFonts.gameFolder = options.gameFolder;
  SetMidiLibraryHost(std::move(midiHost));
  StartMidiLibrary(g_vizuSettings.Byte(3) == 1, g_vizuSettings.Byte(6) != 0, kit.dialogs());
  if (tokens.useDebugWindow && g_windowModeFlag != 0) OpenDebugWindow();
  WriteVizuIni(0, 0);

  // Step 40: the system and user databases.
  if (StartStopsBefore(platform::StoppableWork::DataFiles)) return EndedBySignalAfterSettings();
  TheDatabaseSeam().LoadDatabasesAtStart();
  if (StartStopsBefore(platform::StoppableWork::DataFiles)) return EndedBySignalAfterSettings();
  TheDatabaseSeam().LinkDatabases();
  return StartupResult::Started;
}
