#pragma once
// A host with a navigation mesh, and helpers to lay out a test arena.

#include <memory>

#include "fixtures/HostFixture.h"
#include "host/nav/NavMesh.h"
#include "host/nav/NavMeshAgent.h"
#include "host/nav/NavMeshSource.h"

namespace gm::test {

class NavFixture : public HostFixture {
protected:
    NavFixture() : nav_(std::make_unique<NavMesh>(host())) {}
    ~NavFixture() override { nav_.reset(); }  // before the host goes

    NavMesh& nav() { return *nav_; }

    // A flat floor at y = 0, `width` × `depth` metres, centred on `centre`.
    NavMeshSource& floor(float width, float depth, glm::vec3 centre = {0, 0, 0}) {
        SceneObject& o = make("Floor");
        o.transform().setPosition(centre);
        auto& src = add<NavMeshSource>(o);
        src.shape = NavMeshSource::Shape::Plane;
        src.size = {width, 0, depth};
        return src;
    }
    // A wall standing on the floor: an obstacle box, nothing on top of it walkable.
    NavMeshSource& wall(glm::vec3 centreOnFloor, glm::vec3 size) {
        SceneObject& o = make("Wall");
        o.transform().setPosition(centreOnFloor + glm::vec3(0, size.y / 2, 0));
        auto& src = add<NavMeshSource>(o);
        src.size = size;
        src.walkable = false;
        return src;
    }
    NavMeshAgent& agent(glm::vec3 at, const char* name = "Zombie") {
        SceneObject& o = make(name);
        o.transform().setPosition(at);
        return add<NavMeshAgent>(o);
    }

private:
    std::unique_ptr<NavMesh> nav_;
};

}  // namespace gm::test
