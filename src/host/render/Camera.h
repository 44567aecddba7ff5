#pragma once
// A camera: the view the game is drawn from, looking along its object's forward (+Z) with its up (+Y).
// The main camera is the first enabled camera, on an active object tagged "MainCamera", in the order
// the cameras were enabled. Image effects (ImageEffect.h) on the same object post-process its picture.
//
// Coordinates used by the conversions:
// - viewport: x and y from 0 (left, bottom) to 1 (right, top) across the screen; z is the distance in
//   metres in front of the camera along its forward (negative behind it).
// - screen: the same in pixels of Screen::width() x Screen::height() (origin bottom-left).
//
// Level data: "fieldOfView" (vertical, degrees, 1..179; default 60), "nearClipPlane" and
// "farClipPlane" (metres, 0 < near < far; defaults 0.3 and 1000), "cullingMask" (bit n set: objects of
// layer n are drawn; default -1, every layer), "backgroundColor" (the clear colour; default a night sky).

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Register.h"
#include "host/physics/Collision.h"  // Ray: a camera ray goes straight into a ray cast

namespace gm {

class Camera : public Component {
    GM_COMPONENT(Camera)
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    std::int32_t cullingMask = -1;
    glm::vec4 backgroundColor{0.055f, 0.07f, 0.12f, 1};

    // nullptr when no enabled camera on an active object carries the tag.
    static Camera* main(const Host& host);
    // Enabled cameras on active objects, in the order they were enabled.
    static const std::vector<Camera*>& allCameras(const Host& host);

    // Whether objects on `layer` (0..31) are drawn by this camera; other layers never are.
    bool seesLayer(int layer) const;

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // Field of view and planes as used: out-of-range values are clamped to the nearest usable ones.
    float usableFieldOfView() const;
    float usableNear() const;
    float usableFar() const;

    // OpenGL conventions: view space looks along -Z; clip depth -1..1.
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    glm::vec3 worldToViewportPoint(glm::vec3 world) const;
    glm::vec3 worldToScreenPoint(glm::vec3 world) const;
    glm::vec3 viewportToWorldPoint(glm::vec3 viewport) const;
    glm::vec3 screenToWorldPoint(glm::vec3 screen) const;
    glm::vec3 screenToViewportPoint(glm::vec3 screen) const;
    glm::vec3 viewportToScreenPoint(glm::vec3 viewport) const;
    // From the near plane through the point, away from the camera; the direction is unit length.
    Ray viewportPointToRay(glm::vec2 viewport) const;
    Ray screenPointToRay(glm::vec2 screen) const;
    // Where the ray through a screen point (pixels) meets the plane through `planePoint` (world) with
    // normal `planeNormal` (any non-zero length): the pointer's place on a board of pieces seen in
    // perspective. Nullopt when the ray runs along the plane or the plane lies behind the near plane.
    std::optional<glm::vec3> screenPointOnPlane(glm::vec2 screen, glm::vec3 planePoint,
                                                glm::vec3 planeNormal) const;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace gm
