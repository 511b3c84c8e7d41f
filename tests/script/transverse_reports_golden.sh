# The first lines of each report of transverse_reports_test.sh (sourced):
# titles and line numbers on, "," between the columns, CR LF at the ends.
# Image 1800 has a profile without points (no rut: -9.00, area 0), then a
# profile every image about 11 ft apart with ruts of 4 + image % 6 mm on the
# left and 1.5 times that on the right.
golden raw 4 \
  " Line,Offset(ft),Mile-Pnt,Dist(mi),RutLwp,RutRwp" \
  "    1,     0.0,  10.000,  10.000, -9.00, -9.00" \
  "    2,    10.8,  10.002,  10.002,  0.20,  0.30" \
  "    3,    21.7,  10.004,  10.004,  0.24,  0.35"
# Line 1 has no volume: not written, yet counted.
golden volumes 3 \
  " Line,Mile-Pnt,Dist(mi),RutL in,RutR in,VolL cf,VolR cf,AccL cf,AccR cf,Acc  cf" \
  "    2,  10.002,  10.002,   0.20,   0.30,    0.2,    0.2,    0.2,    0.2,    0.4" \
  "    3,  10.004,  10.004,   0.24,   0.35,    0.2,    0.3,    0.3,    0.5,    0.9"
# A minimum of 0.3 in: lines 1 to 4 have a rut at most that deep.
golden distance 3 \
  " Line,Mile-Pnt,Dist(mi),RutLwp,RutRwp,DBR.in" \
  "    5,  10.008,  10.008,  0.31,  0.47,  55.1" \
  "    6,  10.010,  10.010,  0.35,  0.53,  55.1"
golden offset 3 \
  " Line,Mile-Pnt,Dist(mi),Offset,RutLWP,RutRWP" \
  "    1,  10.000,  10.000,  48.0,  0.00,  0.00" \
  "    2,  10.002,  10.002,  48.0,  0.20,  0.29"
# The last two records, the last of which ends past the last profile.
golden last 2 \
  " Line,Offset(ft),Mile-Pnt,Dist(mi),RutLwp,RutRwp" \
  "    1,     0.0,  15.625,  15.625,  0.16,  0.24"
