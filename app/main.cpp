// The korvane program.
#include "app/startup.h"

int main(int argc, char** argv) { return kv::RunKorvane(argc, argv); }
