// A remote player's car that joins a moving race is built from the
// textures already loaded; the skin it lacks is loaded when the race
// builds the car again, and until then the car is marked for that.
#include <cstring>
#include <string>

#include "base/game_kind.h"
#include "gfx/engine/material.h"
#include "gfx/engine/texture.h"
#include "gfx/mesh_object.h"
#include "gfx/special_textures.h"
#include "race/game_session.h"
#include "race/game_state.h"
#include "race/player_cars.h"
#include "race_view_fixture.h"
#include "vehicle/car.h"
#include "vehicle/car_models.h"

namespace {

using race_view::RaceViewFixture;

// True when a group of the car's drawable instance is drawn with the
// texture of that name, loaded on the device.
bool DrawnWithTexture(const Car* car, const std::string& name) {
  const MeshObject* instance = car->meshObject;
  if (!instance) return false;
  for (int g = 0; g < instance->groupCount; ++g) {
    const Material* m = instance->groups[g].material;
    if (m && m->texture && m->texture->deviceTexture && name == m->texture->name) return true;
  }
  return false;
}

class CarTextureRepair : public RaceViewFixture {
 protected:
  // A remote player on connection 1 driving the local player's car in a
  // skin of the data folder that no car has worn yet: the stripe skin of
  // car model `model`.
  static std::string Skin(int model) { return std::string(CarModelNames[model], 2) + "stripe"; }
  PlayerSlot* AddGuest(const std::string& skin) {
    Race* race = CurrentRace;
    PlayerInfo info{};
    std::strcpy(info.name, "Guest");
    info.kind = PK_REMOTE;
    info.connection = 1;
    info.id = 3;
    PlayerSlot* slot = race->AddPlayer(info);
    if (!slot) return nullptr;
    slot->carChoice = race->slots[0].carChoice;
    std::memset(slot->carChoice.colours.name, 0, sizeof slot->carChoice.colours.name);
    std::memcpy(slot->carChoice.colours.name, skin.data(), skin.size());
    return slot;
  }
};

TEST_F(CarTextureRepair, AGuestsCarIsBuiltAgainWithTheSkinItLacked) {
  const std::string skin_ = Skin(0);
  rig_->MakeRace(0);
  ASSERT_TRUE(rig_->LoadWorld());
  GameSession* session = rig_->Start();
  ASSERT_NE(session, nullptr);
  ASSERT_NE(rig_->LocalCar(), nullptr);
  ASSERT_EQ(FindTexture(skin_.c_str()), nullptr) << "no car wears the skin yet";

  // Joining while the cars move: the race does not build with every texture.
  PlayerSlot* slot = AddGuest(skin_);
  ASSERT_NE(slot, nullptr);
  CarModelRebuild = 0;
  CreatePlayerCar(session, slot);
  Car* car = slot->car;
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->missingTexture, 1) << "the car waits for its skin";
  EXPECT_EQ(FindTexture(skin_.c_str()), nullptr) << "the frame did not load it";
  EXPECT_FALSE(DrawnWithTexture(car, skin_));
  EXPECT_EQ(ObjectTextureLoadingOff, 0) << "other objects load their textures again";

  // The race's rebuild loads what the car lacked.
  EXPECT_EQ(RepairCarModel(slot), 1);
  EXPECT_EQ(car->missingTexture, 0);
  EXPECT_TRUE(DrawnWithTexture(car, skin_)) << "the skin appears";
  EXPECT_EQ(CarModelRebuild, 0);
  EXPECT_EQ(RepairCarModel(slot), 0) << "built once";
}

TEST_F(CarTextureRepair, NoMarkWhereEveryTextureLoadsOrNoPlayerOfOursRaces) {
  struct Case {
    const char* what;
    int rebuild;        // CarModelRebuild while the guest's car is made
    int replay;         // MprPlayback
    bool ownPlayer;     // the local player keeps its slot
  } cases[] = {
      {"the cars stand still: built with every texture", 1, 0, true},
      {"a multiplayer replay plays", 0, 1, true},
      {"no player of this computer races", 0, 0, false},
  };
  ASSERT_TRUE(rig_->LoadWorld());
  int model = 1;
  for (const Case& c : cases) {
    const std::string skin = Skin(model++);
    ASSERT_EQ(FindTexture(skin.c_str()), nullptr) << c.what;
    rig_->MakeRace(0);
    PlayerSlot* slot = AddGuest(skin);
    ASSERT_NE(slot, nullptr);
    if (!c.ownPlayer) CurrentRace->slots[0].info.connection = 2;
    CarModelRebuild = c.rebuild;
    MprPlayback = c.replay;
    CreatePlayerCar(nullptr, slot);
    CarModelRebuild = 0;
    MprPlayback = 0;
    ASSERT_NE(slot->car, nullptr) << c.what;
    EXPECT_EQ(slot->car->missingTexture, 0) << c.what;
    EXPECT_TRUE(DrawnWithTexture(slot->car, skin)) << c.what << ": the skin loaded at once";
  }
}

}  // namespace
