// Writes the benchmarks' protocol (see BigProtocol.h).
// usage: make_trendscope_protocol OUT.csv [ROWS [smooth|sawtooth]]   (default 1,000,000 smooth rows)

#include <cstdlib>
#include <iostream>
#include <string>

#include "bench/trendscope/BigProtocol.h"

int main(int argc, char** argv) {
    // The shape is read only when all three arguments are given; otherwise it is smooth.
    const std::string shape = argc == 4 ? argv[3] : "smooth";
    if (argc < 2 || argc > 4 || (shape != "smooth" && shape != "sawtooth")) {
        std::cerr << "usage: make_trendscope_protocol OUT.csv [ROWS [smooth|sawtooth]]\n";
        return 2;
    }
    // atol gives 0 for text that is not a number, so the next check rejects it together with
    // negative counts.
    const long rows = argc >= 3 ? std::atol(argv[2]) : 1'000'000;
    // Exit code 2 means wrong usage; 1 means the file could not be written.
    if (rows <= 0) {
        std::cerr << "make_trendscope_protocol: ROWS must be a positive number\n";
        return 2;
    }
    const auto form = shape == "smooth" ? trendscope_bench::Shape::Smooth : trendscope_bench::Shape::Sawtooth;
    if (!trendscope_bench::WriteBigProtocol(argv[1], rows, form)) {
        std::cerr << "make_trendscope_protocol: cannot write " << argv[1] << '\n';
        return 1;
    }
    return 0;
}
