/*
 * Builds the car panel anew on each call: a column of tabs, then the labels, buttons and sliders
 * of one page. BuildCarInfoScreen empties the shared pools Lines and Shown, adds the tabs and
 * picks the page function. Page functions take limits and facts from the car and hand the controls
 * pointers into the caller's setup or colours, together with the panel's callbacks. The setup and
 * colours must therefore outlive the buttons, and a second build reuses the pool entries of the
 * first.
 */
#include "screens/car_info.h"

#include <cstdarg>
#include <cstdio>

#include "ui/control_rows.h"
#include "base/language_texts.h"
#include "gfx/colour_config.h"
#include "gfx/object3d.h"
#include "gfx/palette.h"
#include "vehicle/car_models.h"
#include "vehicle/car.h"
#include "vehicle/car_setup.h"

namespace {

constexpr float kRowH = 0.06f;
constexpr float kLeft = -0.65f;
constexpr float kRight = -0.1f;    // the second column of the colour page
constexpr float kTop = 0.2f;       // the first row of a page, under the car
constexpr float kButtonOffset = 0.45f;
constexpr float kTabX0 = 0.53f;    // the tab column, left of the setup column
constexpr float kTabX1 = 0.73f;

// The formatted lines of this frame's page; the buttons point into them
// until the next build.
char Lines[48][96];
// The converted numbers that AddSetupFraction shows, one entry per fraction row, kept in static
// storage like the lines.
float Shown[48];
int LinesUsed = 0;
int ShownUsed = 0;

const char* Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* Line(const char* format, ...) {
  // Entries 0 to 46 are handed out once each; every later call in the same build overwrites entry
  // 47, so the pool cannot overflow. Text longer than 95 characters is cut off.
  char* line = Lines[LinesUsed < 47 ? LinesUsed++ : 47];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof Lines[0], format, args);
  va_end(args);
  return line;
}

// Row numbers may be skipped to leave a gap; row 2 starts at 0.2 + 2 * 0.06 = 0.32.
float Row(int n) { return kTop + kRowH * static_cast<float>(n); }

void Text(const char* text, float x, float y, float width = 0.8f) {
  AddButton(nullptr, x, y, x + width, y + kRowH, 0, text, 0, 0, BUTTON_LABEL, &Palette[18], nullptr);
}

const char* const* const TabTexts[CAR_INFO_PAGES] = {&TXT_3a_grginfop, &TXT_3a_grgcolou, &TXT_3a_grgbrake,
                                                     &TXT_3a_grgsuspe, &TXT_3a_grgsteer, &TXT_3a_grgwheel,
                                                     &TXT_3a_grgfinal, &TXT_3a_grgtyres, &TXT_3a_grgdownf,
                                                     &TXT_3a_grgpasse};

// Works in two passes, because the height of a tab depends on how many pages this car shows. The
// pages that CarInfoPageShown accepts without a condition keep the divisor above zero.
void AddTabs(const CarInfoScreen& p) {
  int visible = 0;
  for (int i = 0; i < CAR_INFO_PAGES; ++i) visible += CarInfoPageShown(p.car, i);
  const float height = CAR_INFO_TABS_HEIGHT / static_cast<float>(visible);
  float y = CAR_INFO_TABS_TOP;
  for (int i = 0; i < CAR_INFO_PAGES; ++i) {
    if (!CarInfoPageShown(p.car, i)) continue;
    const Colour* colour = i == *p.page ? &Palette[11] : &Palette[12];
    // Each tab fills 95% of its share, which leaves a gap before the next; its page number is the
    // value handed to setPage.
    AddButton(p.owner, kTabX0, y, kTabX1, y + height * 0.95f, i, *TabTexts[i], 0, 0, BUTTON_CLICK, colour,
              p.setPage);
    y += height;
  }
}

// Each model's three description lines, in model order.
const char* const* const DescriptionTexts[CAR_MODEL_COUNT][3] = {
    {&TXT_3a_ci_d0_l1, &TXT_3a_ci_d0_l2, &TXT_3a_ci_d0_l3}, {&TXT_3a_ci_d1_l1, &TXT_3a_ci_d1_l2, &TXT_3a_ci_d1_l3},
    {&TXT_3a_ci_d2_l1, &TXT_3a_ci_d2_l2, &TXT_3a_ci_d2_l3}, {&TXT_3a_ci_d3_l1, &TXT_3a_ci_d3_l2, &TXT_3a_ci_d3_l3},
    {&TXT_3a_ci_d4_l1, &TXT_3a_ci_d4_l2, &TXT_3a_ci_d4_l3}, {&TXT_3a_ci_d5_l1, &TXT_3a_ci_d5_l2, &TXT_3a_ci_d5_l3},
    {&TXT_3a_ci_d6_l1, &TXT_3a_ci_d6_l2, &TXT_3a_ci_d6_l3}, {&TXT_3a_ci_d7_l1, &TXT_3a_ci_d7_l2, &TXT_3a_ci_d7_l3}};

