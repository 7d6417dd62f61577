/*
 * Issues vzeroupper on x86 only when a run-time check finds AVX, so processors without it never
 * meet the instruction; other architectures do nothing.
 */
#include "platform/vector_state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace tavrix::cpu {
namespace {
__attribute__((target("avx"))) void zeroUpper() { _mm256_zeroupper(); }
}  // namespace

void clearUpperVectorState() {
    if (__builtin_cpu_supports("avx")) zeroUpper();
}

}  // namespace tavrix::cpu
#else
namespace tavrix::cpu {
void clearUpperVectorState() {}
}  // namespace tavrix::cpu
#endif
