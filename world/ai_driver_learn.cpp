// What an AI driver learns per node while it drives: the grip it really
// had, the camber under the car, and how much of the grip it may use for
// braking and accelerating; and the saving of that knowledge.
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "gfx/palette.h"
#include "vehicle/car.h"
#include "vehicle/physics_float_ops.h"
#include "world/ai_car_terms.h"
#include "world/ai_driver.h"
#include "world/path_knowledge_file.h"

namespace {

// Moves the record's grip towards G at the rising or the falling rate.
void LearnGrip(PathInfoNode* r, float G, const AiParams& p) {
  const float rate = G > r->grip ? p.learnRateUp : p.learnRateDown;
  r->grip = rate * G + (1.0f - rate) * r->grip;
}

void ScaleDriveGrip(PathInfoNode* r, float k) {
  const float scaled = k * r->driveGrip;
  r->driveGrip = scaled < r->grip ? scaled : r->grip;
}

}  // namespace

void AiDriver::LearnAtNode(int n) {
  const int count = knowledge.count;
  if (gripSamples != 0 && learnNode >= 0 && learnNode < count && n >= 0 && n < count) {
    const float skill = AiSkillFactor(AiRaceSkill());
    const float G = (gripSum / static_cast<float>(gripSamples)) * skill;
    PathInfoNode* A = &knowledge.nodes[learnNode];
    PathInfoNode* B = &knowledge.nodes[n];
    if (car->wheelCount == 4) {
      const FloatVec p0 = AiWheelContact(car->wheels[0]), p1 = AiWheelContact(car->wheels[1]);
      const FloatVec p2 = AiWheelContact(car->wheels[2]), p3 = AiWheelContact(car->wheels[3]);
      FloatVec normal = Cross(p2 - p1, p3 - p0);
      const float l = LengthOf(normal);
      if (l > 0.0f) {
        normal = normal * (1.0f / l);
        A->camber = 0.8f * A->camber + 0.2f * (A->dir[1] * normal.x - A->dir[0] * normal.y);
      }
    }
    LearnGrip(A, G, params);
    LearnGrip(B, G, params);
    if (slipSamples != 0) {
      const float s = slipSum / static_cast<float>(slipSamples);
      if (s > 0.001f) {
        const float f = skill * params.targetSlip / s;
        float k;
        if (brakeTarget == 1.0f)
          k = 1.0f - params.learnRateDown * 0.5f;
        else if (f <= 1.0f)
          k = 1.0f + ((f > 0.5f ? f : 0.5f) - 1.0f) * params.learnRateDown;
        else
          k = 1.0f + ((f < 1.5f ? f : 1.5f) - 1.0f) * params.learnRateUp;
        ScaleDriveGrip(A, k);
        ScaleDriveGrip(B, k);
      }
    }
  }
  gripSamples = slipSamples = 0;
  gripSum = slipSum = 0.0f;
  learnNode = n;
}

void AiDriver::SaveKnowledge() {
  char fileName[KNOWLEDGE_NAME_SIZE];
  KnowledgeFileName(fileName, sizeof fileName, name, carName, AiRaceSkill());
  if (!fileName[0] || !SavePathInfo(&knowledge, fileName)) AddMessage(TXT_3a_knwnosav, &Palette[9], MESSAGE_LOCAL);
}