void InfoPage(const CarInfoScreen& p) {
  const Car& car = *p.car;
  // Type 1 drives the rear wheels and 2 the front; any other value is described as four-wheel
  // drive.
  const char* drive = car.driveType == 1 ? TXT_3a_ci_rwdrv : car.driveType == 2 ? TXT_3a_ci_fwdrv : TXT_3a_ci_4wdrv;
  Text(drive, kLeft, Row(0));
  // A model outside the table gets no description, and its rows stay blank.
  if (p.model >= 0 && p.model < CAR_MODEL_COUNT)
    for (int line = 0; line < 3; ++line) Text(*DescriptionTexts[p.model][line], kLeft, Row(2 + line));
  const float mass = car.mass;
  Text(Line(TXT_3a_ci_tmass, mass, mass * 2.20462f), kLeft, Row(6));
  // A car without mass shows 0 rather than dividing by zero.
  const float perKg = mass > 0.0f ? car.engine.maximumPower / mass : 0.0f;
  Text(Line(TXT_3a_ci_pwrwt, perKg, perKg * 0.0013413f / 0.00098420659f), kLeft, Row(7));
  // The rear axle's share of the weight from the axle positions about the centre of mass.
  const float span = car.axleOffsets[1] - car.axleOffsets[0];
  // The axle nearer the centre of mass carries more. With offsets of -1.0 and 1.5 the span is 2.5
  // and the rear share 1.5 / 2.5 = 60%. A span that is not positive falls back to an even split.
  const float rear = span > 0.0f ? car.axleOffsets[1] / span * 100.0f : 50.0f;
  Text(Line(TXT_3a_ci_wdist, 100.0f - rear, rear), kLeft, Row(8));
}

// True when the object's colour table names the master colour "M<k + 1>" (either case).
bool HasMaster(const Object3D* object, int k) {
  if (!object) return false;
  const ColourTable& table = object->colours;
  if (table.rows == 0 || !table.entries) return false;
  for (int slot = 0; slot < table.slots; ++slot) {
    const char* name = table.entries[slot].name;
    // The name must be exactly two characters: k = 1 matches "M2" and "m2" but not "M21". Because
    // a single digit is compared, k must stay within 0 to 8; ColoursPage uses 0 to 3.
    if ((name[0] == 'M' || name[0] == 'm') && name[1] == '1' + k && !name[2])
      return true;
  }
  return false;
}

// The body's masters edit the first colour group, the wheels' the second.
void ColoursPage(const CarInfoScreen& p) {
  const float columns[2] = {kLeft, kRight};
  const char* titles[2] = {TXT_3a_ci_body_, TXT_3a_ci_wheel};
  Colour* groups[2] = {p.colours->first, p.colours->second};
  ButtonCallback edited[2] = {p.coloursEdited, p.wheelColoursEdited};
  const Object3D* objects[2] = {p.car->body, &p.car->wheelObject};
  for (int c = 0; c < 2; ++c) {
    Text(titles[c], columns[c], 0.53f, 0.3f);
    for (int m = 0; m < 4; ++m) {
      // A master that the object doesn't use leaves its place empty; the others do not move up,
      // since the position comes from m alone.
      if (!HasMaster(objects[c], m)) continue;
      // The four masters form a two by two grid: m = 3 lands in the right column (x + 0.28) and
      // the lower row (0.75).
      const float x = columns[c] + ((m & 1) ? 0.28f : 0.0f);
      const float y = m < 2 ? 0.61f : 0.75f;
      AddColourSliders(p.owner, nullptr, x, y, x + 0.26f, y + 0.12f, &groups[c][m], 0, 255, edited[c]);
    }
  }
  const float skinY = 0.89f;
  Text(TXT_3a_ci_texnm, kLeft, skinY, 0.4f);
  // The precision limits the name to 16 characters, so the format reads no further even if no
  // terminator follows.
  AddButton(p.owner, kLeft + kButtonOffset, skinY, kLeft + kButtonOffset + 0.4f, skinY + kRowH, 0,
            Line("%.16s", p.colours->name), 0, 0, BUTTON_CLICK, &Palette[18], p.selectSkin);
}

