// Writes the seed corpora of the fuzz targets: fuzz_seeds SAMPLE CORPUS,
// where SAMPLE is a data folder written by the sample-data generator and
// CORPUS gets one folder per target. Files of the sample data are copied;
// the inputs that the sample data does not hold are written by the
// program's own writers (or are short texts of the program's syntax).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/crc32.h"
#include "base/game_clock.h"
#include "base/language.h"
#include "base/le_bytes.h"
#include "fuzz/fuzz_support.h"
#include "input/game_controllers.h"
#include "net/bans.h"
#include "net/bundle_packets.h"
#include "net/game_data_check.h"
#include "net/join_handshake.h"
#include "net/position_packet.h"
#include "net/user_name_cache.h"
#include "net/lap_time_packet.h"
#include "net/new_guest.h"
#include "race/frame_stream.h"
#include "platform/files.h"
#include "vehicle/car_models.h"
#include "vehicle/car_setup.h"
#include "race/game_setup_file.h"
#include "race/layout_files.h"
#include "race/mpr_recording.h"
#include "race/replay_recording.h"
#include "race/race.h"
#include "race/race_settings.h"
#include "world/ai_driver.h"
#include "world/layout_objects.h"
#include "world/path_knowledge.h"
#include "world/path_knowledge_file.h"
#include "vehicle/car.h"
#include "vehicle/wheel.h"
#include "world/world.h"

namespace fs = std::filesystem;

namespace {

fs::path Corpus;

fs::path TargetFolder(const char* target) {
  fs::path folder = Corpus / target;
  fs::create_directories(folder);
  return folder;
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const char* target, const std::string& name, const std::string& bytes) {
  std::ofstream(TargetFolder(target) / name, std::ios::binary) << bytes;
}

// Copies the files of the sample folder's subfolder whose names end so,
// at most limit of them, smallest first.
void CopySamples(const fs::path& sample, const char* target, const char* folder, const char* ending,
                 size_t limit = 16, const std::string& prefix = "") {
  std::vector<fs::path> found;
  const fs::path from = sample / folder;
  if (!fs::is_directory(from)) return;
  for (const auto& e : fs::directory_iterator(from)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.size() >= std::strlen(ending) &&
        name.compare(name.size() - std::strlen(ending), std::string::npos, ending) == 0)
      found.push_back(e.path());
  }
  std::sort(found.begin(), found.end(),
            [](const fs::path& a, const fs::path& b) { return fs::file_size(a) < fs::file_size(b); });
  if (found.size() > limit) found.resize(limit);
  for (const fs::path& p : found) Put(target, p.filename().string(), prefix + ReadWhole(p));
}

