#pragma once
// The state of the processor's vector registers for this thread.
//
// A library loaded with the program (the web engine) can leave the upper
// halves of the AVX registers in use. Until they are cleared, every SSE
// instruction of the thread carries a false dependency on them: ordinary
// floating-point work (indicators, drawing, price generation) then runs
// several times slower. Threads started later inherit the cleared state.
namespace tavrix::cpu {

// Clears the upper halves of this thread's vector registers where the
// processor has them; does nothing elsewhere.
void clearUpperVectorState();

}  // namespace tavrix::cpu
