/*
 * Builds the scene, ties it to the globals that outlive it, and unties it at the end. Sprites
 * point at the global characters, while the run state and two globals point back at the scene's
 * planes and windows. The constructor and ResetCharacterSlots make these links,
 * KeepEventSpritesBound renews those of the map events, and the destructor clears the ones that
 * would dangle.
 */
#include "shell/vizu_scene.h"

#include "data/basic_settings.h"
#include "map/characters.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "picture/pictures.h"
#include "platform/kit.h"

Vizu_Scene::Vizu_Scene() {
  pacing.speedAccumulator = g_system.speedFactor;
  g_system.fogImage = 0;
  drawLists.bucketHeight = BucketHeightOfTileSize(g_vizuSettings.tileSizeByte());
  ResetCharacterSlots();
  messageWindow.LoadWindowImage();
  choiceWindow.LoadCursorImage();
  g_choiceWindow = &choiceWindow;
  g_messageWindow = &messageWindow;
}

Vizu_Scene::~Vizu_Scene() {
  // Ends the kit's reports of finished frames, which would otherwise reach a scene that is gone.
  if (trace != nullptr) TraceTo(nullptr);
  // The characters that outlive the scene point at none of its sprites.
  g_player.sprite = nullptr;
  for (Vizu_Character& follower : g_followers) follower.sprite = nullptr;
  for (Vizu_Event& event : g_mapEvents) event.sprite = nullptr;
  choiceWindow.ReleaseGraphics();
  // Each pointer is cleared only while it still points into this scene, so one set by another
  // scene stays.
  if (g_choiceWindow == &choiceWindow) g_choiceWindow = nullptr;
  if (g_messageWindow == &messageWindow) g_messageWindow = nullptr;
  if (g_runState.panoramaPlane == &panorama) g_runState.panoramaPlane = nullptr;
  if (g_runState.fogPlane == &fog) g_runState.fogPlane = nullptr;
}

void Vizu_Scene::KeepEventSpritesBound() {
  bool bound = eventSprites.size() == g_mapEvents.size();
  // Equal sizes are not enough: a vector that grew and shrank, or was rebuilt, can hold its events
  // at other addresses, so each sprite's pointer is compared.
  for (size_t i = 0; bound && i < eventSprites.size(); ++i) bound = eventSprites[i].character() == &g_mapEvents[i];
  if (bound) return;
  eventSprites.clear();
  eventSprites.reserve(g_mapEvents.size());
  // Sprites are only bound here; unlike ResetCharacterSlots, this does not call LoadGraphics on
  // them.
  for (Vizu_Event& event : g_mapEvents) eventSprites.emplace_back(&event);
}

void Vizu_Scene::ResetCharacterSlots() {
  playerSprite = Vizu_CharacterSprite(&g_player);
  playerSprite.LoadGraphics();
  g_player.overlayChanged = 1;
  followerSprites.resize(PARTY_FOLLOWERS);
  for (int32_t i = 0; i < PARTY_FOLLOWERS; ++i) {
    followerSprites[i] = Vizu_CharacterSprite(&g_followers[i]);
    followerSprites[i].LoadGraphics();
    g_followers[i].overlayChanged = 1;
  }
  eventSprites.clear();
  eventSprites.reserve(g_mapEvents.size());
  for (Vizu_Event& event : g_mapEvents) eventSprites.emplace_back(&event);
  for (Vizu_CharacterSprite& sprite : eventSprites) sprite.LoadGraphics();
  tilemap = Vizu_Tilemap();
  panorama.Clear();
  fog.Clear();
  g_system.fogImage = 0;
  // Registered here and not in the constructor body, so each reset points the run state at this
  // scene's planes again.
  g_runState.panoramaPlane = &panorama;
  g_runState.fogPlane = &fog;
}

void Vizu_Scene::InitWindows() {
  messageWindow.LoadWindowImage();
  choiceWindow.LoadCursorImage();
  // The kit's mask screen exists from here on, unused until a picture, a
  // tile or a character asks for it; whether the game has used it (inUse)
  // is the mask screen's own to keep.
  if (platform::HasKit()) {
    platform::TheKit().renderer().CreateMaskScreen();
    platform::TheKit().renderer().SetMaskUse(false);
  }
}

// The leading :: picks the free function of the same name; without it the lookup would stop at
// this member, which takes no arguments.
void Vizu_Scene::DrawMapScene() {
  ::DrawMapScene(MapSceneParts{playerSprite, followerSprites, eventSprites, tilemap, panorama, fog, drawLists});
}

void Vizu_Scene::RunIdleScene(Vizu_Scene& scene) { (void)scene; }

void Vizu_Scene::RunVizuScene(Vizu_Scene& scene) { scene.RunFrameLoop(); }

void Vizu_Scene::CloseWindows() {
  messageWindow.Close();
  choiceWindow.Close();
}
