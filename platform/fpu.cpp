#include "platform/fpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace {
// All six exception masks (bits 7-12), round to nearest (bits 13-14 clear),
// no flush-to-zero (bit 15) and no denormals-are-zero (bit 6).
constexpr uint32_t kSimulationMxcsr = 0x1F80;
}  // namespace

void FpuReset() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_setcsr(kSimulationMxcsr);
#endif
}

void FpuSetControlWord(uint32_t) { FpuReset(); }
