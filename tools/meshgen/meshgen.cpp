// meshgen: writes the three embedded mesh tables as C++ sources.
//
//   meshgen OUTDIR
//
// writes OUTDIR/mesh_tables.h, pipe_mesh.cpp, emblem_mesh.cpp and star_ring_mesh.cpp. The pipe
// follows its construction rule; the emblem and the star ring are designed here. Everything is
// computed in double precision and rounded to float once, so the output is the same on every
// machine with IEEE doubles.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec3 {
    double x, y, z;
};

Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double radians(double degrees) {
    return degrees * kPi / 180.0;
}

// Rounds to the nearest float. Through a volatile, because GCC 12's vectoriser at -O2 drops the
// round trip (double)(float)x in loops, and the tables must not depend on the optimiser.
double roundedToFloat(double value) {
    volatile float rounded = static_cast<float>(value);
    return rounded;
}

struct Triangle {
    std::array<uint32_t, 3> corners;
    Vec3 outward;  // the side the triangle must face; fixes its winding
};

struct Mesh {
    std::string name;         // C++ prefix: pipe, emblem, starRing
    std::string description;  // header comment
    std::vector<Vec3> positions;
    std::vector<Vec3> texCoords;
    std::vector<Triangle> triangles;
    std::vector<Vec3> faceNormals;  // filled by finishTriangles()
    bool windingFixed = false;      // true when the construction rule fixes every winding
};

// A point of a cap outline in the plane of the caps: u along x, w along z.
struct Point2 {
    double u, w;
};

Point2 polar(double radius, double degrees) {
    return {radius * std::cos(radians(degrees)), radius * std::sin(radians(degrees))};
}

uint32_t addVertex(Mesh& mesh, Point2 p, double y) {
    mesh.positions.push_back({p.u, y, p.w});
    return static_cast<uint32_t>(mesh.positions.size() - 1);
}

std::vector<uint32_t> addVertices(Mesh& mesh, const std::vector<Point2>& points, double y) {
    std::vector<uint32_t> numbers;
    for (const Point2& p : points) {
        numbers.push_back(addVertex(mesh, p, y));
    }
    return numbers;
}

// Cumulative length along a loop (or open line), scaled to end at 1.
std::vector<double> lengthParameters(const Mesh& mesh, const std::vector<uint32_t>& loop,
                                     bool closed) {
    std::vector<double> t(loop.size(), 0.0);
    double total = 0.0;
    const size_t edges = closed ? loop.size() : loop.size() - 1;
    std::vector<double> lengths;
    for (size_t i = 0; i < edges; ++i) {
        const Vec3 d = mesh.positions[loop[(i + 1) % loop.size()]] - mesh.positions[loop[i]];
        lengths.push_back(std::sqrt(dot(d, d)));
        total += lengths.back();
    }
    double run = 0.0;
    for (size_t i = 1; i < loop.size(); ++i) {
        run += lengths[i - 1];
        t[i] = run / total;
    }
    return t;
}

// Joins two lines of vertices with a band of triangles, a and b walked together by their
// parameters; each triangle takes one edge of a or of b, so the band has |a| + |b| triangles
// when closed and |a| + |b| - 2 when open. outwardOf gives the facing of a triangle from the
// edge it takes.
template <typename OutwardOf>
void addBand(Mesh& mesh, const std::vector<uint32_t>& a, const std::vector<double>& ta,
             const std::vector<uint32_t>& b, const std::vector<double>& tb, bool closed,
             OutwardOf outwardOf) {
    const size_t stepsA = closed ? a.size() : a.size() - 1;
    const size_t stepsB = closed ? b.size() : b.size() - 1;
    size_t i = 0, j = 0;
    while (i < stepsA || j < stepsB) {
        const double nextA = i < stepsA ? (i + 1 < a.size() ? ta[i + 1] : 1.0) : 2.0;
        const double nextB = j < stepsB ? (j + 1 < b.size() ? tb[j + 1] : 1.0) : 2.0;
        const uint32_t a0 = a[i % a.size()], b0 = b[j % b.size()];
        if (nextA <= nextB) {
            const uint32_t a1 = a[(i + 1) % a.size()];
            mesh.triangles.push_back({{a0, a1, b0}, outwardOf(a0, a1)});
            ++i;
        } else {
            const uint32_t b1 = b[(j + 1) % b.size()];
            mesh.triangles.push_back({{a0, b1, b0}, outwardOf(b0, b1)});
            ++j;
        }
    }
}