void BrakesPage(const CarInfoScreen& p) {
  CarSetup& s = *p.setup;
  float low = 0.0f, high = 0.0f;
  // The range comes from the car, and its upper end also limits the handbrake, whose slider starts
  // at 0.
  p.car->GetBrakeTorqueRange(&low, &high);
  AddSetupValue(p, TXT_3a_ci_brmax, kLeft, 0.4f, Row(0), &s.brakeTorque, low, high, p.setupEdited, 0);
  AddSetupFraction(p, TXT_3a_ci_brbal, kLeft, 0.4f, Row(1), &s.brakeBalance, 0.0f, 1.0f, p.setupEdited);
  AddSetupValue(p, TXT_3a_ci_hbrak, kLeft, 0.4f, Row(2), &s.handbrakeTorque, 0.0f, high, p.setupEdited, 0);
}

void SuspensionPage(const CarInfoScreen& p) {
  float springLow, springHigh, dampLow, dampHigh, antiRollHigh;
  p.car->GetSuspensionRanges(&springLow, &springHigh, &dampLow, &dampHigh, &antiRollHigh);
  SetupAxle* axles[2] = {&p.setup->front, &p.setup->rear};
  const char* titles[2] = {TXT_3a_ci_fride, TXT_3a_ci_rride};
  // The front rows, then the rear rows below them.
  for (int a = 0; a < 2; ++a) {
    const float x = kLeft;
    // An axle takes six rows, a title and five values, so the front fills rows 0 to 5 and the rear
    // 6 to 11. A further value needs a larger step here.
    const int r = a * 6;
    SetupAxle& axle = *axles[a];
    float low, high;
    // The car's range methods take 1 for the front and 0 for the rear, the reverse of the loop
    // index. Only ride height has a range per axle; springs, dampers and anti-roll share theirs.
    p.car->GetRideHeightRange(a == 0 ? 1 : 0, &low, &high);
    Text(titles[a], x, Row(r), 0.4f);
    AddSetupValue(p, TXT_3a_ci_mrang, x, 0.35f, Row(r + 1), &axle.rideHeight, low, high, p.setupEdited, 0);
    AddSetupValue(p, TXT_3a_ci_stiff, x, 0.35f, Row(r + 2), &axle.springStiffness, springLow, springHigh,
                  p.setupEdited, 1);
    AddSetupValue(p, TXT_3a_ci_cdamp, x, 0.35f, Row(r + 3), &axle.compressionDamping, dampLow, dampHigh,
                  p.setupEdited, 1);
    AddSetupValue(p, TXT_3a_ci_rdamp, x, 0.35f, Row(r + 4), &axle.reboundDamping, dampLow, dampHigh,
                  p.setupEdited, 1);
    AddSetupValue(p, TXT_3a_ci_aroll, x, 0.35f, Row(r + 5), &axle.antiRoll, 0.0f, antiRollHigh, p.setupEdited, 1);
  }
}

void SteeringPage(const CarInfoScreen& p) {
  CarSetup& s = *p.setup;
  // Mode 2 is for angles, which are kept in radians: the limits here are about 45 degrees for
  // lock, 10 for caster and 15 for inclination.
  AddSetupValue(p, TXT_3a_ci_maxlk, kLeft, 0.4f, Row(0), &s.maxLock, 0.0f, 0.7854f, p.setupEdited, 2);
  AddSetupValue(p, TXT_3a_ci_castr, kLeft, 0.4f, Row(1), &s.caster, 0.0f, 0.17453f, p.setupEdited, 2);
  AddSetupValue(p, TXT_3a_ci_incli, kLeft, 0.4f, Row(2), &s.inclination, 0.0f, 0.2618f, p.setupEdited, 2);
  AddSetupValue(p, TXT_3a_ci_scrub, kLeft, 0.4f, Row(3), &s.scrubRadius, -0.05f, 0.1f, p.setupEdited, 0);
  AddSetupValue(p, TXT_3a_ci_paral, kLeft, 0.4f, Row(4), &s.parallelSteer, 0.0f, 1.0f, p.setupEdited, 0);
}

