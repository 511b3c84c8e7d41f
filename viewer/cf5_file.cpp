/*
 * Turns the twelve single-line measuring values and calibration slot 0 into one line of text, and
 * back again. Writing builds the whole text in memory before it goes to the safe writer; reading
 * parses into local copies and touches the options and slot 0 only once all the needed tokens are
 * accepted. Both directions walk the same ordered list of typed pointers, which keeps their order
 * and number types alike. After a read, slot 0 must pass the camera check before it is stored and
 * the window repainted.
 */
#include "viewer/cf5_file.h"

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "shell/hooks.h"
#include "shell/refusal.h"
#include "viewer/calibrations.h"
#include "viewer/services.h"
#include "viewer/settings.h"

#include <variant>

namespace kv {

namespace {

constexpr const char* kFileToken = "imagecalibra";
// 1 file token + 12 line values + 24 tokens of a calibration (13 integers, two lengths with four
// coordinates each, the label) = 37.
constexpr size_t kTokenCount = 37;

// The single-line measuring calibrations in the order of the file.
using LineValue = std::variant<double*, int32_t*>;
// The type of each pointer picks "%lf" or "%d" and the matching parser, so reordering the list or
// changing a setting's type changes the file format.
std::array<LineValue, 12> LineMeasureValues() {
  ViewerSettings& v = ViewerOptions;
  return {&v.currentImageCalibrationValue1ImageCalibrationFile,  &v.currentImageCalibrationValue2ImageCalibrationFile,
          &v.currentImageCalibrationValue3ImageCalibrationFile,  &v.currentImageCalibrationValue4ImageCalibrationFile,
          &v.currentImageCalibrationValue5ImageCalibrationFile,  &v.currentImageCalibrationValue6ImageCalibrationFile,
          &v.currentImageCalibrationValue7ImageCalibrationFile,  &v.currentImageCalibrationValue8ImageCalibrationFile,
          &v.currentImageCalibrationValue9ImageCalibrationFile,  &v.currentImageCalibrationValue10ImageCalibrationFile,
          &v.currentImageCalibrationValue11ImageCalibrationFile, &v.currentImageCalibrationValue12ImageCalibrationFile};
}

// The token is "imagecalibra" or a piece of it, ignoring case.
bool AcceptedFirstToken(std::string_view token) {
  // An empty token would be found at position 0 below, so it is refused here. "CALIB" passes;
  // "imagecalibration" is too long.
  if (token.empty() || token.size() > 12) return false;
  const std::string lower = [&] {
    std::string s(token);
    for (char& c : s) c = ToLowerAscii(c);
    return s;
  }();
  return std::string_view(kFileToken).find(lower) != std::string_view::npos;
}

}  // namespace

std::string ImageCalibrationFileText() {
  std::string text = std::string(kFileToken) + " ";
  for (const LineValue& v : LineMeasureValues()) {
    if (auto* d = std::get_if<double*>(&v)) text += Format("%lf ", **d);
    else text += Format("%d ", *std::get<int32_t*>(v));
  }
  text += CalibrationText(ImageCalibrations[0]);
  return text;
}

int WriteImageCalibrationFile(const std::string& path) {
  SafeFileWriter out(path);
  out.Write(ImageCalibrationFileText());
  return out.Commit() ? 0 : 1;
}

int ReadImageCalibrationFile(const std::string& path) {
  std::string bytes;
  if (!ReadConfigValuesFile(path, bytes)) return 1;
  const std::vector<std::string_view> tokens = SplitWhiteSpaceTokens(bytes);
  // Every value is read into copies first: a refused file changes nothing.
  bool ok = !tokens.empty() && AcceptedFirstToken(tokens[0]) && tokens.size() >= kTokenCount;
  std::array<double, 12> reals{};
  std::array<int32_t, 12> ints{};
  const auto values = LineMeasureValues();
  size_t pos = 1;
  // The size check above keeps tokens[pos] in range; after a full pass pos is 13, where the
  // calibration begins.
  for (size_t k = 0; ok && k < values.size(); ++k, ++pos) {
    if (std::holds_alternative<double*>(values[k])) ok = TryParseDouble(tokens[pos], reals[k]);
    else ok = TryParseInt32(tokens[pos], ints[k]);
  }
  ImageCalibrationRecord slot = ImageCalibrations[0];
  ok = ok && ReadCalibrationText(tokens, pos, slot);
  if (!ok) {
    ShowMessage(MainWindowHandle, "Invalid Image Calibration File", "");
    return 1;
  }
  for (size_t k = 0; k < values.size(); ++k) {
    if (auto* d = std::get_if<double*>(&values[k])) **d = reals[k];
    else *std::get<int32_t*>(values[k]) = ints[k];
  }
  CopyCalibrationFields(slot, ImageCalibrations[0]);
  // The copy leaves the run-time state alone, so what belonged to the former slot 0 is reset here.
  ImageCalibrations[0].armed = 0;
  CalibrationState.suspendedKind = 0;
  ShowCalibrationLines = 1;
  // Slot 0 could not be used and has been replaced, so nothing is stored; the file still counts as
  // read.
  if (CheckCalibrationVersion() != 0) return 0;
  FindStoredCalibration();
  if (CalibrationCalls.repaintImageWindow) CalibrationCalls.repaintImageWindow();
  return 0;
}

}  // namespace kv
