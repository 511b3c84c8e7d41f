// The ERD profile reader and the roughness of its channels: the IRI and
// the Ride Number of each of the one or two channels of an ERD file, from a
// four-state quarter-car filter over the profile slope with the IRI and
// the Ride Number parameter sets.
//
// This reader carries its own numerical kit (line reader, 4 x 4 LU
// decomposition and inverse, the exact discrete transition of the model);
// the IRI of the index files (sensors/quarter_car.h) is a separate
// recursion and shares nothing with it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kv {

// Result codes of ReadErdFileIriRn besides the system error numbers (> 0).
enum ErdReadResult : int {
  kErdReadOk = 0,
  kErdEarlyEnd = -1,          // the file ends before a line it needs
  kErdBadFormat = -2,         // first line, line 2 or a data line not as written
  kErdBadChannels = -3,       // not 1 or 2 channels
  kErdTooLong = -4,           // more than 600000 values
  kErdBadStep = -5,           // step zero or negative
  kErdBadDistanceUnit = -6,   // XUNITS none of ft, FT, m, M
  kErdStepTooLong = -7,       // step of 1 m or more
  kErdBadElevationUnit = -8,  // a UNITSNAM entry not known
  kErdTooFewPoints = -9,      // fewer than two points per channel: no slope to start from
  kErdSingularMatrix = -10,   // the quarter-car model could not be inverted
};
inline constexpr int64_t kErdMaxValues = 600000;

// The IRI (in/mi with XUNITS "ft", m/km with "m") and the Ride Number of
// both channels; written only when the result is 0. A one-channel file
// gives 0 for the second channel.
int ReadErdFileIriRn(const std::string& path, double baseLengthMetres, double& iri1, double& rn1, double& iri2,
                     double& rn2);

// The next line without its line end (CR LF or LF), at most 2047
// characters a read (a longer line comes in pieces); false at the end.
bool ReadErdLine(std::FILE* f, std::string& line);
// Removes trailing blanks, keeping at least the first character.
void TrimTrailingBlanks(std::string& text);

using Matrix4 = std::array<std::array<double, 4>, 4>;
using Vector4 = std::array<double, 4>;

struct QuarterCarMatrices {
  Matrix4 A{};
  Vector4 B{};
  Vector4 C{};
};
// The continuous model of a quarter car (rates over the sprung mass).
QuarterCarMatrices SetQuarterCarMatrices(double k1, double k2, double c, double mu);

// Crout's LU decomposition with implicit partial pivoting, in place:
// 0, or kErdSingularMatrix for a row of zeros (the matrix is then as it was
// left part way).
int DecomposeMatrix4(Matrix4& a, std::array<int, 4>& pivots, double& parity);
// Solves a x = b in place for a decomposed a.
void SolveMatrix4(const Matrix4& lu, const std::array<int, 4>& pivots, Vector4& b);
// Replaces a by its inverse: 0, or kErdSingularMatrix (a unchanged).
int InvertMatrix4(Matrix4& a);
// The exact discrete model over a time step: ST = e^(A dt) by its series,
// PR = A^-1 (ST - I) B. A is left inverted. 0, or kErdSingularMatrix.
int ComputeFilterTransition(double dt, Matrix4& A, const Vector4& B, Matrix4& ST, Vector4& PR);
// Replaces each input by the output C z of the new state.
void RunQuarterCarFilter(double* series, int64_t count, const Matrix4& ST, const Vector4& PR, const Vector4& C,
                         Vector4& state);

// The roughness of one channel (profile in metres, step in metres): the
// mean of |output| to the power, to 1 / power, over the slopes of the
// profile; the profile is overwritten and count reduced by the base
// count. 0, kErdTooFewPoints or kErdSingularMatrix.
int ComputeErdRoughness(std::vector<double>& profile, int64_t& count, double step, double baseLength, double& value,
                        double startLength, double power, double k1, double k2, double c, double mu);

// The parameter sets: k1, k2, c, mu, start length (m), power.
struct QuarterCarParameters {
  double k1, k2, c, mu, startLength, power;
};
inline constexpr QuarterCarParameters kIriParameters{653.0, 63.3, 6.0, 0.15, 11.0, 1.0};
inline constexpr QuarterCarParameters kRideNumberParameters{5210.0, 390.0, 17.0, 0.036, 19.0, 2.0};
inline constexpr double kErdSimulationSpeed = 22.22222222222222;  // m/s, 80 km/h

}  // namespace kv
