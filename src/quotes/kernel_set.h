#pragma once
// The one seam between the quote kernels and the processor: whether the fast forms run,
// and in which instructions. Every indicator row names a reference form (the plain
// step-by-step routine) and, where one pays for itself, a fast form giving the same
// cells; the engine runs the fast form when fast() holds (indicator_engine.cpp), and
// the fast kernels ask here which instructions to use.
//
// On x86-64 the choice is made once, at the first question: AVX2 where the processor has
// it, the baseline (SSE2) elsewhere. Other processors build the reference forms alone
// (the fast forms sit behind `#if defined(__x86_64__)`): fast() is false there.
//
// AVX2 functions carry TAVRIX_AVX2 (a function attribute, which GCC and clang both
// take) and are called only when avx2() holds, so the rest of the program keeps the
// baseline instructions.
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#define TAVRIX_AVX2 __attribute__((target("avx2")))
#endif

namespace tavrix::kernels {

enum class KernelSet : std::uint8_t {
    Reference,  // no fast form at all: every routine steps through the table cell by cell
    Baseline,   // the fast forms with the baseline instructions (x86-64 only)
    Avx2,       // the fast forms, with AVX2 in the kernels that have such a form (x86-64 only)
};

// The choice every kernel follows.
KernelSet current();
// The fast forms run (Baseline or Avx2).
inline bool fast() { return current() != KernelSet::Reference; }
// The AVX2 forms run.
inline bool avx2() { return current() == KernelSet::Avx2; }

// Whether this processor can run a choice (Baseline and Avx2 need x86-64, Avx2 its instructions).
bool available(KernelSet set);
// For tests: every kernel of the process follows `set` from now on; false (and no
// change) when the processor cannot run it.
bool force(KernelSet set);
// Back to the processor's own choice.
void unforce();

}  // namespace tavrix::kernels
