// The reference: a plain transcription of the navigation as it stood before
// it was made fast, kept beside the shipped code for the benchmarks, the
// equivalence test and the inspector's retrace of a tick (through the
// harness); the program runs it only when built with
// HANDRAIL_REFERENCE_NAVIGATION. It works on the same world state as the
// shipped navigation and must never be optimised.
#pragma once

namespace handrail::reference {

// One movement tick in the plain form: cursor hidden, marks cleared, agents
// 1..100 stepped in order by this folder's agent_step, cursor shown again.
void movement_tick();

}  // namespace handrail::reference
