#include "platform/raster/outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace zt::raster {

namespace {

constexpr double kSamePoint = 1e-5;
constexpr int kMaxArcPieces = 512;
constexpr double kPi = std::numbers::pi;

struct Vec {
  double x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }
double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }

struct Segment {
  Vec dir;     // unit direction
  Vec normal;  // dir turned a quarter: the "left" side is point + normal * half width
  double length;
};

class Outliner {
 public:
  explicit Outliner(const StrokeStyle& style)
      : half_(double(style.width) * 0.5),
        join_(style.join),
        miterLimit_(std::max(1.0, double(style.miterLimit))),
        tolerance_(std::clamp(double(style.tolerance), 1e-4, 1e4)) {}

  FloatPolygon outline(const FloatPoint* points, std::size_t count, EndStyle end) {
    FloatPolygon result;
    if (!(half_ > 0) || !std::isfinite(half_)) return result;
    collect(points, count, end == EndStyle::Closed);
    const std::size_t n = pts_.size();
    if (n == 0) return result;
    if (n == 1) {
      if (end == EndStyle::Round || end == EndStyle::Square) result.push_back(pointShape(pts_[0], end));
      return result;
    }
    bool closed = end == EndStyle::Closed;
    if (closed && n == 2) {
      closed = false;
      end = join_ == JoinStyle::Round ? EndStyle::Round : EndStyle::Butt;
    }
    makeSegments(closed);
    if (closed) {
      FloatContour left, right;
      for (std::size_t k = 0; k < n; ++k) {
        const std::size_t a = (k + segs_.size() - 1) % segs_.size();
        joinAt(pts_[k], a, k, +1, left);
        joinAt(pts_[k], a, k, -1, right);
      }
      std::reverse(right.begin(), right.end());
      // Outer edge first.
      if (std::fabs(signedArea(left)) >= std::fabs(signedArea(right))) {
        result.push_back(std::move(left));
        result.push_back(std::move(right));
      } else {
        result.push_back(std::move(right));
        result.push_back(std::move(left));
      }
      return result;
    }
    FloatContour left, right;
    const Segment& first = segs_.front();
    const Segment& last = segs_.back();
    push(left, pts_[0] + first.normal * half_);
    push(right, pts_[0] - first.normal * half_);
    for (std::size_t k = 1; k + 1 < n; ++k) {
      joinAt(pts_[k], k - 1, k, +1, left);
      joinAt(pts_[k], k - 1, k, -1, right);
    }
    push(left, pts_[n - 1] + last.normal * half_);
    push(right, pts_[n - 1] - last.normal * half_);

    FloatContour contour = std::move(left);
    cap(contour, pts_[n - 1], last.dir, last.normal, end);
    contour.insert(contour.end(), right.rbegin(), right.rend());
    cap(contour, pts_[0], first.dir * -1.0, first.normal * -1.0, end);
    result.push_back(std::move(contour));
    return result;
  }

 private:
  void collect(const FloatPoint* points, std::size_t count, bool closed) {
    pts_.clear();
    for (std::size_t i = 0; i < count; ++i) {
      const Vec p{points[i].x, points[i].y};
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      if (!pts_.empty() && std::hypot(p.x - pts_.back().x, p.y - pts_.back().y) < kSamePoint) continue;
      pts_.push_back(p);
    }
    if (closed)
      while (pts_.size() > 1 && std::hypot(pts_.front().x - pts_.back().x, pts_.front().y - pts_.back().y) < kSamePoint)
        pts_.pop_back();
  }

  void makeSegments(bool closed) {
    segs_.clear();
    const std::size_t n = pts_.size();
    const std::size_t m = closed ? n : n - 1;
    for (std::size_t i = 0; i < m; ++i) {
      const Vec d = pts_[(i + 1) % n] - pts_[i];
      const double len = std::hypot(d.x, d.y);
      const Vec u = d * (1.0 / len);
      segs_.push_back({u, Vec{-u.y, u.x}, len});
    }
    closed_ = closed;
  }

  // How far the inner corner may cut into a segment: all of it where no
  // other join shares the segment, half of it otherwise.
  double innerReach(std::size_t seg) const {
    if (!closed_ && (seg == 0 || seg + 1 == segs_.size())) return segs_[seg].length;
    return segs_[seg].length * 0.5;
  }

  // The points on one side (+1 left, -1 right) from the end of segment a to
  // the start of segment b around the vertex p.
  void joinAt(Vec p, std::size_t ia, std::size_t ib, int side, FloatContour& out) {
    const Segment& a = segs_[ia];
    const Segment& b = segs_[ib];
    const double s = side;
    const Vec aEnd = p + a.normal * (s * half_);
    const Vec bStart = p + b.normal * (s * half_);
    const double c = cross(a.dir, b.dir);
    const double d = dot(a.dir, b.dir);
    if (std::fabs(c) < 1e-12 && d > 0) {  // straight on
      push(out, aEnd);
      return;
    }
    // The turn goes towards the normal (left) side when c > 0; that side is
    // then the inner one. A turn straight back counts as a right turn.
    const int outer = c > 0 ? -1 : +1;
    const Vec bisector = (a.normal + b.normal) * (1.0 / std::max(1e-300, 1.0 + d));
    if (side != outer) {
      // Inner side: the two edges meet at one point unless that point lies
      // beyond what the segments can give; then the corner is routed through
      // the vertex (the overlap is filled twice under non-zero).
      if (1.0 + d > 1e-9) {
        const double cut = half_ * std::fabs(c) / (1.0 + d);
        if (cut <= innerReach(ia) && cut <= innerReach(ib)) {
          push(out, p + bisector * (s * half_));
          return;
        }
      }
      push(out, aEnd);
      push(out, p);
      push(out, bStart);
      return;
    }
    switch (join_) {
      case JoinStyle::Miter:
        if (1.0 + d > 1e-12 && std::sqrt(2.0 / (1.0 + d)) <= miterLimit_) {
          push(out, p + bisector * (s * half_));
          return;
        }
        break;
      case JoinStyle::Round: {
        push(out, aEnd);
        // Outer arc from a's normal to b's, the short way round; straight
        // back it passes in front of the vertex.
        const Vec from = a.normal * s;
        double sweep = std::atan2(cross(a.normal, b.normal), dot(a.normal, b.normal));
        if (std::fabs(c) < 1e-12) sweep = -s * kPi;
        arc(out, p, std::atan2(from.y, from.x), sweep);
        push(out, bStart);
        return;
      }
      case JoinStyle::Bevel: break;
    }
    push(out, aEnd);
    push(out, bStart);
  }

