// The player options page's preview: the driver figure in a stored or its
// current pose, wearing the player's helmet, turning beside the rows.
#include <cstring>

#include "base/config.h"
#include "base/fixed_math.h"
#include "app/frame_loop.h"
#include "gfx/camera.h"
#include "gfx/engine/display_setup.h"
#include "gfx/lit_colour.h"
#include "screens/player_options.h"
#include "vehicle/driver_animation.h"
#include "vehicle/human_model.h"
#include "base/sim_math.h"

namespace {

// The preview's view-plane width per metre of distance (16.16): a narrow
// lens for a portrait.
constexpr Fixed kPreviewViewScale = 0xA38E;
// The figure's turn before the preview's own turning, 1/65536 of a turn.
constexpr int kFigureTurn = 0xE000;
// Turn per real millisecond, 1/65536 of a turn (a turn in about 16 s).
constexpr int kTurnPerMs = 4;
// The place of the figure, screen units: right of the rows, above the
// appearance buttons.
constexpr float kAreaX0 = 0.35f, kAreaX1 = 0.95f, kAreaY0 = -0.8f, kAreaY1 = 0.32f;
// Room above and below the figure, as a part of its height.
constexpr float kFraming = 1.25f;
// Towards the sun from the figure: up, from the front left (about unit).
constexpr FixedVec kPreviewSun = {26214, -39321, 45875};

// A stored pose at random: the seed advanced until a pose with flag bit 0
// comes up. -1 when no pose has the bit, so that such a body cannot keep
// the search going for ever.
int PickStoredPose(const HumanBody& body) {
  bool any = false;
  for (int i = 0; i < body.crowdPoseCount; ++i)
    if (body.crowdPoses[i].flags & 1) any = true;
  if (!any) return -1;
  for (;;) {
    RandomSeed = (RandomSeed * 5 + 1) & 0xFFFF;
    const int k = RandomSeed % body.crowdPoseCount;
    if (body.crowdPoses[k].flags & 1) return k;
  }
}

// The highest bone origin of the pose, metres (at least 1).
float PoseTop(const OccupantPose& pose) {
  Fixed top = 65536;
  for (int i = 0; i < pose.boneCount; ++i)
    if (pose.bones[i].position.z > top) top = pose.bones[i].position.z;
  return static_cast<float>(top) / 65536.0f;
}

// The shared light globals that lighting the preview changes.
struct SavedLight {
  uint8_t ambient[3];
  int32_t hemisphere[3];
};

SavedLight SaveLight() {
  return {{AmbientRed, AmbientGreen, AmbientBlue}, {HemisphereDiffRed, HemisphereDiffGreen, HemisphereDiffBlue}};
}

void RestoreLight(const SavedLight& l) {
  AmbientRed = l.ambient[0], AmbientGreen = l.ambient[1], AmbientBlue = l.ambient[2];
  HemisphereDiffRed = l.hemisphere[0], HemisphereDiffGreen = l.hemisphere[1], HemisphereDiffBlue = l.hemisphere[2];
}

}  // namespace

void LoadPreviewFigure(PlayerOptions* page) {
  page->pose.Free();
  page->pose.figure = nullptr;
  page->figureRecord = nullptr;
  if (!HumanModel::loaded || HumanModel::figureCount <= 0) return;
  if (page->figure < 0 || page->figure >= HumanModel::figureCount) page->figure = 0;
  HumanFigure* figure = &HumanModel::figures[page->figure];
  page->figureRecord = figure;
  if (figure->body < 0 || figure->body >= HumanModel::bodyCount) return;
  const HumanBody& body = HumanModel::bodies[figure->body];
  const Skeleton& skeleton = HumanModel::skeletons[figure->body];
  const int bones = skeleton.boxCount;
  if (bones <= 0) return;
  const int k = PickStoredPose(body);
  const Anim* stored = k >= 0 ? &body.crowdPoses[k].first : nullptr;
  if (stored && stored->frameCount > 0 && stored->frames[0].pose) {
    page->pose.bones = new FixedTransform[bones];
    std::memcpy(page->pose.bones, stored->frames[0].pose, sizeof(FixedTransform) * bones);
  } else {
    page->pose.bones = skeleton.CapturePose();
  }
  page->pose.boneCount = bones;
  page->pose.figure = figure;
}

void ReloadPlayerOptionsPreview() {
  PlayerOptions* page = CurrentPlayerOptions;
  if (!page) return;
  LoadPreviewFigure(page);
  page->helmet.Init();
  page->helmet.Build(&CfgLidColour, CfgLidTex, 0);
}

void DrawPlayerPreview(PlayerOptions* page) {
  page->previewAngle = static_cast<uint16_t>(page->previewAngle + kTurnPerMs * ElapsedMs);
  if (NoRender || !page->pose.figure || !page->pose.bones || ScreenWidth <= 0 || ScreenHeight <= 0) return;
  Camera* savedView = CurrentView;
  const FixedMatrix savedAxes = CameraAxes;
  const float savedFov = FovScale;
  const Camera savedPreview = PreviewCamera;
  const SavedLight savedLight = SaveLight();

  // The camera looks along +y from the origin over the whole screen (a mesh
  // draw puts the full viewport back when it ends), lit by the settings'
  // sun, sky and ground; the figure stands off its axis, at the middle of
  // its place, far enough away for the place to hold it with room to spare.
  const float scale = page->figureRecord && page->figureRecord->height > 0.0f ? page->figureRecord->height : 1.0f;
  const float height = PoseTop(page->pose) * scale;
  const float view = static_cast<float>(kPreviewViewScale) / 65536.0f;
  const float aspect = static_cast<float>(ScreenHeight) / static_cast<float>(ScreenWidth);
  const float distance = height * kFraming / (0.5f * (kAreaY1 - kAreaY0) * view * aspect);
  const float across = 0.5f * (kAreaX0 + kAreaX1) / (IsWideScreen() ? 3.0f : 1.0f);
  const float down = 0.5f * (kAreaY0 + kAreaY1);
  const float feetX = across * 0.5f * view * distance;
  const float feetY = -down * 0.5f * view * aspect * distance - 0.5f * height;
  CurrentView = &PreviewCamera;
  PreviewCamera.position = {0, 0, 0};
  PreviewCamera.dir = {0, -65536, 0};
  PreviewCamera.sunDirection = kPreviewSun;
  PreviewCamera.groundColour = CfgGround;
  PreviewCamera.skyHighColour = CfgSkyHigh;
  FovScale = view;
  UpdateLightColours();
  UpdateCameraMatrix();

  FixedMatrix turn;
  RotationZ(&turn, (kFigureTurn + page->previewAngle) & 0xffff);
  const Fixed s = SimRound(scale * 65536.0f);
  for (Fixed& m : turn.m) m = fixmul(m, s);
  FixedTransform place;
  MulMatrix(&CameraAxes, &turn, &place.matrix);
  place.position = {SimRound(feetX * 65536.0f), SimRound(feetY * 65536.0f), SimRound(distance * 65536.0f)};
  DrawOccupant(&page->pose, 0, &place, &page->helmet);

  PreviewCamera = savedPreview;
  RestoreLight(savedLight);
  FovScale = savedFov;
  CurrentView = savedView;
  CameraAxes = savedAxes;
  SetFullViewport();
}