void WheelsPage(const CarInfoScreen& p) {
  CarSetup& s = *p.setup;
  float frontLow, frontHigh, rearLow, rearHigh;
  // Track width is the one value on this page whose limits depend on the car, and they are fetched
  // for each axle separately.
  p.car->GetTrackWidthRange(1, &frontLow, &frontHigh);
  p.car->GetTrackWidthRange(0, &rearLow, &rearHigh);
  // Toe-in may go about 2 degrees either way, and camber below about 5.
  AddSetupValue(p, TXT_3a_ci_ftoei, kLeft, 0.4f, Row(0), &s.front.toeIn, -0.0349f, 0.0349f, p.setupEdited, 2);
  AddSetupValue(p, TXT_3a_ci_rtoei, kLeft, 0.4f, Row(1), &s.rear.toeIn, -0.0349f, 0.0349f, p.setupEdited, 2);
  AddSetupValue(p, TXT_3a_ci_fcamb, kLeft, 0.4f, Row(2), &s.front.camber, -0.0873f, 0.0873f, p.setupEdited, 2);
  AddSetupValue(p, TXT_3a_ci_rcamb, kLeft, 0.4f, Row(3), &s.rear.camber, -0.0873f, 0.0873f, p.setupEdited, 2);
  AddSetupValue(p, TXT_3a_ci_ftrck, kLeft, 0.4f, Row(4), &s.front.track, frontLow, frontHigh, p.setupEdited, 0);
  AddSetupValue(p, TXT_3a_ci_rtrck, kLeft, 0.4f, Row(5), &s.rear.track, rearLow, rearHigh, p.setupEdited, 0);
}

void FinalDrivePage(const CarInfoScreen& p) {
  CarSetup& s = *p.setup;
  // Rows are numbered as they are added, so a car that lacks some of these values shows no gaps.
  int row = 0;
  AddSetupFraction(p, TXT_3a_ci_fdrat, kLeft, 0.4f, Row(row++), &s.finalDrive, 0.5f, 7.5f, p.setupEdited);
  // The drive type is read as bits, 1 for the rear axle and 2 for the front. A value of 3
  // therefore shows both axle differentials, and then the centre one and the torque split as well.
  const int drive = p.car->driveType;
  if (drive & 2)
    AddSetupValue(p, TXT_3a_ci_fdiff, kLeft, 0.4f, Row(row++), &s.front.diffSlipLimit, 0.0f, 10.0f,
                  p.setupEdited, 0);
  if (drive & 1)
    AddSetupValue(p, TXT_3a_ci_rdiff, kLeft, 0.4f, Row(row++), &s.rear.diffSlipLimit, 0.0f, 10.0f, p.setupEdited,
                  0);
  if (drive == 3) {
    AddSetupValue(p, TXT_3a_ci_cdiff, kLeft, 0.4f, Row(row++), &s.centreDiffSlipLimit, 0.0f, 10.0f,
                  p.setupEdited, 0);
    AddSetupFraction(p, TXT_3a_ci_tsplt, kLeft, 0.4f, Row(row++), &s.frontTorqueSplit, 0.0f, 1.0f, p.setupEdited);
  }
  // Two of the car's gear slots get no row: 7 slots give 5 sliders if the setup has room for them.
  // With two slots or fewer the count is not positive and the loop adds nothing.
  const int gears = p.car->gearSlotCount - 2 < SETUP_GEAR_COUNT ? p.car->gearSlotCount - 2 : SETUP_GEAR_COUNT;
  for (int g = 0; g < gears; ++g)
    AddSetupFraction(p, Line(TXT_3a_ci_gearn, g + 1), kLeft, 0.4f, Row(row++), &s.gears[g], 0.5f, 7.5f,
                     p.setupEdited);
}

