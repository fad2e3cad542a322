// Throughput of the checksum and of the receiver's frame checks.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/frame/LinkFrame.h"

namespace {

void BM_FrameCrc8(benchmark::State& state) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(0)));
    // Bytes are i * 31 cut to eight bits (0, 31, 62, ... wrapping at 256), so the input varies
    // instead of staying all zero.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31);
    for (auto _ : state) benchmark::DoNotOptimize(frame::FrameCrc8(data.data(), data.size()));
    // range(0) is the buffer length, so the throughput is the checksummed bytes per second.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameCrc8)->Arg(7)->Arg(38)->Arg(259)->Arg(65536);

void BM_CheckFrame(benchmark::State& state) {
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0x5A);
    // The frame is built once. Only CheckFrame is timed, with the same address and payload length
    // the frame was built from.
    const auto frameBytes = frame::BuildFrame(0x90, payload);
    for (auto _ : state) benchmark::DoNotOptimize(frame::CheckFrame(frameBytes, 0x90, payload.size()));
    // Throughput counts the whole frame's bytes, not only the payload.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(frameBytes.size()));
}
BENCHMARK(BM_CheckFrame)->Arg(3)->Arg(34)->Arg(255);

}  // namespace
