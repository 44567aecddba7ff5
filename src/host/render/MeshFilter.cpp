#include "host/render/MeshFilter.h"

#include "host/core/Host.h"
#include "host/core/Register.h"

namespace gm {

GM_REGISTER(MeshFilter, "MeshFilter", Component) {
    t.field<&MeshFilter::mesh>("mesh");
    t.field<&MeshFilter::size>("size");
}

MeshShape MeshFilter::shape() {
    if (mesh != parsedName_) {
        parsedName_ = mesh;
        if (auto named = meshShapeNamed(mesh)) {
            shape_ = *named;
        } else {
            shape_ = MeshShape::Box;
            host().log().error("MeshFilter on " + object().path() + ": unknown mesh \"" + mesh +
                               "\" (Box, Sphere, Capsule, Cylinder, Plane or Quad); showing a box");
        }
    }
    return shape_;
}

}  // namespace gm
