#include "platform/geometry.h"

#include <limits>

namespace plat {

Affine Affine::then(const Affine& outer) const {
    Affine r;
    r.a = outer.a * a + outer.c * b;
    r.b = outer.b * a + outer.d * b;
    r.c = outer.a * c + outer.c * d;
    r.d = outer.b * c + outer.d * d;
    r.tx = outer.a * tx + outer.c * ty + outer.tx;
    r.ty = outer.b * tx + outer.d * ty + outer.ty;
    return r;
}

Affine Affine::inverse() const {
    float det = a * d - b * c;
    if (det == 0) {
        // A node scaled to 0 covers no point: send every point to infinity,
        // which no rectangle contains.
        float inf = std::numeric_limits<float>::infinity();
        return Affine{0, 0, 0, 0, inf, inf};
    }
    Affine r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

}  // namespace plat
