// The map layer's own files, text with LF line ends:
//
// The document file ("MAP1.BMM"):
//   KORVANE MAP DOCUMENT
//   BACKGROUND <colour 0x00BBGGRR as a decimal number>
//   SETTINGS <four integers>
//   LAYER <visible> <colour> <fill colour> <shape path>   (none or more)
// A reader passes over lines it does not understand and values out of range,
// keeping the defaults (white, 1 0 3 0, no layer).
//
// The saved layers, four files:
//   layer list:  KORVANE MAP LAYERS, then PROJECTION <four names>,
//                VIEW <centre longitude> <centre latitude> <scale>,
//                BACKGROUND <colour>, and LAYER <visible> <colour> <fill> <shape path>
//                per open shape layer;
//   points:      KORVANE MAP POINTS, then per point object
//                <handle> <visible> <longitude> <latitude> <colour> <style> <size> "<name>"
//                and, when it has a text, TEXT <longitude> <latitude> <colour> <size>
//                <alignment> <flag> <shown> "<text>";
//   lines:       KORVANE MAP LINES, then per line object
//                <handle> <visible> <lon 0> <lat 0> <lon 1> <lat 1> <colour> <width> "<name>";
//   texts:       KORVANE MAP TEXTS, then per text object
//                <handle> <visible> <longitude> <latitude> <colour> <size> <alignment>
//                <flag> <shown> "<text>".
// Objects whose vertices are not set are left out.
#include "maps/map_document.h"

#include "platform/text.h"

#include <string>
#include <vector>

namespace kv {

namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t p = 0;
  while (p < line.size()) {
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    const size_t s = p;
    while (p < line.size() && line[p] != ' ' && line[p] != '\t') ++p;
    if (p > s) words.push_back(line.substr(s, p - s));
  }
  return words;
}

std::string Number(double v) { return Format("%.10f", v); }

}  // namespace

void ParseMapDocumentFile(std::string_view text, MapProperties& properties) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    const std::vector<std::string_view> w = Words(text.substr(start, end - start));
    start = end + 1;
    if (w.empty()) continue;
    const std::string key = ToUpperAscii(std::string(w[0]));
    int32_t v = 0;
    if (key == "BACKGROUND" && w.size() >= 2 && TryParseInt32(w[1], v) && v >= 0 && v <= 0xFFFFFF) {
      properties.background = uint32_t(v);
    } else if (key == "SETTINGS" && w.size() >= 5) {
      std::array<int32_t, 4> s{};
      bool ok = true;
      for (size_t i = 0; i < 4; ++i) ok = ok && TryParseInt32(w[i + 1], s[i]);
      if (ok) properties.settings = s;
    } else if (key == "LAYER" && w.size() >= 5) {
      MapDocumentLayer layer;
      int32_t visible = 0, colour = 0, fill = 0;
      if (!TryParseInt32(w[1], visible) || !TryParseInt32(w[2], colour) || !TryParseInt32(w[3], fill)) continue;
      if (colour < 0 || colour > 0xFFFFFF || fill < 0 || fill > 0xFFFFFF) continue;
      layer.visible = visible != 0;
      layer.properties = {uint32_t(colour), uint32_t(fill)};
      // The path is the rest of the line, spaces and all.
      const char* last = text.data() + end;
      while (last > w[4].data() && (last[-1] == ' ' || last[-1] == '\t')) --last;
      layer.shapePath.assign(w[4].data(), last);
      properties.layers.push_back(std::move(layer));
    }
  }
}

std::string MapDocumentFileText(const MapProperties& p) {
  std::string text = Format("KORVANE MAP DOCUMENT\nBACKGROUND %u\nSETTINGS %d %d %d %d\n",
                            unsigned(p.background & 0xFFFFFF), p.settings[0], p.settings[1], p.settings[2],
                            p.settings[3]);
  for (const MapDocumentLayer& l : p.layers)
    text += Format("LAYER %d %u %u ", l.visible ? 1 : 0, unsigned(l.properties.colour & 0xFFFFFF),
                   unsigned(l.properties.fillColour & 0xFFFFFF)) +
            l.shapePath + "\n";
  return text;
}

std::array<std::string, 4> MapLayerFileTexts(const MapDocument& doc, const MapProjection& projection) {
  std::array<std::string, 4> t;
  t[0] = "KORVANE MAP LAYERS\nPROJECTION";
  for (const std::string& name : projection) t[0] += " " + (name.empty() ? std::string("-") : name);
  t[0] += "\nVIEW " + Number(doc.view.centre.x) + " " + Number(doc.view.centre.y) + " " + Number(doc.view.scale) +
          "\n" + Format("BACKGROUND %u\n", unsigned(doc.properties.background));
  for (const MapShapeLayer& l : doc.layers)
    if (l.open)
      t[0] += Format("LAYER %d %u %u ", l.visible ? 1 : 0, unsigned(l.properties.colour),
                     unsigned(l.properties.fillColour)) +
              l.shapePath + "\n";
  t[1] = "KORVANE MAP POINTS\n";
  t[2] = "KORVANE MAP LINES\n";
  t[3] = "KORVANE MAP TEXTS\n";
  for (size_t h = 0; h < doc.objects.size(); ++h) {
    const MapObject& o = doc.objects[h];
    if (!o.used) continue;
    const std::string head = Format("%d %d ", int(h), o.visible ? 1 : 0);
    const std::string text = Format("%u ", unsigned(o.textColour)) + Number(o.textSize) +
                             Format(" %d %d %d \"", o.textAlignment, o.textFlag, o.textShown ? 1 : 0) + o.text +
                             "\"\n";
    if (o.kind == kMapPoint && o.vertexSet[1]) {
      t[1] += head + Number(o.vertex[1].x) + " " + Number(o.vertex[1].y) +
              Format(" %u %d ", unsigned(o.symbolColour), o.symbolStyle) + Number(o.symbolSize) + " \"" + o.name +
              "\"\n";
      if (o.textPositionSet && !o.text.empty())
        t[1] += "TEXT " + Number(o.textPosition.x) + " " + Number(o.textPosition.y) + " " + text;
    } else if (o.kind == kMapLine && o.vertexSet[0] && o.vertexSet[1]) {
      t[2] += head + Number(o.vertex[0].x) + " " + Number(o.vertex[0].y) + " " + Number(o.vertex[1].x) + " " +
              Number(o.vertex[1].y) + Format(" %u %d \"", unsigned(o.lineColour), o.lineWidth) + o.name + "\"\n";
    } else if (o.kind == kMapText && o.textPositionSet) {
      t[3] += head + Number(o.textPosition.x) + " " + Number(o.textPosition.y) + " " + text;
    }
  }
  return t;
}

}  // namespace kv
