// Stands in for the graphs and profile views until they are built: the
// libraries open, and no graph has work to do.
#include "graphs/services.h"

namespace kv {

int AutoRotating360 = 0;
int OpenChartSession() { return 0; }
void CloseChartSession() {}
int InitInoSystem() { return 0; }
void ReleaseInoSystem() {}
int Spin3DTransverseGraph() { return 0; }
int Auto360Rotate() { return 0; }
int ConvertIriGraphsStep() { return 0; }
int ConvertInoGraphsToTxtStep() { return 0; }

}  // namespace kv

namespace kv {

int StartTexasBaseFiles() { return 0; }

}  // namespace kv
