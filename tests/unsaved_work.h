// What the program's close asks about: the tests that close it leave
// nothing unsaved but what they change themselves.
#pragma once

#include "distress/services.h"
#include "reports/severity_window.h"
#include "roaddb/fields.h"
#include "signs/services.h"
#include "viewer/sign_height.h"

namespace kvtest {

inline void NothingUnsaved() {
  kv::RoadSectionsChanged = 0;
  kv::DistressConfigChanged = 0;
  kv::DistressChanged = 0;
  kv::SignSetupChanged = 0;
  kv::SignsDirty = 0;
  kv::SignHeightChanged = 0;
  kv::LaneMarksChanged = 0;
  kv::SeverityWindow.configChanged = 0;
}

}  // namespace kvtest
