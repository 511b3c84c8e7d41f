// The signs window's short list of sign positions, "sign_lat_lon.txt" in
// the data folder: point 1, point 2 and the newest point with their
// distances in feet (G adds the last clicked sign, X deletes the list).
#pragma once

#include <string>

namespace kv {

// Adds a point (degrees) to the list; returns the text that shows it.
std::string AddSignPoint(double latitude, double longitude);
// The list as its message box shows it ("" when it cannot be read).
std::string SignPointListText();
// Deletes the list file.
void DeleteSignPointList();

}  // namespace kv