// A file the program wrote into the working folder, as a seed.
void PutWritten(const char* target, const char* path) {
  const std::string bytes = ReadWhole(NativePath(path));
  if (!bytes.empty()) Put(target, fs::path(NativePath(path)).filename().string(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds SAMPLE_DATA_FOLDER CORPUS_FOLDER\n");
    return 2;
  }
  const fs::path sample = fs::absolute(argv[1]);
  Corpus = fs::absolute(argv[2]);
  setenv("DROVENTA_FUZZ_DATA", sample.c_str(), 1);
  EnterFuzzFolder();
  BindLanguageSlots();

  CopySamples(sample, "object3d", "data/hmn", ".kve");
  CopySamples(sample, "world", "data/wld", ".wld");
  CopySamples(sample, "world_light", "data/wld", ".lgh");
  CopySamples(sample, "colour_file", "data/settings", ".col");
  CopySamples(sample, "language", "data/language", ".txt");
  CopySamples(sample, "textures", "data/pic", ".jpg", 4);
  CopySamples(sample, "textures", "data/pic", ".raw", 6);
  CopySamples(sample, "radio", "data/misc", ".rad");
  CopySamples(sample, "wave_inf", "data/misc", ".inf");
  CopySamples(sample, "ai_names", "data/misc", ".nam");
  CopySamples(sample, "fkey_messages", "data/misc", ".msg");
  CopySamples(sample, "glyph_font", "data/abc", ".abc");
  CopySamples(sample, "human_model", "data/hmn", ".hmn");
  CopySamples(sample, "keyboard_steering", "data/misc", ".kbs");
  CopySamples(sample, "camera_views", "data/misc", ".cvw");
  // The animations, each behind the bone counts of the figures.
  for (int bones : {16, 20, 24}) {
    const std::string count(1, static_cast<char>(bones));
    CopySamples(sample, "animation", "data/move", ".ban", 4, count);
    for (const auto& e : fs::directory_iterator(Corpus / "animation"))
      if (e.path().extension() == ".ban")
        fs::rename(e.path(), e.path().string() + "." + std::to_string(bones));
  }

  // The built-in car definitions.
  for (int model = 0; model < CAR_MODEL_COUNT; ++model) {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    GetCarData(model, &data, &size);
    if (data) Put("car_definition", "model" + std::to_string(model), std::string(reinterpret_cast<const char*>(data), size));
  }

  // Inputs the sample data does not hold, written by their writers.
  WriteEnglishFile();
  PutWritten("language", "data\\language\\English.txt");
  WriteConfig();
  PutWritten("settings", "cfg.txt");
  WriteCardConfig("fuzz card");
  PutWritten("settings", "card_cfg.txt");
  SaveCalibration();
  PutWritten("calibration", "data\\misc\\cfg.clb");
  {
    CarSetup setup{};
    CarSetup::Save(&setup, "data\\settings\\FZ_seed.set");
    PutWritten("setup", "data\\settings\\FZ_seed.set");
  }
  {
    IpBanCount = 1;
    IpBans[0] = IpBan{0x0100000Au, 0, GetUtcFileTime()};
    UserBanCount = 1;
    UserBans[0] = UserBan{"someone", GetUtcFileTime(), 48, 0};
    SaveBans();
    PutWritten("bans", "data\\misc\\bans.ban");
    // Full tables, with names that fill their field.
    IpBanCount = MAX_IP_BANS;
    for (int i = 0; i < MAX_IP_BANS; ++i) IpBans[i] = IpBan{0x0100000Au + i, 0, GetUtcFileTime()};
    UserBanCount = MAX_USER_BANS;
    for (int i = 0; i < MAX_USER_BANS; ++i) {
      UserBans[i] = UserBan{};
      std::memset(UserBans[i].userName, 'a' + i % 26, BAN_NAME_SIZE - 1);
      UserBans[i].start = GetUtcFileTime();
      UserBans[i].hours = 12 + i;
    }
    SaveBans();
    Put("bans", "full_tables", ReadWhole(NativePath("data\\misc\\bans.ban")));
    IpBanCount = UserBanCount = 0;
  }
  {
    LoadUserNames();
    AddUserName(12, "first user");
    AddUserName(0x80000005u, "second user");
    SaveUserNames();
    FreeUserNames();
    PutWritten("user_names", "data\\misc\\usr.bin");
  }
  {
    AiDriver driver;
    std::snprintf(driver.name, sizeof driver.name, "seed");
    driver.SaveParams();
    PutWritten("driver", "data\\drv\\seed.drv");
  }
  {
    uint8_t packet[LAP_TIME_PACKET_SIZE];
    WriteLapTimePacket(LapTimePacket{1, 3, 6000}, packet);
    const std::string lap(reinterpret_cast<const char*>(packet), sizeof packet);
    Put("lap_time_packet", "lap", lap);
    // One bundle entry holding the packet, read at once and as a stored
    // bundle behind its five-byte head.
    const std::string entry = std::string(1, static_cast<char>(lap.size())) + lap;
    Put("game_packets", "entry", std::string(1, '\0') + entry);
    Put("game_packets", "bundle", std::string(1, '\2') + std::string(5, '\0') + entry);
    // Every bundle type at its size, naming player 1 where a type names a
    // player, read from the host (client 0) and from a guest (client 1);
    // and one entry holding every type that fits in a bundle.
    std::string all;
    for (int type = 1; type < 256; ++type) {
      const int size = BundlePacketSize(type);
      if (size == 0) continue;
      std::string packet(static_cast<size_t>(size), '\0');
      packet[0] = static_cast<char>(type);
      packet[type == PKT_LAP_TIME || type == PKT_TIME_PENALTY ? 2 : 1] = 1;
      const std::string one = std::string(1, static_cast<char>(size)) + packet;
      Put("game_packets", "type_" + std::to_string(type) + "_host", std::string(1, '\0') + one);
      Put("game_packets", "type_" + std::to_string(type) + "_guest", std::string(1, '\1') + one);
      if (all.size() + one.size() <= 252) all += one;
    }
    Put("game_packets", "all", std::string(1, '\0') + all);
    // The same packet as TCP frames: a bundle frame (frame number and lead
    // first), an individual packet and one forwarded to the guest with UCID
    // 12, read on the host in pieces of 7 bytes and on a guest whole.
    const std::string bundleFrame = std::string(1, '\0') + std::string(4, '\0') + entry;
    const std::string individual = std::string(1, '\1') + lap;
    const std::string forwarded = std::string(1, '\2') + '\x0c' + individual;
    std::string stream;
    for (const std::string* f : {&bundleFrame, &individual, &forwarded})
      stream += std::string(1, static_cast<char>(f->size())) + *f;
    Put("tcp_frames", "host", std::string("\x03\x06") + stream);
    Put("tcp_frames", "guest", std::string("\x02\xff") + stream);
  }
  {
    // A controller's introduction (no password, from this machine), a
    // version request, a typed line and a clock stop and step.
    std::string isi(24, '\0'), ver(8, '\0'), mst(68, '\0'), tms(8, '\0'), stp(8, '\0');
    std::memcpy(isi.data(), "ISI", 3);
    isi[6] = 3;
    std::memcpy(ver.data(), "VER", 3);
    std::memcpy(mst.data(), "MST", 3);
    std::memcpy(mst.data() + 4, "hello", 5);
    std::memcpy(tms.data(), "TMS", 3);
    tms[4] = 1;
    std::memcpy(stp.data(), "STP", 3);
    stp[4] = 10;
    std::string row;
    for (const std::string* d : {&isi, &ver, &mst, &tms, &stp}) row += std::string(1, static_cast<char>(d->size())) + *d;
    Put("insim", "controller", std::string(1, '\2') + row);
  }
  {
    World* world = SampleWorld();
    PathInfo knowledge;
    knowledge.Allocate(&world->configs[0].path);
    SavePathInfo(&knowledge, "data\\knw\\seed.knw");
    PutWritten("knowledge", "data\\knw\\seed.knw");
    // A layout of the program's own writer: cones along the first nodes,
    // a start position, a finish line and a checkpoint.
    for (int n = 0; n < 6 && n < world->configs[0].path.nodeCount; ++n) {
      const FixedVec& c = world->configs[0].path.nodes[n * 4].centre;
      LayoutObject r{static_cast<int16_t>(c.x >> 12), static_cast<int16_t>(c.y >> 12),
                     static_cast<uint8_t>(c.z >> 14), 0, 2, static_cast<uint8_t>(n * 40)};
      if (n == 1) r.markerFlags = LAYOUT_MARKER;
      if (n == 3) r.markerFlags = LAYOUT_MARKER | 6 << 2, r.model = 0;
      if (n == 5) r.markerFlags = LAYOUT_MARKER | 5 << 2 | 1, r.model = 0;
      AddLayoutObject(r, 0, 0);
    }
    SaveLayout("HV1_seed", nullptr);
    PutWritten("layout", "data\\layout\\HV1_seed.lyt");
    world->ClearLayoutObjects();
    Race race;
    SaveGameSetup(&race, "data\\misc\\cfg.rac", nullptr);
    PutWritten("game_setup", "data\\misc\\cfg.rac");
  }
  // The sample data holds no replay: the head of one on the sample track
  // (format 2, the race settings, the version text, the track name).
  {
    std::string head = std::string("ZOVSPR") + '\0' + static_cast<char>(247) + '\2';
    head += std::string("\0\0\0\1\0\0\0", 7);
    head += std::string("0.1", 3) + std::string(13, '\0');
    head += std::string("HV1") + std::string(29, '\0');
    head += std::string("Driver") + std::string(26, '\0');
    head += std::string("ARC") + std::string(29, '\0');
    head += std::string("\1\0\0", 3);
    head += std::string(64, '\0');
    Put("replay", "head", head);
  }
  // A short multiplayer replay on the sample track, as the recorder writes
  // it: the session values, then a bundle, an individual packet and a
  // position record in three frames, and the end.
  {
    Race race;
    std::strcpy(race.trackName, "HV1");
    Race* before = CurrentRace;
    CurrentRace = &race;
    ProcessedFrame = 101;
    StartMprRecording(0);
    const uint8_t ready[4] = {14, 1, 0, 0}, chat[8] = {1, 0, 0, 0, 'h', 'i', 0, 0};
    uint8_t position[64] = {};
    position[0] = 1;
    StashMprGamePacket(101, 0, sizeof ready, ready);
    StashMprIndividualPacket(102, 0, sizeof chat, chat);
    StashMprPositionPacket(103, 0, position);
    for (int i = 0; i < 3; ++i) FlushMprFrame();
    EndMprRecording();
    ProcessedFrame = 0;
    CurrentRace = before;
    PutWritten("mpr_replay", MPR_TEMP_PATH);
  }
  // The join handshake, behind its piece size (whole frames at once) and
  // the host's settings: every kind of handshake packet as the guest's own
  // writer makes it, to an open host, to one with the game password
  // "word" and (the 64-byte form) to one on the master server; and a whole
  // join: the packet, then the answer to the game-data check that the
  // host's first UDP hello sends (its seed drawn from RandomSeed 77).
  {
    auto frame = [](const uint8_t* bytes, int length) {
      return std::string(1, static_cast<char>(length)) + std::string(reinterpret_cast<const char*>(bytes), length);
    };
    std::strcpy(JoinAccount.userName, "Seeder");
    for (const char* password : {"", "word"}) {
      std::strcpy(CfgServerPass, password);
      const char choice = password[0] ? '\1' : '\0';
      for (int kind = HK_JOIN; kind <= HK_JOIN_BY_NAME; ++kind) {
        uint8_t packet[HANDSHAKE_NAME_SIZE];
        RandomSeed = 77;
        const int length = BuildHandshake(kind, packet);
        const std::string name = std::string(password[0] ? "pass_" : "open_") + "kind_" + std::to_string(kind);
        Put("join_handshake", name, std::string(1, '\xff') + choice + frame(packet, length));
        if (kind == HK_JOIN_BY_NAME) Put("join_handshake", name + "_master", std::string("\xff\x0c") + frame(packet, length));
      }
    }
    CfgServerPass[0] = 0;
    std::memset(&JoinAccount, 0, sizeof JoinAccount);
    uint8_t packet[HANDSHAKE_NAME_SIZE];
    const int length = BuildHandshake(HK_JOIN, packet);
    const uint32_t seed = static_cast<uint32_t>((77 * 25 + 6) & 0xFFFF);
    HandshakeSeed = seed * 65536u + seed;
    BuildCrcTable();
    uint32_t sums[GAME_DATA_CHECKSUMS];
    GameDataChecksums(sums);
    uint8_t answer[GAME_DATA_CHECK_SIZE] = {};
    for (int i = 0; i < GAME_DATA_CHECKSUMS; ++i) PutLe32(answer + 4 * i, sums[i]);
    const std::string join = frame(packet, length) + frame(answer, sizeof answer);
    // A piece of 33 bytes holds the packet's frame alone, so the hello
    // comes before the answer; pieces of 6 end the packet inside a piece.
    Put("join_handshake", "join", std::string(1, '\x20') + '\0' + join);
    Put("join_handshake", "join_in_pieces", std::string(1, '\x05') + '\0' + join);
    HandshakeSeed = 0;
  }
  // Position datagrams as the sender's writer makes them: one, two and
  // three records of players 12, 13 and 15 measured at step 1005 (the
  // header 1015 for a receiver at step target 1010 and delay 10), read on
  // the host from client 1 and on a guest by datagram and by TCP, with the
  // clock run past the step.
  {
    std::string datagram = std::string(1, static_cast<char>(1015 & 0xFF)) + static_cast<char>(1015 >> 8);
    const uint8_t ids[3] = {12, 13, 15};
    for (int n = 0; n < 3; ++n) {
      Car car;
      car.position = {65536 * (n + 1), -65536 * n, 4096};
      car.velocity = {12.0f, -3.0f, 0.5f};
      car.angularMomentum = {0.1f, 0.2f, 30.0f};
      car.engine.speed = 500.0f;
      car.gear = 2;
      car.wheelCount = 4;
      car.wheels = new Wheel[4];
      for (int w = 0; w < 4; ++w) car.wheels[w].maximumTravel = 0.2f;
      PositionPacket record;
      EncodePosition(car, ids[n], &record);
      datagram += std::string(reinterpret_cast<const char*>(record.bytes), POSITION_PACKET_SIZE);
      const std::string cars = std::to_string(n + 1);
      Put("position", "host_" + cars, std::string("\x04\x10") + datagram);
      Put("position", "guest_" + cars, std::string("\x02\x10") + datagram);
      Put("position", "tcp_" + cars, std::string("\x03\x10") + datagram);
    }
  }
  // The master server's packets to a host, each as a frame: the keep-alive
  // answer, a kick of user 502, a join authorisation, a joiner
  // announcement, and messages for every guest, for the host and as a
  // host command; all of them in one stream, whole and in pieces of 3.
  {
    auto frame = [](const std::string& payload) { return std::string(1, static_cast<char>(payload.size())) + payload; };
    auto le32 = [](uint32_t v) {
      uint8_t b[4];
      PutLe32(b, v);
      return std::string(reinterpret_cast<const char*>(b), 4);
    };
    auto message = [&](int32_t target, const char* text) {
      std::string m = le32(static_cast<uint32_t>(target)) + text;
      m.resize(68, '\0');
      return frame(m);
    };
    std::string announce = std::string("Joiner") + std::string(18, '\0') + le32(501) + std::string(4, '\0');
    const std::string packets[] = {frame(std::string(1, '\0')),
                                   frame(le32(502)),
                                   frame(std::string("\2\0\0\0", 4) + le32(501)),
                                   frame(announce),
                                   message(0, "Welcome all"),
                                   message(500, "For the host"),
                                   message(501, "For a guest"),
                                   message(-1, "/msg hello")};
    std::string all;
    for (size_t i = 0; i < std::size(packets); ++i) {
      Put("master_host", "packet_" + std::to_string(i), std::string("\xff\0", 2) + packets[i]);
      all += packets[i];
    }
    Put("master_host", "all", std::string("\xff\0", 2) + all);
    Put("master_host", "all_in_pieces", std::string("\x02\x01", 2) + all);
  }
  // A new guest's packets: the start information request, the new user
  // (UCID 12, name and plate) and the position request, as rows to a host
  // whose guest list went out, with and without a master user name, and
  // before the list and after the entry.
  {
    std::string user(PKT_NEW_USER_SIZE, '\0');
    user[0] = static_cast<char>(PKT_NEW_USER);
    user[2] = 12;
    std::memcpy(user.data() + 4, "Newcomer", 8);
    std::memcpy(user.data() + 4 + 24, "NEW 1", 5);
    const std::string request = std::string(1, static_cast<char>(PKT_START_INFO_REQUEST)) + std::string(3, '\0');
    const std::string tcp = std::string(1, static_cast<char>(PKT_USE_TCP_POSITIONS)) + std::string(3, '\0');
    std::string row;
    for (const std::string* p : {&request, static_cast<const std::string*>(&user), &tcp}) row += std::string(1, static_cast<char>(p->size())) + *p;
    for (int choice : {1, 17, 0, 2}) Put("new_guest", "row_" + std::to_string(choice), std::string(1, static_cast<char>(choice)) + row);
  }
  const char* const lines[] = {"/host=Seed/dedicated=nogfx/port=63392/maxguests=4",
                               "/track=HV1/laps=5/qual=0/wind=1/weather=0/reversed=no", "/join=Seed/pass=word",
                               "/cfg=options.txt"};
  int n = 0;
  for (const char* line : lines) Put("command_line", "line" + std::to_string(n++), line);
  const char* const commands[] = {"/ai", "/car ARC", "/clear", "/end", "/ready", "/me waves", "/loadkb quick"};
  n = 0;
  for (const char* line : commands) Put("slash_command", "line" + std::to_string(n++), line);
  return 0;
}
