/*
 * Turns vertex-shader text into a list of instructions, and for D3DXAssembleShader into tokens
 * wrapped in byte buffers. AssembleVsText walks the text line by line, strips comments, looks the
 * opcode up in kOps, splits the rest at commas and hands each piece to ParseDest or ParseSource,
 * which share SplitSuffix and ParseRegister. The helpers report failure with false or -1, and the
 * first failure ends the run with a message carrying the line number and an empty program.
 */
#include "platform/d3d_vs_assembler.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

struct OpName {
  const char* name;
  VsOpcode op;
};
const OpName kOps[] = {
    {"mov", VS_MOV}, {"add", VS_ADD}, {"sub", VS_SUB}, {"mul", VS_MUL}, {"mad", VS_MAD},
    {"dp3", VS_DP3}, {"dp4", VS_DP4}, {"min", VS_MIN}, {"max", VS_MAX}, {"rsq", VS_RSQ},
    {"rcp", VS_RCP}, {"m4x4", VS_M4X4}, {"m4x3", VS_M4X3}, {"m3x3", VS_M3X3},
};

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) a++;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) b--;
  return s.substr(a, b - a);
}

int Component(char c) {
  switch (c) {
    case 'x': case 'r': return 0;
    case 'y': case 'g': return 1;
    case 'z': case 'b': return 2;
    case 'w': case 'a': return 3;
  }
  return -1;
}

// Parses a register name and index ("r3", "c[12]", "oPos", "oD1"); false
// when it is no register of a vs.1.1 program.
bool ParseRegister(const std::string& s, uint8_t* file, uint8_t* index) {
  // Reads the index after the prefix, bare or in brackets: "c[ 12 ]" gives 12. limit is exclusive,
  // and the cap of three digits keeps atoi well inside int.
  auto number = [&](size_t from, int limit) {
    std::string digits = s.substr(from);
    if (digits.size() >= 2 && digits.front() == '[' && digits.back() == ']') {
      digits = Trim(digits.substr(1, digits.size() - 2));
    }
    if (digits.empty() || digits.size() > 3) return -1;
    for (char c : digits) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    }
    int n = std::atoi(digits.c_str());
    return n < limit ? n : -1;
  };
  // Stays -1 when no prefix matches; file may already be set when the index is refused, so callers
  // must use it only on success.
  int n = -1;
  if (s == "oPos") {
    *file = VS_OUT_POS;
    n = 0;
  } else if (s == "oFog") {
    *file = VS_OUT_FOG;
    n = 0;
  } else if (s.rfind("oD", 0) == 0) {
    *file = VS_OUT_COLOUR;
    n = number(2, 2);
  } else if (s.rfind("oT", 0) == 0) {
    *file = VS_OUT_TEX;
    n = number(2, VS_TEXCOORDS);
  } else if (!s.empty() && s[0] == 'r') {
    *file = VS_TEMP;
    n = number(1, VS_TEMPS);
  } else if (!s.empty() && s[0] == 'v') {
    *file = VS_INPUT;
    n = number(1, VS_INPUTS);
  } else if (!s.empty() && s[0] == 'c') {
    *file = VS_CONST;
    n = number(1, VS_CONSTANTS);
  }
  if (n < 0) return false;
  *index = static_cast<uint8_t>(n);
  return true;
}

// Splits "name.suffix" at the last dot that follows the register name.
void SplitSuffix(const std::string& s, std::string* name, std::string* suffix) {
  size_t dot = s.find('.');
  *name = Trim(s.substr(0, dot));
  *suffix = dot == std::string::npos ? "" : Trim(s.substr(dot + 1));
}

bool ParseDest(const std::string& text, VsDest* d) {
  std::string name, suffix;
  SplitSuffix(text, &name, &suffix);
  if (!ParseRegister(name, &d->file, &d->index)) return false;
  if (d->file == VS_INPUT || d->file == VS_CONST) return false;
  if (suffix.empty()) {
    // Fog is a single value, so its default mask is x alone; the others default to all four
    // components.
    d->mask = d->file == VS_OUT_FOG ? 1 : 15;
    return true;
  }
  if (suffix.size() > 4) return false;
  int last = -1;
  d->mask = 0;
  for (char c : suffix) {
    int k = Component(c);
    // Component gives -1 for an unknown letter, and last starts at -1, so this test refuses those
    // too. "xzw" builds 1 + 4 + 8 = 13, while "zx" fails at x.
    if (k <= last) return false;  // letters in order, no repeats
    d->mask |= static_cast<uint8_t>(1 << k);
    last = k;
  }
  return true;
}

