/*
 * Ties the filter's shape and size to their level data names.
 */
#include "host/render/MeshFilter.h"

#include "host/core/Register.h"

namespace gm {

GM_REGISTER(MeshFilter, "MeshFilter", Component) {
    t.field<&MeshFilter::mesh>("mesh");
    t.field<&MeshFilter::size>("size");
}

}  // namespace gm
