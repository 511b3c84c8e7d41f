/* The location calls of Korvane for other programs.
 *
 * TestCall asks the running Korvane of this user to show a road location;
 * TestRead reads the location it was last asked for. Both reach the program
 * through its server socket ("KorvaneII Server" in XDG_RUNTIME_DIR, else in
 * /tmp/korvane-<uid>). Link with -lkorvane_location. */
#ifndef KORVANE_LOCATION_H
#define KORVANE_LOCATION_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The 44-byte record of both calls, packed to these offsets. */
#pragma pack(push, 4)
typedef struct LrsRecord {
  int32_t district;        /* offset 0 */
  int32_t county;          /* offset 4 */
  char route[24];          /* offset 8, road name, NUL-terminated; 23 characters are used */
  char direction;          /* offset 32, direction letter */
  unsigned char zero;      /* offset 33, 0 after TestRead */
  unsigned char unused[2]; /* offset 34 */
  double milepoint;        /* offset 36, miles */
} LrsRecord;
#pragma pack(pop)

/* Shows the first road section of that district, county, route and
 * direction whose milepoint range holds the milepoint. Returns the index of
 * the section found, or -1 when none matched or Korvane could not be reached
 * (errno then tells why, EPROTO for an answer that is no index; errno is 0
 * after a plain no-match). */
int32_t TestCall(const LrsRecord* record);

/* Fills the record with the location Korvane was last asked for. Returns 1,
 * or 0 when Korvane could not be reached (the record is left as it was). */
int32_t TestRead(LrsRecord* record);

#ifdef __cplusplus
}
#endif

#endif
