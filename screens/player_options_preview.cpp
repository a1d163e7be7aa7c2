// The player options page's preview: the driver figure in a stored or its
// current pose, wearing the player's helmet, turning beside the rows.
#include <cstring>

#include "app/config.h"
#include "app/fixed_math.h"
#include "app/frame_loop.h"
#include "gfx/camera.h"
#include "gfx/engine/display_setup.h"
#include "screens/player_options.h"
#include "vehicle/driver_animation.h"
#include "vehicle/human_model.h"
#include "app/sim_math.h"

namespace {

// The preview's view-plane width per metre of distance (16.16): a narrow
// lens for a portrait.
constexpr Fixed kPreviewViewScale = 0xA38E;
// The figure's turn before the preview's own turning, 1/65536 of a turn.
constexpr int kFigureTurn = 0xE000;
// Turn per real millisecond, 1/65536 of a turn (a turn in about 16 s).
constexpr int kTurnPerMs = 4;
// Where the figure is drawn, screen units: right of the rows, above the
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

// Pixel of a point in screen units (the interface takes the centre third
// of a wide-screen back buffer).
int PixelX(float x) {
  const float halfW = ScreenWidth * 0.5f;
  return static_cast<int>(halfW + x * halfW / (IsWideScreen() ? 3.0f : 1.0f));
}
int PixelY(float y) {
  const float halfH = ScreenHeight * 0.5f;
  return static_cast<int>(halfH + y * halfH);
}

// The highest bone origin of the pose, metres (at least 1).
float PoseTop(const OccupantPose& pose) {
  Fixed top = 65536;
  for (int i = 0; i < pose.boneCount; ++i)
    if (pose.bones[i].position.z > top) top = pose.bones[i].position.z;
  return static_cast<float>(top) / 65536.0f;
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

  const float scale = page->figureRecord && page->figureRecord->height > 0.0f ? page->figureRecord->height : 1.0f;
  const float height = PoseTop(page->pose) * scale * kFraming;
  const int x0 = PixelX(kAreaX0), x1 = PixelX(kAreaX1), y0 = PixelY(kAreaY0), y1 = PixelY(kAreaY1);
  const float view = static_cast<float>(kPreviewViewScale) / 65536.0f;
  const float distance = height / (view * static_cast<float>(y1 - y0) / static_cast<float>(x1 - x0));
  CurrentView = &PreviewCamera;
  PreviewCamera.position = {0, SimRound(-distance * 65536.0f), SimRound(height / kFraming * 0.5f * 65536.0f)};
  PreviewCamera.dir = {0, -65536, 0};
  PreviewCamera.sunDirection = kPreviewSun;
  FovScale = view;
  UpdateCameraMatrix();
  SetViewport(x0, y0, x1, y1, (x0 + x1) / 2, (y0 + y1) / 2);

  FixedMatrix turn;
  RotationZ(&turn, (kFigureTurn + page->previewAngle) & 0xffff);
  const Fixed s = SimRound(scale * 65536.0f);
  for (Fixed& m : turn.m) m = fixmul(m, s);
  FixedTransform place;
  MulMatrix(&CameraAxes, &turn, &place.matrix);
  const FixedVec rel = {-PreviewCamera.position.x, -PreviewCamera.position.y, -PreviewCamera.position.z};
  MulMatrixVec(&CameraAxes, &rel, &place.position);
  DrawOccupant(&page->pose, 0, &place, &page->helmet);

  PreviewCamera = savedPreview;
  FovScale = savedFov;
  CurrentView = savedView;
  CameraAxes = savedAxes;
  SetFullViewport();
}