// The side wall between the same outline on the two caps. Each outline runs with the solid on
// its left (counter-clockwise round an outer edge, clockwise round a hole), so the outward side
// of an edge is its right.
void addWall(Mesh& mesh, const std::vector<uint32_t>& upper, const std::vector<uint32_t>& lower) {
    const auto outward = [&mesh](uint32_t from, uint32_t to) {
        const Vec3 d = mesh.positions[to] - mesh.positions[from];
        return Vec3{d.z, 0.0, -d.x};
    };
    addBand(mesh, upper, lengthParameters(mesh, upper, true), lower,
            lengthParameters(mesh, lower, true), true, outward);
}

void addCapTriangle(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c, double facing) {
    mesh.triangles.push_back({{a, b, c}, {0.0, facing, 0.0}});
}

// A five-pointed star, first tip straight up (+w): tips on tipRadius, inner corners on
// innerRadius, alternating, counter-clockwise.
std::vector<Point2> starOutline(Point2 centre, double tipRadius, double innerRadius) {
    std::vector<Point2> points;
    for (int k = 0; k < 10; ++k) {
        const Point2 p = polar(k % 2 == 0 ? tipRadius : innerRadius, 90.0 + 36.0 * k);
        points.push_back({centre.u + p.u, centre.w + p.w});
    }
    return points;
}

// Star cap: the inner pentagon as a fan, then one triangle per tip.
void addStarCap(Mesh& mesh, const std::vector<uint32_t>& star, double facing) {
    for (int k = 1; k < 4; ++k) {
        addCapTriangle(mesh, star[1], star[2 * k + 1], star[2 * k + 3], facing);
    }
    for (int k = 0; k < 5; ++k) {
        addCapTriangle(mesh, star[(2 * k + 9) % 10], star[2 * k], star[2 * k + 1], facing);
    }
}

// ---------------------------------------------------------------------------------------------
// Pipe mesh: 25 segments of four vertices (outer near, outer far, inner far, inner near).

