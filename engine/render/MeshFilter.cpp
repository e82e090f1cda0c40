/*
 * Passes MeshFilter to its registration macro; its accessors are inline.
 */
#include "MeshFilter.h"

#include "resources/ComponentRegistry.h"

namespace engine {

ROLLPAINT_COMPONENT(MeshFilter)

} // namespace engine
