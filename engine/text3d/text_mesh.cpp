/*
 * Merges up to six separate meshes into one pool of vertices and one run of indices, then draws or
 * rebuilds a part from its slice of that run. assign does the merging: it drops broken primitives,
 * finds repeated vertices by their bytes and picks the index width from the size of the pool. Part
 * p owns the indices from begin_[p] up to begin_[p + 1], and the readers rely on that. At most one
 * of the two index vectors is filled, and an empty short one sends them to the long one.
 */
#include "engine/text3d/text_mesh.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <limits>
#include <unordered_map>

#include "engine/gpu/gl_extensions.h"

namespace zt::engine {

namespace {

// Hashing and comparing read raw bytes; padding could hold stray values and make equal vertices
// differ.
static_assert(sizeof(TTextVertex) == 9 * sizeof(float), "a pool vertex is nine floats without padding");

// Must follow the order of TTextPart. assign also takes the primitive size from here, 3 or 2
// indices.
constexpr GLenum kPartModes[kTextPartCount] = {GL_TRIANGLES, GL_LINES, GL_TRIANGLES,
                                               GL_LINES,     GL_TRIANGLES, GL_LINES};

// Vertices are the same when their bytes are: a vertex is merged only with
// one that draws exactly as it does.
struct VertexBytesHash {
  std::size_t operator()(const TTextVertex& v) const {
    std::uint32_t words[9];
    std::memcpy(words, &v, sizeof(words));
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const std::uint32_t w : words) h = (h ^ w) * 0x100000001b3ull;
    return std::size_t(h);
  }
};

// Comparing bytes keeps this in step with the hash: 0.0 and -0.0 are equal as floats but hash
// differently, so they stay two vertices.
struct VertexBytesEqual {
  bool operator()(const TTextVertex& a, const TTextVertex& b) const {
    return std::memcmp(&a, &b, sizeof(TTextVertex)) == 0;
  }
};

TTextVertex pooled(const TCustomVertex& v) { return {v.position, v.color, v.texCoord}; }

}  // namespace

void TTextMesh::clear() {
  // Swapping with an empty vector gives the memory back; vector's own clear would keep the
  // capacity.
  std::vector<TTextVertex>().swap(vertices_);
  std::vector<std::uint16_t>().swap(shortIndices_);
  std::vector<std::uint32_t>().swap(longIndices_);
  begin_.fill(0);
}

void TTextMesh::assign(const std::array<const TGeometry*, kTextPartCount>& parts) {
  clear();
  std::unordered_map<TTextVertex, std::uint32_t, VertexBytesHash, VertexBytesEqual> seen;
  std::vector<std::uint32_t> indices;
  for (std::size_t p = 0; p < kTextPartCount; ++p) {
    begin_[p] = std::uint32_t(indices.size());
    const TGeometry* mesh = parts[p];
    if (mesh == nullptr) continue;
    const std::size_t group = kPartModes[p] == GL_TRIANGLES ? 3 : 2;
    // Indices left over after the last full primitive are dropped: 7 in a triangle part count as
    // 6.
    const std::size_t whole = mesh->indices.size() / group * group;
    for (std::size_t g = 0; g < whole; g += group) {
      bool valid = true;
      for (std::size_t k = g; k < g + group; ++k) {
        const std::int32_t i = mesh->indices[k];
        valid = valid && i >= 0 && std::size_t(i) < mesh->vertices.size();
      }
      if (!valid) continue;
      for (std::size_t k = g; k < g + group; ++k) {
        const TTextVertex v = pooled(mesh->vertices[std::size_t(mesh->indices[k])]);
        // A new vertex gets the next free place in the pool; a known one keeps its place, even if
        // another part brought it in.
        const auto [at, added] = seen.try_emplace(v, std::uint32_t(vertices_.size()));
        if (added) vertices_.push_back(v);
        indices.push_back(at->second);
      }
    }
  }
  begin_[kTextPartCount] = std::uint32_t(indices.size());
  vertices_.shrink_to_fit();
  // 65536 vertices still fit, as the highest index is then 65535.
  if (vertices_.size() <= std::size_t(std::numeric_limits<std::uint16_t>::max()) + 1) {
    shortIndices_.assign(indices.begin(), indices.end());
  } else {
    longIndices_ = std::move(indices);
  }
}

std::size_t TTextMesh::indexCount(TTextPart part) const {
  const auto p = std::size_t(part);
  return begin_[p + 1] - begin_[p];
}

std::size_t TTextMesh::bytes() const {
  return vertices_.size() * sizeof(TTextVertex) + shortIndices_.size() * sizeof(std::uint16_t) +
         longIndices_.size() * sizeof(std::uint32_t);
}

TGeometry TTextMesh::part(TTextPart part) const {
  TGeometry out;
  std::unordered_map<std::uint32_t, std::int32_t> local;
  const auto p = std::size_t(part);
  for (std::uint32_t k = begin_[p]; k < begin_[p + 1]; ++k) {
    const std::uint32_t i = shortIndices_.empty() ? longIndices_[k] : shortIndices_[k];
    const auto [at, added] = local.try_emplace(i, std::int32_t(out.vertices.size()));
    if (added) {
      const TTextVertex& v = vertices_[i];
      TCustomVertex c;
      c.position = v.position;
      c.color = v.color;
      c.texCoord = c.texCoord2 = v.texCoord;
      out.vertices.push_back(c);
    }
    out.indices.push_back(at->second);
  }
  return out;
}

void TTextMesh::draw(TTextPart part) const {
  const std::size_t count = indexCount(part);
  const gl::GlEntryPoints* gl = GLExtensions();
  // The count test also guards vertices_.front() below, which needs a pool that is not empty.
  if (count == 0 || gl == nullptr || !gl->complete()) return;
  // Client-side arrays: no buffer object may stay bound to either target.
  gl->glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  gl->glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
  // A normal array left on would still point at some other block's memory, and GL would read it
  // with this pool's indices.
  const GLboolean normals = glIsEnabled(GL_NORMAL_ARRAY);
  if (normals) glDisableClientState(GL_NORMAL_ARRAY);
  constexpr auto kStride = GLsizei(sizeof(TTextVertex));
  const TTextVertex& first = vertices_.front();
  glVertexPointer(3, GL_FLOAT, kStride, &first.position);
  glColorPointer(4, GL_FLOAT, kStride, &first.color);
  gl->glClientActiveTexture(GL_TEXTURE1);
  glTexCoordPointer(2, GL_FLOAT, kStride, &first.texCoord);
  gl->glClientActiveTexture(GL_TEXTURE0);
  glTexCoordPointer(2, GL_FLOAT, kStride, &first.texCoord);
  const std::uint32_t begin = begin_[std::size_t(part)];
  if (shortIndices_.empty()) {
    glDrawElements(kPartModes[std::size_t(part)], GLsizei(count), GL_UNSIGNED_INT, longIndices_.data() + begin);
  } else {
    glDrawElements(kPartModes[std::size_t(part)], GLsizei(count), GL_UNSIGNED_SHORT, shortIndices_.data() + begin);
  }
  if (normals) glEnableClientState(GL_NORMAL_ARRAY);
}

}  // namespace zt::engine
