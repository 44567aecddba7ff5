#pragma once
// The CPU half of drawing a frame, with no OpenGL: which renderers the camera sees (culling mask
// and view frustum), grouped into instanced batches of one mesh, texture and texture offset, and
// the lights that reach the view. Built again every frame into the same buffers, so a steady scene
// allocates nothing.

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <utility>
#include <vector>

#include "host/render/Mesh.h"

namespace gm {

class Host;
class Camera;

// The generated meshes a frame uses, by id (stable for the life of the library).
class MeshLibrary {
public:
    struct Entry {
        MeshShape shape;
        float capsuleHeight;  // 0 for the other shapes
    };
    int idFor(MeshShape shape, float capsuleHeight);
    const Entry& entry(int id) const { return entries_[static_cast<std::size_t>(id)]; }
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
};

struct InstanceData {
    glm::mat4 model;  // the unit mesh to world
    glm::vec4 color;
    glm::vec4 emission;  // rgb
};

struct DrawBatch {
    int mesh;     // MeshLibrary id
    int texture;  // TextureLibrary id, 0 for none
    glm::vec2 offset;
    std::uint32_t firstInstance;
    std::uint32_t instanceCount;
};

// Point and spot lights. Colour is premultiplied by intensity.
struct LocalLight {
    glm::vec4 positionRange;  // xyz world position, w range in metres
    glm::vec4 colorSpot;      // rgb colour, w 1 for a spot light
    glm::vec4 directionCone;  // xyz spot direction, w cosine of the half cone angle
};
struct DirectionalLight {
    glm::vec4 direction;  // xyz: where the light travels
    glm::vec4 color;
};

class DrawList {
public:
    static constexpr std::size_t kMaxLocalLights = 64;
    static constexpr std::size_t kMaxDirectionalLights = 4;

    void build(const Host& host, const Camera& camera, MeshLibrary& meshes);

    const std::vector<InstanceData>& instances() const { return instances_; }
    const std::vector<DrawBatch>& batches() const { return batches_; }
    const std::vector<LocalLight>& localLights() const { return localLights_; }
    const std::vector<DirectionalLight>& directionalLights() const { return directionalLights_; }
    // Renderers the camera's culling mask let through but that lie outside the view.
    std::size_t frustumCulled() const { return frustumCulled_; }

private:
    struct Item {
        std::uint64_t key;  // mesh, texture
        glm::vec2 offset;
        std::uint32_t instance;
    };
    std::vector<Item> items_;
    std::vector<InstanceData> unsorted_;
    std::vector<InstanceData> instances_;
    std::vector<DrawBatch> batches_;
    std::vector<LocalLight> localLights_;
    std::vector<std::pair<float, LocalLight>> lightCandidates_;  // nearest reach first wins a slot
    std::vector<DirectionalLight> directionalLights_;
    std::size_t frustumCulled_ = 0;
};

}  // namespace gm
