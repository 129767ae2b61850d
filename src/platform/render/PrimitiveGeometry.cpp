/*
 * Builds the vertex and index lists of six primitive meshes from a few shared pieces.
 * BuildPrimitive picks a builder; flat faces go through Quad, round bodies through rings handed to
 * Revolve, and round caps through Disc. Each piece appends to the MeshData it is given and reads
 * Next before adding its vertices, so its indices stay right whatever was added earlier and a mesh
 * can be joined from several pieces.
 */
#include "platform/render/PrimitiveGeometry.h"

#include <cmath>

namespace engine::detail {

namespace {

constexpr float kPi = 3.14159265358979323846f;

void Add(MeshData& m, Vec3 p, Vec3 n) {
  m.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}});
}

// The index the next added vertex will get. Indices are 16 bits wide, so a mesh must stay within
// 65536 vertices or they wrap; the largest here, the sphere, has 11 rings of 17, which is 187.
uint16_t Next(const MeshData& m) {
  return static_cast<uint16_t>(m.vertices.size());
}

// A quad a-b-c-d counter-clockwise seen from where its normal points.
void Quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
  // Corners are not shared with neighbouring quads, because each face needs its own flat normal: a
  // box has 24 vertices, not 8.
  uint16_t i = Next(m);
  Add(m, a, n);
  Add(m, b, n);
  Add(m, c, n);
  Add(m, d, n);
  for (uint16_t k : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(i + k));
}

MeshData Box() {
  MeshData m;
  const float h = 0.5f;
  // For each face: its normal and two in-plane axes u, v with u x v = normal.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  for (const auto& f : faces) {
    Vec3 n = f[0], u = f[1], v = f[2];
    Vec3 c = n * h;
    Quad(m, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
  }
  return m;
}

// A surface of revolution about y: `profile` gives (radius, y, normal radius part, normal y) for
// each ring from the bottom up.
struct Ring {
  float radius, y, nr, ny;
};

void Revolve(MeshData& m, const std::vector<Ring>& rings, int segments) {
  // Taken before any ring is added, as every index below counts from it. Rings must come bottom
  // up, or the triangles would face inwards.
  uint16_t base = Next(m);
  for (const Ring& r : rings)
    for (int s = 0; s <= segments; ++s) {
      // The last vertex of a ring repeats the first one's place, so a ring of 16 segments holds 17
      // vertices and vertex 0 of ring 1 is base + 17.
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      float cx = std::cos(a), sz = std::sin(a);
      Add(m, {r.radius * cx, r.y, r.radius * sz}, Vec3{r.nr * cx, r.ny, r.nr * sz}.Normalized());
    }
  const int stride = segments + 1;
  for (size_t i = 0; i + 1 < rings.size(); ++i)
    for (int s = 0; s < segments; ++s) {
      auto at = [&](size_t ring, int seg) {
        return static_cast<uint16_t>(base + ring * static_cast<size_t>(stride) +
                                     static_cast<size_t>(seg));
      };
      uint16_t a = at(i, s), b = at(i, s + 1), c = at(i + 1, s + 1), d = at(i + 1, s);
      // Angle grows from +x towards +z, so seen from outside b lies to the left of a. At a pole
      // one of the two triangles has no area and is left out.
      if (rings[i + 1].radius > 1e-6f)
        for (uint16_t k : {a, d, c}) m.indices.push_back(k);
      if (rings[i].radius > 1e-6f)
        for (uint16_t k : {a, c, b}) m.indices.push_back(k);
    }
}

std::vector<Ring> SphereRings(float radius, float centreY, int stacks, float fromAngle,
                              float toAngle) {
  std::vector<Ring> rings;
  for (int i = 0; i <= stacks; ++i) {
    // The angle is measured from the bottom pole: 0 gives the lowest point, half of kPi the
    // equator, kPi the top. The sine of kPi comes out near zero rather than exactly zero, hence
    // the small bound Revolve tests radii against.
    float t =
        fromAngle + (toAngle - fromAngle) * static_cast<float>(i) / static_cast<float>(stacks);
    float s = std::sin(t), c = std::cos(t);
    rings.push_back({radius * s, centreY - radius * c, s, -c});
  }
  return rings;
}

MeshData Sphere() {
  MeshData m;
  Revolve(m, SphereRings(0.5f, 0, 10, 0, kPi), 16);
  return m;
}

MeshData Capsule() {
  MeshData m;
  // The lower half ends at y = -0.5 and the upper begins at y = 0.5 with the same radius, so
  // joining the two lists makes the straight side between them.
  std::vector<Ring> rings = SphereRings(0.5f, -0.5f, 5, 0, kPi / 2);
  std::vector<Ring> top = SphereRings(0.5f, 0.5f, 5, kPi / 2, kPi);
  rings.insert(rings.end(), top.begin(), top.end());
  Revolve(m, rings, 12);
  return m;
}

void Disc(MeshData& m, float y, float ny, int segments) {
  uint16_t centre = Next(m);
  Add(m, {0, y, 0}, {0, ny, 0});
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    Add(m, {0.5f * std::cos(a), y, 0.5f * std::sin(a)}, {0, ny, 0});
  }
  for (int s = 0; s < segments; ++s) {
    auto a = static_cast<uint16_t>(centre + 1 + s), b = static_cast<uint16_t>(centre + 2 + s);
    // Going from +x towards +z is clockwise seen from above, so a disc facing up has to swap the
    // two rim vertices.
    if (ny > 0) {
      for (uint16_t k : {centre, b, a}) m.indices.push_back(k);
    } else {
      for (uint16_t k : {centre, a, b}) m.indices.push_back(k);
    }
  }
}

MeshData Cylinder() {
  MeshData m;
  Revolve(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, 16);
  Disc(m, 1, 1, 16);
  Disc(m, -1, -1, 16);
  return m;
}

MeshData Plane() {
  MeshData m;
  Quad(m, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5}, {0, 1, 0});
  return m;
}

MeshData FlatQuad() {
  MeshData m;
  // Seen from the -z side +x lies to the left, so the corners start at +x to wind
  // counter-clockwise.
  Quad(m, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0, 0, -1});
  return m;
}

}  // namespace

MeshData BuildPrimitive(PrimitiveMesh mesh) {
  switch (mesh) {
    case PrimitiveMesh::Box:
      return Box();
    case PrimitiveMesh::Sphere:
      return Sphere();
    case PrimitiveMesh::Capsule:
      return Capsule();
    case PrimitiveMesh::Cylinder:
      return Cylinder();
    case PrimitiveMesh::Plane:
      return Plane();
    case PrimitiveMesh::Quad:
      return FlatQuad();
  }
  // Reached only by a value outside the listed ones, which gets a box.
  return Box();
}

}  // namespace engine::detail
