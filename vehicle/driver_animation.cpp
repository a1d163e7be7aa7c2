/*
 * Builds and frees the poses of a car's driver and passengers. LoadOccupantAnims picks figures and
 * seats, and LoadOccupantAnim turns each into a pose starting from frame 0 of an animation file.
 * The driver's pose and animation are stored in the car, while a passenger's pose is returned to
 * be stored by the caller.
 */
#include "vehicle/driver_animation.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/language_texts.h"
#include "ui/message_list.h"
#include "gfx/palette.h"
#include "vehicle/car.h"
#include "vehicle/human_model.h"

void MakeOccupantAnimPath(char* out, int size, const char* name, const char* code, int body) {
  std::snprintf(out, static_cast<size_t>(size), "data\\move\\%s_%.8s%s.ban", name, code, body != 0 ? "_F" : "");
}


OccupantPose* Car::LoadOccupantAnim(int figureIndex, const char* name, int driver) {
  HumanFigure* figure = &HumanModel::figures[figureIndex];
  const Skeleton& skeleton = HumanModel::skeletons[figure->body];
  OccupantPose* pose = new OccupantPose;
  pose->Init();
  pose->figure = figure;
  pose->boneCount = skeleton.boxCount;

  Anim* anim = driver ? driverAnim : nullptr;
  if (!anim) {
    char path[64];
    // The ninth byte stays 0 and ends the string when all 8 code characters are used.
    char code[9] = {};
    std::memcpy(code, codeText, 8);
    MakeOccupantAnimPath(path, sizeof path, name, code, figure->body);
    anim = new Anim;
    // A file without frames counts as failed too, because frame 0 is copied below.
    if (!LoadAnim(anim, path, pose->boneCount) || anim->frameCount < 1) {
      AddMessagePair(TXT_3a_noloadan, path, &Palette[18]);
      anim->FromSkeleton(&skeleton);
    }
    if (driver) driverAnim = anim;
  }

  pose->bones = new FixedTransform[pose->boneCount > 0 ? pose->boneCount : 1];
  std::memcpy(pose->bones, anim->frames[0].pose, sizeof(FixedTransform) * static_cast<size_t>(pose->boneCount));

  if (driver) {
    driverPose = pose;
    const float steer = steerAngle;
    // The first pose is made with the steering straight; the car's real angle is put back right
    // after.
    steerAngle = 0.0f;
    PoseDriver(nullptr);
    steerAngle = steer;
    return nullptr;
  }
  // Passengers need only the copied frame, so their animation goes at once.
  anim->Free();
  delete anim;
  return pose;
}

void Car::LoadOccupantAnims() {
  if (!HumanModel::loaded) {
    FreeOccupantAnims();
    return;
  }
  // An existing driver pose ends the call here, so changed passenger settings take effect only
  // after FreeOccupantAnims.
  if (driverFigure < 0 || driverPose) return;
  if (driverFigure >= HumanModel::figureCount) driverFigure = 0;
  if (HumanModel::figureCount < 1) return;
  LoadOccupantAnim(driverFigure, "steer", 1);

  for (int place = 0; place < CAR_PASSENGER_PLACES; ++place) {
    // Two bits per place: 9 (binary 1001) gives place 0 the value 1, male, and place 1 the value
    // 2, female.
    const int value = (setupPassengers >> (2 * place)) & 3;
    if (value == 0) continue;
    if (place == 0) {
      if (!(definitionFlags & CAR_FRONT_PASSENGER_SEAT) || !(std::fabs(driverPosition.x) > 0.2f)) continue;
    } else if (!(definitionFlags & CAR_REAR_SEATS)) {
      continue;
    }
    const int body = value == 2 ? HUMAN_BODY_FEMALE : HUMAN_BODY_MALE;
    const int figure = HumanModel::FindFirstFigure(body);
    // No figure of that body: the seat stays empty.
    if (figure < 0 || figure >= HumanModel::figureCount) continue;
    if (passengers[place]) continue;
    passengers[place] = LoadOccupantAnim(figure, "sit", 0);
  }
}

void Car::FreeOccupantAnims() {
  if (driverPose) {
    driverPose->Free();
    delete driverPose;
    driverPose = nullptr;
  }
  if (driverAnim) {
    driverAnim->Free();
    delete driverAnim;
    driverAnim = nullptr;
  }
  for (OccupantPose*& p : passengers) {
    if (!p) continue;
    p->Free();
    delete p;
    p = nullptr;
  }
}
