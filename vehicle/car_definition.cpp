// Car::Load and the reader of a built-in car definition.
#include <cstring>

#include "base/binary_file.h"
#include "base/language_texts.h"
#include "ui/message_list.h"
#include "gfx/number_plate.h"
#include "platform/fpu.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"

namespace {

FloatVec ReadVec(BinaryFile* f) {
  FloatVec v;
  v.x = ReadFloat(f);
  v.y = ReadFloat(f);
  v.z = ReadFloat(f);
  return v;
}

// A count from the built-in data; a negative one reads as none. Each item
// takes at least itemBytes of the data, so a count that the rest of the
// data cannot hold is refused (-1) before anything is allocated for it.
int32_t ReadCount(BinaryFile* f, long itemBytes) {
  int32_t n = ReadInt(f);
  if (n < 0) return 0;
  return n > BytesLeft(f) / itemBytes ? -1 : n;
}

// The fewest bytes that one item of each list takes in the data.
constexpr long kViewPointBytes = 12;
constexpr long kSetupBytes = 40;
constexpr long kColourSetBytes = COLOUR_CONFIG_NAME_SIZE + 8 * 4;
constexpr long kFrameNodeBytes = 20;
constexpr long kFrameMemberBytes = 8;
constexpr long kWheelBytes = 12;

}  // namespace

int Car::Load(const char* definitionName, const char* code, int swap, int figure, int chosenSetup,
              const CarSetup* callerSetup, int chosenColours, ColourConfig* callerColours, const char* plate,
              int definitionOnly, uint32_t colour, const char* skin) {
  std::memset(carCode, 0, sizeof(carCode));
  if (code && code[0] && code[1]) {
    carCode[0] = code[0];
    carCode[1] = code[1];
  } else {
    carCode[0] = carCode[1] = 'X';
  }
  int model = FindCarDefinition(definitionName);
  if (model < 0) return 0;
  const uint8_t* data;
  uint32_t size;
  GetCarData(model, &data, &size);
  BinaryFile f;
  int extra = 0, version = 0;
  OpenBinaryMemory(&f, data, size, &extra, &version);
  SetHelmet(colour, skin);
  const int read = ReadDefinition(&f, version, swap, figure, chosenSetup, callerSetup, chosenColours, callerColours,
                                  plate, definitionOnly);
  CloseBinaryFile(&f);
  return read;
}

int Car::RefuseDefinition() {
  FreeModel();
  FreeModelData();
  FreeObject3D(&wheelObject);
  FreePartRecords();
  delete[] wheels;
  delete[] setups;
  delete[] colourSets;
  wheels = nullptr;
  setups = nullptr;
  colourSets = nullptr;
  wheelCount = setupCount = colourCount = viewCount = 0;
  colours = nullptr;
  hasSetup = 0;
  return 0;
}