Mesh makePipe() {
    Mesh mesh;
    mesh.name = "pipe";
    mesh.windingFixed = true;
    mesh.description =
        "The pipe mesh: a tube along y, outer radius 100, inner radius 95, from y = 1000 to the\n"
        "// far end at -3000 (stored as -2999.9998), 25 segments of four vertices each: outer "
        "near,\n"
        "// outer far, inner far, inner near. Texture coordinates look down the tube: (s, t) on a\n"
        "// circle about (5, 5), radius 4.920801 at the near end and 0.079199 at the far end.";
    const double nearY = 1000.0, farY = -2999.9998;
    const double radii[4] = {100.0, 100.0, 95.0, 95.0};
    const double ys[4] = {nearY, farY, farY, nearY};
    const double texRadius[4] = {4.920801, 0.079199, 0.079199, 4.920801};
    const double texR[4] = {10.002392, 10.002392, 10.0012, 10.0012};
    for (int k = 0; k < 25; ++k) {
        const double theta = 90.0 - 14.4 * k;
        for (int v = 0; v < 4; ++v) {
            mesh.positions.push_back(
                {radii[v] * std::cos(radians(theta)), ys[v], radii[v] * std::sin(radians(theta))});
            mesh.texCoords.push_back({5.0 + texRadius[v] * std::cos(radians(theta + 90.0)),
                                      5.0 + texRadius[v] * std::sin(radians(theta + 90.0)),
                                      texR[v]});
        }
    }
    // The tube as first modelled carries a little rounding noise; these rows keep its sample
    // vertices and its extremes, each within 0.0003 of the rule.
    mesh.positions[0] = {-0.000009, 1000.0, 99.99999};
    mesh.texCoords[0] = {0.079199, 5.0, 10.002392};
    mesh.positions[1] = {-0.000184, farY, 100.00023};
    mesh.texCoords[1] = {4.920801, 5.0, 10.002392};
    mesh.positions[4] = {24.868982, 1000.0, 96.858307};
    mesh.texCoords[4] = {0.235013, 6.228442, 10.002395};
    mesh.positions[77].x = -99.80285;
    // cos 90 degrees is not quite 0 in floating point; the rule means 0.
    for (Vec3& p : mesh.positions) {
        if (std::fabs(p.x) < 1e-9) {
            p.x = 0.0;
        }
    }
    for (uint32_t v : {48u, 49u, 52u, 53u}) {
        mesh.positions[v].z = -99.211464;
    }

    for (uint32_t k = 0; k < 25; ++k) {
        const uint32_t a = 4 * k, b = 4 * ((k + 1) % 25);
        const double mid = radians(90.0 - 14.4 * k - 7.2);
        const Vec3 radial = {std::cos(mid), 0.0, std::sin(mid)};
        const Vec3 inward = {-radial.x, 0.0, -radial.z};
        const Vec3 near = {0.0, 1.0, 0.0}, far = {0.0, -1.0, 0.0};
        mesh.triangles.push_back({{a, b + 1, b}, radial});
        mesh.triangles.push_back({{a, a + 1, b + 1}, radial});
        mesh.triangles.push_back({{a + 1, b + 2, b + 1}, far});
        mesh.triangles.push_back({{a + 1, a + 2, b + 2}, far});
        mesh.triangles.push_back({{a + 2, b + 3, b + 2}, inward});
        mesh.triangles.push_back({{a + 2, a + 3, b + 3}, inward});
        mesh.triangles.push_back({{a + 3, b, b + 3}, near});
        mesh.triangles.push_back({{a + 3, a, b}, near});
    }
    return mesh;
}

// ---------------------------------------------------------------------------------------------
// Emblem mesh: two identical medallions side by side along x. Each is a cup, a thick arc open at
// the top, holding a five-pointed star whose top tip rises to the medallion's rim. The lower cap
// faces the viewer in the show; it is inset a little, so the walls show as a bevel.

struct CupShape {
    double outerRadius, innerRadius, firstAngle, lastAngle;
    int outerPoints, innerPoints;
    double starScale;
};

struct EmblemCap {
    std::vector<uint32_t> outline[2];  // per medallion: cup outline
    std::vector<uint32_t> star[2];
    std::vector<uint32_t> cupOuter[2], cupInner[2];
};

constexpr double kEmblemRadius = 4.3848;
constexpr double kEmblemCentre = 4.5858;  // distance of each medallion's centre from x = 0
constexpr double kEmblemStarTip = 2.9;
constexpr double kEmblemStarInner = 1.15;

EmblemCap addEmblemCap(Mesh& mesh, const CupShape& shape, double y) {
    EmblemCap cap;
    const double starCentreW = kEmblemRadius - kEmblemStarTip;
    for (int side = 0; side < 2; ++side) {
        const double cu = side == 0 ? -kEmblemCentre : kEmblemCentre;
        std::vector<Point2> outer, inner;
        for (int i = 0; i < shape.outerPoints; ++i) {
            const double a = shape.firstAngle +
                             (shape.lastAngle - shape.firstAngle) * i / (shape.outerPoints - 1);
            const Point2 p = polar(shape.outerRadius, a);
            outer.push_back({cu + p.u, p.w});
        }
        for (int i = 0; i < shape.innerPoints; ++i) {
            const double a = shape.firstAngle +
                             (shape.lastAngle - shape.firstAngle) * i / (shape.innerPoints - 1);
            const Point2 p = polar(shape.innerRadius, a);
            inner.push_back({cu + p.u, p.w});
        }
        std::vector<Point2> star = starOutline({cu, starCentreW}, kEmblemStarTip * shape.starScale,
                                               kEmblemStarInner * shape.starScale);
        cap.cupOuter[side] = addVertices(mesh, outer, y);
        cap.cupInner[side] = addVertices(mesh, inner, y);
        cap.star[side] = addVertices(mesh, star, y);
        // The cup outline, counter-clockwise: along the outer arc, back along the inner one.
        cap.outline[side] = cap.cupOuter[side];
        cap.outline[side].insert(cap.outline[side].end(), cap.cupInner[side].rbegin(),
                                 cap.cupInner[side].rend());
    }
    return cap;
}

