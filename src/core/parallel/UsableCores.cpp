#include "core/parallel/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace kovis {

int UsableCores() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
        const int allowed = CPU_COUNT(&mask);
        if (allowed > 0) return allowed;
    }
    // More cores than a cpu_set_t holds, or no answer: the machine's count.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace kovis
