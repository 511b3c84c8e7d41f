// The sensor channels of the sample's simulated road: what the van's
// profiler, lasers and gyro see at every raw record, with the values that
// the processing must find (the targets).
#pragma once

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

namespace sample {

// The road under one set: one stretch of 150 frames (1650 ft) from each
// section's start image on, each stretch with its own roughness, rut
// depths, texture and (on concrete) joints.
struct Stretch {
  double iriL = 80, iriR = 85;     // in/mi of the stretch's profile
  double ampL = 0, ampR = 0;       // sinusoid amplitudes in feet that give them
  double rutL = 0, rutR = 0;       // mean rut depths, inches
  int texL = 8, texR = 9, texC = 8;  // texture: half the step of the laser pattern, counts
  bool concrete = false;
  double fault = 0;                // inches of every joint's step
};

// The quarter car's rectified-slope gain for a sinusoidal profile of the
// wavelength (feet) at the sample interval dx, the 250 mm slope smoothing
// included: IRI (in/mi) = gain * amplitude (feet).
double IriPerFootOfAmplitude(double wavelengthFeet, double dx);

inline constexpr double kProfileWavelength = 30.0;  // feet; divides the stretch length
inline constexpr double kLaserInchPerCount = 0.001;
inline constexpr double kWingCos = 0.5;             // 60 degree wings
inline constexpr double kWingOffset = -3.75;        // inches: a wing reads as the centre laser
inline constexpr double kSlabFeet = 15.0;

// The texture spread that the processing computes for a laser pattern of
// half-step a counts (windows of 120 processed records), in inches.
double TextureOfPattern(int a);

}  // namespace sample