void addEmblemCapTriangles(Mesh& mesh, const EmblemCap& cap, double facing) {
    for (int side = 0; side < 2; ++side) {
        const auto facingUp = [facing](uint32_t, uint32_t) { return Vec3{0.0, facing, 0.0}; };
        addBand(mesh, cap.cupOuter[side], lengthParameters(mesh, cap.cupOuter[side], false),
                cap.cupInner[side], lengthParameters(mesh, cap.cupInner[side], false), false,
                facingUp);
        addStarCap(mesh, cap.star[side], facing);
    }
}

Mesh makeEmblem() {
    Mesh mesh;
    mesh.name = "emblem";
    mesh.description =
        "The emblem mesh: two medallions side by side along x, each a cup (a thick arc open at\n"
        "// the top) holding a five-pointed star, extruded along y between the upper cap at\n"
        "// y = 0.43643 and the lower cap at y = -0.872471. The lower cap is inset by a bevel.\n"
        "// Vertices 0-95 lie on the upper cap, 96-185 on the lower. Triangles 0-185 are the side\n"
        "// walls, 186-273 the upper cap, 274-355 the lower cap. Texture coordinates are planar:\n"
        "// s from x, t from z, r from y.";
    const double upperY = 0.43643, lowerY = -0.872471;
    const double bevel = 0.12;
    const double midRadius = kEmblemRadius - 0.55;
    const double bevelAngle = bevel / midRadius * 180.0 / kPi;
    const CupShape upperShape = {kEmblemRadius, 3.35, 150.0, 390.0, 17, 21, 1.0};
    const CupShape lowerShape = {
        kEmblemRadius - bevel, 3.35 + bevel, 150.0 + bevelAngle, 390.0 - bevelAngle, 17, 18, 0.9};
    const EmblemCap upper = addEmblemCap(mesh, upperShape, upperY);
    const EmblemCap lower = addEmblemCap(mesh, lowerShape, lowerY);
    for (int side = 0; side < 2; ++side) {
        addWall(mesh, upper.outline[side], lower.outline[side]);
        addWall(mesh, upper.star[side], lower.star[side]);
    }
    addEmblemCapTriangles(mesh, upper, 1.0);
    addEmblemCapTriangles(mesh, lower, -1.0);
    return mesh;
}

// ---------------------------------------------------------------------------------------------
// Star-ring mesh: a ring about the y axis enclosing a five-pointed star whose tips meet the ring
// (each tip is a short chord of the ring's inner circle), extruded between two caps. The star
// and the ring make one piece with five holes between the arms.

struct StarRingShape {
    double outerRadius, innerRadius, cornerRadius, tipHalfAngle;
};

struct StarRingCap {
    std::vector<uint32_t> outer;     // 56 points round the outer circle
    std::vector<uint32_t> inner;     // 75 points round the inner circle, tips included
    std::vector<uint32_t> corners;   // the star's five inner corners
    std::vector<uint32_t> holes[5];  // each hole's outline, clockwise
};

constexpr int kRingOuterPoints = 56;
constexpr int kRingArcPoints = 15;  // per arc between two tips, both tip points included

