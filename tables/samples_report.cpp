// The samples report: for the marked road-section records every sample
// inside each record, with the record's identification and milepoints and
// the sample's milepoints, length, set and images; printed from a file of
// its own in the temp folder, which is removed afterwards.
#include "tables/samples.h"

#include "platform/files.h"
#include "platform/text.h"
#include "roaddb/record.h"
#include "roaddb/small_dialogs.h"
#include "roaddb/timecode.h"
#include "setdata/services.h"
#include "shell/company.h"
#include "shell/folders.h"
#include "shell/hooks.h"
#include "shell/printing.h"
#include "shell/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace kv {

namespace {

constexpr double kInchesPerMile = 63360.0;
// Printed, the report's characters are at least 8 points high.
constexpr int kSmallestPoints = 8;

char Letter(char c) { return c == 0 ? ' ' : c; }

// The milepoint of an image of a record, 0 when its distance is not known.
double MilepointOf(int32_t record, int32_t image) {
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  if (DistanceBetweenImages(r.StartImage, image) != 0) return 0.0;
  const double miles = SetLookupResults.DistanceResult / 12.0 / 5280.0;
  ComputeMilepointAtDistance(miles, record, 0);
  return SetLookupResults.Milepoint2;
}

std::string SampleLine(int32_t running, int32_t within, int32_t record, const SampleRecord& s) {
  const RoadSectionRecord& r = RoadSectionTable[size_t(record)];
  std::string road(r.Road.data(), strnlen(r.Road.data(), r.Road.size()));
  const double lo = std::min(r.FDiPost, r.TDiPost), hi = std::max(r.FDiPost, r.TDiPost);
  std::string line = Format("%5d  %5d  %5ld  %2d  %10.10s   %7.3f %7.3f  %c  %7.3f  %c  %c  ", running, within,
                            long(r.NumID1), int(r.Co), road.c_str(), lo, hi, Letter(r.DD), r.Len / kInchesPerMile,
                            Letter(r.D), Letter(r.P));
  line += Format("%7.3lf  ", MilepointOf(record, s.startImage));
  line += Format("%7.3lf  ", MilepointOf(record, s.endImage));
  const double feet = DistanceBetweenImages(s.startImage, s.endImage) == 0 ? SetLookupResults.DistanceResult / 12.0 : 0.0;
  line += Format("%5.0lf  %3d  %s  %s  \r", feet, r.Set, TimeCodeOf(s.startImage).c_str(),
                 TimeCodeOf(s.endImage).c_str());
  return line;
}

// Makes a set current for the image distances: true when it could be.
bool TakeSet(int32_t set) {
  if (LoadImageDistanceData(set) != 0) return false;
  CurrentSet = set;
  LoadGpsData(set);
  LoadGyroData(set);
  return true;
}

// A file of the temp folder of its own, created here and now (no file
// of that name before), holding the text: its path, "" when it could not
// be made or written (then nothing is left of it).
std::string WriteReportFile(const std::string& text) {
  std::string name = TempFolder + "korvane_samples_XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return "";
  FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    ::close(fd);
    RemoveFile(name);
    return "";
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) != 0 || !written) {
    RemoveFile(name);
    return "";
  }
  return name;
}

bool AnyOtherSet() {
  const int32_t last = std::min(SelectionEndRecord, RoadSectionCount - 1);
  for (int32_t i = std::max(CurrentRecord, int32_t(0)); i <= last; ++i)
    if (RoadSectionTable[size_t(i)].Set != SampleTableSet) return true;
  return false;
}

// Prints the file with its characters at least 8 points high (the page
// layout's dots are the printer layer's, kPrinterDotsPerInch to the inch);
// the layout the user saw is given back afterwards.
void PrintReadable(WindowHandle owner, const std::string& path) {
  const PrinterLayout asked = PrinterData;
  const int32_t smallest = int32_t(std::ceil(double(kSmallestPoints) * kPrinterDotsPerInch / 72.0));
  PrinterData.fontHeight = -std::max(std::abs(PrinterData.fontHeight), smallest);
  PrintReportFile(owner, path);
  PrinterData = asked;
}

}  // namespace

std::string SamplesReportColumnTitles() {
  return Format("%5.5s  %5.5s  %5.5s  %2.2s  %10.10s %9.9s %7.7s  %c  %7.7s  %c  %c  %7.7s  %7.7s  %5.5s  %3.3s  "
                "%11.11s  %11.11s  ",
                "Num", "Sam", "Proj", "Co", "Road Name", "Begin(MP)", "End(MP)", 'M', "Len(mi)", 'D', 'P', "Sta(MP)",
                "End(MP)", "L(ft)", "Set", "Sta.Image", "End.Image");
}

std::string SamplesReportLines() {
  std::string out;
  const int32_t remembered = CurrentSet;
  int32_t running = 0;
  const int32_t last = std::min(SelectionEndRecord, RoadSectionCount - 1);
  for (int32_t i = std::max(CurrentRecord, int32_t(0)); i <= last; ++i) {
    const RoadSectionRecord& r = RoadSectionTable[size_t(i)];
    if (r.Set != CurrentSet) TakeSet(r.Set);
    if (SampleTableSet != r.Set) {
      SamplesChanged = 0;  // offered for saving before the report began
      LoadSetSamples(r.Set);
    }
    int32_t within = 0;
    for (const SampleRecord& s : SampleTable)
      if (s.set == r.Set && s.startImage >= r.StartImage && s.endImage <= r.EndImage)
        out += SampleLine(++running, ++within, i, s);
  }
  if (CurrentSet != remembered) TakeSet(remembered);
  return out;
}

int PrintSamplesReport() {
  WindowHandle owner = SamplesWindow ? SamplesWindow : MainWindowHandle;
  // The report loads other sets' samples in place of the table's.
  if (AnyOtherSet() && OfferSampleSave(owner, "Sample Data Not Saved.") == -1) return 0;
  const std::string path = WriteReportFile(SamplesReportLines());
  if (path.empty()) return 1;
  PrintRecordCount = CountReportFileRecords(path);
  const int printed = PrintRecordCount > 0 ? 0 : 2;
  if (PrintRecordCount > 0) {
    PrinterData.fontHeight = 57;
    PrinterData.leftMargin = 200;
    PrinterData.topMargin = 100;
    PrinterData.rightMargin = 100;
    PrinterData.bottomMargin = 100;
    PrinterData.pageNumber = 1;
    PrinterData.title = "Pavement Condition Survey. Distress Sample Database Report";
    PrinterData.foot = std::string(kCompanyName) + kCompanyTown + kCompanyPhoneFax;
    PrinterData.columntitleFlag = 1;
    PrintColumnTitles = SamplesReportColumnTitles();
    if (RunPrinterDataDialog(owner) == 0) {
      PrinterData.fontHeight = HeldFontHeight(PrinterData.fontHeight);
      if (PrinterData.fontHeight > 0) PrinterData.fontHeight = -PrinterData.fontHeight;
      if (SelectPrinter(owner, 0) == 0) PrintReadable(owner, path);
    }
  }
  RemoveFile(path);
  return printed;
}

}  // namespace kv