void TyresPage(const CarInfoScreen& p) {
  SetupAxle* axles[2] = {&p.setup->front, &p.setup->rear};
  const char* types[2] = {TXT_3a_ci_ftype, TXT_3a_ci_rtype};
  const char* pressures[2] = {TXT_3a_ci_fpres, TXT_3a_ci_rpres};
  for (int a = 0; a < 2; ++a) {
    // An axle starts every fourth row: type, pressure and converted pressure, then a blank row.
    // The rear thus begins at row 4.
    const float y = Row(a * 4);
    Text(types[a], kLeft, y, 0.4f);
    const float bx = kLeft + kButtonOffset;
    // The button value packs axle and side as a * 2 plus 0 or 1, so stepTyreType receives 0 or 1
    // for the front and 2 or 3 for the rear.
    AddButton(p.owner, bx, y, bx + 0.06f, y + kRowH, a * 2, "\x9c", 0, 0, BUTTON_CLICK, &Palette[18],
              p.stepTyreType);
    Text(Line("%d", static_cast<int>(axles[a]->tyreType)), bx + 0.08f, y, 0.1f);
    AddButton(p.owner, bx + 0.2f, y, bx + 0.26f, y + kRowH, a * 2 + 1, "\x9d", 0, 0, BUTTON_CLICK, &Palette[18],
              p.stepTyreType);
    float low, high;
    p.car->GetTyrePressureRange(a == 0 ? 1 : 0, &low, &high);
    AddSetupValue(p, pressures[a], kLeft, 0.4f, Row(a * 4 + 1), &axles[a]->tyrePressure, low, high, p.setupEdited,
                  1);
    const float pascals = axles[a]->tyrePressure;
    // Shows the same stored pressure converted, beneath its slider; it is read again at each build
    // and so follows the setup.
    Text(Line(TXT_3a_ci_psbar, PressurePsi(pascals), PressureBar(pascals)), kLeft + kButtonOffset, Row(a * 4 + 2),
         0.4f);
  }
}

void DownforcePage(const CarInfoScreen& p) {
  CarSetup& s = *p.setup;
  AddSetupFraction(p, TXT_3a_ci_undtr, kLeft, 0.4f, Row(0), &s.undertray, 0.0f, 1.0f, p.setupEdited);
  AddSetupFraction(p, TXT_3a_ci_fwing, kLeft, 0.4f, Row(1), &s.frontWing, 0.0f, 1.0f, p.setupEdited);
  AddSetupFraction(p, TXT_3a_ci_rwing, kLeft, 0.4f, Row(2), &s.rearWing, 0.0f, 1.0f, p.setupEdited);
  // A small table of lift and drag at the speeds 10, 20, 30 and 40. Both grow with the square of
  // the speed, so the row for 30 multiplies the car's coefficients by 900. Starting at row 4
  // leaves row 3 blank below the sliders.
  for (int k = 1; k <= 4; ++k) {
    const float v = 10.0f * static_cast<float>(k);
    const float y = Row(3 + k);
    Text(Line(TXT_3a_ci_speed, v), kLeft, y, 0.25f);
    // Lift is the negated downforce term, so a positive coefficient shows as negative lift.
    Text(Line(TXT_3a_ci_liftn, -(v * v) * p.car->downforce), kLeft + 0.3f, y, 0.3f);
    Text(Line(TXT_3a_ci_dragn, v * v * p.car->drag), kLeft + 0.65f, y, 0.3f);
  }
}

void PassengersPage(const CarInfoScreen& p) {
  int front = 0, rear = 0;
  p.car->GetPassengerSeats(&front, &rear);
  // One rear flag covers all three rear seats; they appear or vanish together.
  const bool seats[4] = {front != 0, rear != 0, rear != 0, rear != 0};
  const char* names[4] = {TXT_3a_ci_seat1, TXT_3a_ci_seat2, TXT_3a_ci_seat3, TXT_3a_ci_seat4};
  const char* choices[3] = {TXT_3a_ci_pnone, TXT_3a_ci_p_man, TXT_3a_ci_pwomn};
  int row = 0;
  for (int seat = 0; seat < 4; ++seat) {
    if (!seats[seat]) continue;
    const float y = Row(row++);
    Text(names[seat], kLeft, y, 0.4f);
    // Each seat has two bits, seat 0 the lowest: a passengers value of 6 (binary 0110) means
    // choice 2 in seat 0 and choice 1 in seat 1.
    const int current = (p.setup->passengers >> (seat * 2)) & 3;
    for (int c = 0; c < 3; ++c) {
      const float x = kLeft + kButtonOffset + 0.2f * static_cast<float>(c);
      // Two bits can also hold 3, which has no button of its own and lights up choice 1.
      const bool chosen = current == c || (c == 1 && current == 3);
      // The value given to setPassenger is seat * 4 + choice: 9 stands for seat 2, choice 1.
      AddButton(p.owner, x, y, x + 0.18f, y + kRowH, seat * 4 + c, choices[c], 0, 0, BUTTON_CLICK,
                chosen ? &Palette[11] : &Palette[18], p.setPassenger);
    }
  }
}

}  // namespace