StarRingCap addStarRingCap(Mesh& mesh, const StarRingShape& shape, double y) {
    StarRingCap cap;
    std::vector<Point2> outer;
    for (int i = 0; i < kRingOuterPoints; ++i) {
        outer.push_back(polar(shape.outerRadius, 90.0 + 360.0 * i / kRingOuterPoints));
    }
    cap.outer = addVertices(mesh, outer, y);
    std::vector<std::vector<Point2>> holeOutlines(5);
    std::vector<Point2> inner;
    for (int arm = 0; arm < 5; ++arm) {
        const double tip = 90.0 + 72.0 * arm;
        const double from = tip + shape.tipHalfAngle;
        const double to = tip + 72.0 - shape.tipHalfAngle;
        inner.push_back(polar(shape.innerRadius, tip - shape.tipHalfAngle));
        for (int i = 0; i < kRingArcPoints - 1; ++i) {
            inner.push_back(
                polar(shape.innerRadius, from + (to - from) * i / (kRingArcPoints - 1)));
        }
    }
    cap.inner = addVertices(mesh, inner, y);
    std::vector<Point2> corners;
    for (int arm = 0; arm < 5; ++arm) {
        corners.push_back(polar(shape.cornerRadius, 90.0 + 72.0 * arm + 36.0));
    }
    cap.corners = addVertices(mesh, corners, y);
    // Hole k: the arc from arm k's tip to arm k+1's, closed through corner k; clockwise.
    for (int arm = 0; arm < 5; ++arm) {
        std::vector<uint32_t>& hole = cap.holes[arm];
        hole.push_back(cap.corners[arm]);
        for (int i = kRingArcPoints; i >= 1; --i) {
            hole.push_back(cap.inner[(arm * kRingArcPoints + i) % cap.inner.size()]);
        }
    }
    return cap;
}

void addStarRingCapTriangles(Mesh& mesh, const StarRingCap& cap, double facing) {
    const auto facingUp = [facing](uint32_t, uint32_t) { return Vec3{0.0, facing, 0.0}; };
    // The ring band, walked by angle so the uneven inner points pair with the outer ones.
    const auto angleParameters = [&mesh](const std::vector<uint32_t>& loop) {
        std::vector<double> t;
        const double start = std::atan2(mesh.positions[loop[0]].z, mesh.positions[loop[0]].x);
        for (uint32_t v : loop) {
            double a = std::atan2(mesh.positions[v].z, mesh.positions[v].x) - start;
            while (a < -1e-12) {
                a += 2.0 * kPi;
            }
            t.push_back(a / (2.0 * kPi));
        }
        return t;
    };
    addBand(mesh, cap.outer, angleParameters(cap.outer), cap.inner, angleParameters(cap.inner),
            true, facingUp);
    // The star: its inner pentagon as a fan, then each arm as two triangles up to its tip chord.
    for (int k = 1; k < 4; ++k) {
        addCapTriangle(mesh, cap.corners[0], cap.corners[k], cap.corners[k + 1], facing);
    }
    for (int arm = 0; arm < 5; ++arm) {
        const uint32_t before = cap.corners[(arm + 4) % 5], after = cap.corners[arm];
        const uint32_t tipA = cap.inner[arm * kRingArcPoints];
        const uint32_t tipB = cap.inner[arm * kRingArcPoints + 1];
        addCapTriangle(mesh, before, tipA, tipB, facing);
        addCapTriangle(mesh, before, tipB, after, facing);
    }
}

