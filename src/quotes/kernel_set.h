#pragma once
// The one seam between the quote kernels and the processor: which form every fast
// kernel of src/quotes takes. Chosen once, at the first question: AVX2 where the
// processor has it, the x86-64 baseline (SSE2) elsewhere. A kernel asks here and
// nowhere else; the plain step-by-step forms stay beside the fast ones, and a test can
// force any choice for the whole process to compare them cell for cell.
//
// AVX2 functions carry TAVRIX_AVX2 (a function attribute, which GCC and clang both
// take) and are called only when avx2() holds, so the rest of the program keeps the
// baseline instructions.
#if !defined(__x86_64__)
#error "the quote kernels are written for x86-64 (SSE2 is their baseline)"
#endif
#include <immintrin.h>

#include <cstdint>

#define TAVRIX_AVX2 __attribute__((target("avx2")))

namespace tavrix::kernels {

enum class KernelSet : std::uint8_t {
    Reference,  // no fast form at all: every routine steps through the table cell by cell
    Baseline,   // the fast forms with the baseline instructions
    Avx2,       // the fast forms, with AVX2 in the kernels that have such a form
};

// The choice every kernel follows.
KernelSet current();
// The fast forms run (Baseline or Avx2).
inline bool fast() { return current() != KernelSet::Reference; }
// The AVX2 forms run.
inline bool avx2() { return current() == KernelSet::Avx2; }

// Whether this processor can run a choice (Avx2 needs the instructions).
bool available(KernelSet set);
// For tests: every kernel of the process follows `set` from now on; false (and no
// change) when the processor cannot run it.
bool force(KernelSet set);
// Back to the processor's own choice.
void unforce();

}  // namespace tavrix::kernels
