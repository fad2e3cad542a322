// Writes the benchmarks' protocol (see BigProtocol.h).
// usage: make_trendscope_protocol OUT.csv [ROWS]   (default 1,000,000 rows)

#include <cstdlib>
#include <iostream>

#include "bench/trendscope/BigProtocol.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: make_trendscope_protocol OUT.csv [ROWS]\n";
        return 2;
    }
    const long rows = argc == 3 ? std::atol(argv[2]) : 1'000'000;
    if (rows <= 0) {
        std::cerr << "make_trendscope_protocol: ROWS must be a positive number\n";
        return 2;
    }
    if (!trendscope_bench::WriteBigProtocol(argv[1], rows)) {
        std::cerr << "make_trendscope_protocol: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
