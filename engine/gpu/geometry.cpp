/*
 * Builds and edits triangle meshes on the CPU: scaled rings of a template, contours with a fading
 * rim, and appended points, lines, polygons and whole meshes. The two builders first measure the
 * boxes of their input, which the texture mapping then reads, so a builder has to run before it.
 * Ring edits also need the template that createRings stores, and scale or move from it rather than
 * from the current vertices. Appends of indexed meshes, for both index widths, share one helper
 * that rebases the indices and copies a source lying in the destination.
 */
#include "engine/gpu/geometry.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>

namespace zt::engine {

namespace {

constexpr double kMergeDistance = 1e-5;
// The smallest divisor ChangeRingPos accepts; it keeps the clamping bounds finite.
constexpr double kMinContur = 1e-6;

// The share of the way from `low` across `extent`; 0 when there is no extent.
double fraction(double value, double low, double extent) {
  // Nothing is clamped: a value outside the box gives a share below 0 or above 1, so texture
  // coordinates extrapolate there. With low 10 and extent 20, 15 gives 0.25 and 40 gives 1.5.
  return extent != 0 ? (value - low) / extent : 0.0;
}

float lerp(float low, float high, double t) { return float(low + (double(high) - low) * t); }

// The rebased index as unsigned arithmetic: (index + oldCount - vertexBegin)
// modulo 2^32.
std::uint32_t rebase(std::uint32_t index, std::uint32_t oldCount, std::uint32_t vertexBegin) {
  // Wrapping makes the order of the terms irrelevant: index 7 with 4 old vertices and a range
  // starting at 5 gives 6.
  return index + oldCount - vertexBegin;
}

std::int32_t toStored32(std::uint32_t index) { return std::int32_t(index); }
// Only the low 16 bits survive, so 65536 becomes 0; a block must hold at most 65536 vertices for
// its indices to stay distinct.
std::uint16_t toStored16(std::uint32_t index) { return std::uint16_t(index & 0xFFFFu); }

// Whether `part` lies inside the storage of `whole` (appending a vector's
// own elements to it must copy them first).
template <class T>
bool overlaps(std::span<const T> part, const std::vector<T>& whole) {
  if (part.empty() || whole.empty()) return false;
  // std::less orders pointers into unrelated arrays too, where the built-in comparison gives no
  // specified result.
  const std::less<const T*> less;
  return !less(part.data(), whole.data()) && less(part.data(), whole.data() + whole.size());
}

// Appends vertices[vertexBegin, vertexEnd) and the rebased
// indices[indexBegin, indexEnd); ends beyond the arrays are cut to them.
template <class Stored, class Source, class Convert>
void appendRange(std::vector<TCustomVertex>& outVertices, std::vector<Stored>& outIndices,
                 std::span<const TCustomVertex> vertices, std::span<const Source> indices,
                 std::uint32_t vertexBegin, std::uint32_t vertexEnd, std::uint32_t indexBegin,
                 std::uint32_t indexEnd, Convert convert) {
  // Inserting a vector's own elements is not allowed, and growth would free the storage the span
  // reads. The whole span is copied, so the range arguments keep their meaning in the second pass.
  if (overlaps(vertices, outVertices)) {
    const std::vector<TCustomVertex> copy(vertices.begin(), vertices.end());
    appendRange(outVertices, outIndices, std::span<const TCustomVertex>(copy), indices, vertexBegin,
                vertexEnd, indexBegin, indexEnd, convert);
    return;
  }
  // Indices can alias the destination only when both have the same element type; for other types
  // the comparison would not even compile.
  if constexpr (std::is_same_v<Stored, Source>) {
    if (overlaps(indices, outIndices)) {
      const std::vector<Source> copy(indices.begin(), indices.end());
      appendRange(outVertices, outIndices, vertices, std::span<const Source>(copy), vertexBegin, vertexEnd,
                  indexBegin, indexEnd, convert);
      return;
    }
  }
  // Taken before the insertion below, because the rebasing needs the count without the new
  // vertices.
  const auto oldCount = std::uint32_t(outVertices.size());
  const std::size_t vEnd = std::min<std::size_t>(vertexEnd, vertices.size());
  const std::size_t iEnd = std::min<std::size_t>(indexEnd, indices.size());
  // Also skips a range that starts at or beyond its cut end, which would otherwise form a reversed
  // iterator pair.
  if (vertexBegin < vEnd) {
    outVertices.insert(outVertices.end(), vertices.begin() + vertexBegin,
                       vertices.begin() + std::ptrdiff_t(vEnd));
  }
  if (indexBegin < iEnd) {
    outIndices.reserve(outIndices.size() + (iEnd - indexBegin));
    for (std::size_t i = indexBegin; i < iEnd; ++i) {
      // With 4 old vertices and a range starting at 10, source index 12 becomes 6: the third of
      // the newly appended vertices.
      outIndices.push_back(convert(rebase(std::uint32_t(indices[i]), oldCount, vertexBegin)));
    }
  }
}

// The vertex range that indices[indexBegin, indexEnd) reference: from the
// smallest index to one past the largest, bounded by the vertex count. False
// when the smallest index is not below the largest.
template <class Source>
bool referencedRange(std::size_t vertexCount, std::span<const Source> indices, std::uint32_t indexBegin,
                     std::uint32_t indexEnd, std::uint32_t& first, std::uint32_t& end) {
  const std::size_t iEnd = std::min<std::size_t>(indexEnd, indices.size());
  if (indexBegin >= iEnd) return false;
  // Both start at the opposite extreme, so the first index read sets them. Indices 5, 7, 6 give
  // low 5 and high 7, hence the range [5, 8).
  std::uint32_t low = 0xFFFFFFFFu, high = 0;
  for (std::size_t i = indexBegin; i < iEnd; ++i) {
    const auto index = std::uint32_t(indices[i]);
    low = std::min(low, index);
    high = std::max(high, index);
  }
  if (low >= high) return false;
  first = low;
  // The sum is made in 64 bits: a source index of -1 reads as 0xFFFFFFFF, and adding one in 32
  // bits would wrap the end to 0.
  end = std::uint32_t(std::min<std::uint64_t>(std::uint64_t(high) + 1, vertexCount));
  return true;
}

}  // namespace

// --- TGeometry -------------------------------------------------------------

void TGeometry::clear() {
  vertices.clear();
  indices.clear();
}

// Depends on the position already being final and on pos, tc, width and height from the last
// builder. With a box from -1 to 1 and texture coordinates 0 to 1, x = 0.5 gives 0.75.
void TGeometry::mapTexCoord(TCustomVertex& v) const {
  const double fx = fraction(v.position.x, pos.min.x, width);
  const double fy = fraction(v.position.y, pos.min.y, height);
  v.texCoord = TVector2{lerp(tc.min.x, tc.max.x, fx), lerp(tc.min.y, tc.max.y, fy)};
}

void TGeometry::mapTexCoord2(TCustomVertex& v) const {
  const double fx = fraction(v.position.x, pos.min.x, width);
  const double fy = fraction(v.position.y, pos.min.y, height);
  v.texCoord2 = TVector2{lerp(tc2.min.x, tc2.max.x, fx), lerp(tc2.min.y, tc2.max.y, fy)};
}

// Finds where a ring starts and requires it to fit completely. With a template of 4 and 12
// vertices, ring 2 starts at 8 and passes (8 + 4 = 12), while ring 3 is refused. The outputs are
// meaningful only when it returns true.
bool TGeometry::ringRange(int ring, std::size_t& first, std::size_t& n) const {
  n = beginVertices.size();
  if (n == 0 || ring < 0) return false;
  first = std::size_t(ring) * n;
  return first + n <= vertices.size();
}

// Compares every pair of vertices, so the cost grows with the square of the count. Only positions
// are compared: an index that is re-pointed takes on the normal, colour and texture coordinates of
// the earlier vertex.
void TGeometry::optimize() {
  const std::size_t n = vertices.size();
  if (n < 2) return;
  // Replacing "every index equal to j by i" for the close pairs in order
  // (i ascending, then j) is tracked per current value: members[v] lists
  // the original indices that now read v.
  std::vector<std::vector<std::uint32_t>> members(n);
  for (std::size_t v = 0; v < n; ++v) members[v].push_back(std::uint32_t(v));
  for (std::size_t i = 0; i < n; ++i) {
    const TVector3& a = vertices[i].position;
    for (std::size_t j = i + 1; j < n; ++j) {
      // A vertex already merged has nothing left to move, but it still serves as i for later ones.
      // With x at 0, 0.6e-5 and 1.2e-5, index 1 becomes 0 and index 2 becomes 1, not 0, since the
      // outer two are too far apart.
      if (members[j].empty()) continue;
      const TVector3& b = vertices[j].position;
      const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
      if (std::sqrt(dx * dx + dy * dy + dz * dz) < kMergeDistance) {
        members[i].insert(members[i].end(), members[j].begin(), members[j].end());
        members[j].clear();
      }
    }
  }
  std::vector<std::uint32_t> target(n);
  // Turns the lists into a direct lookup. Merging moves entries without losing or doubling them,
  // so each original index sits in exactly one list and every target gets set.
  for (std::size_t v = 0; v < n; ++v) {
    for (std::uint32_t original : members[v]) target[original] = std::uint32_t(v);
  }
  for (std::int32_t& index : indices) {
    // Negative indices and those past the last vertex have no entry in the table and stay as they
    // are.
    if (index >= 0 && std::size_t(index) < n) index = std::int32_t(target[std::size_t(index)]);
  }
}

void TGeometry::createRings(std::span<const TCustomVertex> aTemplate, std::span<const double> scales) {
  // Both vectors are overwritten below, which would destroy a template that lives in either of
  // them.
  if (overlaps(aTemplate, beginVertices) || overlaps(aTemplate, vertices)) {
    // Rebuilding from the mesh's own template or vertices: work on a copy.
    const std::vector<TCustomVertex> copy(aTemplate.begin(), aTemplate.end());
    createRings(std::span<const TCustomVertex>(copy), scales);
    return;
  }
  tc.clear();
  tc2.clear();
  pos.clear();
  beginVertices.assign(aTemplate.begin(), aTemplate.end());
  for (const TCustomVertex& v : aTemplate) {
    tc.expandBy(v.texCoord);
    tc2.expandBy(v.texCoord2);
    pos.expandBy(v.position);
  }
  width = double(pos.max.x) - pos.min.x;
  height = double(pos.max.y) - pos.min.y;

  const std::size_t n = aTemplate.size();
  // An empty template counts as no rings, so the strip below is not built over vertices that do
  // not exist.
  const std::size_t rings = n == 0 ? 0 : scales.size();
  // Each vertex is written once, in place (both texture coordinates from
  // one reading of its place in the box). The boxes are read into locals
  // first: the vertices being written could alias them for all the compiler
  // knows. The arithmetic is that of fraction and lerp, step for step.
  const double lowX = pos.min.x, lowY = pos.min.y, extentX = width, extentY = height;
  const double u0 = tc.min.x, v0 = tc.min.y, uSpan = double(tc.max.x) - u0, vSpan = double(tc.max.y) - v0;
  const double s0 = tc2.min.x, t0 = tc2.min.y, sSpan = double(tc2.max.x) - s0, tSpan = double(tc2.max.y) - t0;
  vertices.resize(n * rings);
  TCustomVertex* out = vertices.data();
  for (std::size_t r = 0; r < rings; ++r) {
    const double scale = scales[r];
    for (std::size_t k = 0; k < n; ++k, ++out) {
      const TVector3& p = aTemplate[k].position;
      // Rounded to float before the fractions are taken, so the result matches what mapTexCoord
      // would compute from the stored position.
      const float x = float(p.x * scale), y = float(p.y * scale);
      // The fraction uses the scaled position against the unscaled box: for a template from -1 to
      // 1, x = 1 at scale 0.5 gives 0.75, so a smaller ring shows the inner part of the picture
      // instead of a shrunken copy.
      const double fx = extentX != 0 ? (x - lowX) / extentX : 0.0;
      const double fy = extentY != 0 ? (y - lowY) / extentY : 0.0;
      out->position = TVector3{x, y, p.z};
      out->normal = TVector3{};
      out->texCoord = TVector2{float(u0 + uSpan * fx), float(v0 + vSpan * fy)};
      out->texCoord2 = TVector2{float(s0 + sSpan * fx), float(t0 + tSpan * fy)};
      out->color = TVector4{1, 1, 1, 1};
    }
  }
  indices.clear();
  if (rings >= 2) {
    // Each band between two rings takes n + 1 pairs, the extra one closing it: 3 rings of 4
    // vertices need 2 * 5 * 2 = 20 indices.
    indices.resize((rings - 1) * (n + 1) * 2);
    std::int32_t* index = indices.data();
    // Bands follow each other in one strip without a restart. For n = 4 the first ends with 0, 4
    // and the second begins with 4, 8; the repeated 4 makes the joining triangles empty.
    for (std::size_t j = 0; j + 1 < rings; ++j) {
      for (std::size_t k = 0; k <= n; ++k) {
        const std::size_t at = k == n ? 0 : k;  // the strip closes on the ring's first vertex
        *index++ = std::int32_t(at + n * j);
        *index++ = std::int32_t(at + n * (j + 1));
      }
    }
  }
}

void TGeometry::createWithContur(std::span<const TCustomVertex> contour, double k) {
  // Only vertices needs this check: the ring template is not written here, so a contour taken from
  // it stays intact.
  if (overlaps(contour, vertices)) {
    const std::vector<TCustomVertex> copy(contour.begin(), contour.end());
    createWithContur(std::span<const TCustomVertex>(copy), k);
    return;
  }
  tc.clear();
  tc2.clear();
  pos.clear();
  for (const TCustomVertex& v : contour) {
    tc.expandBy(v.texCoord);
    tc2.expandBy(v.texCoord2);
    pos.expandBy(v.position);
  }
  width = double(pos.max.x) - pos.min.x;
  height = double(pos.max.y) - pos.min.y;
  vertices.clear();
  indices.clear();
  const std::size_t count = contour.size();
  // Leaves an empty mesh, and keeps the averages below from dividing by zero.
  if (count == 0) return;

  // Layout for N contour points: 0 is the centre, 1 to N the inner ring, N + 1 to 2N the outer
  // ring. The full size is set now, so the reference to the centre stays valid.
  vertices.resize(2 * count + 1);
  double sumX = 0, sumY = 0;
  for (const TCustomVertex& v : contour) {
    sumX += v.position.x;
    sumY += v.position.y;
  }
  TCustomVertex& centre = vertices[0];
  // Takes z, normal and colour from the first contour point; x and y are then replaced by the mean
  // of all points.
  centre = contour[0];
  centre.position.x = float(sumX / double(count));
  centre.position.y = float(sumY / double(count));
  for (std::size_t i = 0; i < count; ++i) {
    TCustomVertex inner = contour[i];
    // The shrinking is towards the origin, not towards the computed centre, so contours are
    // expected around (0, 0). k is a divisor: 1.25 moves x = 10 to 8.
    inner.position.x = float(inner.position.x / k);
    inner.position.y = float(inner.position.y / k);
    vertices[1 + i] = inner;
    TCustomVertex outer = contour[i];
    // The colour itself is kept, so between inner and outer ring only the opacity fades.
    outer.color.w = 0;
    vertices[1 + count + i] = outer;
  }
  // Runs once every position is final and replaces the texture coordinates copied from the contour
  // with ones derived from each vertex's place in the box.
  for (TCustomVertex& v : vertices) {
    mapTexCoord(v);
    mapTexCoord2(v);
  }

  const auto n = std::int32_t(count);
  // 3N indices for the inner fan and 6N for the rim.
  indices.reserve(9 * count);
  for (std::int32_t i = 0; i < n; ++i) {
    // The remainder closes the fan: for N = 4 the last triangle is (0, 4, 1).
    indices.insert(indices.end(), {0, i + 1, (i + 1) % n + 1});
  }
  for (std::int32_t h = 0; h < n; ++h) {
    // l is the inner vertex of point h, m the zero-based next point. For N = 4 and h = 3, l is 4
    // and m is 0, giving (4, 5, 8) and (1, 5, 4), which join the last rim quad to the first.
    const std::int32_t l = h + 1;
    const std::int32_t m = l % n;
    indices.insert(indices.end(), {l, m + n + 1, n + h + 1});
    indices.insert(indices.end(), {m + 1, m + n + 1, l});
  }
}

// Replaces the whole colour including alpha; calling createRings again resets it to white.
void TGeometry::SetRingColor(int ring, const TVector4& color) {
  std::size_t first = 0, n = 0;
  if (!ringRange(ring, first, n)) return;
  for (std::size_t k = 0; k < n; ++k) vertices[first + k].color = color;
}

// Scales from the template, so calls do not accumulate: 0.5 twice still gives 0.5. It also drops
// an earlier shift by ChangeRingPos, while the mask coordinates keep their last values.
void TGeometry::ChangeRingScale(int ring, double ringScaleX, double ringScaleY) {
  std::size_t first = 0, n = 0;
  if (!ringRange(ring, first, n)) return;
  for (std::size_t k = 0; k < n; ++k) {
    TCustomVertex& v = vertices[first + k];
    v.position.x = float(beginVertices[k].position.x * ringScaleX);
    v.position.y = float(beginVertices[k].position.y * ringScaleY);
    mapTexCoord(v);
  }
}

void TGeometry::ChangeRingPos(int ring, double ringPosX, double ringPosY, double ringScaleX,
                              double ringScaleY, double contur) {
  std::size_t first = 0, n = 0;
  if (!ringRange(ring, first, n)) return;
  // A contour of 0 (or NaN) read from a document would give infinite bounds.
  const double divisor = contur >= kMinContur ? contur : kMinContur;
  // Dividing widens the bounds for a contour below 1 and narrows them above it: a box from -1 to 1
  // gives -2 to 2 for 0.5 and -0.8 to 0.8 for 1.25.
  const double lowX = pos.min.x / divisor, highX = pos.max.x / divisor;
  const double lowY = pos.min.y / divisor, highY = pos.max.y / divisor;
  // Positions are shares of the box: with width 2, 0.75 shifts by 0.5.
  const double shiftX = (ringPosX - 0.5) * width;
  const double shiftY = (ringPosY - 0.5) * height;
  // With a zero scale the division that recovers the unscaled place is impossible, so only the
  // shift is undone.
  const bool scaled = ringScaleX != 0 && ringScaleY != 0;
  for (std::size_t k = 0; k < n; ++k) {
    TCustomVertex& v = vertices[first + k];
    double x = beginVertices[k].position.x * ringScaleX + shiftX;
    double y = beginVertices[k].position.y * ringScaleY + shiftY;
    x = std::min(std::max(x, lowX), highX);
    y = std::min(std::max(y, lowY), highY);
    v.position.x = float(x);
    v.position.y = float(y);
    // Uses the clamped position, so the picture is cut at the bounds rather than squeezed into
    // them.
    mapTexCoord(v);
    // The mask follows the ring's place but not its scale.
    const double baseX = scaled ? (x - shiftX) / ringScaleX : x - shiftX;
    const double baseY = scaled ? (y - shiftY) / ringScaleY : y - shiftY;
    // For an unclamped vertex the base is its template position again. In a box from -1 to 1 with
    // scale 0.5 and shift 0.5, template x = 1 lands on 1.0; clamped to 0.8 its base is 0.6 and the
    // fraction 0.8.
    const double u = fraction(baseX, pos.min.x, width);
    const double w = fraction(baseY, pos.min.y, height);
    v.texCoord2 = TVector2{lerp(tc2.min.x, tc2.max.x, u), lerp(tc2.min.y, tc2.max.y, w)};
  }
}

// Adds no index; the caller connects the vertex through the returned number.
std::uint32_t TGeometry::add(const TCustomVertex& vert0) {
  const auto index = std::uint32_t(vertices.size());
  vertices.push_back(vert0);
  return index;
}

void TGeometry::add(const TCustomVertex& vert0, const TCustomVertex& vert1) {
  const auto a = std::int32_t(vertices.size());
  // The braced list copies its vertices first, so the arguments may refer to elements of this same
  // vector.
  vertices.insert(vertices.end(), {vert0, vert1});
  indices.insert(indices.end(), {a, a + 1});
}

void TGeometry::add(const TCustomVertex& vert0, const TCustomVertex& vert1, const TCustomVertex& vert2) {
  const auto a = std::int32_t(vertices.size());
  vertices.insert(vertices.end(), {vert0, vert1, vert2});
  indices.insert(indices.end(), {a, a + 1, a + 2});
}

void TGeometry::add(const TCustomVertex& vert0, const TCustomVertex& vert1, const TCustomVertex& vert2,
                    const TCustomVertex& vert3) {
  const auto a = std::int32_t(vertices.size());
  vertices.insert(vertices.end(), {vert0, vert1, vert2, vert3});
  // The triangles share the diagonal from the first to the third vertex, so the four must be given
  // in order around the outline.
  indices.insert(indices.end(), {a, a + 1, a + 2, a + 3, a + 2, a});
}

void TGeometry::add(std::span<const TCustomVertex> polygon) {
  if (overlaps(polygon, vertices)) {
    const std::vector<TCustomVertex> copy(polygon.begin(), polygon.end());
    add(std::span<const TCustomVertex>(copy));
    return;
  }
  const auto first = std::int32_t(vertices.size());
  vertices.insert(vertices.end(), polygon.begin(), polygon.end());
  const auto n = std::int32_t(polygon.size());
  // Five points give three triangles. With fewer than three points the vertices are still
  // appended, but no index is.
  for (std::int32_t j = 2; j < n; ++j) indices.insert(indices.end(), {first, first + j - 1, first + j});
}

void TGeometry::add(std::span<const TCustomVertex> aVertices, std::span<const std::int32_t> aIndices) {
  appendRange(vertices, indices, aVertices, aIndices, 0, std::uint32_t(aVertices.size()), 0,
              std::uint32_t(aIndices.size()), toStored32);
}

void TGeometry::add(std::span<const TCustomVertex> aVertices, std::span<const std::int32_t> aIndices,
                    std::uint32_t vertexBegin, std::uint32_t vertexEnd, std::uint32_t indexBegin,
                    std::uint32_t indexEnd) {
  appendRange(vertices, indices, aVertices, aIndices, vertexBegin, vertexEnd, indexBegin, indexEnd,
              toStored32);
}

void TGeometry::add(std::span<const TCustomVertex> aVertices, std::span<const std::int32_t> aIndices,
                    std::uint32_t indexBegin, std::uint32_t indexEnd) {
  std::uint32_t first = 0, end = 0;
  if (!referencedRange(aVertices.size(), aIndices, indexBegin, indexEnd, first, end)) return;
  // The range starts at the smallest referenced index, so that index lands on the first vertex
  // appended.
  appendRange(vertices, indices, aVertices, aIndices, first, end, indexBegin, indexEnd, toStored32);
}

// Appending a mesh to itself works, as the helper copies both arrays before they grow. Boxes and
// ring template are not merged.
void TGeometry::add(const TGeometry& geom) {
  add(std::span<const TCustomVertex>(geom.vertices), std::span<const std::int32_t>(geom.indices));
}

// --- TSmallGeometry --------------------------------------------------------

void TSmallGeometry::clear() {
  vertices.clear();
  indices.clear();
}

void TSmallGeometry::add(std::span<const TCustomVertex> aVertices, std::span<const std::uint16_t> aIndices) {
  appendRange(vertices, indices, aVertices, aIndices, 0, std::uint32_t(aVertices.size()), 0,
              std::uint32_t(aIndices.size()), toStored16);
}

void TSmallGeometry::add(std::span<const TCustomVertex> aVertices, std::span<const std::int32_t> aIndices) {
  appendRange(vertices, indices, aVertices, aIndices, 0, std::uint32_t(aVertices.size()), 0,
              std::uint32_t(aIndices.size()), toStored16);
}

void TSmallGeometry::add(const TSmallGeometry& geom) {
  add(std::span<const TCustomVertex>(geom.vertices), std::span<const std::uint16_t>(geom.indices));
}

// Nothing here limits the size; the caller has to keep the block's total within what 16-bit
// indices can address.
void TSmallGeometry::add(const TGeometry& geom) {
  add(std::span<const TCustomVertex>(geom.vertices), std::span<const std::int32_t>(geom.indices));
}

void TSmallGeometry::add(std::span<const TCustomVertex> aVertices, std::span<const std::uint16_t> aIndices,
                         std::uint32_t vertexBegin, std::uint32_t vertexEnd, std::uint32_t indexBegin,
                         std::uint32_t indexEnd) {
  appendRange(vertices, indices, aVertices, aIndices, vertexBegin, vertexEnd, indexBegin, indexEnd,
              toStored16);
}

// Indices are rebased in 32 bits before being cut to 16, so a block can be taken from far inside a
// large mesh: index 70000 with a range from 69990 and 4 old vertices is stored as 14.
void TSmallGeometry::add(std::span<const TCustomVertex> aVertices, std::span<const std::int32_t> aIndices,
                         std::uint32_t vertexBegin, std::uint32_t vertexEnd, std::uint32_t indexBegin,
                         std::uint32_t indexEnd) {
  appendRange(vertices, indices, aVertices, aIndices, vertexBegin, vertexEnd, indexBegin, indexEnd,
              toStored16);
}

void TSmallGeometry::add(std::span<const TCustomVertex> aVertices, std::span<const std::uint16_t> aIndices,
                         std::uint32_t indexBegin, std::uint32_t indexEnd) {
  std::uint32_t first = 0, end = 0;
  if (!referencedRange(aVertices.size(), aIndices, indexBegin, indexEnd, first, end)) return;
  appendRange(vertices, indices, aVertices, aIndices, first, end, indexBegin, indexEnd, toStored16);
}

}  // namespace zt::engine
