#pragma once
// Marks static level geometry for the navigation mesh (NavMesh.h): a box, or a flat plane facing the
// object's up, given in its object's frame (so the object's position, rotation and scale apply).
// Enabling or disabling a source makes the mesh rebuild at the next lateFrame; moving it after the
// build does not (NavMesh::markDirty does).

#include <glm/vec3.hpp>
#include <vector>

#include "host/core/Register.h"

namespace gm {

inline constexpr EnumName kNavMeshSourceShapeNames[] = {{"Box", 0}, {"Plane", 1}};

class NavMeshSource : public Component {
    GM_COMPONENT(NavMeshSource)
public:
    enum class Shape { Box = 0, Plane = 1 };  // level data: "Box" or "Plane"

    Shape shape = Shape::Box;
    glm::vec3 size{1, 1, 1};    // metres in the object's frame; a plane uses x and z
    glm::vec3 center{0, 0, 0};  // metres in the object's frame
    // False: an obstacle only; nothing on it is walkable (a wall's top). True: surfaces flat enough
    // to walk on are walkable.
    bool walkable = true;

    // The shape's triangles in world space, appended (indices offset by what is already in vertices).
    void appendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const;

protected:
    void onEnable() override;
    void onDisable() override;
};

constexpr std::span<const EnumName> enumNames(NavMeshSource::Shape) {
    return kNavMeshSourceShapeNames;
}

}  // namespace gm
