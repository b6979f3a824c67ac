#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Mathf.h"
#include "platform/core/Random.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Scene.h"

namespace {

constexpr float kTowerRadius = 10;
constexpr float kTowerHeight = 30;

Vector3 OnWall(float degrees, float height) {
    const float radians = degrees * Mathf::Deg2Rad;
    return {Mathf::Cos(radians) * kTowerRadius, height, Mathf::Sin(radians) * kTowerRadius};
}

// One fixed step with range(0) still pickups (trigger balls of radius 0.15) on the wall of a tower
// 20 m across and 30 m tall, and range(1) capsule bodies climbing round it, each moving a little
// every step. Items are colliders: the step should cost about the same per collider whatever the
// mix, rather than growing with pickups times climbers.
void AddPickup(Scene& scene, Transform* parent, const Vector3& position) {
    SceneObject& object = scene.CreateObject("pickup", parent);
    object.GetTransform().SetPosition(position);
    SphereCollider& sphere = object.AddComponent<SphereCollider>();
    sphere.Radius = 0.15f;
    sphere.IsTrigger = true;
}

// Loose pickups at the scene root.
void AddLoosePickups(Scene& scene, RandomGenerator& random, int pickups) {
    for (int i = 0; i < pickups; ++i) {
        AddPickup(scene, nullptr, OnWall(random.Range(0.0f, 360.0f), random.Range(0.0f, kTowerHeight)));
    }
}

// Pickups hung on kColumns column objects standing round a tower object, as a level builds them;
// neither the tower nor the columns move.
constexpr int kColumns = 100;
void AddColumnPickups(Scene& scene, RandomGenerator& random, int pickups) {
    Transform& tower = scene.CreateObject("tower").GetTransform();
    std::vector<Transform*> columns;
    std::vector<float> angles;
    for (int c = 0; c < kColumns; ++c) {
        const float degrees = 360.0f * static_cast<float>(c) / kColumns;
        Transform& column = scene.CreateObject("column", &tower).GetTransform();
        column.SetPosition(OnWall(degrees, 0));
        column.SetRotation(Quaternion::Euler(0, -degrees, 0));
        columns.push_back(&column);
        angles.push_back(degrees);
    }
    for (int i = 0; i < pickups; ++i) {
        const int c = i % kColumns;
        AddPickup(scene, columns[static_cast<std::size_t>(c)],
                  OnWall(angles[static_cast<std::size_t>(c)], random.Range(0.0f, kTowerHeight)));
    }
}

void RunTowerSteps(benchmark::State& state, bool underColumns) {
    const auto pickups = static_cast<int>(state.range(0));
    const auto climbers = static_cast<int>(state.range(1));
    Scene scene;
    PhysicsWorld& world = scene.AddSystem<PhysicsWorld>();
    RandomGenerator random(20240601);
    if (underColumns) {
        AddColumnPickups(scene, random, pickups);
    } else {
        AddLoosePickups(scene, random, pickups);
    }
    struct Climber {
        Transform* transform;
        float degrees;
        float height;
        float speed;
    };
    std::vector<Climber> moving;
    for (int i = 0; i < climbers; ++i) {
        SceneObject& object = scene.CreateObject("climber");
        object.AddComponent<Rigidbody>();
        CapsuleCollider& capsule = object.AddComponent<CapsuleCollider>();
        capsule.Radius = 0.3f;
        capsule.Height = 1.8f;
        moving.push_back({&object.GetTransform(), random.Range(0.0f, 360.0f),
                          random.Range(0.0f, kTowerHeight), random.Range(0.5f, 2.0f)});
    }
    const auto move = [&] {
        for (Climber& climber : moving) {
            climber.degrees = Mathf::Repeat(climber.degrees + climber.speed * 0.2f, 360.0f);
            climber.height = Mathf::Repeat(climber.height + climber.speed * 0.02f, kTowerHeight);
            climber.transform->SetPosition(OnWall(climber.degrees, climber.height));
        }
    };
    // The first step hashes every collider; the game pays it once, at load.
    move();
    world.AfterFixedStep(scene);
    for (auto _ : state) {
        move();
        world.AfterFixedStep(scene);
    }
    state.SetItemsProcessed(state.iterations() * (pickups + climbers));
    state.counters["contacts"] = world.ContactCount();
}

void BM_TowerFixedStep(benchmark::State& state) {
    RunTowerSteps(state, false);
}
BENCHMARK(BM_TowerFixedStep)
    ->Args({0, 60})
    ->Args({4000, 0})
    ->Args({2000, 60})
    ->Args({4000, 60})
    ->Args({2000, 120})
    ->Unit(benchmark::kMicrosecond);

// The same with the pickups as children of still column objects under a still tower object.
void BM_TowerFixedStepUnderColumns(benchmark::State& state) {
    RunTowerSteps(state, true);
}
BENCHMARK(BM_TowerFixedStepUnderColumns)
    ->Args({4000, 0})
    ->Args({2000, 60})
    ->Args({4000, 60})
    ->Args({2000, 120})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
