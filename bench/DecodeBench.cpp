// Decoding the pictures the program carries: each asset on its own, then
// all nineteen, as a screen load does it (DecodePicture). Prints figures only.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "assets/Assets.h"
#include "runtime/Pictures.h"

namespace {

using namespace vanishio;

// Times DecodePicture on embedded pictures with Google Benchmark. main registers one DecodeOne run
// per entry of this table and one DecodeAll run over the whole table, then lets the library run
// them. The array size is fixed: an entry removed without lowering it leaves a null pointer, which
// main would dereference.
const std::array<const PictureAsset*, 19> kAssets{
    &assets::cardJackClubs,   &assets::cardKingDiamonds,  &assets::cardQueenClubs, &assets::cardJackHearts,
    &assets::cardKingSpades,  &assets::cardQueenHearts,   &assets::cardKingClubs,  &assets::cardJackDiamonds,
    &assets::cardQueenSpades, &assets::cardQueenDiamonds, &assets::cardJackSpades, &assets::splashPicture,
    &assets::iconCard,        &assets::iconLogo,          &assets::iconBlocks,     &assets::iconKey,
    &assets::iconWarning,     &assets::iconQuestion,      &assets::iconFlag,
};

void DecodeOne(benchmark::State& state, const PictureAsset* asset) {
    for (auto _ : state) {
        auto picture = DecodePicture(*asset);
        if (!picture) state.SkipWithError(picture.error().message.c_str());
        // Keeps the compiler from dropping a decode whose result is otherwise unused. The picture
        // is also released inside the timed loop.
        benchmark::DoNotOptimize(picture);
    }
    // Counts encoded bytes, so the reported throughput is input consumed, not pixels produced.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * asset->bytes.size()));
    state.counters["file_bytes"] = static_cast<double>(asset->bytes.size());
}

void DecodeAll(benchmark::State& state) {
    std::size_t bytes = 0;
    // Summed before the timed loop, so the addition costs the measurement nothing.
    for (const PictureAsset* asset : kAssets) bytes += asset->bytes.size();
    for (auto _ : state)
        for (const PictureAsset* asset : kAssets) {
            auto picture = DecodePicture(*asset);
            benchmark::DoNotOptimize(picture);
        }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["file_bytes"] = static_cast<double>(bytes);
}

}  // namespace

int main(int argc, char** argv) {
    // Registration has to come before RunSpecifiedBenchmarks, which runs what is registered by
    // then.
    for (const PictureAsset* asset : kAssets)
        benchmark::RegisterBenchmark(("Decode/" + std::string(asset->name)).c_str(), DecodeOne, asset);
    benchmark::RegisterBenchmark("Decode/AllNineteen", DecodeAll);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
