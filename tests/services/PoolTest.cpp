/*
 * Checks how Pool hands out scene objects or components by key: it reuses what was put back and
 * otherwise builds a new one from a template. The fixture supplies the catalogue templates and the
 * parent object under which the pools place their instances. The tests compare identity, active
 * state, parent and object count. Catalogue and clock are global, so the fixture resets them, and
 * destruction is deferred, so some tests step the loop to complete it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/ResourceCatalogue.h"
#include "platform/scene/Scene.h"
#include "services/Pool.h"

namespace {

using Assets::Scripts::System::Pool;
using Assets::Scripts::System::PoolTemplatesData;

enum class Effect { Spark, Smoke, Dust };

class Spark : public Component {};

class PoolTest : public ::testing::Test {
protected:
    PoolTest() {
        Time::Reset();
        // Instances of "Spark" carry the component and those of "Smoke" do not; the tests of the
        // component form rely on this difference.
        ResourceCatalogue::RegisterTemplate("Spark", [](SceneObject& root) { root.AddComponent<Spark>(); });
        ResourceCatalogue::RegisterTemplate("Smoke", [](SceneObject&) {});
    }
    ~PoolTest() override {
        ResourceCatalogue::Reset();
        Time::Reset();
    }

    bool UnderPool(SceneObject& object) { return object.GetTransform().Parent() == &parent.GetTransform(); }

    Scene scene;
    HeadlessLoop loop{scene};
    SceneObject& parent = scene.CreateObject("Effects");
    // Dust is left out and has no catalogue template either, so a test can add it as a key that
    // leads nowhere.
    const std::vector<PoolTemplatesData<Effect>> templates = {{Effect::Spark, "Spark"},
                                                              {Effect::Smoke, "Smoke"}};
};

TEST_F(PoolTest, GetCreatesFromTheTemplateAndReusesWhatWasPut) {
    Pool<Effect> pool(parent.GetTransform(), templates);
    SceneObject* first = pool.GetSceneObjectFromPool(Effect::Smoke);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name, "Smoke");
    EXPECT_TRUE(UnderPool(*first));
    EXPECT_TRUE(first->ActiveSelf());

    pool.PutSceneObjectToPool(Effect::Smoke, *first);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(pool.GetSceneObjectFromPool(Effect::Smoke), first);
    EXPECT_TRUE(first->ActiveSelf());
    // The queue is empty again: the next one is new.
    SceneObject* second = pool.GetSceneObjectFromPool(Effect::Smoke);
    EXPECT_NE(second, first);
    // The parent, first and second make three; handing first out again created nothing.
    EXPECT_EQ(scene.ObjectCount(), 3);
}

TEST_F(PoolTest, QueuesAreFirstInFirstOutAndKeptPerKey) {
    Pool<Effect> pool(parent.GetTransform(), templates);
    // These two were not made by the pool and start outside its parent, so the check after the
    // puts shows that putting also moves an object there.
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = scene.CreateObject("b");
    pool.PutSceneObjectToPool(Effect::Spark, a);
    pool.PutSceneObjectToPool(Effect::Spark, b);
    EXPECT_TRUE(UnderPool(a) && UnderPool(b));

    SceneObject* smoke = pool.GetSceneObjectFromPool(Effect::Smoke);
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->Name, "Smoke");
    EXPECT_EQ(pool.GetSceneObjectFromPool(Effect::Spark), &a);
    EXPECT_EQ(pool.GetSceneObjectFromPool(Effect::Spark), &b);
    // Both queued objects are out by now, so this one is built from the template and is named
    // "Spark", not "a" or "b".
    EXPECT_EQ(pool.GetSceneObjectFromPool(Effect::Spark)->Name, "Spark");
}

TEST_F(PoolTest, AnEmptyPoolTakesKeysThroughAddObjectTemplate) {
    Pool<Effect> pool(parent.GetTransform());
    LogCapture log;
    EXPECT_EQ(pool.GetSceneObjectFromPool(Effect::Smoke), nullptr);
    SceneObject& stray = scene.CreateObject("stray");
    pool.PutSceneObjectToPool(Effect::Smoke, stray);
    // One message comes from the get and one from the put; the refused object is left active.
    EXPECT_EQ(log.Count("is not registered"), 2);
    EXPECT_TRUE(stray.ActiveSelf());

    pool.AddObjectTemplate(Effect::Smoke, "Smoke");
    // The key is taken, so this call is refused; the name checked below shows that the first
    // template stays in force.
    pool.AddObjectTemplate(Effect::Smoke, "Spark");
    EXPECT_EQ(log.Count("already registered"), 1);
    SceneObject* smoke = pool.GetSceneObjectFromPool(Effect::Smoke);
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->Name, "Smoke");
}

TEST_F(PoolTest, IdleInstancesThatWereDestroyedAreSkipped) {
    Pool<Effect> pool(parent.GetTransform(), templates);
    // Take all three before putting one back, or the next get would return the same object again.
    SceneObject* gone = pool.GetSceneObjectFromPool(Effect::Smoke);
    SceneObject* doomed = pool.GetSceneObjectFromPool(Effect::Smoke);
    SceneObject* kept = pool.GetSceneObjectFromPool(Effect::Smoke);
    pool.PutSceneObjectToPool(Effect::Smoke, *gone);
    pool.PutSceneObjectToPool(Effect::Smoke, *doomed);
    pool.PutSceneObjectToPool(Effect::Smoke, *kept);
    // The step completes the destruction of gone, while doomed is still pending when the pool is
    // asked. Both must be passed over to reach kept, the third in the queue.
    scene.Destroy(*gone);
    loop.Step();
    scene.Destroy(*doomed);

    EXPECT_EQ(pool.GetSceneObjectFromPool(Effect::Smoke), kept);
    EXPECT_TRUE(kept->ActiveSelf());
}

TEST_F(PoolTest, MissingTemplateOrParentGivesNothing) {
    LogCapture log;
    Pool<Effect> pool(parent.GetTransform(), templates);
    pool.AddObjectTemplate(Effect::Dust, "Dust");
    EXPECT_EQ(pool.GetSceneObjectFromPool(Effect::Dust), nullptr);
    EXPECT_EQ(log.Count("\"Dust\""), 1);

    // Without a parent even the registered Smoke key gives null.
    scene.Destroy(parent);
    loop.Step();
    EXPECT_EQ(pool.GetSceneObjectFromPool(Effect::Smoke), nullptr);
    EXPECT_EQ(log.Count("parent object was destroyed"), 1);
}

TEST_F(PoolTest, TheComponentFormHandsOutTheComponentOfEachInstance) {
    Pool<Effect, Spark> pool(parent.GetTransform());
    Spark& prototype = *scene.Instantiate("Spark")->GetComponent<Spark>();
    pool.AddObjectTemplate(Effect::Spark, prototype);

    Spark* first = pool.GetSceneObjectFromPool(Effect::Spark);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, &prototype);
    EXPECT_EQ(first->GetObject().Name, "Spark");
    EXPECT_TRUE(UnderPool(first->GetObject()));

    // The prototype itself can be queued as an idle instance. It goes in before first, so it also
    // comes out before it.
    pool.PutSceneObjectToPool(Effect::Spark, prototype);
    pool.PutSceneObjectToPool(Effect::Spark, *first);
    EXPECT_FALSE(prototype.GetObject().ActiveSelf());
    EXPECT_TRUE(UnderPool(prototype.GetObject()));
    EXPECT_EQ(pool.GetSceneObjectFromPool(Effect::Spark), &prototype);
    EXPECT_EQ(pool.GetSceneObjectFromPool(Effect::Spark), first);
    EXPECT_TRUE(first->GetObject().ActiveSelf());
}

TEST_F(PoolTest, AComponentTemplateWithoutTheComponentIsDestroyed) {
    Pool<Effect, Spark> pool(parent.GetTransform());
    pool.AddObjectTemplate(Effect::Smoke, "Smoke");
    LogCapture log;
    EXPECT_EQ(pool.GetSceneObjectFromPool(Effect::Smoke), nullptr);
    EXPECT_EQ(log.Count("has no component of the pooled type"), 1);
    // The rejected instance leaves the scene during this step, which brings the count back to the
    // parent alone.
    loop.Step();
    EXPECT_EQ(scene.ObjectCount(), 1);
}

}  // namespace
