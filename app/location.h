// The location interface: other programs ask the program to show a road
// location and follow the locations it shows.
#pragma once

namespace kv {

// Opens the location server at start-up; when another copy of the program
// holds it, says so and goes on without one. Returns 0.
int OpenLocationServer();

}  // namespace kv
