// Save store figures: one Save on the owner's thread while the writer works against a slow disk, and
// serializing / parsing a store of 10,000 mixed entries against a plain copy of as many bytes.

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/figure.h"
#include "framework/persistence/savable_api.h"
#include "framework/persistence/savable_api_utils.h"
#include "framework/persistence/save_format.h"

namespace haul::bench {
namespace {

using namespace haul::framework;

// A disk that takes 30 ms per write, so the writer is busy much of the time the owner saves.
class SlowFile final : public IFileInterface {
public:
    void WriteBytes(const std::string&, const std::vector<uint8_t>&) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    std::vector<uint8_t> ReadBytes(const std::string&) override { return {}; }
};

void BM_SaveOp(benchmark::State& state) {
    SavableAPI store(SavableContext{"/nonexistent/bench-save.bin"}, std::make_shared<SlowFile>());
    for (uint16_t id = 0; id < 1000; ++id)
        store.SaveInt(id, id);
    std::mt19937 rng(1);
    std::vector<uint16_t> ids(4096);
    for (auto& id : ids)
        id = static_cast<uint16_t>(rng() % 1000);
    size_t i = 0;
    int32_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.SaveInt(ids[i++ & 4095], ++value));
    }
    store.Dispose();
}
HAUL_FIGURE(BM_SaveOp, "save.save_op", "ns");

// 10,000 entries spread over the seven tables; texts are short names like those a game keeps.
DataSource MixedStore() {
    DataSource d;
    std::mt19937_64 rng(2);
    for (uint16_t i = 0; i < 10000; ++i) {
        const uint16_t id = static_cast<uint16_t>(i / 7);
        switch (i % 7) {
            case 0:
                SavableAPIUtils::Update(d.CountInts, d.IntIds, d.Ints, id, static_cast<int32_t>(rng()));
                break;
            case 1:
                SavableAPIUtils::Update(d.CountUInts, d.UIntIds, d.UInts, id, static_cast<uint32_t>(rng()));
                break;
            case 2:
                SavableAPIUtils::Update(d.CountLong, d.LongIds, d.Longs, id, static_cast<int64_t>(rng()));
                break;
            case 3:
                SavableAPIUtils::Update(d.CountULong, d.ULongIds, d.ULongs, id, uint64_t{rng()});
                break;
            case 4:
                SavableAPIUtils::Update(d.CountFloat, d.FloatIds, d.Floats, id,
                                        static_cast<float>(rng() % 1000) / 7);
                break;
            case 5:
                SavableAPIUtils::Update(d.CountDouble, d.DoubleIds, d.Doubles, id,
                                        static_cast<double>(rng() % 1000) / 7);
                break;
            default:
                SavableAPIUtils::Update(d.CountString, d.StringIds, d.Strings, id,
                                        "level_" + std::to_string(rng() % 100000));
        }
    }
    return d;
}

void BM_Serialize10000(benchmark::State& state) {
    const DataSource data = MixedStore();
    for (auto _ : state) {
        std::vector<uint8_t> image = SaveFormat::Serialize(data);
        benchmark::DoNotOptimize(image.data());
    }
    state.counters["bytes"] = static_cast<double>(SaveFormat::Serialize(data).size());
}
HAUL_FIGURE(BM_Serialize10000, "save.serialize_10000", "us");

void BM_Memcpy10000(benchmark::State& state) {
    const std::vector<uint8_t> source = SaveFormat::Serialize(MixedStore());
    std::vector<uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
HAUL_BASELINE(BM_Memcpy10000, "save.serialize_10000", "memcpy");

void BM_Parse10000(benchmark::State& state) {
    const std::vector<uint8_t> image = SaveFormat::Serialize(MixedStore());
    for (auto _ : state) {
        DataSource parsed = SaveFormat::Parse(image);
        benchmark::DoNotOptimize(parsed.Strings.data());
    }
}
HAUL_FIGURE(BM_Parse10000, "save.parse_10000", "us");

void BM_ParseMemcpy10000(benchmark::State& state) {
    BM_Memcpy10000(state);
}
HAUL_BASELINE(BM_ParseMemcpy10000, "save.parse_10000", "memcpy");

// One Delete in the middle of a full int table of 65,535 entries (the entry is saved again at the end, so the
// table stays full), against erasing from and appending to a plain vector of as many values.
void BM_Delete65535(benchmark::State& state) {
    SavableAPI store(SavableContext{"/nonexistent/bench-save.bin"}, std::make_shared<SlowFile>());
    for (uint32_t id = 0; id < kMaxTableEntries; ++id)
        store.SaveInt(static_cast<uint16_t>(id), static_cast<int32_t>(id));
    std::mt19937 rng(4);
    for (auto _ : state) {
        const auto id = static_cast<uint16_t>(rng() % kMaxTableEntries);
        store.DeleteInt(id);
        store.SaveInt(id, 1);
    }
    store.Dispose();
}
HAUL_FIGURE(BM_Delete65535, "save.delete_65535", "us")->Unit(benchmark::kMicrosecond);

void BM_VectorErase65535(benchmark::State& state) {
    std::vector<uint16_t> ids(kMaxTableEntries);
    std::vector<int32_t> values(kMaxTableEntries);
    std::mt19937 rng(4);
    for (auto _ : state) {
        const size_t place = rng() % kMaxTableEntries;
        const uint16_t id = ids[place];
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(place));
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(place));
        ids.push_back(id);
        values.push_back(1);
        benchmark::DoNotOptimize(ids.data());
        benchmark::DoNotOptimize(values.data());
    }
}
HAUL_BASELINE(BM_VectorErase65535, "save.delete_65535", "vector_erase")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace haul::bench
