#pragma once
// The benchmarks' main after the program creates its Qt application object.
#include <benchmark/benchmark.h>

namespace kt::bench {

inline int uruchomPomiary(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kt::bench