  // The cap at the end of the polyline in direction dir (for the start cap
  // the caller turns dir and normal round), from the left side point to the
  // right side point. Those two points are already in / come next in the
  // contour; only what lies between is added.
  void cap(FloatContour& out, Vec p, Vec dir, Vec normal, EndStyle end) {
    switch (end) {
      case EndStyle::Square:
        push(out, p + normal * half_ + dir * half_);
        push(out, p - normal * half_ + dir * half_);
        break;
      case EndStyle::Round: arc(out, p, std::atan2(normal.y, normal.x), -kPi); break;
      case EndStyle::Butt:
      case EndStyle::Closed: break;
    }
  }

  // Points strictly inside an arc of radius half_ about c from angle start
  // through sweep (the end points are the caller's). The inner points lie a
  // little outside the circle so that the pieces keep the arc's area.
  void arc(FloatContour& out, Vec c, double start, double sweep) {
    const double step = half_ > tolerance_ ? 2.0 * std::acos(1.0 - tolerance_ / half_) : kPi / 2;
    const int pieces = int(std::clamp(std::ceil(std::fabs(sweep) / step), 1.0, double(kMaxArcPieces)));
    if (pieces < 2) return;
    const double delta = sweep / pieces;
    const double ratio = std::fabs(delta) / std::sin(std::fabs(delta));  // sector over triangle
    // Fan of `pieces` triangles: two with one corner at r = half_, the others
    // with both corners at R; their area must match the sector's.
    const double h = half_;
    double r;
    if (pieces == 2) {
      r = h * ratio;
    } else {
      const double qa = pieces - 2, qb = 2 * h, qc = -h * h * pieces * ratio;
      r = (-qb + std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);
    }
    for (int k = 1; k < pieces; ++k) {
      const double t = start + delta * k;
      push(out, Vec{c.x + r * std::cos(t), c.y + r * std::sin(t)});
    }
  }

  FloatContour pointShape(Vec p, EndStyle end) {
    FloatContour out;
    const double h = half_;
    if (end == EndStyle::Square) {
      // Wound like every other outline piece.
      push(out, p + Vec{-h, -h});
      push(out, p + Vec{-h, h});
      push(out, p + Vec{h, h});
      push(out, p + Vec{h, -h});
      return out;
    }
    push(out, p + Vec{h, 0});
    arc(out, p, 0, -kPi);
    push(out, p + Vec{-h, 0});
    arc(out, p, kPi, -kPi);
    return out;
  }

  static void push(FloatContour& out, Vec p) { out.push_back({float(p.x), float(p.y)}); }

  double half_;
  JoinStyle join_;
  double miterLimit_;
  double tolerance_;
  bool closed_ = false;
  std::vector<Vec> pts_;
  std::vector<Segment> segs_;
};

}  // namespace

FloatPolygon outlinePolyline(const FloatPoint* points, std::size_t count, const StrokeStyle& style) {
  Outliner outliner(style);
  return outliner.outline(points, count, style.end);
}

FloatPolygon outlinePolygon(const FloatPolygon& polygon, const StrokeStyle& style) {
  Outliner outliner(style);
  FloatPolygon result;
  for (const FloatContour& c : polygon) {
    FloatPolygon part = outliner.outline(c.data(), c.size(), style.end);
    for (FloatContour& p : part) result.push_back(std::move(p));
  }
  return result;
}

FloatPolygon growPolygon(const FloatPolygon& polygon, float distance, JoinStyle join, float miterLimit,
                         float tolerance) {
  FloatPolygon result = polygon;
  if (!(distance > 0) || !std::isfinite(distance)) return result;
  // The sign of the filled area: that of the largest contour.
  double largest = 0;
  for (const FloatContour& c : polygon) {
    const double a = signedArea(c);
    if (std::fabs(a) > std::fabs(largest)) largest = a;
  }
  StrokeStyle style;
  style.width = 2 * distance;
  style.join = join;
  style.end = EndStyle::Closed;
  style.miterLimit = miterLimit;
  style.tolerance = tolerance;
  FloatPolygon band = outlinePolygon(polygon, style);
  // Outline pieces wind counter-clockwise on the screen (negative area).
  const bool flip = largest > 0;
  for (FloatContour& c : band) {
    if (flip) std::reverse(c.begin(), c.end());
    result.push_back(std::move(c));
  }
  return result;
}

}  // namespace zt::raster
