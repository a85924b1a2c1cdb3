// The tag index: a query for the active entities with one tag costs about as much as
// walking a prebuilt list of them, however many other entities the scene holds.
#include "BenchMain.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"

#include <memory>
#include <vector>

namespace {

constexpr int kEnemies = 100;

// A scene of `total` active entities, `kEnemies` of them tagged "Enemy" and spread evenly
// among the others (which carry a few other tags).
struct TagScene {
    explicit TagScene(int total) {
        const char* otherTags[] = {"Untagged", "Prop", "Pickup", "Waypoint"};
        int every = total / kEnemies;
        for (int i = 0; i < total; ++i) {
            tf::Entity* e = world.createEntity("E" + std::to_string(i));
            e->transform().setPosition({float(i), 0, float(i % 7)});
            if (i % every == 0 && int(enemies.size()) < kEnemies) {
                e->setTag("Enemy");
                enemies.push_back(e);
            } else {
                e->setTag(otherTags[i % 4]);
            }
        }
    }
    tf::World world;
    std::vector<tf::Entity*> enemies;
};

TagScene& scene(int total) {
    static std::unique_ptr<TagScene> big, small;
    auto& s = total == 20000 ? big : small;
    if (!s) s = std::make_unique<TagScene>(total);
    s->world.makeCurrent();
    return *s;
}

// The work done per match: read the entity's world position.
inline float touch(tf::Entity* e) {
    return e->transform().position().x;
}

void tagQuery(benchmark::State& state, int total) {
    TagScene& s = scene(total);
    if (s.world.findAllWithTag("Enemy").size() != size_t(kEnemies)) state.SkipWithError("wrong match count");
    for (auto _ : state) {
        float sum = 0;
        for (tf::Entity* e : s.world.findAllWithTag("Enemy"))
            sum += touch(e);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_TagQuery(benchmark::State& state) {
    tagQuery(state, 20000);
}
void BM_TagQuery5k(benchmark::State& state) {
    tagQuery(state, 5000);
}

void BM_PrebuiltVector(benchmark::State& state) {
    TagScene& s = scene(20000);
    const std::vector<tf::Entity*>& list = s.enemies;
    for (auto _ : state) {
        float sum = 0;
        for (tf::Entity* e : list)
            sum += touch(e);
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_TagQuery);
BENCHMARK(BM_TagQuery5k);
BENCHMARK(BM_PrebuiltVector);

} // namespace

static bool r1 = tfbench::addRatio("tag_query_100_of_20k", "BM_TagQuery", "BM_PrebuiltVector", 2.0);
static bool r2 = tfbench::addRatio("tag_query_20k_vs_5k", "BM_TagQuery", "BM_TagQuery5k", 1.2);

TF_BENCH_MAIN()