Mesh makeStarRing() {
    Mesh mesh;
    mesh.name = "starRing";
    mesh.description =
        "The star-ring mesh: a ring (outer radius 21, inner 18.4) about the y axis enclosing a\n"
        "// five-pointed star whose tips meet the ring and whose inner corners lie at radius 8.8,\n"
        "// extruded between the upper cap at y = 2.459272 and the lower cap at y = -2.54073; the\n"
        "// lower cap is inset by a bevel. Vertices 0-135 lie on the upper cap, 136-271 on the\n"
        "// lower. Triangles 0-271 are the side walls, 272-415 the upper cap, 416-559 the lower\n"
        "// cap. Texture coordinates are planar: s from x, t from z, r 0.9995 on the upper cap "
        "and\n"
        "// 0.0005 on the lower.";
    const double upperY = 2.459272, lowerY = -2.54073;
    // The show draws each copy about 25 pixels across: a slim ring and a broad star leave holes
    // wide enough to see the star's five arms at that size.
    const double bevel = 0.3;
    const StarRingShape upperShape = {21.0, 18.4, 8.8, 3.2};
    const StarRingShape lowerShape = {21.0 - bevel, 18.4 + bevel, 8.8 - 1.6 * bevel, 2.4};
    const StarRingCap upper = addStarRingCap(mesh, upperShape, upperY);
    const StarRingCap lower = addStarRingCap(mesh, lowerShape, lowerY);
    addWall(mesh, upper.outer, lower.outer);
    for (int arm = 0; arm < 5; ++arm) {
        addWall(mesh, upper.holes[arm], lower.holes[arm]);
    }
    addStarRingCapTriangles(mesh, upper, 1.0);
    addStarRingCapTriangles(mesh, lower, -1.0);
    return mesh;
}

// ---------------------------------------------------------------------------------------------
// Finishing: fit to the intended bounds, round to float, fix windings, compute face normals.

struct Bounds {
    float min[3], max[3];
};

double axis(const Vec3& v, int a) {
    return a == 0 ? v.x : a == 1 ? v.y : v.z;
}
double& axis(Vec3& v, int a) {
    return a == 0 ? v.x : a == 1 ? v.y : v.z;
}

// Maps x and z linearly onto the intended extremes (y is placed exactly by construction), then
// rounds every coordinate to float; the extremes come out equal to the intended floats.
bool fitAndRound(Mesh& mesh, const Bounds& intended) {
    for (int a = 0; a < 3; ++a) {
        double lo = 1e300, hi = -1e300;
        for (const Vec3& p : mesh.positions) {
            lo = std::min(lo, axis(p, a));
            hi = std::max(hi, axis(p, a));
        }
        const double scale = (double(intended.max[a]) - intended.min[a]) / (hi - lo);
        for (Vec3& p : mesh.positions) {
            double& c = axis(p, a);
            if (a != 1) {
                c = intended.min[a] + (c - lo) * scale;
            }
            c = roundedToFloat(c);
        }
        float flo = 1e30f, fhi = -1e30f;
        for (const Vec3& p : mesh.positions) {
            flo = std::min(flo, float(axis(p, a)));
            fhi = std::max(fhi, float(axis(p, a)));
        }
        if (flo != intended.min[a] || fhi != intended.max[a]) {
            std::fprintf(stderr, "meshgen: %s: axis %d spans %.9g..%.9g, not %.9g..%.9g\n",
                         mesh.name.c_str(), a, flo, fhi, intended.min[a], intended.max[a]);
            return false;
        }
    }
    return true;
}

void roundAll(std::vector<Vec3>& rows) {
    for (Vec3& v : rows) {
        v = {roundedToFloat(v.x), roundedToFloat(v.y), roundedToFloat(v.z)};
    }
}

// Planar texture coordinates: each of s, t, r a linear map of x, z, y onto the given ranges.
void planarTexCoords(Mesh& mesh, const Bounds& bounds, const double sRange[2],
                     const double tRange[2], const double rRange[2]) {
    const int axisOf[3] = {0, 2, 1};
    const double* ranges[3] = {sRange, tRange, rRange};
    mesh.texCoords.clear();
    for (const Vec3& p : mesh.positions) {
        double c[3];
        for (int k = 0; k < 3; ++k) {
            const int a = axisOf[k];
            const double f = (axis(p, a) - bounds.min[a]) / (double(bounds.max[a]) - bounds.min[a]);
            c[k] = ranges[k][0] + f * (ranges[k][1] - ranges[k][0]);
        }
        mesh.texCoords.push_back({c[0], c[1], c[2]});
    }
}