int Car::ReadDefinition(BinaryFile* f, int version, int swap, int figure, int chosenSetup, const CarSetup* callerSetup,
                         int chosenColours, ColourConfig* callerColours, const char* plate, int definitionOnly) {
  FpuReset();
  if (!definitionOnly) {
    std::memset(plateText, 0, sizeof(plateText));
    for (int i = 0; plate && i < CAR_PLATE_SIZE && plate[i]; ++i) plateText[i] = plate[i];
    if (plateHandle >= 0) ReleasePlateHandle(plateHandle);
    plateHandle = GetPlateHandle(plateText);
    sideSwap = swap & 1;
    driverFigure = figure;
  }

  // The head of the definition: flags, class, view points, drive, density, engine,
  // built-in setups and colour sets.
  definitionFlags = ReadInt(f);
  carClass = ReadInt(f);
  viewCount = ReadCount(f, kViewPointBytes);
  if (viewCount < 0) return RefuseDefinition();
  for (int32_t i = 0; i < viewCount; ++i) {
    FloatVec v = ReadVec(f);
    if (i < CAR_VIEW_POINTS) viewPoints[i] = v;
  }
  if (viewCount > CAR_VIEW_POINTS) viewCount = CAR_VIEW_POINTS;
  driveType = ReadInt(f);
  bodyDensity = ReadFloat(f);
  engine.Read(f, version);
  delete[] setups;
  setups = nullptr;
  setupCount = ReadCount(f, kSetupBytes);
  if (setupCount < 0) return RefuseDefinition();
  setups = setupCount ? new NamedSetup[setupCount] : nullptr;
  for (int32_t i = 0; i < setupCount; ++i) setups[i].Read(f, version);
  delete[] colourSets;
  colourSets = nullptr;
  colourCount = ReadCount(f, kColourSetBytes);
  if (colourCount < 0) return RefuseDefinition();
  colourSets = colourCount ? new ColourConfig[colourCount] : nullptr;
  for (int32_t i = 0; i < colourCount; ++i) colourSets[i].Read(f, version);
  if (definitionOnly) return 1;

  // Then positions, transmission timings, sound values, price.
  enginePosition = ReadVec(f);
  driverPosition = ReadVec(f);
  rearPassengerPosition = definitionFlags & CARDEF_REAR_SEATS ? ReadVec(f) : FloatVec{0.0f, 0.0f, 0.0f};
  gearboxPosition = ReadVec(f);
  blockPosition = ReadVec(f);
  blockMass = ReadFloat(f);
  spareWheelPosition = ReadVec(f);
  spareWheelAngle = ReadFloat(f);
  steeringWheelTurn = ReadFloat(f);
  steeringWheelAngle = ReadFloat(f);
  steeringWheelTilt = ReadFloat(f);
  shiftTime = ReadFloat(f);
  upshiftCutTime = ReadFloat(f);
  blipTime = ReadFloat(f);
  tractionControl = ReadInt(f);
  if (tractionControl) {
    tractionValues[0] = ReadFloat(f);
    tractionValues[1] = ReadFloat(f);
  }
  for (float& v : soundValues) v = ReadFloat(f);
  // A driver sitting near the centre line has no other side to swap to.
  if (driverPosition.x < 0.2f && driverPosition.x > -0.2f) sideSwap = 0;
  creditPrice = ReadInt(f);
  gearSlotCount = ReadInt(f);
  gearRatios[0] = ReadFloat(f);
  ReadBytes(f, codeText, sizeof(codeText));

  // The body object, which gives the model and the hull.
  FreeModelData();
  Object3D* object = new Object3D;
  InitObject3D(object);
  if (!ReadObject3D(object, f, version, 1, 0)) {
    delete object;
    return RefuseDefinition();
  }

  // Lamp colours; every lamp is self-lit.
  for (int i = 0; i < CAR_DEFINED_LIGHTS; ++i) lights[i].ReadLitColour(f);
  for (CarLight& light : lights) light.litColour.flags |= 1;

  // Setup and colour choice.
  if (chosenSetup == -1 && callerSetup) {
    setup = *callerSetup;
    hasSetup = 1;
  } else if (chosenSetup >= 0 && chosenSetup < setupCount) {
    setup = setups[chosenSetup].setup;
    hasSetup = 1;
  } else {
    AddErrorMessage(TXT_3a_usedefst);
    chosenSetup = 0;
    hasSetup = setupCount ? 1 : 0;
    setup = setupCount ? setups[0].setup : CarSetup{};
  }
  setupIndex = chosenSetup;
  if (chosenColours == -1 && callerColours) {
    colours = callerColours;
  } else if (chosenColours >= 0 && chosenColours < colourCount) {
    colours = &colourSets[chosenColours];
  } else {
    AddErrorMessage(TXT_3a_usedefcc);
    chosenColours = 0;
    colours = colourCount ? &colourSets[0] : nullptr;
  }
  colourIndex = chosenColours;

  // The model and the hull from the body.
  AttachModel(object);

  // A word not kept, then the frame.
  ReadInt(f);
  if (!ReadFrame(f, version)) return RefuseDefinition();

  // Wheels.
  delete[] wheels;
  wheels = nullptr;
  wheelCount = ReadCount(f, kWheelBytes);
  if (wheelCount < 0) return RefuseDefinition();
  wheels = wheelCount ? new Wheel[wheelCount] : nullptr;
  for (int32_t i = 0; i < wheelCount; ++i) wheels[i].Read(f);

  // Axles, lathe count, wheel object, coloured shape.
  axles[0].Read(f);
  axles[1].Read(f);
  latheCount = ReadInt(f);
  InitObject3D(&wheelObject);
  if (!ReadObject3D(&wheelObject, f, version, 1, 0)) return RefuseDefinition();
  if (!colouredShape->Read(f, version)) return RefuseDefinition();

  if (hasSetup) ApplySetupLimits();
  PlaceOnNoGround(0.0f);
  return 1;
}

int Car::ReadFrame(BinaryFile* f, int version) {
  FreePartRecords();
  const int32_t nodes = ReadCount(f, kFrameNodeBytes);
  if (nodes < 0) return 0;
  frameNodeCount = nodes;
  frameNodes = frameNodeCount ? new FrameNode[frameNodeCount] : nullptr;
  for (int32_t i = 0; i < frameNodeCount; ++i) {
    frameNodes[i].Read(f);
    if (!frameNodes[i].InReach()) {
      FreePartRecords();
      return 0;
    }
  }
  const int32_t members = ReadCount(f, kFrameMemberBytes);
  if (members < 0) {
    FreePartRecords();
    return 0;
  }
  frameMemberCount = members;
  frameMembers = frameMemberCount ? new FrameMember[frameMemberCount] : nullptr;
  for (int32_t i = 0; i < frameMemberCount; ++i) frameMembers[i].Read(f, version);
  return 1;
}
