// The location interface's logic: the record search, the three requests,
// the request and answer files, and what is sent after every display.
#include "app/location.h"
#include "shell/settings.h"

#include "shell/build_switches.h"
#include "shell/folders.h"
#include "app/location_db.h"
#include "roaddb/sec_commands.h"
#include "shell/location_protocol.h"
#include "app/location_server.h"
#include "app/main_window.h"
#include "shell/nocase.h"
#include "app/position_panel.h"
#include "app/server_window.h"
#include "app/startup.h"
#include "platform/binary.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/transient_file.h"
#include "shell/db_messages.h"
#include "shell/delimited.h"
#include "roaddb/fields.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <cmath>

namespace kv {

int32_t LrsRequestTag = 0;
std::string LrsAnswerWindow;
int32_t PreviousLrsDistrict = 0;

namespace {

// The request keeps at most this many characters of a road or direction.
constexpr size_t kRequestTextLimit = 31;
constexpr size_t kLrsRouteLimit = kLrsRouteBytes - 1;

// Text from another program, kept to limit bytes and cut at the first
// control character, so that nothing it sends can break a line of the
// options file or the answer file.
std::string RequestText(std::string_view text, size_t limit) {
  size_t n = 0;
  while (n < text.size() && n < limit && static_cast<unsigned char>(text[n]) >= 32) ++n;
  return std::string(text.substr(0, n));
}

std::string DirectionText(char letter) {
  if (static_cast<unsigned char>(letter) < 32) return "";
  return std::string(1, letter);
}

char DirectionLetter() {
  return LocationRequest.direction.empty() ? char(0) : LocationRequest.direction[0];
}

// Requests are milepoints in miles; a request that carries no number is refused.
bool IsMilepoint(double m) { return std::isfinite(m); }

// Another program's milepoints are miles whatever the units option says: the
// request is searched in miles (the records' own unit), and every answer
// turns the program's kilometres back into miles.
constexpr double kKmPerMile = 1.60935;

double RequestMiles() {
  const double m = LocationRequest.milepoint;
  return MetricUnits == 1 && LocationRequest.milepointInMiles == 0 ? m / kKmPerMile : m;
}

// After another program's request the milepoint it left, when no position
// replaced it, is put into the program's units.
void EndRequestInMiles() {
  if (LocationRequest.milepointInMiles == 0) return;
  if (MetricUnits == 1) LocationRequest.milepoint *= kKmPerMile;
  LocationRequest.milepointInMiles = 0;
}

void SetRequest(int32_t district, int32_t county, std::string road, std::string direction,
                double milepoint) {
  LocationRequest.district = district;
  LocationRequest.county = county;
  LocationRequest.road = std::move(road);
  LocationRequest.direction = std::move(direction);
  LocationRequest.milepoint = milepoint;
  LocationRequest.milepointInMiles = 1;
  LocationRequest.milepointMode = 1;
}

std::vector<uint8_t> Int32Answer(int32_t v) {
  std::vector<uint8_t> out(4);
  le::PutI32(out.data(), 0, v);
  return out;
}

}  // namespace

namespace app {
int FindRecordAtLocation() {
  // The records keep their milepoints in miles.
  const float milepoint = float(RequestMiles());
  const char letter = ToUpperAscii(DirectionLetter());
  for (int32_t r = 0; r < RoadSectionCount; ++r) {
    const RoadSectionRecord& rec = RoadSectionTable[size_t(r)];
    int tested = 0, met = 0;
    if (IgnoreCountyInLocation() == 0) {
      tested += 2;
      if (rec.Di == LocationRequest.district) ++met;
      if (rec.Co == LocationRequest.county) ++met;
    }
    ++tested;
    std::string road(TextOf(rec.Road));
    if (UseCombinedRoadId() != 0) road = Format("%s-%7.7s", road.c_str(), std::string(TextOf(rec.TxtID1)).c_str());
    if (!LocationRequest.road.empty() && !road.empty() && EqualsNoCase(LocationRequest.road, road) == 0) ++met;
    ++tested;
    char recordLetter = UseAltDirectionField() != 0 ? rec.D : rec.DD;
    if (letter == ToUpperAscii(recordLetter)) ++met;
    ++tested;
    // The posts are stored as float32: the milepoint is compared at that
    // precision, so a milepoint typed as a section's end matches it.
    float a = ReferencePostMode == 1 ? rec.FRfPost : rec.FDiPost;
    float b = ReferencePostMode == 1 ? rec.TRfPost : rec.TDiPost;
    float low = a <= b ? a : b, high = a <= b ? b : a;
    if (low <= milepoint && milepoint <= high) ++met;
    if (met == tested) {
      LocationRangeLow = low;
      LocationRangeHigh = high;
      return r;
    }
  }
  return -1;
}
}  // namespace app

int TakeServerLocationRecord(const uint8_t* data, size_t size) {
  if (size != kLocationRecordSize) return 0;
  LocationRecord in = ReadLocationRecord(data);
  if (!IsMilepoint(in.milepoint)) return 0;
  SetRequest(in.district, in.county, RequestText(in.road, kRequestTextLimit), DirectionText(in.direction),
             in.milepoint);
  ShowServerWindowFields();
  if (UseAltDirectionField() != 0) {
    char c = ToUpperAscii(DirectionLetter());
    if (c == 0 || std::string_view("NSEWADB").find(c) == std::string_view::npos) {
      SetServerDirectionText("ERROR. Must be N/S/E/W/A/D/B");
      return 1;
    }
  }
  LrsRequestActive = 1;
  if (FindRecordAtLocation() >= 0) {
    LocationRaiseWindows = 1;
    GoToLocation();
  }
  LrsRequestActive = 0;
  EndRequestInMiles();
  return 1;
}

int32_t TestCall(const LrsRecord& record) {
  if (!IsMilepoint(record.milepoint)) return -1;
  SetRequest(record.district, record.county, RequestText(record.route, kLrsRouteLimit),
             DirectionText(record.direction), record.milepoint);
  LrsRequestActive = 1;
  int32_t i = FindRecordAtLocation();
  if (i >= 0) GoToLocation();
  LrsRequestActive = 0;
  EndRequestInMiles();
  return i;
}

int32_t TestRead(LrsRecord& record) {
  record.district = LocationRequest.district;
  record.county = LocationRequest.county;
  record.route = LocationRequest.road.substr(0, kLrsRouteLimit);
  record.direction = DirectionLetter();
  record.milepoint = RequestMiles();
  return 1;
}

int SendLrsTestRequest() {
  LrsRecord r;
  r.district = 10;
  r.county = 11;
  r.route = "37";
  r.direction = 'E';
  r.milepoint = 17.345;
  TestCall(r);
  return 0;
}

int ReadLrsRequestFields(FILE* file, LrsFileRequest& request) {
  auto store = [&](int position) {
    const std::string& t = FieldToken;
    switch (position) {
      case 0: request.district = ParseInt32(t); break;
      case 1: request.county = ParseInt32(t); break;
      case 2: request.route = RequestText(t, kRequestTextLimit); break;
      case 3: request.direction = RequestText(t, kRequestTextLimit); break;
      case 4: {
        double m = ParseDouble(t);
        if (IsMilepoint(m)) request.milepoint = m;
        break;
      }
      case 5: request.tag = ParseInt32(t); break;
      case 6: request.answerSocket = RequestText(t, location_protocol::kMaxSocketName); break;
      default: break;  // fields past the seventh are not used
    }
  };
  int position = 0;
  DelimitedLineEnded = 0;
  for (;;) {
    int code = ReadDelimitedField(file, ',', 0);
    if (code == kFieldAtDelimiter) {
      store(position);
      ++position;
      DelimitedLineEnded = 0;
    } else if (code == kFieldAtCarriageReturn || code == kFieldAtLineFeed) {
      if (DelimitedLineEnded == 0) {
        store(position);
        position = 0;
        DelimitedLineEnded = 1;
      }
    } else if (code == kFieldAtEnd) {
      return 0;  // the field the end of the file cut off is not stored
    } else {
      DbErrorLevel = 1;
      return 1;
    }
  }
}

namespace {

// Before another district's database replaces the table, unsaved changes
// are offered for saving as the Open command offers them. false keeps the
// loaded database: Cancel, or a save that did not happen.
bool MayReplaceDatabase() {
  if (RoadSectionsChanged == 0) return true;
  int32_t answer = AskYesNo(MainWindowHandle, "DB Changes Not Saved.", "SAVE CHANGES?");
  if (answer == -1) return false;
  if (answer == 0) {
    SaveRoadSectionFile(MainWindowHandle);
    if (RoadSectionsChanged != 0) return false;
  }
  return true;
}

}  // namespace

int ProcessLrsRequestFile() {
  // Only a regular file of a request's size is read: a pipe or a device in
  // its place would hold the window (and every other caller) up for good.
  FILE* f = OpenRegularFile(TempFolder + "lrs.txt", kLrsRequestFileMaxBytes);
  if (f) {
    LrsFileRequest request;
    request.district = LocationRequest.district;
    request.county = LocationRequest.county;
    request.route = LocationRequest.road;
    request.direction = LocationRequest.direction;
    request.milepoint = RequestMiles();
    request.tag = LrsRequestTag;
    request.answerSocket = LrsAnswerWindow;
    ReadLrsRequestFields(f, request);
    std::fclose(f);
    SetRequest(request.district, request.county, request.route, request.direction, request.milepoint);
    LrsRequestTag = request.tag;
    LrsAnswerWindow = request.answerSocket;
  }
  LrsRequestActive = 1;
  const int32_t district = LocationRequest.district;
  if (district == PreviousLrsDistrict) {
    if (district != 0 && FindRecordAtLocation() >= 0) GoToLocation();
  } else if (MayReplaceDatabase() && OpenDistrictDatabase(district) == 0) {
    if (FindRecordAtLocation() >= 0) GoToLocation();
    PreviousLrsDistrict = district;
  }
  LrsRequestActive = 0;
  EndRequestInMiles();
  return 0;
}

std::string FormatLrsAnswerLine() {
  const char letter = DirectionLetter();
  const std::string& road = LocationRequest.road;
  const double miles = RequestMiles();
  // No letter writes an empty field rather than a NUL byte.
  if (letter == 0)
    return Format("%d,%d,%s,,%.3lf,%d", LocationRequest.district, LocationRequest.county, road.c_str(), miles,
                  LrsRequestTag);
  return Format("%d,%d,%s,%c,%.3lf,%d", LocationRequest.district, LocationRequest.county, road.c_str(),
                letter, miles, LrsRequestTag);
}

namespace app {
int WriteLrsAnswerFile() {
  // Written beside and put in place in one step, so a program reading the
  // answer never sees half of it; written after every picture shown and
  // read at once, it does not wait for the disk.
  WriteTransientFile(TempFolder + "lrs_ret.txt", FormatLrsAnswerLine());
  std::vector<uint8_t> message(location_protocol::kLrsAnswerSize);
  le::PutI32(message.data(), 0, location_protocol::kLrsAnswerMessage);
  le::PutI32(message.data(), 4, 1);
  le::PutI32(message.data(), 8, 1);
  if (!LrsAnswerWindow.empty()) SendLocationMessage(LrsAnswerWindow, std::move(message));
  return 0;
}
}  // namespace app

namespace app {
int NotifyLocationCaller() {
  if (CallerWindowName.empty()) return 0;
  std::vector<uint8_t> record(kLocationRecordSize);
  WriteLocationRecord(OutgoingLocationRecord, record.data());
  SendLocationMessage(CallerWindowName, std::move(record));
  return 0;
}
}  // namespace app

std::vector<uint8_t> AnswerLocationRequest(const std::vector<uint8_t>& payload) {
  namespace lp = location_protocol;
  if (payload.size() == kLocationRecordSize)
    return Int32Answer(TakeServerLocationRecord(payload.data(), payload.size()));
  if (payload.size() == 1 && payload[0] == lp::kRequestFileReady) return Int32Answer(ProcessLrsRequestFile());
  if (payload.size() == 1 && payload[0] == lp::kReadRequest) {
    LrsRecord r;
    TestRead(r);
    std::vector<uint8_t> out(kLrsRecordSize);
    WriteLrsRecord(r, out.data());
    return out;
  }
  if (payload.size() == lp::kCallPayloadSize && payload[0] == lp::kCallRequest)
    return Int32Answer(TestCall(ReadLrsRecord(payload.data() + 1)));
  return Int32Answer(0);
}

}  // namespace kv