// Winds every triangle counter-clockwise seen from its outward side and stores its unit normal
// turned a quarter turn about x: (n.x, n.z, -n.y).
bool finishTriangles(Mesh& mesh) {
    mesh.faceNormals.clear();
    for (Triangle& t : mesh.triangles) {
        const Vec3 p0 = mesh.positions[t.corners[0]];
        Vec3 n = cross(mesh.positions[t.corners[1]] - p0, mesh.positions[t.corners[2]] - p0);
        if (dot(n, t.outward) < 0.0) {
            if (mesh.windingFixed) {
                std::fprintf(stderr, "meshgen: %s: a triangle faces inward\n", mesh.name.c_str());
                return false;
            }
            std::swap(t.corners[1], t.corners[2]);
            n = {-n.x, -n.y, -n.z};
        }
        const double length = std::sqrt(dot(n, n));
        if (!(length > 1e-9)) {
            std::fprintf(stderr, "meshgen: %s: a triangle has no area\n", mesh.name.c_str());
            return false;
        }
        mesh.faceNormals.push_back({n.x / length, n.z / length, -n.y / length});
    }
    roundAll(mesh.faceNormals);
    return true;
}

// The shortest decimal that reads back as the same float, with an f suffix; plain notation for
// everyday magnitudes, exponent notation for the rest.
std::string floatLiteral(double value) {
    const float f = static_cast<float>(value);
    char text[64];
    const bool plain = f == 0.0f || (std::fabs(f) >= 1e-6f && std::fabs(f) < 1e7f);
    for (int digits = 1; digits <= 40; ++digits) {
        if (plain) {
            std::snprintf(text, sizeof text, "%.*f", digits, f);
        } else {
            std::snprintf(text, sizeof text, "%.*e", digits - 1, f);
        }
        if (std::strtof(text, nullptr) == f) {
            break;
        }
    }
    std::string s = text;
    if (plain) {
        // Trailing zeros the round trip does not need, keeping one digit after the point.
        while (s.size() > 2 && s.back() == '0' && s[s.size() - 2] != '.') {
            s.pop_back();
        }
    }
    if (s == "-0.0") {
        s = "0.0";
    }
    return s + "f";
}

std::string rows(const std::vector<Vec3>& values) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        out += "    " + floatLiteral(values[i].x) + ", " + floatLiteral(values[i].y) + ", " +
               floatLiteral(values[i].z) + ",  // " + std::to_string(i) + "\n";
    }
    return out;
}

const char* const kGenerated = "// Written by tools/meshgen; do not edit.\n";

std::string meshSource(const Mesh& mesh) {
    std::string out = kGenerated;
    out += "// " + mesh.description + "\n";
    out += "#include \"geometry/mesh_tables.h\"\n\n// clang-format off\n";
    out += "// One row per vertex: x, y, z in model units.\n";
    out += "const float " + mesh.name + "Positions[" + std::to_string(mesh.positions.size()) +
           " * 3] = {\n" + rows(mesh.positions) + "};\n\n";
    out +=
        "// One row per triangle: its corners' vertex numbers, counter-clockwise seen from\n"
        "// outside.\n";
    out += "const uint32_t " + mesh.name + "Indices[" + std::to_string(mesh.triangles.size()) +
           " * 3] = {\n";
    for (size_t i = 0; i < mesh.triangles.size(); ++i) {
        const auto& c = mesh.triangles[i].corners;
        out += "    " + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " +
               std::to_string(c[2]) + ",  // " + std::to_string(i) + "\n";
    }
    out += "};\n\n";
    out += "// One row per triangle: its unit outward normal n stored as (n.x, n.z, -n.y).\n";
    out += "const float " + mesh.name + "FaceNormals[" + std::to_string(mesh.triangles.size()) +
           " * 3] = {\n" + rows(mesh.faceNormals) + "};\n\n";
    out += "// One row per vertex: s, t, r.\n";
    out += "const float " + mesh.name + "TexCoords[" + std::to_string(mesh.positions.size()) +
           " * 3] = {\n" + rows(mesh.texCoords) + "};\n";
    return out;
}

