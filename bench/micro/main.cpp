// The benchmark binary. bench/run.sh runs it with 31 repetitions in random
// interleaving, so every pair of ours and its baseline shares the machine's
// moods; bench/report.py turns the JSON into ratios.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
