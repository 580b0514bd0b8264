#pragma once
// CPU time used so far, for measuring where a frame's time goes: the calling thread's own,
// or the whole process's (every thread, a software rasteriser's workers included).
namespace engine {

double ThreadCpuMilliseconds();
double ProcessCpuMilliseconds();

}  // namespace engine