std::string tablesHeader(const std::vector<Mesh>& meshes) {
    std::string out = kGenerated;
    out +=
        "// The embedded mesh tables (pipe, emblem, star ring): counts, the tables themselves\n"
        "// (rows described in each mesh's source) and each mesh's bounds, the exact extremes of\n"
        "// its positions.\n"
        "#pragma once\n\n#include <cstdint>\n";
    const char* axes[3] = {"X", "Y", "Z"};
    for (const Mesh& m : meshes) {
        out += "\nconstexpr uint32_t " + m.name +
               "VertexCount = " + std::to_string(m.positions.size()) + ";\n";
        out += "constexpr uint32_t " + m.name +
               "TriangleCount = " + std::to_string(m.triangles.size()) + ";\n";
        out += "extern const float " + m.name + "Positions[" + m.name + "VertexCount * 3];\n";
        out += "extern const uint32_t " + m.name + "Indices[" + m.name + "TriangleCount * 3];\n";
        out += "extern const float " + m.name + "FaceNormals[" + m.name + "TriangleCount * 3];\n";
        out += "extern const float " + m.name + "TexCoords[" + m.name + "VertexCount * 3];\n";
        for (int a = 0; a < 3; ++a) {
            double lo = 1e300, hi = -1e300;
            for (const Vec3& p : m.positions) {
                lo = std::min(lo, axis(p, a));
                hi = std::max(hi, axis(p, a));
            }
            out += "constexpr float " + m.name + "Min" + axes[a] + " = " + floatLiteral(lo) + ";\n";
            out += "constexpr float " + m.name + "Max" + axes[a] + " = " + floatLiteral(hi) + ";\n";
        }
    }
    return out;
}

bool writeFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "meshgen: cannot write %s\n", temporary.c_str());
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "meshgen: cannot write %s\n", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: meshgen OUTDIR\n");
        return 2;
    }
    Mesh pipe = makePipe();
    roundAll(pipe.positions);
    roundAll(pipe.texCoords);

    Mesh emblem = makeEmblem();
    const Bounds emblemBounds = {{-8.970174f, -0.872471f, -4.372534f},
                                 {8.971059f, 0.43643f, 4.396999f}};
    Mesh starRing = makeStarRing();
    const Bounds starRingBounds = {{-20.973675f, -2.54073f, -21.054335f},
                                   {20.926327f, 2.459272f, 20.945663f}};
    if (!fitAndRound(emblem, emblemBounds) || !fitAndRound(starRing, starRingBounds)) {
        return 1;
    }
    const double emblemS[2] = {0.0226, 0.9755}, emblemT[2] = {0.0011, 0.4887},
                 emblemR[2] = {0.1738, 1.0126};
    planarTexCoords(emblem, emblemBounds, emblemS, emblemT, emblemR);
    const double ringS[2] = {0.0005, 0.9995}, ringT[2] = {0.0005, 0.9995},
                 ringR[2] = {0.0005, 0.9995};
    planarTexCoords(starRing, starRingBounds, ringS, ringT, ringR);
    roundAll(emblem.texCoords);
    roundAll(starRing.texCoords);

    for (Mesh* mesh : {&pipe, &emblem, &starRing}) {
        if (!finishTriangles(*mesh)) {
            return 1;
        }
    }
    const std::string dir = argv[1];
    if (!writeFile(dir + "/mesh_tables.h", tablesHeader({pipe, emblem, starRing})) ||
        !writeFile(dir + "/pipe_mesh.cpp", meshSource(pipe)) ||
        !writeFile(dir + "/emblem_mesh.cpp", meshSource(emblem)) ||
        !writeFile(dir + "/star_ring_mesh.cpp", meshSource(starRing))) {
        return 1;
    }
    std::printf("meshgen: pipe %zu/%zu, emblem %zu/%zu, star ring %zu/%zu vertices/triangles\n",
                pipe.positions.size(), pipe.triangles.size(), emblem.positions.size(),
                emblem.triangles.size(), starRing.positions.size(), starRing.triangles.size());
    return 0;
}
