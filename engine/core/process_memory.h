#pragma once
// The process's resident memory as the kernel counts it, for runs that watch their own
// growth (a long scripted run's day lines). Kilobytes; 0 where the system does not say.
namespace engine {

long ResidentKilobytes();
// The most the process has held at once since it started.
long PeakResidentKilobytes();

}  // namespace engine
