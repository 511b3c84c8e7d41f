/*
 * Reads a one- or two-channel ERD text file and turns each channel's elevations into an IRI and a
 * Ride Number. The open file goes through a parser that checks the header, collects the units and
 * loads the samples. Each channel, scaled to metres, is then run twice through the roughness
 * calculation, once per parameter set. That calculation builds a discrete quarter-car model with
 * the small matrix kit, turns the profile into slopes and filters them in place. The first failure
 * ends the read with its code.
 */
#include "sensors/erd_reader.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>

namespace kv {

bool ReadErdLine(std::FILE* f, std::string& line) {
  char buffer[2048];
  if (!std::fgets(buffer, sizeof buffer, f)) return false;
  size_t n = std::strlen(buffer);
  // LF goes before CR, since CR is last only once LF is gone. A final line without a line end is
  // still returned.
  if (n > 0 && buffer[n - 1] == '\n') --n;
  if (n > 0 && buffer[n - 1] == '\r') --n;
  line.assign(buffer, n);
  return true;
}

void TrimTrailingBlanks(std::string& text) {
  // Stopping at one character turns "m       " into "m" but an all-blank field into " ", which
  // matches no unit name.
  size_t n = text.size();
  while (n > 1 && text[n - 1] == ' ') --n;
  text.resize(n);
}

QuarterCarMatrices SetQuarterCarMatrices(double k1, double k2, double c, double mu) {
  QuarterCarMatrices m;
  // With both displacements (states 0 and 2) equal to a constant input and both rates zero, all
  // derivatives cancel; ComputeErdRoughness starts from that state. mu divides row 3 and B, so it
  // must not be zero. For the IRI set k1 / mu is 653 / 0.15 = 4353.3.
  m.A = {{{0, 1, 0, 0}, {-k2, -c, k2, c}, {0, 0, 0, 1}, {k2 / mu, c / mu, -(k1 + k2) / mu, -c / mu}}};
  m.B = {0, 0, 0, k1 / mu};
  m.C = {-1, 0, 1, 0};
  return m;
}

int DecomposeMatrix4(Matrix4& a, std::array<int, 4>& pivots, double& parity) {
  double scale[4];
  parity = 1.0;
  for (int i = 0; i < 4; ++i) {
    double big = 0.0;
    for (int j = 0; j < 4; ++j) big = std::max(big, std::fabs(a[i][j]));
    if (big == 0.0) return kErdSingularMatrix;
    scale[i] = 1.0 / big;
  }
  for (int j = 0; j < 4; ++j) {
    // Column by column: the part above the diagonal is finished first, because the rows from the
    // diagonal down use it in their own sums.
    for (int i = 0; i < j; ++i) {
      double sum = a[i][j];
      for (int k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    double big = 0.0;
    int pivot = j;
    for (int i = j; i < 4; ++i) {
      double sum = a[i][j];
      for (int k = 0; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      if (scale[i] * std::fabs(sum) >= big) {  // a later row wins a tie
        big = scale[i] * std::fabs(sum);
        pivot = i;
      }
    }
    if (pivot != j) {
      std::swap(a[pivot], a[j]);
      parity = -parity;
      // The row moved down keeps its own scale for later pivot choices; row j is finished and
      // needs none.
      scale[pivot] = scale[j];
    }
    pivots[size_t(j)] = pivot;
    // A tiny pivot in place of zero keeps the divisions below defined, so the singular result
    // comes from a row of zeros alone.
    if (a[j][j] == 0.0) a[j][j] = 1.0e-20;
    for (int i = j + 1; i < 4; ++i) a[i][j] /= a[j][j];
  }
  return 0;
}

void SolveMatrix4(const Matrix4& lu, const std::array<int, 4>& pivots, Vector4& b) {
  int first = -1;
  for (int i = 0; i < 4; ++i) {
    const int p = pivots[size_t(i)];
    double sum = b[size_t(p)];
    b[size_t(p)] = b[size_t(i)];
    // Row exchanges are undone in the order they were made. Leading zeros of b are skipped: for b
    // = {0, 0, 1, 0} without exchanges, first becomes 2 and only row 3 subtracts anything. L has
    // an unstored diagonal of ones, so nothing is divided here.
    if (first >= 0) {
      for (int j = first; j < i; ++j) sum -= lu[i][j] * b[size_t(j)];
    } else if (sum != 0.0) {
      first = i;
    }
    b[size_t(i)] = sum;
  }
  for (int i = 3; i >= 0; --i) {
    double sum = b[size_t(i)];
    for (int j = i + 1; j < 4; ++j) sum -= lu[i][j] * b[size_t(j)];
    b[size_t(i)] = sum / lu[i][i];
  }
}

int InvertMatrix4(Matrix4& a) {
  // Working on a copy leaves a untouched on failure. Column j of the inverse is the solution for
  // the unit vector j.
  Matrix4 lu = a;
  std::array<int, 4> pivots{};
  double parity = 1.0;
  if (DecomposeMatrix4(lu, pivots, parity) != 0) return kErdSingularMatrix;
  Matrix4 inverse{};
  for (int j = 0; j < 4; ++j) {
    Vector4 column{};
    column[size_t(j)] = 1.0;
    SolveMatrix4(lu, pivots, column);
    for (int i = 0; i < 4; ++i) inverse[i][j] = column[size_t(i)];
  }
  a = inverse;
  return 0;
}

namespace {

Matrix4 Identity() {
  Matrix4 m{};
  for (int i = 0; i < 4; ++i) m[i][i] = 1.0;
  return m;
}

Vector4 Times(const Matrix4& m, const Vector4& v) {
  Vector4 r{};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) r[size_t(i)] += m[i][k] * v[size_t(k)];
  return r;
}

}  // namespace

int ComputeFilterTransition(double dt, Matrix4& A, const Vector4& B, Matrix4& ST, Vector4& PR) {
  ST = Identity();
  Matrix4 term = Identity();
  // Terms until one no longer changes the sum; the terms of these models
  // shrink fast, the bound only guards against a step that is no number.
  for (int k = 1; k < 1000; ++k) {
    Matrix4 next{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        double s = 0.0;
        for (int m = 0; m < 4; ++m) s += A[i][m] * term[m][j];
        // Each term comes from the one before, so term k is (A dt)^k / k! without computing a
        // power or factorial by itself.
        next[i][j] = s * dt / double(k);
      }
    term = next;
    bool changed = false;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const double before = ST[i][j];
        ST[i][j] += term[i][j];
        if (ST[i][j] != before) changed = true;
      }
    if (!changed) break;
  }
  // The series above needs the original A, so the inversion must come after it.
  if (InvertMatrix4(A) != 0) return kErdSingularMatrix;
  const Vector4 stb = Times(A, Times(ST, B));
  const Vector4 ab = Times(A, B);
  for (int i = 0; i < 4; ++i) PR[size_t(i)] = stb[size_t(i)] - ab[size_t(i)];
  return 0;
}

void RunQuarterCarFilter(double* series, int64_t count, const Matrix4& ST, const Vector4& PR, const Vector4& C,
                         Vector4& state) {
  for (int64_t i = 0; i < count; ++i) {
    const double u = series[i];
    Vector4 next = Times(ST, state);
    for (int k = 0; k < 4; ++k) next[size_t(k)] += PR[size_t(k)] * u;
    // Each row reads all four old states, so the new state is built apart and stored whole.
    state = next;
    double y = 0.0;
    for (int k = 0; k < 4; ++k) y += C[size_t(k)] * state[size_t(k)];
    series[i] = y;
  }
}

int ComputeErdRoughness(std::vector<double>& h, int64_t& n, double dx, double baseLength, double& value,
                        double startLength, double power, double k1, double k2, double c, double mu) {
  if (n < 2 || int64_t(h.size()) < n) return kErdTooFewPoints;
  QuarterCarMatrices m = SetQuarterCarMatrices(k1, k2, c, mu);
  Matrix4 st;
  Vector4 pr;
  if (ComputeFilterTransition(dx / kErdSimulationSpeed, m.A, m.B, st, pr) != 0) return kErdSingularMatrix;
  const int64_t base = std::max<int64_t>(1, int64_t(std::trunc(baseLength / dx)));
  if (base >= n) return kErdTooFewPoints;
  int64_t start = int64_t(std::trunc(startLength / dx));
  if (start >= n) start = n - 1;
  if (start < 1) start = 1;
  const double s0 = (h[size_t(start)] - h[0]) / (dx * double(start));
  // Starts the model settled on the mean slope of the start length, so its output C z begins at
  // zero. At a 0.25 m step the IRI's 11 m give start = 44. The slope must be taken before the loop
  // below overwrites h.
  Vector4 state{s0, 0.0, s0, 0.0};
  n -= base;
  // In place is sound because i ascends and h[i + base] has not been overwritten yet. The last
  // base points have no partner ahead, hence the smaller n.
  for (int64_t i = 0; i < n; ++i) h[size_t(i)] = (h[size_t(i + base)] - h[size_t(i)]) / (double(base) * dx);
  RunQuarterCarFilter(h.data(), n, st, pr, m.C, state);
  double sum = 0.0;
  for (int64_t i = 0; i < n; ++i) sum += std::pow(std::fabs(h[size_t(i)]), power);
  value = std::pow(sum / double(n), 1.0 / power);
  return 0;
}

namespace {

struct ErdFile {
  std::FILE* f = nullptr;
  ~ErdFile() {
    if (f) std::fclose(f);
  }
};

int ReadErd(std::FILE* f, double baseLength, double out[4]) {
  std::string line;
  if (!ReadErdLine(f, line)) return kErdEarlyEnd;
  if (line != "ERDFILEV2.00") return kErdBadFormat;
  if (!ReadErdLine(f, line)) return kErdEarlyEnd;
  int channels = 0, points = 0, unused1 = 0, unused2 = 0, unused3 = 0;
  double step = 0.0;
  // %d and %lf skip the blanks that pad a field on its left, but each comma must directly follow
  // its number.
  if (std::sscanf(line.c_str(), "%d,%d,%d,%d,%d,%lf", &channels, &points, &unused1, &unused2, &unused3, &step) != 6)
    return kErdBadFormat;
  if (channels < 1 || channels > 2) return kErdBadChannels;
  // The product is taken in 64 bits so that it cannot overflow, and is checked before it sizes the
  // store.
  if (int64_t(points) * channels > kErdMaxValues) return kErdTooLong;
  if (!(step > 0.0)) return kErdBadStep;
  if (points < 2) return kErdTooFewPoints;

  std::string units[2], distanceUnit;
  while (true) {
    if (!ReadErdLine(f, line)) return kErdEarlyEnd;
    if (line.compare(0, 3, "END") == 0) break;
    if (line.compare(0, 8, "UNITSNAM") == 0) {
      for (int j = 0; j < channels; ++j) {
        // Units sit in 8-character fields after the keyword: channel 0 at column 8, channel 1 at
        // 16. The test against the length keeps substr from throwing on a short line.
        const size_t at = 8 + 8 * size_t(j);
        units[j] = at < line.size() ? line.substr(at, 8) : std::string();
        TrimTrailingBlanks(units[j]);
      }
    } else if (line.compare(0, 8, "XUNITS  ") == 0) {
      distanceUnit = line.size() > 8 ? line.substr(8, 8) : std::string();
      TrimTrailingBlanks(distanceUnit);
    }
  }
  std::vector<double> store(static_cast<size_t>(points) * static_cast<size_t>(channels));
  for (int i = 0; i < points; ++i) {
    if (!ReadErdLine(f, line)) return kErdEarlyEnd;
    double a = 0.0, b = 0.0;
    // The count must match exactly, so a second number in a one-channel file is a format error.
    // Channels are stored one after the other: with 1000 points, sample 5 of the second is at
    // 1005.
    if (std::sscanf(line.c_str(), "%lf%lf", &a, &b) != channels) return kErdBadFormat;
    store[size_t(i)] = a;
    if (channels == 2) store[size_t(points) + size_t(i)] = b;
  }
  double factor;
  if (distanceUnit == "ft" || distanceUnit == "FT") {
    // From here the step is in metres, so the limit below passes 3 ft (0.9144 m) and refuses 4 ft
    // (1.2192 m).
    step *= 0.3048;
    factor = 63360.0;
  } else if (distanceUnit == "m" || distanceUnit == "M") {
    factor = 1000.0;
  } else {
    return kErdBadDistanceUnit;
  }
  if (step >= 1.0) return kErdStepTooLong;

  for (int j = 0; j < channels; ++j) {
    const std::string& u = units[j];
    double metres;
    if (u == "m" || u == "M") metres = 1.0;
    else if (u == "mm" || u == "MM") metres = 0.001;
    else if (u == "in" || u == "IN") metres = 0.0254;
    else if (u == "ft" || u == "FT") metres = 0.3048;
    else return kErdBadElevationUnit;
    for (int set = 0; set < 2; ++set) {
      const QuarterCarParameters& p = set == 0 ? kIriParameters : kRideNumberParameters;
      std::vector<double> work(static_cast<size_t>(points));
      // Refilled for each parameter set, as is n, because the roughness calculation overwrites the
      // one and reduces the other.
      for (int i = 0; i < points; ++i) work[size_t(i)] = store[size_t(j) * size_t(points) + size_t(i)] * metres;
      int64_t n = points;
      double v = 0.0;
      const int r = ComputeErdRoughness(work, n, step, baseLength, v, p.startLength, p.power, p.k1, p.k2, p.c, p.mu);
      if (r != 0) return r;
      // v is a plain slope ratio: 0.002 gives 126.72 in/mi or 2 m/km. The Ride Number falls from 5
      // at v = 0, to about 2.25 at v = 0.005.
      out[2 * j + set] = set == 0 ? factor * v : 5.0 * std::exp(-160.0 * v);
    }
  }
  return kErdReadOk;
}

}  // namespace

int ReadErdFileIriRn(const std::string& path, double baseLength, double& iri1, double& rn1, double& iri2,
                     double& rn2) {
  ErdFile file;
  file.f = std::fopen(path.c_str(), "rb");
  if (!file.f) return errno > 0 ? errno : ENOENT;
  double out[4] = {0, 0, 0, 0};
  const int r = ReadErd(file.f, baseLength, out);
  if (r != 0) return r;
  iri1 = out[0];
  rn1 = out[1];
  iri2 = out[2];
  rn2 = out[3];
  return 0;
}

}  // namespace kv