// A pressure of 200000 Pa gives about 29.0 psi.
float PressurePsi(float pascals) { return pascals * 0.00014498821f; }
float PressureBar(float pascals) { return PressurePsi(pascals) / 14.7f; }

// Downforce needs at least one non-zero coefficient, and passengers a front passenger or rear
// seats in the definition flags. Other pages exist for every car, and a number out of range is
// refused. The two conditional pages read the car, so it must not be null.
bool CarInfoPageShown(const Car* car, int page) {
  if (page == CI_DOWNFORCE)
    return car->downforce != 0.0f || car->undertrayCoefficient != 0.0f || car->frontWingCoefficient != 0.0f ||
           car->rearWingCoefficient != 0.0f;
  if (page == CI_PASSENGERS) return (car->definitionFlags & (CARDEF_FRONT_PASSENGER | CARDEF_REAR_SEATS)) != 0;
  return page >= 0 && page < CAR_INFO_PAGES;
}

// Adds one row in two parts: a label with the number as it is at this build, and a slider that
// gets the pointer itself. The mode selects a matching pair from the two tables, so their entries
// must stay in the same order. An unknown mode falls back to 0, and reversed limits collapse to
// the minimum.
void AddSetupValue(const CarInfoScreen& panel, const char* label, float x, float width, float y, float* value,
                   float minimum, float maximum, ButtonCallback callback, int mode) {
  static const int32_t labels[3] = {BUTTON_FLOAT_LABEL, BUTTON_MILLI_LABEL, BUTTON_DEGREE_LABEL};
  static const int32_t sliders[3] = {BUTTON_FLOAT_SLIDER, BUTTON_MILLI_SLIDER, BUTTON_ANGLE_SLIDER};
  if (mode < 0 || mode > 2) mode = 0;
  if (maximum < minimum) maximum = minimum;
  AddButton(nullptr, x, y, x + kButtonOffset, y + kRowH, *value, label, 0, 0, labels[mode], &Palette[18], nullptr);
  AddButton(panel.owner, x + kButtonOffset, y, x + kButtonOffset + width, y + kRowH, value, minimum, maximum, label,
            sliders[mode], &Palette[4], callback);
}

void AddSetupFraction(const CarInfoScreen& panel, const char* label, float x, float width, float y,
                      uint16_t* value, float a, float b, ButtonCallback callback) {
  float& shown = Shown[ShownUsed < 47 ? ShownUsed++ : 47];
  // The stored 16-bit value is a share of the range from a to b, with 65534 as the full scale. For
  // a gear from 0.5 to 7.5, a stored 32767 is one half and shows 4.0.
  shown = a + (b - a) * static_cast<float>(*value) / 65534.0f;
  AddButton(nullptr, x, y, x + kButtonOffset, y + kRowH, shown, label, 0, 0, BUTTON_FLOAT_LABEL, &Palette[18],
            nullptr);
  // The slider gets the raw 16-bit value and not the converted number, with a and b as the ends of
  // its scale.
  AddButton(panel.owner, x + kButtonOffset, y, x + kButtonOffset + width, y + kRowH, value, a, b, label,
            BUTTON_SHORT_SLIDER, &Palette[4], callback);
}

void BuildCarInfoScreen(const CarInfoScreen& panel) {
  // Both pools must be emptied before any page function runs; otherwise entries would run out over
  // successive builds and new rows would all share the last one.
  LinesUsed = 0;
  ShownUsed = 0;
  AddTabs(panel);
  int page = *panel.page;
  // A page that this car lacks is replaced by the info page for this build only. The caller's page
  // number stays as it was, so the choice returns with a car that has the page.
  if (!CarInfoPageShown(panel.car, page)) page = CI_INFO;
  switch (page) {
    case CI_COLOURS: ColoursPage(panel); break;
    case CI_BRAKES: BrakesPage(panel); break;
    case CI_SUSPENSION: SuspensionPage(panel); break;
    case CI_STEERING: SteeringPage(panel); break;
    case CI_WHEELS: WheelsPage(panel); break;
    case CI_FINAL_DRIVE: FinalDrivePage(panel); break;
    case CI_TYRES: TyresPage(panel); break;
    case CI_DOWNFORCE: DownforcePage(panel); break;
    case CI_PASSENGERS: PassengersPage(panel); break;
    default: InfoPage(panel); break;
  }
}
