// Plays the game headless with the flow tests' autopilot, which sinks every
// submarine and downs every plane it can, and writes the keys it held as a
// key script, with the trace of its game. scripts/regen_demos.sh --pilot
// builds the scripts of the demos that play level 1 from it.
// Usage: demo_pilot SEED PASSES DATA_FOLDER TRACE SCRIPT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/flow/test_levels_autopilot.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s SEED PASSES DATA_FOLDER TRACE SCRIPT\n", argv[0]);
    return 2;
  }
  const auto seed = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const uint64_t passes = std::strtoull(argv[2], nullptr, 10);
  const bool ok = autopilot::play(argv[3], autopilot::Policy{}, seed, passes, argv[4], argv[5]);
  if (!ok) std::fprintf(stderr, "demo_pilot: the game did not finish cleanly\n");
  return ok ? 0 : 1;
}
