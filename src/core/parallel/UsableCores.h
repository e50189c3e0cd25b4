#pragma once

namespace kovis {

// The cores this process may run on: those of its affinity mask (taskset, a container's
// cpuset), not every core the machine has, so that a process confined to two cores starts two
// threads' worth of work, not one per core of the machine. At least 1.
int UsableCores();

}  // namespace kovis
