#pragma once
// The resident memory of this process, as the kernel counts it (VmRSS); 0 when it cannot be read.
#include <fstream>
#include <string>

namespace bench_memory {

inline long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return 0;
}

inline double ResidentMiB() {
  return static_cast<double>(ResidentKiB()) / 1024.0;
}

}  // namespace bench_memory
