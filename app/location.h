// The location interface: other programs ask the program to show a road
// location and follow the locations it shows.
//
// Three requests lead to one search: a LocationRecord sent to the server
// socket, TestCall with an LrsRecord (through the location library), and the
// request file "lrs.txt" in the temp folder announced on the server socket.
// FindRecordAtLocation picks the record, GoToLocation (image viewer) shows
// it. After every image display WriteLrsAnswerFile and NotifyLocationCaller
// report the location shown. Sockets and messages: shell/location_protocol.h.
#pragma once

#include "shell/hooks.h"

#include "shell/location_records.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kv {

// Opens the location server at start-up; when another copy of the program
// holds it, says so and goes on without one. Returns 0.
int OpenLocationServer();

// The sixth field of the last request file line, echoed in the answer file.
extern int32_t LrsRequestTag;
// The seventh field: the name of the socket the answer message goes to
// (empty: none).
extern std::string LrsAnswerWindow;
// The district whose database the request file opened last; 0 at start.
extern int32_t PreviousLrsDistrict;
// The location on show, sent to a following program after every display.

// The first record of the same district, county, road name and direction
// whose milepoint range holds the requested milepoint (ends included), or
// -1. The range found goes to LocationRangeLow/High.
namespace app { int FindRecordAtLocation(); }  // through the program hooks: shell/hooks.h

// A LocationRecord that came to the server (64 bytes, else refused with 0):
// becomes the request, is shown in the server window and located. 1 when
// taken.
int TakeServerLocationRecord(const uint8_t* data, size_t size);

// Locates the location of an LrsRecord: the record index found, or -1.
int32_t TestCall(const LrsRecord& record);
// The current request as an LrsRecord. Returns 1.
int32_t TestRead(LrsRecord& record);
// TestCall with district 10, county 11, route "37", direction E, milepoint 17.345.
int SendLrsTestRequest();

// The request of "lrs.txt": the values that its lines set.
struct LrsFileRequest {
  int32_t district = 0;
  int32_t county = 0;
  std::string route;      // at most 31 characters
  std::string direction;  // its first character is the letter
  double milepoint = 0.0;
  int32_t tag = 0;
  std::string answerSocket;
};
// Reads request lines of seven comma-separated fields into request: every
// complete line overwrites the fields it holds, so the last line counts; a
// last line without a line end loses its seventh field. Returns 0, or 1
// after a read error (the fields read so far are kept).
int ReadLrsRequestFields(FILE* file, LrsFileRequest& request);
// The largest request file read: a request is a few short lines.
inline constexpr int64_t kLrsRequestFileMaxBytes = 64 * 1024;
// Reads "lrs.txt" of the temp folder and locates its request; a request
// naming another district first opens that district's database, asking to
// save unsaved changes. Returns 0.
int ProcessLrsRequestFile();

// The answer line "%d,%d,%s,%c,%.3lf,%d" of the current request.
std::string FormatLrsAnswerLine();
// Writes "lrs_ret.txt" and sends the answer message to the answer socket.
namespace app { int WriteLrsAnswerFile(); }  // through the program hooks: shell/hooks.h
// Sends OutgoingLocationRecord to the following program, when one listens.
namespace app { int NotifyLocationCaller(); }  // through the program hooks: shell/hooks.h

// One request that came to the server socket and its answer payload.
std::vector<uint8_t> AnswerLocationRequest(const std::vector<uint8_t>& payload);

}  // namespace kv
