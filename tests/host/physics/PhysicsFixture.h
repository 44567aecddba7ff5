#pragma once
// A host with a physics world, and a component that writes down every physics hook it receives.

#include <memory>
#include <string>
#include <vector>

#include "fixtures/HostFixture.h"
#include "host/core/SceneObject.h"
#include "host/physics/BoxCollider.h"
#include "host/physics/CapsuleCollider.h"
#include "host/physics/CharacterController.h"
#include "host/physics/MeshCollider.h"
#include "host/physics/PhysicsWorld.h"
#include "host/physics/RigidBody.h"
#include "host/physics/SphereCollider.h"

namespace gm::test {

class PhysicsRecorder : public Component {
    GM_COMPONENT(PhysicsRecorder)
public:
    std::vector<std::string> events;     // "enter Other", "stay Other", "exit Other", "begin Other"
    std::vector<ContactPoint> contacts;  // of the last collision begin
    glm::vec3 relativeVelocity{0};
    struct Hit {
        std::string name;  // the other object
        glm::vec3 normal;
    };
    std::vector<Hit> controllerHits;  // "OnControllerColliderHit" receipts

    int count(const std::string& event) const;
    void OnControllerColliderHit(Ref<Collider> other);

protected:
    void onTriggerEnter(Collider& other) override { events.push_back("enter " + other.object().name()); }
    void onTriggerStay(Collider& other) override { events.push_back("stay " + other.object().name()); }
    void onTriggerExit(Collider& other) override { events.push_back("exit " + other.object().name()); }
    void onCollisionEnter(const Collision& c) override;
};

class PhysicsFixture : public HostFixture {
protected:
    PhysicsFixture() : world_(std::make_unique<PhysicsWorld>(host())) {}

    PhysicsWorld& world() { return *world_; }

    // A static box: `size` metres, centred at `position`.
    SceneObject& box(std::string name, glm::vec3 position, glm::vec3 size, bool trigger = false) {
        SceneObject& o = make(std::move(name));
        o.transform().setPosition(position);
        auto& c = add<BoxCollider>(o);
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    // A 40 x 40 m floor whose top is at y = 0.
    SceneObject& floor() { return box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    SceneObject& dynamicBox(std::string name, glm::vec3 position, glm::vec3 size = {1, 1, 1}) {
        SceneObject& o = box(std::move(name), position, size);
        add<RigidBody>(o);
        return o;
    }

private:
    std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace gm::test
