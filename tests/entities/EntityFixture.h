/*
 * Gives entity tests a fresh world each time: global bus, log, clock and wrapper state is reset,
 * then one scene is built with a headless loop to step it. Tests create entities through the
 * fixture, which writes address and id before initialising, then emit messages on the bus. The
 * recording entity turns the texts and show/hide orders that pass its address filter into strings,
 * so a test can compare what arrived and in which order.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bus/LogSystem.h"
#include "bus/TarvWrapper.h"
#include "entities/TARVEntity.h"
#include "messages/Messages.h"
#include "platform/animation/Animator.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Scene.h"

using Assets::Scripts::Entities::Components::TARVEntity;

// An entity that also records the texts it is sent and every show/hide it obeys.
class RecordingEntity : public TARVEntity, public Assets::Scripts::Interfaces::IUISetText {
public:
    std::vector<std::string> Seen;

    void I_UISetText(const TARVPayload& data) override {
        if (auto* message = Addressed<Assets::Scripts::Interfaces::UISetText_Message>(data)) {
            Seen.push_back("text " + message->Text);
        }
    }
    void I_EntitySetActive(const TARVPayload& data) override {
        if (auto* message = Addressed<Assets::Scripts::Interfaces::EntitySetActive_Message>(data)) {
            Seen.push_back(message->Active ? "show" : "hide");
        }
        // Runs for every payload, matched or not. The record above is made first, so it holds the
        // order itself and not its effect on the object.
        TARVEntity::I_EntitySetActive(data);
    }
    void GetInterfaceListeners(TARVListenerTable& table) override {
        // Without the base call the entity would register for texts alone and lose the messages
        // its base class handles.
        TARVEntity::GetInterfaceListeners(table);
        table.Add<Assets::Scripts::Interfaces::IUISetText>(this);
    }
};

// A clean bus, clock, catalogue and wrapper for every test, with one scene driven frame by frame
// at 50 frames per second (one fixed step per frame).
class EntityTest : public ::testing::Test {
protected:
    EntityTest() {
        TARV::Reset();
        LogSystem::Reset();
        Time::Reset();
        Time::SetTargetFrameRate(50);
        Assets::Scripts::Utils::TarvWrapper::Reset();
        scene = std::make_unique<Scene>();
        loop = std::make_unique<HeadlessLoop>(*scene);
    }
    ~EntityTest() override {
        // The loop was built on the scene, so it goes first. The bus is reset only after the
        // scene, as entities may still leave it while they are destroyed.
        loop.reset();
        scene.reset();
        ResourceCatalogue::Reset();
        TARV::Reset();
        Time::Reset();
        Assets::Scripts::Utils::TarvWrapper::Reset();
    }

    // Address and id are written before Init, which registers the entity on the bus. Pass init as
    // false to set more fields first, such as StringEntity, and then call Init yourself.
    template <class T = RecordingEntity>
    T& MakeEntity(TARV::Entity entity, int customId = -1, Transform* parent = nullptr, bool init = true) {
        T& component = scene->CreateObject(TARV::Name(entity), parent).AddComponent<T>();
        component.Entity = entity;
        component.CustomData = std::make_shared<EntityCustomData>(customId);
        if (init) {
            component.Init();
        }
        return component;
    }

    // "Idle" until the trigger "Preload"; then "Cover" (0.5 s) raises clip event 1 at 0.3 s.
    static std::shared_ptr<const AnimatorController> LoadingController() {
        auto controller = std::make_shared<AnimatorController>("PreLoadScreen");
        controller->AddTrigger("Preload")
            .AddState("Idle", 1, true)
            .AddState("Cover", 0.5f)
            .AddEvent("Cover", 0.3f, "EntityOnAnimationEvent", 1)
            .AddTransition("Idle", "Cover", {{ConditionMode::If, "Preload"}})
            .AddExitTransition("Cover", "Idle");
        return controller;
    }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<HeadlessLoop> loop;
    LogCapture log;
};
