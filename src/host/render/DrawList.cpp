/*
 * Turns the registered renderers and lights into the arrays a frame is drawn from. DrawList::build
 * culls renderers by layer and then by bounding sphere, sorts the survivors so that equal mesh,
 * texture and offset lie together, and copies their instance data in that order, so each batch is
 * one contiguous range. Lights are filtered against the same frustum and cut to fixed maximums.
 * MeshLibrary hands out the mesh ids and outlives the frame, while the lists are refilled by each
 * build.
 */
#include "host/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "host/core/Host.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/MeshFilter.h"
#include "host/render/MeshRenderer.h"
#include "host/render/RenderRegistry.h"
#include "host/render/TextureLibrary.h"

namespace gm {

int MeshLibrary::idFor(MeshShape shape, float capsuleHeight) {
    // Height matters for capsules alone; zeroing it lets every other shape share one entry.
    // Entries are never removed, so an index stays valid as an id.
    if (shape != MeshShape::Capsule) capsuleHeight = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].shape == shape && entries_[i].capsuleHeight == capsuleHeight)
            return static_cast<int>(i);
    entries_.push_back({shape, capsuleHeight});
    return static_cast<int>(entries_.size() - 1);
}

namespace {

// The six planes of the view volume (a, b, c, d with a x + b y + c z + d >= 0 inside), normalised.
using Frustum = std::array<glm::vec4, 6>;

Frustum frustumOf(const glm::mat4& viewProjection) {
    // After the transpose m[i] is row i of the matrix. A point is inside when -w <= x <= w in clip
    // space, which gives the planes w + x >= 0 and w - x >= 0, and likewise for y and z.
    const glm::mat4 m = glm::transpose(viewProjection);
    Frustum f = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    // With unit normals the plane equation yields metres, which sphereVisible compares with a
    // radius.
    for (glm::vec4& p : f) p /= glm::length(glm::vec3(p));
    return f;
}

bool sphereVisible(const Frustum& f, glm::vec3 centre, float radius) {
    // Errs towards visible: a sphere outside near a corner of the volume may pass every plane.
    for (const glm::vec4& p : f)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

}  // namespace

void DrawList::build(const Host& host, const Camera& camera, MeshLibrary& meshes) {
    const RenderRegistry& registry = RenderRegistry::of(host);
    const Frustum frustum = frustumOf(camera.projectionMatrix() * camera.viewMatrix());

    items_.clear();
    unsorted_.clear();
    frustumCulled_ = 0;
    for (MeshRenderer* r : registry.renderers) {
        if (!camera.seesLayer(r->object().layer())) continue;
        MeshFilter* filter = r->filter();
        if (!filter) continue;
        const MeshShape shape = filter->mesh;
        glm::vec3 scale = filter->size;
        float capsuleHeight = 0;
        if (shape == MeshShape::Capsule) {
            // The unit capsule is capsuleHeight tall, so its height scales by size.y / capsuleHeight.
            capsuleHeight = capsuleHeightFor(filter->size);
            scale.y /= capsuleHeight;
        }
        const glm::mat4 model = glm::scale(r->transform().localToWorldMatrix(), scale);
        // The unit mesh fits a box of side 1 (capsuleHeight tall for capsules): a sphere around it.
        const glm::vec3 column1 = glm::vec3(model[1]) * std::max(1.0f, capsuleHeight);
        // Half the box's diagonal: an unscaled cube gives 0.5 * sqrt(3), about 0.87.
        const float radius =
            0.5f * std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) + glm::dot(column1, column1) +
                             glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
        if (!sphereVisible(frustum, glm::vec3(model[3]), radius)) {
            ++frustumCulled_;
            continue;
        }
        const int mesh = meshes.idFor(shape, capsuleHeight);
        const int texture = r->texture.name.empty() ? 0 : TextureLibrary::idOf(r->texture.name);
        // Offsets wrap every texture width: keep the fraction so offsets that grow without bound stay exact.
        const glm::vec2 offset = texture ? r->textureOffset - glm::floor(r->textureOffset) : glm::vec2(0);
        // Mesh in the high half, texture in the low: mesh 2 with texture 5 is 0x200000005. The
        // index leads back to the instance data, so the sort moves small items instead of
        // matrices.
        items_.push_back({(static_cast<std::uint64_t>(mesh) << 32) | static_cast<std::uint32_t>(texture),
                          offset, static_cast<std::uint32_t>(unsorted_.size())});
        unsorted_.push_back({model, r->color, r->emission});
    }

    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.key != b.key) return a.key < b.key;
        if (a.offset.x != b.offset.x) return a.offset.x < b.offset.x;
        return a.offset.y < b.offset.y;
    });
    instances_.clear();
    batches_.clear();
    for (const Item& item : items_) {
        const int mesh = static_cast<int>(item.key >> 32);
        const int texture = static_cast<int>(item.key & 0xffffffffu);
        // Comparing with the last batch is enough, since the sort has put equal items side by
        // side.
        if (batches_.empty() || batches_.back().mesh != mesh || batches_.back().texture != texture ||
            batches_.back().offset != item.offset) {
            batches_.push_back(
                {mesh, texture, item.offset, static_cast<std::uint32_t>(instances_.size()), 0});
        }
        ++batches_.back().instanceCount;
        instances_.push_back(unsorted_[item.instance]);
    }

    lightCandidates_.clear();
    directionalLights_.clear();
    const glm::vec3 eye = camera.transform().position();
    for (Light* light : registry.lights) {
        // Written as a negated comparison so that a NaN intensity is skipped too.
        if (!(light->intensity > 0)) continue;
        const glm::vec3 colour = glm::vec3(light->color) * light->intensity;
        const LightType type = light->kind;
        const Transform& t = light->transform();
        if (type == LightType::Directional) {
            // Directional lights beyond the fourth in registry order are dropped.
            if (directionalLights_.size() < kMaxDirectionalLights)
                directionalLights_.push_back({glm::vec4(t.forward(), 0), glm::vec4(colour, 1)});
            continue;
        }
        if (!(light->range > 0)) continue;
        const glm::vec3 position = t.position();
        if (!sphereVisible(frustum, position, light->range)) continue;
        const float halfCone = glm::radians(std::clamp(light->spotAngle, 1.0f, 179.0f) / 2);
        // The first value is the distance from the eye to the edge of the light's reach, negative
        // when the eye is inside it. A light 20 m away with range 15 scores 5 and beats one 8 m
        // away with range 1, which scores 7.
        lightCandidates_.push_back(
            {glm::length(position - eye) - light->range,
             {glm::vec4(position, light->range), glm::vec4(colour, type == LightType::Spot ? 1.0f : 0.0f),
              glm::vec4(t.forward(), std::cos(halfCone))}});
    }
    if (lightCandidates_.size() > kMaxLocalLights) {
        // More lights than the shader takes: those whose reach comes closest to the eye matter most.
        std::nth_element(lightCandidates_.begin(), lightCandidates_.begin() + kMaxLocalLights,
                         lightCandidates_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        lightCandidates_.resize(kMaxLocalLights);
    }
    localLights_.clear();
    for (const auto& candidate : lightCandidates_) localLights_.push_back(candidate.second);
}

}  // namespace gm
