// Runs every test with a Qt application on the offscreen platform and with
// message boxes and dialogs answered from the script queue.
#include "app/hooks.h"
#include "app/options.h"
#include "distress/services.h"
#include "reports/severity_window.h"
#include "roaddb/fields.h"
#include "setdata/services.h"
#include "shell/hooks.h"
#include "shell/settings.h"
#include "shell/status_window.h"
#include "signs/services.h"
#include "tables/services.h"
#include "viewer/sign_height.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/script.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Every test starts as the program does: on the drive map of the environment,
// with every setting of the options file at its initial value, nothing
// unsaved, no No-IRI sections held from a database loaded before, set
// loading not quiet, and no position looked up yet (a map pick whose set
// cannot load would show an earlier test's position and pan the map away),
// whatever an earlier test of the same run left behind.
class FreshSettings : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    using namespace kv;
    ResetDriveMap();
    InitOptionSettings();
    SignSetupChanged = SamplesSetupChanged = SamplesChanged = PciSetupChanged = PciTableChanged = 0;
    FunctionKeyDbChanged = DistressConfigChanged = RoadSectionsChanged = SignHeightChanged = SignsDirty = 0;
    NoIriChanged = DistressChanged = LaneMarksChanged = 0;
    SeverityWindow.configChanged = 0;
    QuietSetLoad = 0;
    CancelRequested = 0;  // an Escape pressed in an earlier test is not this test's
    NoIriTable.clear();
    SetLookupResults = {};
  }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  kv::IgnoreFileSizeSignal();
  kv::InstallProgramHooks();
  QApplication app(argc, argv);
  kv::UseFileNumberLocale();
  kv::script::SetUnattended(true);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
  return RUN_ALL_TESTS();
}
