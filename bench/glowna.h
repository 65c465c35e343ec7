#pragma once
// The benchmarks' main after the program creates its Qt application object.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace kt::bench {

// What must end before the application object does: the run's databases, whose connections belong
// to Qt's SQL driver (gone with the application, a crash after the results).
inline std::vector<std::function<void()>>& przedKoncem() {
    static std::vector<std::function<void()>> zadania;
    return zadania;
}

inline int uruchomPomiary(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& z : przedKoncem())
        z();
    przedKoncem().clear();
    return 0;
}

} // namespace kt::bench
