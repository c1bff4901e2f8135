// The OpenGL state that all 2D drawing relies on: window pixels, origin bottom-left, y up.
#pragma once

namespace base {

// Orthographic projection 0..width, 0..height, -1..1; identity model-view; texturing, alpha blending,
// back-face culling and the depth test (less or equal) enabled.
void setupScreenSpace(int width, int height);

} // namespace base
