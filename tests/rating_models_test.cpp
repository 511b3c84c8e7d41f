// The rating models of "models.crs", their coefficient sections of
// "crsrater.ini", the choice of a record's model and its model CRS, and the
// small operations the rater uses around them.
#include "platform/dialog.h"
#include "platform/script.h"
#include "rating/model_dialogs.h"
#include "rating/models.h"
#include "rating/rater.h"
#include "rating/services.h"
#include "roaddb/record.h"
#include "roaddb/sec_file.h"
#include "shell/folders.h"
#include "shell/nocase.h"
#include "test_util.h"

#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace kv;

namespace {

// A scratch data folder and program folder, and a road-section table of
// a few records, given back as they were afterwards.
class RatingModels : public kvtest::ScriptedTest {
 protected:
  void SetUp() override {
    ScriptedTest::SetUp();
    savedData_ = DataPath;
    savedProgram_ = ProgramFolder;
    DataPath = data_.path();
    ProgramFolder = program_.path();
    savedCount_ = RoadSectionCount;
    for (int i = 0; i < 4; ++i) saved_.push_back(RoadSectionTable[size_t(i)]);
    for (int i = 0; i < 4; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
    RoadSectionCount = 4;
    ModelList = {};
    ModelTable.clear();
    CurrentModel = -1;
    RemainingLifeCode = -1;
  }
  void TearDown() override {
    for (int i = 0; i < 4; ++i) RoadSectionTable[size_t(i)] = saved_[size_t(i)];
    RoadSectionCount = savedCount_;
    DataPath = savedData_;
    ProgramFolder = savedProgram_;
    ModelList = {};
    ModelTable.clear();
    CurrentModel = -1;
    RemainingLifeCode = -1;
    ScriptedTest::TearDown();
  }

  static std::vector<std::string> TakeMessages() {
    std::vector<std::string> m = script::Messages();
    script::ClearMessages();
    return m;
  }

  kvtest::TempDir data_, program_;
  std::string savedData_, savedProgram_;
  int32_t savedCount_ = 0;
  std::vector<RoadSectionRecord> saved_;
};

using RatingModelsMessages = std::vector<std::string>;

// The worked case's section: four rules, intercept 9.0, IRI -0.01, FLT 0,
// RUT -2.0 and C -0.1.
std::string WorkedSection(const std::string& heading = "[I_ASPH]") {
  std::string s = heading + "\r\nR1=IRI 100 -0.3\r\nR2=RUT 0.5 -1.0\r\nR3=C 3 -0.2\r\nR4=nothing 0 0\r\n";
  s += "Intercept=9.0\r\nIRI=-0.01\r\nFLT=0\r\nRUT=-2.0\r\n";
  for (char letter : RaterDistressLetters) s += std::string(1, letter) + (letter == 'C' ? "=-0.1\r\n" : "=0\r\n");
  return s;
}

TEST_F(RatingModels, ModelsOfEachPavementKindAndTheirDistinctPavements) {
  kvtest::WriteFile(DataPath + "models.crs", "I 120 I_ASPH\r\nP none P_NONE\r\nB other OTHER\r\nP 120 P_ASPH\r\n");
  ASSERT_EQ(LoadModels(), 0);
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_EQ(ModelList.models.size(), 4u);
  EXPECT_EQ(ModelList.models[0].code, "I");
  EXPECT_EQ(ModelList.models[0].pavement, 120);
  EXPECT_EQ(ModelList.models[0].name, "I_ASPH");
  EXPECT_EQ(ModelList.models[1].pavement, 999);
  EXPECT_EQ(ModelList.models[2].pavement, 998);
  EXPECT_EQ(ModelList.models[2].name, "OTHER");
  EXPECT_EQ(ModelList.pavements, (std::vector<int32_t>{120, 999, 998}));

  // Triples need not stand one to a line; a second column in any case.
  ASSERT_EQ(ReadModelsText("i NONE i_n\tP\r\n0130 p_x b OtHeR other"), 0);
  ASSERT_EQ(ModelList.models.size(), 3u);
  EXPECT_EQ(ModelList.models[0].pavement, 999);
  EXPECT_EQ(ModelList.models[1].pavement, 130);
  EXPECT_EQ(ModelList.models[2].pavement, 998);
  EXPECT_EQ(ModelList.models[2].name, "other");

  // A file without a token holds no models.
  EXPECT_EQ(ReadModelsText(" \r\n\r\n"), 0);
  EXPECT_TRUE(ModelList.models.empty());
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(RatingModels, AnInvalidEntryRefusesTheWholeFile) {
  struct Case {
    std::string file, message;
  } cases[] = {
      {"I 120 I_ASPH\nP 99 P_ASPH\n", "|ERROR. Second column of data (i.e.99) in file models.crs is invalid"},
      {"I 120 I_ASPH\nX 120 X_ASPH\n", "|ERROR. First column of data (i.e.X) in file models.crs is invalid"},
      {"I 120 I_ASPH\nP 120 ASPH\n", "|ERROR. Third column of data (i.e.ASPH) in file models.crs is invalid"},
      {"P abc P_ASPH\n", "|ERROR. Second column of data (i.e.abc) in file models.crs is invalid"},
      // A last entry short of its name.
      {"I 120 I_ASPH\nP 120\n", "|ERROR. Third column of data (i.e.) in file models.crs is invalid"},
      // Codes and names longer than 15 characters are refused whole,
      // never cut into another entry.
      {"I23456789012345X 120 I_ASPH\n",
       "|ERROR. First column of data (i.e.I23456789012345X) in file models.crs is invalid"},
      {"I 120 I_3456789012345X\n",
       "|ERROR. Third column of data (i.e.I_3456789012345X) in file models.crs is invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    kvtest::WriteFile(DataPath + "models.crs", c.file);
    EXPECT_EQ(LoadModels(), 1);
    EXPECT_EQ(TakeMessages(), RatingModelsMessages{c.message});
    EXPECT_TRUE(ModelList.models.empty());
    EXPECT_TRUE(ModelList.pavements.empty());
  }
  // Fifteen characters fit.
  EXPECT_EQ(ReadModelsText("I23456789012345 120 I_3456789012345"), 0);
  ASSERT_EQ(ModelList.models.size(), 1u);
  EXPECT_EQ(ModelList.models[0].code, "I23456789012345");
  EXPECT_EQ(ModelList.models[0].name, "I_3456789012345");
}

TEST_F(RatingModels, AHundredModelsAreKept) {
  std::string file;
  for (int k = 0; k < 101; ++k) file += "P " + std::to_string(100 + k) + " P_" + std::to_string(k) + "\n";
  kvtest::WriteFile(DataPath + "models.crs", file);
  EXPECT_EQ(LoadModels(), 0);
  EXPECT_EQ(TakeMessages(), RatingModelsMessages{"|WARNING. Maximum 100 models."});
  ASSERT_EQ(ModelList.models.size(), 100u);
  EXPECT_EQ(ModelList.models[99].name, "P_99");
  EXPECT_EQ(ModelList.pavements.size(), 100u);

  // Exactly a hundred give no warning.
  file.resize(file.rfind("P 200"));
  EXPECT_EQ(ReadModelsText(file), 0);
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(ModelList.models.size(), 100u);
}

TEST_F(RatingModels, TheDataFolderIsTriedBeforeTheProgramFolder) {
  kvtest::WriteFile(DataPath + "MODELS.CRS", "P 120 P_DATA\n");
  kvtest::WriteFile(ProgramFolder + "models.crs", "P 120 P_PROGRAM\n");
  kvtest::WriteFile(DataPath + "crsrater.ini", "[P_DATA]\n");
  kvtest::WriteFile(ProgramFolder + "crsrater.ini", "[P_DATA]\n[P_PROGRAM]\n");
  ASSERT_EQ(LoadModels(), 0);
  ASSERT_EQ(ModelList.models.size(), 1u);
  EXPECT_EQ(ModelList.models[0].name, "P_DATA");
  EXPECT_EQ(LoadRaterModels(), 0);
  EXPECT_EQ(ModelTable.size(), 1u);

  std::filesystem::remove(DataPath + "MODELS.CRS");
  std::filesystem::remove(DataPath + "crsrater.ini");
  ASSERT_EQ(LoadModels(), 0);
  EXPECT_EQ(ModelList.models[0].name, "P_PROGRAM");
  EXPECT_EQ(LoadRaterModels(), 0);
  ASSERT_EQ(ModelTable.size(), 1u);
  EXPECT_EQ(ModelTable[0].sectionName, "[P_PROGRAM]");
  EXPECT_TRUE(TakeMessages().empty());

  std::filesystem::remove(ProgramFolder + "models.crs");
  std::filesystem::remove(ProgramFolder + "crsrater.ini");
  EXPECT_EQ(LoadModels(), 1);
  EXPECT_TRUE(ModelList.models.empty());
  EXPECT_EQ(LoadRaterModels(), 0);
  EXPECT_TRUE(ModelTable.empty());
  EXPECT_EQ(TakeMessages(),
            (RatingModelsMessages{"|ERROR. Cant find file models.crs in " + DataPath + " or in " + ProgramFolder + ". Try Again",
                      "|ERROR: Cant find crsrater.ini file in " + DataPath + " or " + ProgramFolder + "."}));
}

TEST_F(RatingModels, CoefficientSectionsOfTheModels) {
  ASSERT_EQ(ReadModelsText("I 120 I_ASPH P 120 P_ASPH P 720 P_CONC B other OTHER"), 0);
  std::string file =
      "; lines before the first heading count for nothing\r\n"
      "R1=IRI 1 1\r\n"
      "[P_UNKNOWN]\r\n"
      "Intercept=5\r\n";
  file += WorkedSection("[i_asph]");  // the heading ignoring case
  file += "more=1\r\n";               // a 33rd line of the section
  file +=
      "[COUNTY NAME]\r\n12=Alder\r\n13=Birchfield\r\n"
      "[P_ASPH]   \r\n"  // trailing blanks are dropped: a heading
      "\r\n\r\n"
      "R1=FLT 0.1 -0.5\r\n"
      "R2=T 2 -0.4\r\n"
      "Intercept = 8.5\r\n"  // a short section: still a rule line
      "[P_ASPHX]\r\n"         // no model of that name: an ordinary line
      "[P_CONC]\n"
      "R1=IRI 150 -0.2\n"
      "[OTHER]\n"
      "[P_ASPH]\n"  // a second section for P_ASPH
      "R1=IRI 1 -5\n";
  ReadRaterModelsText(file);
  ASSERT_EQ(ModelTable.size(), 5u);
  const ModelSection& worked = ModelTable[0];
  EXPECT_EQ(worked.sectionName, "[i_asph]");
  EXPECT_EQ(worked.rules[0].name, "IRI");
  EXPECT_EQ(worked.rules[0].threshold, 100);
  EXPECT_EQ(worked.rules[0].add, -0.3);
  EXPECT_EQ(worked.rules[2].name, "C");
  EXPECT_EQ(worked.rules[3].name, "nothing");
  EXPECT_EQ(worked.intercept, 9.0);
  EXPECT_EQ(worked.iriCoefficient, -0.01);
  EXPECT_EQ(worked.fltCoefficient, 0);
  EXPECT_EQ(worked.rutCoefficient, -2.0);
  EXPECT_EQ(worked.distressCoefficients[2], -0.1);
  EXPECT_EQ(worked.distressCoefficients[23], 0);  // "X=0", not the 33rd line's 1 nor a county

  const ModelSection& shortOne = ModelTable[1];
  EXPECT_EQ(shortOne.sectionName, "[P_ASPH]");
  EXPECT_EQ(shortOne.rules[0].name, "FLT");
  EXPECT_EQ(shortOne.rules[0].threshold, 0.1);
  EXPECT_EQ(shortOne.rules[1].name, "T");
  EXPECT_EQ(shortOne.rules[1].threshold, 2);
  EXPECT_EQ(shortOne.rules[1].add, -0.4);
  EXPECT_EQ(shortOne.rules[2].name, "8.5");
  EXPECT_EQ(shortOne.rules[2].threshold, 0);
  EXPECT_EQ(shortOne.rules[3].name, "");  // a line without "="
  EXPECT_EQ(shortOne.intercept, 0);
  EXPECT_EQ(ModelTable[2].sectionName, "[P_CONC]");
  EXPECT_EQ(ModelTable[2].rules[0].threshold, 150);
  EXPECT_EQ(ModelTable[2].intercept, 0);
  EXPECT_EQ(ModelTable[3].sectionName, "[OTHER]");
  EXPECT_EQ(ModelTable[4].sectionName, "[P_ASPH]");

  // The first of two sections of a model is the one used.
  RoadSectionRecord& r = RoadSectionTable[0];
  r.IriLeft = r.IriRight = 100;
  r.RutCenter = 200;
  r.FaultAvg = 0;
  CurrentModel = 1;
  EXPECT_EQ(ComputeModelCrs(0), 0.0);  // the second section's IRI rule would add -5
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(RatingModels, ATwentyFirstSectionIsPassedOver) {
  std::string models, ini;
  for (int k = 0; k < 21; ++k) {
    models += "P " + std::to_string(100 + k) + " P_" + std::to_string(k) + "\n";
    ini += "[P_" + std::to_string(k) + "]\nR1=IRI 0 0\nR2=nothing 0 0\nR3=nothing 0 0\nR4=nothing 0 0\nI=" +
           std::to_string(k) + "\n";
  }
  ASSERT_EQ(ReadModelsText(models), 0);
  ReadRaterModelsText(ini);
  ASSERT_EQ(ModelTable.size(), 20u);
  EXPECT_EQ(ModelTable[19].intercept, 19);
  CurrentModel = 20;
  EXPECT_EQ(ComputeModelCrs(0), 0.0);
  EXPECT_EQ(TakeMessages(), RatingModelsMessages{"|ERROR. Cant find data for model P_20"});
}

TEST_F(RatingModels, RuleAndValueLines) {
  struct Case {
    std::string line, name, threshold, add;
  } cases[] = {
      {"R1=IRI 100 -0.3", "IRI", "100", "-0.3"},
      // Blanks after the "=" are skipped: the same rule as without them.
      {"R1= IRI 100 -0.3", "IRI", "100", "-0.3"},
      {"R1=   IRI   100  -0.3", "IRI", "100", "-0.3"},
      {"R1==IRI 100 =-0.3", "IRI", "100", "-0.3"},
      {"R1=IRI 100 -0.3 lost", "IRI", "100", "-0.3"},
      {"Rule one = nothing", "nothing", "", ""},
      {"R1=LONGITUDINAL 2 -1", "LONGITUDI", "2", "-1"},
      {"R1 IRI 100 -0.3", "", "", ""},
      {"R1=", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const RaterRuleText rule = ParseRaterRule(c.line);
    EXPECT_EQ(rule.name, c.name);
    EXPECT_EQ(rule.threshold, c.threshold);
    EXPECT_EQ(rule.add, c.add);
  }
  EXPECT_EQ(ParseRaterValue("Intercept=9.0"), "9.0");
  EXPECT_EQ(ParseRaterValue("IRI = -0.01=="), " -0.01");
  EXPECT_EQ(ParseRaterValue("no value"), "");

  // Read into a section, a rule with a blank after "=" is kept, not lost.
  ASSERT_EQ(ReadModelsText("I 120 I_ASPH"), 0);
  ReadRaterModelsText("[I_ASPH]\nR1= IRI 100 -0.3\nR2=RUT x\n");
  ASSERT_EQ(ModelTable.size(), 1u);
  EXPECT_EQ(ModelTable[0].rules[0].name, "IRI");
  EXPECT_EQ(ModelTable[0].rules[0].threshold, 100);
  EXPECT_EQ(ModelTable[0].rules[0].add, -0.3);
  EXPECT_EQ(ModelTable[0].rules[1].threshold, 0);  // no number reads as 0
}

TEST_F(RatingModels, TheModelOfARecordByRouteClassAndSurface) {
  ASSERT_EQ(ReadModelsText("I 120 I_ASPH P 120 P_ASPH B 720 B_CONC B other OTHER P other P_OTHER"), 0);
  struct Case {
    const char* road;
    int32_t pavement;
    int model;
  } cases[] = {
      {"i555", 120, 0},          {"I35", 120, 0},          {"SR 1ABCDE0F", 120, 0},  // 4th '1', 10th '0'
      {"IH 35 NORTH", 120, 0},   {"SR 1ABCDE0", 120, 1},   // ten characters: the first decides
      {"SR 1ABCDE1F", 120, 1},   {"US75", 120, 1},         {"", 120, 1},
      {"US75", 720, 3},  // no primary model of 720: the first Other model (the B one of 720 is never taken)
      {"i555", 999, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.road) + " " + std::to_string(c.pavement));
    SetTextMember(RoadSectionTable[1].Road, c.road);
    RoadSectionTable[1].RatingModelPavement = c.pavement;
    EXPECT_EQ(ModelIndexForRecord(1), c.model);
  }
  ASSERT_EQ(ReadModelsText("I 120 I_ASPH P 120 P_ASPH"), 0);
  RoadSectionTable[1].RatingModelPavement = 720;
  EXPECT_EQ(ModelIndexForRecord(1), -1);
  EXPECT_EQ(ModelIndexForRecord(4), -1);  // no such record
  EXPECT_EQ(ModelIndexForRecord(-1), -1);
}

TEST_F(RatingModels, TheModelCrsOfARecord) {
  ASSERT_EQ(ReadModelsText("I 120 I_ASPH P 720 P_CONC B other OTHER"), 0);
  std::string conc = WorkedSection("[P_CONC]");
  conc.replace(conc.find("FLT=0"), 5, "FLT=-3");
  ReadRaterModelsText(WorkedSection() + conc);
  ASSERT_EQ(ModelTable.size(), 2u);
  auto worked = [](RoadSectionRecord& r) {
    r = RoadSectionRecord{};
    r.IriLeft = 100;
    r.IriRight = 120;
    r.RutCenter = 250;
    r.FaultAvg = 0;
    LevelFlag(r, 2, 2) = 1;  // C at level 2
  };
  RoadSectionRecord& r = RoadSectionTable[2];
  struct Case {
    const char* what;
    int model;
    void (*change)(RoadSectionRecord&);
    double crs;
    const char* message;
  } cases[] = {
      {"the worked case", 0, [](RoadSectionRecord&) {}, 6.9, nullptr},
      {"C at level 3 adds once", 0, [](RoadSectionRecord& x) {
         LevelFlag(x, 2, 2) = 0;
         LevelFlag(x, 2, 3) = 1;
       },
       9.0 - 1.1 - 0.5 - 0.3 - 0.3 - 0.2, nullptr},
      {"C at levels 4 and 6: the level shown, 4, weighs", 0,
       [](RoadSectionRecord& x) {
         LevelFlag(x, 2, 2) = 0;
         LevelFlag(x, 2, 4) = 1;
         LevelFlag(x, 2, 6) = 1;
       },
       9.0 - 1.1 - 0.5 - 0.3 - 0.4 - 0.2, nullptr},
      {"analysis densities in the level bytes: the lowest weighs, as a flag", 0,
       [](RoadSectionRecord& x) {
         LevelFlag(x, 2, 2) = 0;
         LevelFlag(x, 2, 3) = 37;  // a density
         LevelFlag(x, 2, 4) = 200;  // deduct points
       },
       9.0 - 1.1 - 0.5 - 0.3 - 0.3 - 0.2, nullptr},
      {"C1 shown with a hidden C4: neither the C4 weight nor the C 3 rule", 0,
       [](RoadSectionRecord& x) {
         LevelFlag(x, 2, 2) = 0;
         LevelFlag(x, 2, 1) = 12;   // a density
         LevelFlag(x, 2, 4) = 90;   // deduct points
       },
       9.0 - 1.1 - 0.5 - 0.3 - 0.1, nullptr},
      {"another letter's flags do not trip the C rule", 0,
       [](RoadSectionRecord& x) { LevelFlag(x, 3, 5) = 1; }, 6.9, nullptr},
      {"below the IRI threshold", 0, [](RoadSectionRecord& x) {
         x.IriLeft = 90;
         x.IriRight = 100;
       },
       9.0 - 0.95 - 0.5 - 0.2, nullptr},
      {"at the RUT threshold", 0, [](RoadSectionRecord& x) { x.RutCenter = 500; }, 9.0 - 1.1 - 1.0 - 0.2 - 0.3 - 1.0,
       nullptr},
      {"FAU 0 with an FLT coefficient", 1, [](RoadSectionRecord&) {}, -1.0,
       "|ERROR. FAULTING data is zero. Populate Sensor data first"},
      {"faulting weighed in", 1, [](RoadSectionRecord& x) { x.FaultAvg = 100; }, 6.9 - 0.3, nullptr},
      {"one IRI side 0", 0, [](RoadSectionRecord& x) { x.IriRight = 0; }, -1.0,
       "|ERROR. IRI data is zero. Populate Sensor data first"},
      {"RUT 0", 0, [](RoadSectionRecord& x) { x.RutCenter = 0; }, -1.0,
       "|ERROR. RUT data is zero. Populate Sensor data first"},
      {"no section for the model", 2, [](RoadSectionRecord&) {}, 0.0, "|ERROR. Cant find data for model OTHER"},
      {"no model", -1, [](RoadSectionRecord&) {}, 0.0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    worked(r);
    c.change(r);
    CurrentModel = c.model;
    EXPECT_NEAR(ComputeModelCrs(2), c.crs, 1e-9);
    EXPECT_EQ(TakeMessages(), c.message ? RatingModelsMessages{c.message} : RatingModelsMessages{});
  }

  // Without an IRI coefficient a zero IRI computes: the term is zero.
  ReadRaterModelsText("[I_ASPH]\nR1=IRI 0 -1\nR2=nothing\nR3=nothing\nR4=nothing\nIntercept=7.5\nIRI=0\n");
  worked(r);
  r.IriLeft = 0;
  r.RutCenter = 0;
  CurrentModel = 0;
  EXPECT_NEAR(ComputeModelCrs(2), 6.5, 1e-9);  // the IRI rule's threshold 0 <= 60
  EXPECT_TRUE(TakeMessages().empty());
  // The value is the unrounded sum.
  ReadRaterModelsText("[I_ASPH]\nR1=nothing\nR2=nothing\nR3=nothing\nR4=nothing\nIntercept=7\nIRI=0.001\n");
  r.IriLeft = 1;
  r.IriRight = 2;
  EXPECT_DOUBLE_EQ(ComputeModelCrs(2), 7.0 + 0.001 * 1.5);
}

TEST_F(RatingModels, DistressRulesOutsideTheLevels) {
  ASSERT_EQ(ReadModelsText("I 120 I_ASPH"), 0);
  ReadRaterModelsText(
      "[I_ASPH]\nR1=a 0.5 1\nR2=x 7 10\nR3=Y 1 100\nR4=1 1 1000\nIntercept=1\n");
  RoadSectionRecord& r = RoadSectionTable[0];
  LevelFlag(r, 0, 1) = 1;
  LevelFlag(r, 23, 6) = 1;
  CurrentModel = 0;
  // A below 1 looks from level 1; X above 6 has no level; Y and 1 are no letters.
  EXPECT_DOUBLE_EQ(ComputeModelCrs(0), 1.0 + 1.0);
}

TEST_F(RatingModels, SurfaceFamiliesAndButtonLetters) {
  for (int32_t p : {700, 701, 720, 997, 1000}) EXPECT_EQ(PavementFamily(p), 1) << p;
  for (int32_t p : {699, 100, 0, 998, 999}) EXPECT_EQ(PavementFamily(p), 0) << p;

  static const DialogTemplate rater = [] {
    DialogTemplate t{"RATER_BUTTONS", "", 300, 40, {}};
    for (int b = 0; b < kDistressButtonCount; ++b)
      t.controls.push_back({Ctl::Button, kRaterDistressButtonIds[size_t(b)], "?", 2 + 22 * b, 2, 20, 14});
    t.controls.push_back({Ctl::Edit, kRaterRemainingLifeField, "", 2, 20, 200, 12});
    return t;
  }();
  Dialog* d = CreateModelessDialog(nullptr, rater, [](Dialog&, DlgMsg, int, int) { return false; });
  ASSERT_NE(d, nullptr);
  auto captions = [&] {
    std::string s;
    for (int id : kRaterDistressButtonIds) s += d->GetText(id) + ",";
    return s;
  };
  LabelDistressButtons(*d, 120);
  EXPECT_EQ(captions(), "L,M,N,O,P,Q,R,S,T,U,V,W,X,");
  LabelDistressButtons(*d, 720);
  EXPECT_EQ(captions(), "A,B,C,D,E,F,G,H,I,J,K, , ,");
  LabelDistressButtons(*d, 998);
  EXPECT_EQ(captions(), "L,M,N,O,P,Q,R,S,T,U,V,W,X,");

  // The remaining-life field takes the text of a category, 24 blanks for
  // none, and stays as it is for any other code.
  RemainingLifeCode = 'J';
  RemainingLifeText(*d);
  EXPECT_EQ(d->GetText(kRaterRemainingLifeField), "Greater than 10 years");
  RemainingLifeCode = -1;
  RemainingLifeText(*d);
  EXPECT_EQ(d->GetText(kRaterRemainingLifeField), "Greater than 10 years");
  RemainingLifeCode = 0;
  RemainingLifeText(*d);
  EXPECT_EQ(d->GetText(kRaterRemainingLifeField), std::string(24, ' '));
  DestroyDialog(d);
  Pump();

  const char* texts[] = {"1 to 2 years but closer to 1 year",    "1 to 2 years",
                         "1 to 2 years but closer to 2 years",   "3 to 5 years but closer to 3 years",
                         "3 to 5 years",                         "3 to 5 years but closer to 5 years",
                         "6 to 10 years but closer to 6 years",  "6 to 10 years",
                         "6 to 10 years but closer to 10 years", "Greater than 10 years"};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(RemainingLifeCategoryText('A' + k), texts[k]);
  EXPECT_EQ(RemainingLifeCategoryText(0), std::string(24, ' '));
  EXPECT_EQ(RemainingLifeCategoryText('K'), "");
  EXPECT_EQ(RemainingLifeCategoryText(-1), "");
}

TEST_F(RatingModels, ClearingAndCountingTheDistressesOfARecord) {
  RoadSectionRecord& r = RoadSectionTable[3];
  for (int t = 0; t < kDistressTypeCount; ++t) {
    r.ExtL[size_t(t)] = r.ExtM[size_t(t)] = r.ExtH[size_t(t)] = r.ExtS[size_t(t)] = 100 + t;
    for (int b = 0; b < 9; ++b) r.DistressGroups[size_t(t)][size_t(b)] = uint8_t(1 + b);
  }
  r.ConditionRating = 6.5f;
  r.IriLeft = 77;
  // Levels 1 to 6 hold 2 to 7: each a set flag, six a distress over 24
  // distresses; the severity S bytes and the later 26 types do not count.
  EXPECT_EQ(CountLevelFlags(3), 6 * 24);
  // Each distress counts once, however many of its levels hold bytes.
  EXPECT_EQ(CountRatedDistresses(3), 24);
  EXPECT_EQ(ClearRecordDistresses(3), 0);
  for (int t = 0; t < kDistressTypeCount; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(r.ExtL[size_t(t)] | r.ExtM[size_t(t)] | r.ExtH[size_t(t)] | r.ExtS[size_t(t)], 0);
    EXPECT_EQ(r.DistressGroups[size_t(t)][kGroupKind], 1);  // the measure kind stays
    for (int b = kGroupDenL; b <= kGroupPntS; ++b) EXPECT_EQ(r.DistressGroups[size_t(t)][size_t(b)], 0);
  }
  EXPECT_EQ(r.ConditionRating, 0.0f);
  EXPECT_EQ(r.IriLeft, 77);
  EXPECT_EQ(CountLevelFlags(3), 0);
  LevelFlag(r, 0, 1) = 1;
  LevelFlag(r, 23, 6) = 1;
  LevelFlag(r, 24, 1) = 1;  // type 25 is no rater distress
  EXPECT_EQ(CountLevelFlags(3), 2);
  EXPECT_EQ(CountRatedDistresses(3), 2);
  LevelFlag(r, 0, 2) = 40;  // a second level of A
  EXPECT_EQ(CountLevelFlags(3), 3);
  EXPECT_EQ(CountRatedDistresses(3), 2);
  EXPECT_EQ(CountLevelFlags(4), 0);
  EXPECT_EQ(CountRatedDistresses(4), 0);
  EXPECT_EQ(ClearRecordDistresses(4), 1);
}

TEST_F(RatingModels, TheRemainingLifeDialog) {
  struct Case {
    std::string line;
    int32_t code;
  } cases[] = {
      {"PRESS 2801", 'A'}, {"PRESS 2803", 'C'}, {"PRESS 2810", 'J'},
      {"PRESS 2811", 0},   {"PRESS 2", -1},     {"CLOSE", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RemainingLifeCode = 'E';
    script::Push(c.line);
    EXPECT_EQ(ChooseRemainingLife(nullptr), c.code);
    EXPECT_EQ(RemainingLifeCode, c.code);
  }

  // It opens 12 pixels right of and 97 below the rater's top-left corner.
  QWidget rater;
  rater.setGeometry(200, 150, 400, 300);
  rater.show();
  Pump();
  const Rect at = WindowRectOf(&rater);
  Dialog* d = CreateModelessDialog(&rater, RaterCrsCriteriaTemplate(), RaterCrsCriteriaDlgProc, &rater);
  ASSERT_NE(d, nullptr);
  Pump();
  EXPECT_EQ(d->WindowRect().left, at.left + 12);
  EXPECT_EQ(d->WindowRect().top, at.top + 97);
  EXPECT_EQ(RemainingLifeCode, -1);
  DestroyDialog(d);
  Pump();
}

// The sample's sections carry surfaces its models know and last CRS values
// of 1.0 to 9.0; each section gets its model and a model CRS, its sections
// to be rated carry level flags of 0 and 1, and its coefficient sections
// hold rules of every kind.
TEST_F(RatingModels, TheSampleSurveysSectionsRateByTheirModels) {
  kvtest::TempDir folder;
  ASSERT_EQ(kvtest::CopySample(folder.path() + "sample"), 0);
  ProgramFolder = folder.path() + "sample/";
  DataPath = ProgramFolder + "DATA/";
  FileDialogPath = DataPath + "SAMPLE.sec";
  RoadSectionCount = 0;
  ASSERT_EQ(LoadRoadSectionFile(0), 0);
  ASSERT_EQ(LoadModels(), 0);
  ASSERT_EQ(LoadRaterModels(), 0);
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(ModelList.models.size(), 7u);
  EXPECT_EQ(ModelTable.size(), 7u);
  std::set<std::string> ruleKinds;
  for (const ModelSection& s : ModelTable)
    for (const ModelRule& r : s.rules) ruleKinds.insert(r.name.size() == 1 ? "letter" : r.name);
  EXPECT_EQ(ruleKinds, (std::set<std::string>{"FLT", "IRI", "RUT", "letter", "nothing"}));

  const std::set<int32_t> toRate = {3, 8, 17, 23, 29, 31};
  std::set<std::string> modelsUsed;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    SCOPED_TRACE(i);
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    EXPECT_GE(r.EndRef, 100);
    EXPECT_LE(r.EndRef, 900);
    if (r.RatingModelPavement == 0) r.RatingModelPavement = r.StartRef;
    EXPECT_EQ(r.RatingModelPavement, r.StartRef);
    CurrentModel = ModelIndexForRecord(i);
    ASSERT_GE(CurrentModel, 0);
    EXPECT_EQ(ModelList.models[size_t(CurrentModel)].pavement, r.StartRef);
    if (toRate.count(i)) {
      for (int d = 0; d < kRaterDistressCount; ++d)
        for (int level = 1; level <= kRaterLevelCount; ++level) EXPECT_LE(LevelFlag(r, d, level), 1);
      EXPECT_GE(CountLevelFlags(i), 1);
      EXPECT_LE(CountLevelFlags(i), 2);
    }
    modelsUsed.insert(ModelList.models[size_t(CurrentModel)].name);
    const double crs = ComputeModelCrs(i);
    EXPECT_TRUE(TakeMessages().empty());
    // The sections whose distress bytes hold the distress analysis's
    // densities are not for rating; the last section's summaries lie
    // outside every limit.
    if ((toRate.count(i) || CountLevelFlags(i) == 0) && r.IriLeft < 1000) {
      EXPECT_GE(crs, 1.0);
      EXPECT_LE(crs, 9.6);
    }
  }
  EXPECT_EQ(modelsUsed, (std::set<std::string>{"OTHER", "P_ASPH", "P_CONC", "P_NONE", "P_SEAL"}));
  for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
  RoadSectionCount = 4;
}


// The model CRS of a record worked out from the formula itself: every
// level byte is a flag, set when it is not 0, and a distress weighs by its
// lowest level set, the one its slot shows. Nothing when a sensor the
// model weighs reads 0.
std::optional<double> ReferenceCrs(const RoadSectionRecord& r, const ModelSection& s) {
  auto set = [&](int d, int level) { return r.DistressGroups[size_t(d)][size_t(level)] != 0; };
  if ((r.IriLeft == 0 || r.IriRight == 0) && s.iriCoefficient != 0) return std::nullopt;
  if (r.RutCenter == 0 && s.rutCoefficient != 0) return std::nullopt;
  if (r.FaultAvg == 0 && s.fltCoefficient != 0) return std::nullopt;
  const double iri = (double(r.IriLeft) + double(r.IriRight)) / 2, rut = r.RutCenter / 1000.0,
               fault = r.FaultAvg / 1000.0;
  double crs = s.intercept + s.iriCoefficient * iri + s.rutCoefficient * rut + s.fltCoefficient * fault;
  auto shown = [&](int d) {
    for (int level = 1; level <= 6; ++level)
      if (set(d, level)) return level;
    return 0;
  };
  for (int d = 0; d < 24; ++d) crs += s.distressCoefficients[size_t(d)] * shown(d);
  for (const ModelRule& rule : s.rules) {
    std::string name = rule.name;
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (name == "IRI") {
      if (rule.threshold <= iri) crs += rule.add;
    } else if (name == "RUT") {
      if (rule.threshold <= rut) crs += rule.add;
    } else if (name == "FLT") {
      if (rule.threshold <= fault) crs += rule.add;
    } else if (name.size() >= 1 && name != "NOTHING" && name[0] >= 'A' && name[0] <= 'X') {
      const int d = name[0] - 'A';
      if (shown(d) != 0 && shown(d) >= std::max(1, int(std::trunc(rule.threshold)))) crs += rule.add;
    }
  }
  return crs;
}

int g_sampleLevel = 0;
void ChooseSampleLevel(int) {
  RaterLevelChoice.fill(0);
  RaterLevelChoice[size_t(g_sampleLevel - 1)] = 1;
}

// Every section of the sample, the analysed ones among them, takes the
// model CRS its flags give, whatever densities the analysis left in the
// level bytes; clearing an analysed section's distresses lets the
// operator rate it afresh.
TEST_F(RatingModels, EverySampleSectionWeighsItsLevelBytesAsFlags) {
  kvtest::TempDir folder;
  ASSERT_EQ(kvtest::CopySample(folder.path() + "sample"), 0);
  ProgramFolder = folder.path() + "sample/";
  DataPath = ProgramFolder + "DATA/";
  FileDialogPath = DataPath + "SAMPLE.sec";
  RoadSectionCount = 0;
  ASSERT_EQ(LoadRoadSectionFile(0), 0);
  ASSERT_EQ(LoadModels(), 0);
  ASSERT_EQ(LoadRaterModels(), 0);
  std::vector<int32_t> analysed;
  for (int32_t i = 0; i < RoadSectionCount; ++i) {
    SCOPED_TRACE(i);
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    if (r.RatingModelPavement == 0) r.RatingModelPavement = r.StartRef;
    CurrentModel = ModelIndexForRecord(i);
    ASSERT_GE(CurrentModel, 0);
    const std::string heading = "[" + ModelList.models[size_t(CurrentModel)].name + "]";
    const ModelSection* section = nullptr;
    for (const ModelSection& s : ModelTable)
      if (EqualsNoCase(s.sectionName, heading) == 0) section = &s;
    ASSERT_NE(section, nullptr);
    int flags = 0, bytes = 0;
    for (int d = 0; d < 24; ++d)
      for (int level = 1; level <= 6; ++level) {
        flags += r.DistressGroups[size_t(d)][size_t(level)] != 0;
        bytes += r.DistressGroups[size_t(d)][size_t(level)];
      }
    EXPECT_EQ(CountLevelFlags(i), flags);
    if (bytes > flags) analysed.push_back(i);
    const std::optional<double> reference = ReferenceCrs(r, *section);
    const double crs = ComputeModelCrs(i);
    if (reference) {
      EXPECT_NEAR(crs, *reference, 1e-9);
      EXPECT_TRUE(TakeMessages().empty());
    } else {
      EXPECT_EQ(crs, -1.0);
      TakeMessages();
    }
  }
  // Record 8 is one the distress analysis filled.
  ASSERT_FALSE(analysed.empty());
  EXPECT_NE(std::find(analysed.begin(), analysed.end(), 7), analysed.end());

  for (int32_t i : analysed) {
    SCOPED_TRACE(i);
    RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    r.RatingLocked = 0;
    CurrentRecord = i;
    CurrentModel = ModelIndexForRecord(i);
    ASSERT_EQ(ClearRecordDistresses(i), 0);
    EXPECT_EQ(CountLevelFlags(i), 0);
    g_sampleLevel = 2;
    // Button 2: M on a flexible surface, B on a rigid one; both have a level 2.
    EXPECT_TRUE(RaterRateDistress(1, ChooseSampleLevel));
    EXPECT_EQ(CountLevelFlags(i), 1);
    const int d = PavementFamily(r.RatingModelPavement) == 1 ? 1 : 12;
    EXPECT_EQ(LevelFlag(r, d, 2), 1);
    TakeMessages();
  }
  CurrentRecord = 0;
  for (int32_t i = 0; i < RoadSectionCount; ++i) RoadSectionTable[size_t(i)] = RoadSectionRecord{};
  RoadSectionCount = 4;
}

}  // namespace
