// The field catalogue and the record's text members.
#include "roaddb/fields.h"
#include "roaddb/record.h"

#include <gtest/gtest.h>

using namespace kv;

TEST(FieldCatalogue, CaptionsByFieldNumber) {
  struct Case {
    int field;
    const char* caption;
  };
  // From 130 on, fields come in 50 groups of 13, F1 to F50: group n starts at 130 + 13 * (n - 1),
  // so F50 starts at 767 and its last field, PntS, is 779. The tested fields from 789 up have no
  // caption of their own and answer with their number. The odd spellings are expected exactly as
  // they stand.
  const Case cases[] = {
      {0, "NumID1"},     {3, "TxtID1"},      {8, "Road"},          {15, "DD"},
      {17, "Offset"},    {19, "Offset"},     {22, "STart-Lon"},    {27, "100"},
      {29, "100"},       {32, "Dff"},        {44, "SurveyDateTime"}, {47, "DMIi/rc"},
      {48, "SkA"},       {54, "BPL1"},       {65, "BPL12"},        {67, "BPL14"},
      {68, "IRI L e"},   {71, "HRI e"},      {75, "HRI m"},        {86, "RUT A e STD"},
      {94, "RUT A m STD"}, {98, "FAULTING_JOINT_SLOPE"}, {107, "FAI num"}, {118, "TEX A m"},
      {124, "Cross-slope"}, {128, "PCR"},    {129, "PCI"},         {130, "F1"},
      {131, "ExtL"},     {142, "PntS"},      {143, "F2"},          {767, "F50"},
      {779, "PntS"},     {780, "Num Sam"},   {781, "Leng Sam"},    {782, "Sampling"},
      {783, "RNL"},      {788, "PIA"},       {789, "789"},         {792, "792"},
      {999, "999"},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultFieldCaption(c.field), c.caption) << c.field;
  for (int f = 0; f < kFieldCount; ++f) {
    EXPECT_FALSE(DefaultFieldCaption(f).empty()) << f;
    // Strictly below the capacity, so a caption stored there has at least one byte to spare.
    EXPECT_LT(DefaultFieldCaption(f).size(), kFieldCaptionCapacity) << f;
  }
  InitFieldCaptions();
  EXPECT_EQ(FieldCaptions[41], "Set");
  EXPECT_EQ(FieldCaptions[500], DefaultFieldCaption(500));
}

TEST(RoadSectionRecordText, MembersKeepTheirCapacity) {
  RoadSectionRecord r;
  // TxtID1 keeps 15 of the 26 letters. The call with 40 shows that a caller can set a limit for
  // the text itself.
  SetTextMember(r.TxtID1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(TextOf(r.TxtID1), "ABCDEFGHIJKLMNO");
  SetTextMember(r.Comments, std::string(60, 'x'), 40);
  EXPECT_EQ(TextOf(r.Comments).size(), 40u);
  SetTextMember(r.Comments, "short");
  EXPECT_EQ(TextOf(r.Comments), "short");  // the rest is cleared
  RoadSectionRecord copy = r;
  EXPECT_EQ(TextOf(copy.Comments), "short");
}
