// Every floor builds into a library of its own, and an object of a floor
// may use only symbols of its own floor, of the floors below it, or of the
// system. This test reads the symbol tables of the floor libraries (nm)
// and names every object that needs a symbol that only a higher floor
// defines.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct FloorSymbols {
  std::string floor;
  std::set<std::string> defined;
  std::vector<std::pair<std::string, std::string>> needed;  // object, symbol
};

// Reads the output of `nm -A -g` on an archive: one line per symbol,
// "archive:object:value type name", the value blank when undefined.
FloorSymbols ParseNmOutput(const std::string& floor, const std::string& text) {
  FloorSymbols symbols{floor, {}, {}};
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t objectEnd = line.find(':', line.find(':') + 1);
    if (objectEnd == std::string::npos) continue;
    std::string object = line.substr(line.find(':') + 1, objectEnd - line.find(':') - 1);
    std::istringstream fields(line.substr(objectEnd + 1));
    std::string first, second, third;
    fields >> first >> second >> third;
    if (third.empty()) {
      // No value: an undefined symbol. A weak undefined one may stay so.
      if (first == "U") symbols.needed.emplace_back(object, second);
    } else {
      symbols.defined.insert(third);
    }
  }
  return symbols;
}

struct UpwardCall {
  std::string floor;
  std::string object;
  std::string symbol;
  std::string definedOn;  // the lowest higher floor that defines it
};

// The floors come from the bottom up. A needed symbol that the floor or a
// floor below defines is fine, and so is one that no floor defines (the
// system's); one that only a higher floor defines is an upward call.
std::vector<UpwardCall> FindUpwardCalls(const std::vector<FloorSymbols>& floors) {
  std::vector<UpwardCall> found;
  for (size_t i = 0; i < floors.size(); ++i) {
    for (const auto& [object, symbol] : floors[i].needed) {
      bool definedHereOrBelow = false;
      for (size_t j = 0; j <= i && !definedHereOrBelow; ++j) definedHereOrBelow = floors[j].defined.count(symbol) > 0;
      if (definedHereOrBelow) continue;
      for (size_t j = i + 1; j < floors.size(); ++j) {
        if (floors[j].defined.count(symbol)) {
          found.push_back({floors[i].floor, object, symbol, floors[j].floor});
          break;
        }
      }
    }
  }
  return found;
}

std::string Demangled(const std::string& symbol) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : symbol;
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  std::string part;
  while (std::getline(in, part, ','))
    if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string RunNm(const std::string& archive) {
  std::string command = "nm -A -g '" + archive + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  if (!pipe) return text;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) text.append(buffer, got);
  return text;
}

}  // namespace

TEST(FloorLinks, TheFinderNamesOnlySymbolsThatAHigherFloorAloneDefines) {
  std::vector<FloorSymbols> floors = {
      ParseNmOutput("low", "liblow.a:a.o:0000000000000000 T low_fn\n"
                           "liblow.a:a.o:                 U low_fn2\n"
                           "liblow.a:a.o:                 U mid_fn\n"
                           "liblow.a:a.o:                 U printf\n"
                           "liblow.a:a.o:                 U shared_inline\n"
                           "liblow.a:a.o:                 w maybe_high\n"
                           "liblow.a:b.o:0000000000000010 T low_fn2\n"
                           "liblow.a:b.o:0000000000000000 W shared_inline\n"
                           "liblow.a:b.o:                 U _Z7high_fnv\n"),
      ParseNmOutput("mid", "libmid.a:m.o:0000000000000000 T mid_fn\n"
                           "libmid.a:m.o:                 U low_fn\n"
                           "libmid.a:m.o:                 U _Z7high_fnv\n"),
      ParseNmOutput("high", "libhigh.a:h.o:0000000000000000 T _Z7high_fnv\n"
                            "libhigh.a:h.o:0000000000000000 W shared_inline\n"
                            "libhigh.a:h.o:0000000000000000 T maybe_high\n"
                            "libhigh.a:h.o:0000000000000008 T mid_fn\n"),
  };
  auto found = FindUpwardCalls(floors);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].floor + " " + found[0].object + " " + found[0].symbol + " " + found[0].definedOn,
            "low a.o mid_fn mid");
  EXPECT_EQ(found[1].floor + " " + found[1].object + " " + found[1].symbol + " " + found[1].definedOn,
            "low b.o _Z7high_fnv high");
  EXPECT_EQ(found[2].floor + " " + found[2].object + " " + found[2].symbol + " " + found[2].definedOn,
            "mid m.o _Z7high_fnv high");
  EXPECT_EQ(Demangled(found[2].symbol), "high_fn()");
}

TEST(FloorLinks, NoFloorCallsAHigherFloor) {
  std::vector<FloorSymbols> floors;
  for (const auto& entry : SplitAtCommas(DROVENTA_FLOOR_ARCHIVES)) {
    size_t equals = entry.find('=');
    ASSERT_NE(equals, std::string::npos) << entry;
    std::string text = RunNm(entry.substr(equals + 1));
    ASSERT_FALSE(text.empty()) << "nm read nothing from " << entry.substr(equals + 1);
    floors.push_back(ParseNmOutput(entry.substr(0, equals), text));
  }
  ASSERT_GE(floors.size(), 2u);
  std::ostringstream refused;
  int refusedCount = 0;
  for (const auto& call : FindUpwardCalls(floors)) {
    refused << "  " << call.floor << " " << call.object << " needs " << Demangled(call.symbol) << " of "
            << call.definedOn << "\n";
    ++refusedCount;
  }
  EXPECT_EQ(refusedCount, 0) << refusedCount << " symbols are needed of a higher floor:\n" << refused.str();
}
