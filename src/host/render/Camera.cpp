/*
 * Turns a camera's transform and lens fields into matrices, and converts points between world,
 * viewport and pixels. worldToViewportPoint and viewportToWorldPoint do the perspective work; the
 * screen versions add a scaling by the pixel size, and the ray functions build on
 * viewportToWorldPoint. The lens is read through the usable... methods, so the matrices and the
 * conversions agree even when a field is out of range. While enabled, a camera stands in the
 * host's render registry, whose order decides which one main returns.
 */
#include "host/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "host/core/Register.h"
#include "host/core/SceneObject.h"
#include "host/render/RenderRegistry.h"
#include "host/render/Screen.h"

namespace gm {

GM_REGISTER(Camera, "Camera", Component) {
    t.field<&Camera::fieldOfView>("fieldOfView");
    t.field<&Camera::nearClipPlane>("nearClipPlane");
    t.field<&Camera::farClipPlane>("farClipPlane");
    t.field<&Camera::cullingMask>("cullingMask");
    t.field<&Camera::backgroundColor>("backgroundColor");
}

namespace {
constexpr float kMinNear = 1e-3f;
}

Camera* Camera::main(const Host& host) {
    for (Camera* c : RenderRegistry::of(host).cameras)
        if (c->object().compareTag(kMainCameraTag)) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras(const Host& host) {
    return RenderRegistry::of(host).cameras;
}

bool Camera::seesLayer(int layer) const {
    // Shifting a 32-bit value by a negative amount or by 32 and more is undefined, so such layers
    // are turned away first.
    if (layer < 0 || layer > 31) return false;
    return (static_cast<std::uint32_t>(cullingMask) >> layer) & 1u;
}

int Camera::pixelWidth() const {
    return Screen::width();
}
int Camera::pixelHeight() const {
    return Screen::height();
}
float Camera::aspect() const {
    return Screen::aspect();
}

float Camera::usableFieldOfView() const {
    // The finite test comes first because clamp would let a NaN through.
    return std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 1.0f, 179.0f) : 60.0f;
}
float Camera::usableNear() const {
    return std::isfinite(nearClipPlane) ? std::max(kMinNear, nearClipPlane) : 0.3f;
}
float Camera::usableFar() const {
    const float nearPlane = usableNear();
    // The far plane must lie at least 0.1% beyond the near one, or the projection's depth range
    // collapses. Near 0.3 with far 0.2 gives 300.
    return std::isfinite(farClipPlane) && farClipPlane > nearPlane * 1.001f ? farClipPlane : nearPlane * 1000;
}

glm::mat4 Camera::viewMatrix() const {
    // Rows: the camera's right, up and backward, so the game's right is the screen's right and its
    // forward (+Z) goes into the screen (-Z in view space).
    const Transform& t = transform();
    const glm::vec3 r = t.right(), u = t.up(), b = -t.forward(), p = t.position();
    glm::mat4 v(1);
    // glm indexes column first, so this writes the three axes as rows. That is the inverse of the
    // camera's rotation, and the last column then carries the eye to the origin.
    for (int i = 0; i < 3; ++i) {
        v[i][0] = r[i];
        v[i][1] = u[i];
        v[i][2] = b[i];
    }
    v[3] = glm::vec4(-glm::dot(r, p), -glm::dot(u, p), -glm::dot(b, p), 1);
    return v;
}

glm::mat4 Camera::projectionMatrix() const {
    return glm::perspective(glm::radians(usableFieldOfView()), aspect(), usableNear(), usableFar());
}

glm::vec3 Camera::worldToViewportPoint(glm::vec3 world) const {
    const Transform& t = transform();
    const glm::vec3 d = world - t.position();
    const float depth = glm::dot(d, t.forward());
    const float halfHeight = std::tan(glm::radians(usableFieldOfView()) / 2);
    // At depth 0 the point is in the camera's own plane and has no place on the screen; keep it finite.
    const float z = std::abs(depth) < 1e-6f ? std::copysign(1e-6f, depth) : depth;
    // Dividing by the half extent of the view at this depth gives -1..1 across the screen. With a
    // 90 degree field of view, a point 2 m up and 4 m ahead has y = 2 / (4 * 1) = 0.5, so viewport
    // y 0.75. Behind the camera z is negative, which mirrors x and y; callers can tell by the
    // returned depth.
    const float x = glm::dot(d, t.right()) / (z * halfHeight * aspect());
    const float y = glm::dot(d, t.up()) / (z * halfHeight);
    return {(x + 1) / 2, (y + 1) / 2, depth};
}

glm::vec3 Camera::viewportToWorldPoint(glm::vec3 viewport) const {
    const Transform& t = transform();
    const float halfHeight = std::tan(glm::radians(usableFieldOfView()) / 2);
    // The same steps backwards: viewport y 0.75 at depth 4 and 90 degrees gives 0.5 * 1 * 4 = 2 m
    // up.
    const float x = (2 * viewport.x - 1) * halfHeight * aspect() * viewport.z;
    const float y = (2 * viewport.y - 1) * halfHeight * viewport.z;
    return t.position() + t.right() * x + t.up() * y + t.forward() * viewport.z;
}

glm::vec3 Camera::screenToViewportPoint(glm::vec3 screen) const {
    return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()),
            screen.z};
}
glm::vec3 Camera::viewportToScreenPoint(glm::vec3 viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()),
            viewport.z};
}
glm::vec3 Camera::worldToScreenPoint(glm::vec3 world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}
glm::vec3 Camera::screenToWorldPoint(glm::vec3 screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Ray Camera::viewportPointToRay(glm::vec2 viewport) const {
    // usableNear is at least kMinNear, so this point never coincides with the eye and the
    // direction can be normalised.
    const glm::vec3 onNear = viewportToWorldPoint({viewport, usableNear()});
    return {onNear, glm::normalize(onNear - transform().position())};
}
Ray Camera::screenPointToRay(glm::vec2 screen) const {
    return viewportPointToRay(glm::vec2(screenToViewportPoint({screen, 0})));
}

std::optional<glm::vec3> Camera::screenPointOnPlane(glm::vec2 screen, glm::vec3 planePoint,
                                                    glm::vec3 planeNormal) const {
    const Ray ray = screenPointToRay(screen);
    const float facing = glm::dot(ray.direction, planeNormal);
    // Edge-on (or a zero normal): the ray meets the plane nowhere or everywhere.
    if (std::abs(facing) < 1e-6f) return std::nullopt;
    // The normal's length cancels out in this division, so `along` is in metres from the near
    // plane.
    const float along = glm::dot(planePoint - ray.origin, planeNormal) / facing;
    if (!(along >= 0)) return std::nullopt;
    return ray.origin + ray.direction * along;
}

void Camera::onEnable() {
    auto& cameras = RenderRegistry::of(host()).cameras;
    // Appending keeps the list in order of enabling, which main relies on; the search prevents a
    // second entry.
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) cameras.push_back(this);
}
void Camera::onDisable() {
    std::erase(RenderRegistry::of(host()).cameras, this);
}

}  // namespace gm
