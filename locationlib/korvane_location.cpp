// The location library: TestCall and TestRead pass the 44-byte record to
// the running program through its server socket.
#include "locationlib/korvane_location.h"

#include "shell/location_records.h"
#include "locationlib/socket_io.h"

#include <cstddef>

static_assert(sizeof(LrsRecord) == kv::kLrsRecordSize);
static_assert(offsetof(LrsRecord, route) == kv::kLrsRouteAt);
static_assert(offsetof(LrsRecord, direction) == kv::kLrsDirectionAt);
static_assert(offsetof(LrsRecord, zero) == kv::kLrsZeroAt);
static_assert(offsetof(LrsRecord, milepoint) == kv::kLrsMilepointAt);

namespace {

namespace lp = kv::location_protocol;
namespace io = kv::location_io;

// A request may wait for a question the program asks its user.
constexpr int kAnswerTimeoutMs = 120000;

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t TestCall(const LrsRecord* record) {
  if (!record) {
    errno = EINVAL;
    return -1;
  }
  // The caller's bytes are taken field by field at their offsets.
  const auto* bytes = reinterpret_cast<const uint8_t*>(record);
  kv::LrsRecord r = kv::ReadLrsRecord(bytes);
  std::vector<uint8_t> request(lp::kCallPayloadSize);
  request[0] = lp::kCallRequest;
  kv::WriteLrsRecord(r, request.data() + 1);
  std::vector<uint8_t> answer;
  if (!io::AskServer(request, answer, kAnswerTimeoutMs)) return -1;
  if (answer.size() != 4) {
    errno = EPROTO;
    return -1;
  }
  const int32_t found = kv::le::GetI32(answer.data(), 0);
  if (found < -1) {  // no section has such an index
    errno = EPROTO;
    return -1;
  }
  errno = 0;
  return found;
}

extern "C" __attribute__((visibility("default"))) int32_t TestRead(LrsRecord* record) {
  if (!record) {
    errno = EINVAL;
    return 0;
  }
  std::vector<uint8_t> answer;
  if (!io::AskServer({lp::kReadRequest}, answer, kAnswerTimeoutMs)) return 0;
  if (answer.size() != kv::kLrsRecordSize) {
    errno = EPROTO;
    return 0;
  }
  // Written through the same offsets: route cut to 23, byte 33 zero.
  kv::WriteLrsRecord(kv::ReadLrsRecord(answer.data()), reinterpret_cast<uint8_t*>(record));
  return 1;
}
