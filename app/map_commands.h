// The main window's commands of the GPS map: Create Map (40146) opens the
// map window with its zoom palette; Map Records (40308) and Delete Records
// From Map (40309) start the record walks; 40312 and 40250 choose the record
// colours and 40249 switches their alternation; 40307 opens a shape file as a
// layer, 40310 chooses the next layer's colour, 40311 lists the layers and
// 40270 exports the marked records as a shape file; 40300 to 40302 and 40313
// to 40315 load, save and list the GPS points and show them, their
// descriptions and their colour; 40303 and 40304 the 360 points and their
// colour; 40343 and 40344 map a horizontal or vertical curvature report;
// 40244 closes the gaps of the GPS files, 40257 compares the current
// record's GPS with reference positions and 40121 fills the marked records'
// positions from their GPS.
#pragma once

namespace kv {

// Carries out one of these commands; false when the id is not one.
bool MapCommand(int id);

}  // namespace kv