bool ParseSource(const std::string& raw, VsSource* s) {
  std::string text = Trim(raw);
  s->negate = 0;
  if (!text.empty() && text[0] == '-') {
    s->negate = 1;
    text = Trim(text.substr(1));
  }
  std::string name, suffix;
  SplitSuffix(text, &name, &suffix);
  if (!ParseRegister(name, &s->file, &s->index)) return false;
  // Relies on the readable files being numbered up to VS_CONST, with the outputs above it.
  if (s->file > VS_CONST) return false;  // outputs cannot be read
  if (suffix.size() > 4) return false;
  for (int i = 0; i < 4; i++) s->swizzle[i] = static_cast<uint8_t>(i);
  for (size_t i = 0; i < suffix.size(); i++) {
    int k = Component(suffix[i]);
    if (k < 0) return false;
    // Each letter fills its own slot and those after it, so the last one repeats: "xy" gives 0, 1,
    // 1, 1. No suffix leaves 0, 1, 2, 3.
    for (size_t j = i; j < 4; j++) s->swizzle[j] = static_cast<uint8_t>(k);
  }
  return true;
}

std::vector<std::string> SplitOperands(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); i++) {
    // The end of the text closes the last operand, so an empty text gives one empty operand and a
    // trailing comma adds another; the register parser refuses those.
    if (i == s.size() || s[i] == ',') {
      out.push_back(Trim(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  return out;
}

}  // namespace

bool AssembleVsText(const char* text, size_t length, VsProgram* out, std::string* error) {
  out->code.clear();
  std::string all(text != nullptr ? text : "", text != nullptr ? strnlen(text, length) : 0);
  bool haveVersion = false;
  int lineNumber = 0;
  size_t pos = 0;
  auto fail = [&](const char* what) {
    if (error != nullptr) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "line %d: %s", lineNumber, what);
      *error = buf;
    }
    out->code.clear();
    return false;
  };
  // With <=, empty text still makes one pass; the last line sets pos to size + 1, which ends the
  // loop.
  while (pos <= all.size()) {
    size_t end = all.find('\n', pos);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(pos, end - pos);
    pos = end + 1;
    lineNumber++;
    // npos is the largest size_t, so min picks whichever comment mark comes first and stays npos
    // when there is none.
    size_t comment = std::min(line.find(';'), line.find("//"));
    if (comment != std::string::npos) line = line.substr(0, comment);
    line = Trim(line);
    if (line.empty()) continue;
    if (!haveVersion) {
      if (line != "vs.1.1") return fail("the program must start with vs.1.1");
      haveVersion = true;
      continue;
    }
    size_t gap = 0;
    while (gap < line.size() && !std::isspace(static_cast<unsigned char>(line[gap]))) gap++;
    std::string opName = line.substr(0, gap);
    const OpName* op = nullptr;
    for (const OpName& o : kOps) {
      if (opName == o.name) op = &o;
    }
    if (op == nullptr) return fail("unknown instruction");
    std::vector<std::string> operands = SplitOperands(line.substr(gap));
    VsInstruction in;
    in.op = op->op;
    int n = VsSourceCount(in.op);
    if (static_cast<int>(operands.size()) != n + 1) return fail("wrong number of operands");
    if (!ParseDest(operands[0], &in.dst)) return fail("bad destination");
    for (int i = 0; i < n; i++) {
      if (!ParseSource(operands[static_cast<size_t>(i) + 1], &in.src[i])) return fail("bad source");
    }
    if (in.op == VS_M4X4 || in.op == VS_M4X3 || in.op == VS_M3X3) {
      int rows = in.op == VS_M4X4 ? 4 : 3;
      int limit = in.src[1].file == VS_CONST ? VS_CONSTANTS : in.src[1].file == VS_TEMP ? VS_TEMPS : VS_INPUTS;
      // Rows are consecutive registers: with 96 constants, m4x4 may start at c92 (92 + 4 = 96) but
      // not at c93.
      if (in.src[1].index + rows > limit) return fail("matrix rows past the last register");
    }
    out->code.push_back(in);
  }
  if (!haveVersion) return fail("empty program");
  return true;
}

HRESULT D3DXAssembleShader(const void* text, UINT length, DWORD, ID3DXBuffer** constants,
                           ID3DXBuffer** code, ID3DXBuffer** errors) {
  // Outputs are cleared before any work so that a failure leaves no stale pointer behind.
  if (constants != nullptr) *constants = nullptr;
  if (errors != nullptr) *errors = nullptr;
  if (code == nullptr) return D3DERR_INVALIDCALL;
  *code = nullptr;
  VsProgram program;
  std::string message;
  if (!AssembleVsText(static_cast<const char*>(text), length, &program, &message)) {
    if (errors != nullptr) {
      std::vector<uint8_t> bytes(message.begin(), message.end());
      // The closing zero makes the message a C string and is counted in the buffer size.
      bytes.push_back(0);
      *errors = new ID3DXBuffer(std::move(bytes));
    }
    return D3DERR_INVALIDCALL;
  }
  std::vector<DWORD> tokens = EncodeVsProgram(program);
  std::vector<uint8_t> bytes(tokens.size() * sizeof(DWORD));
  std::memcpy(bytes.data(), tokens.data(), bytes.size());
  *code = new ID3DXBuffer(std::move(bytes));
  return D3D_OK;
}
