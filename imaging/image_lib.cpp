#include "imaging/image_lib.h"

#include "platform/printer.h"

#include "platform/files.h"
#include "platform/workers.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <sys/stat.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KV_STRETCH_AVX2 1
#endif

namespace kv {

namespace {

// --- TurboJPEG handles: one per thread, freed when the thread ends.
struct TjHandle {
  tjhandle decoder = nullptr;
  tjhandle encoder = nullptr;
  ~TjHandle() {
    if (decoder) tjDestroy(decoder);
    if (encoder) tjDestroy(encoder);
  }
};
thread_local TjHandle t_tj;

tjhandle Decoder() {
  if (!t_tj.decoder) t_tj.decoder = tjInitDecompress();
  return t_tj.decoder;
}
tjhandle Encoder() {
  if (!t_tj.encoder) t_tj.encoder = tjInitCompress();
  return t_tj.encoder;
}

std::atomic<int64_t> g_decodes{0};

bool HasJpegSignature(const std::string& bytes) {
  return bytes.size() >= 3 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8 && uint8_t(bytes[2]) == 0xFF;
}

struct FileStamp {
  int64_t size = -1;
  int64_t timeNs = 0;
};

bool StampOf(const std::string& path, FileStamp& stamp) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp.size = int64_t(st.st_size);
  stamp.timeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

// A decoded picture: its own size and the pixels at the decoding scale,
// with the pixels stretched over a tile when a worker made that ahead.
struct Decoded {
  int width = 0, height = 0, bits = 24;
  QImage pixels;
  QImage fitted;
  qint64 fittedFrom = 0;
};

// The rectangle of decoded pixels that shows the picture rectangle src of a
// picture width x height (its own size) whose pixels may be smaller.
QRectF PixelSource(int width, int height, const QImage& pixels, const QRect& src) {
  const double fx = double(pixels.width()) / width;
  const double fy = double(pixels.height()) / height;
  return QRectF(src.x() * fx, src.y() * fy, src.width() * fx, src.height() * fy);
}

// One pixel of a and b mixed by w / 256 of b (w 0 .. 256), two channels
// at a time; the alpha channel of RGB32 pixels stays 0xFF.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t rb = ((((a & 0xFF00FF) * v) + ((b & 0xFF00FF) * w)) >> 8) & 0xFF00FF;
  const uint32_t ag = ((((a >> 8) & 0xFF00FF) * v) + (((b >> 8) & 0xFF00FF) * w)) & 0xFF00FF00;
  return rb | ag;
}

// Where a target pixel samples its source along one axis: the two source
// pixels either side of its centre and the share of the second (0 .. 256).
struct Tap {
  int first, second;
  uint32_t share;
};

// The taps of n target pixels over the source span [from, from + length)
// in pixels, sampled at the pixel centres and held within [low, high].
void TapsOf(std::vector<Tap>& taps, int n, double from, double length, int low, int high) {
  taps.resize(size_t(n));
  const double step = length / n;
  for (int i = 0; i < n; ++i) {
    const double at = from + (i + 0.5) * step - 0.5;
    const int64_t fixed = int64_t(std::floor(at * 256.0));
    const int whole = int(fixed >> 8);
    Tap t{whole, whole + 1, uint32_t(fixed & 255)};
    // Held at the ends, a tap takes the end pixel whole; with two pixels
    // or more its second pixel is always the one after its first.
    if (t.first < low) t = {low, low + 1, 0};
    else if (t.second > high) t = {high - 1, high, 256};
    if (high <= low) t = {low, low, 0};
    taps[size_t(i)] = t;
  }
}

// The n bytes of two rows mixed by w / 256 of the second (w 0 .. 256),
// each byte (a * (256 - w) + b * w) / 256 rounded down.
void MixRows(const uint8_t* a, const uint8_t* b, uint32_t w, uint8_t* out, int n) {
  int i = 0;
#ifdef __SSE2__
  const __m128i wb = _mm_set1_epi16(short(w)), wa = _mm_set1_epi16(short(256 - w)), zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    // 16-bit lanes: a * (256 - w) + b * w stays below 65536.
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), wa),
                                                    _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), wb)),
                                      8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), wa),
                                                    _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), wb)),
                                      8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) out[i] = uint8_t((uint32_t(a[i]) * (256 - w) + uint32_t(b[i]) * w) >> 8);
}

// The taps' shares as MixAcross multiplies by them: per pixel four 16-bit
// lanes of the first pixel's share, then four of the second's.
void WeightsOf(const std::vector<Tap>& taps, std::vector<uint16_t>& weights) {
  weights.resize(taps.size() * 8);
  for (size_t i = 0; i < taps.size(); ++i) {
    const auto second = uint16_t(taps[i].share), first = uint16_t(256 - taps[i].share);
    for (size_t k = 0; k < 4; ++k) {
      weights[8 * i + k] = first;
      weights[8 * i + 4 + k] = second;
    }
  }
}

// n pixels, each the mix of the two pixels of row its tap names, as Mix
// makes it (a tap's second pixel follows its first, or the row has one).
void MixAcross(const uint32_t* row, int rowLength, const Tap* taps, const uint16_t* weights, uint32_t* out, int n) {
  int x = 0;
#ifdef __SSE2__
  if (rowLength >= 2) {
    const __m128i zero = _mm_setzero_si128();
    // One pixel: its two source pixels side by side, weighed, the halves added.
    auto one = [&](int at) {
      const __m128i pair = _mm_unpacklo_epi8(
          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + taps[at].first)), zero);
      const __m128i weighed =
          _mm_mullo_epi16(pair, _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * at)));
      return _mm_add_epi16(weighed, _mm_srli_si128(weighed, 8));
    };
    for (; x + 4 <= n; x += 4) {
      const __m128i lo = _mm_srli_epi16(_mm_unpacklo_epi64(one(x), one(x + 1)), 8);
      const __m128i hi = _mm_srli_epi16(_mm_unpacklo_epi64(one(x + 2), one(x + 3)), 8);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
  }
#endif
  for (; x < n; ++x) out[x] = Mix(row[taps[x].first], row[taps[x].second], taps[x].share);
}

#ifdef KV_STRETCH_AVX2
// The two mixes with AVX2 lanes, on the processors that have them: the
// same bytes as MixRows and MixAcross make, in about half the time.
__attribute__((target("avx2"))) void MixRowsAvx2(const uint8_t* a, const uint8_t* b, uint32_t w, uint8_t* out,
                                                 int n) {
  int i = 0;
  const __m256i wb = _mm256_set1_epi16(short(w)), wa = _mm256_set1_epi16(short(256 - w)),
                zero = _mm256_setzero_si256();
  for (; i + 32 <= n; i += 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(x, zero), wa),
                                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(y, zero), wb)),
                                         8);
    const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(x, zero), wa),
                                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(y, zero), wb)),
                                         8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_packus_epi16(lo, hi));
  }
  for (; i < n; ++i) out[i] = uint8_t((uint32_t(a[i]) * (256 - w) + uint32_t(b[i]) * w) >> 8);
}

// The taps' shares as MixAcrossAvx2 multiplies by them: per pixel four
// 16-bit lanes of twice its share.
void DoubledSharesOf(const std::vector<Tap>& taps, std::vector<int16_t>& weights) {
  weights.resize(taps.size() * 4);
  for (size_t i = 0; i < taps.size(); ++i)
    for (size_t k = 0; k < 4; ++k) weights[4 * i + k] = int16_t(2 * taps[i].share);
}

// Four pixels from tap at on, as MixAcross makes them, in 16-bit lanes:
// (a * (256 - w) + b * w) >> 8 is a + floor((b - a) * w / 256), here the
// high half of (b - a) * 128 times 2 * w, which stays within 16 bits for
// w up to 256. Each tap's second pixel follows its first.
__attribute__((target("avx2"))) inline __m256i FourMixedAvx2(const uint32_t* row, const Tap* taps,
                                                             const int16_t* weights, int at) {
  const auto pair = [row, taps](int i) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + taps[i].first));
  };
  const __m128i low = _mm_unpacklo_epi64(pair(at), pair(at + 1)), high = _mm_unpacklo_epi64(pair(at + 2), pair(at + 3));
  // The first source pixels of the four, then their second ones.
  const __m256i p = _mm256_shuffle_epi32(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1),
                                         _MM_SHUFFLE(3, 1, 2, 0));
  const __m256i zero = _mm256_setzero_si256();
  const __m256i a = _mm256_unpacklo_epi8(p, zero), b = _mm256_unpackhi_epi8(p, zero);
  const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 4 * at));
  return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), w));
}

// MixAcross eight pixels at a time.
__attribute__((target("avx2"))) void MixAcrossAvx2(const uint32_t* row, int rowLength, const Tap* taps,
                                                   const int16_t* weights, uint32_t* out, int n) {
  int x = 0;
  if (rowLength >= 2) {
    for (; x + 8 <= n; x += 8) {
      const __m256i packed =
          _mm256_packus_epi16(FourMixedAvx2(row, taps, weights, x), FourMixedAvx2(row, taps, weights, x + 4));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permute4x64_epi64(packed, 0xD8));
    }
  }
  for (; x < n; ++x) out[x] = Mix(row[taps[x].first], row[taps[x].second], taps[x].share);
}
#endif

// Rows [firstRow, endRow) of the source rectangle src (in pixels of the
// RGB32 image pixels) stretched bilinearly over a whole target of size
// into rows (bytesPerLine apart, row 0 the target's first): the two source
// rows about a target row's centre mixed first, then the two pixels about
// each target pixel's centre. The neutral paint of a whole picture and its
// stretch made ahead both come from here, so the two give the same pixels
// however the rows are shared out.
void StretchRows(const QImage& pixels, const QRectF& src, QSize size, uchar* rows, qsizetype bytesPerLine,
                 int firstRow, int endRow) {
  const QRect bounds = src.toAlignedRect().intersected(pixels.rect());
  if (bounds.isEmpty() || size.isEmpty()) return;
  thread_local std::vector<Tap> across, down;
  thread_local std::vector<uint32_t> mixed;
  TapsOf(across, size.width(), src.x() - bounds.left(), src.width(), 0, bounds.width() - 1);
  TapsOf(down, size.height(), src.y(), src.height(), bounds.top(), bounds.bottom());
  mixed.resize(size_t(bounds.width()));
#ifdef KV_STRETCH_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  thread_local std::vector<int16_t> doubled;
  if (avx2) DoubledSharesOf(across, doubled);
#else
  constexpr bool avx2 = false;
#endif
  thread_local std::vector<uint16_t> weights;
  if (!avx2) WeightsOf(across, weights);
  const int w = size.width();
  for (int y = firstRow; y < endRow; ++y) {
    const Tap& d = down[size_t(y)];
    const auto* upper = reinterpret_cast<const uint32_t*>(pixels.constScanLine(d.first)) + bounds.left();
    const auto* lower = reinterpret_cast<const uint32_t*>(pixels.constScanLine(d.second)) + bounds.left();
    const uint32_t* row = d.share == 0 ? upper : lower;
    auto* out = reinterpret_cast<uint32_t*>(rows + (y - firstRow) * bytesPerLine);
#ifdef KV_STRETCH_AVX2
    if (avx2) {
      if (d.share != 0 && d.share != 256) {
        MixRowsAvx2(reinterpret_cast<const uint8_t*>(upper), reinterpret_cast<const uint8_t*>(lower), d.share,
                    reinterpret_cast<uint8_t*>(mixed.data()), bounds.width() * 4);
        row = mixed.data();
      }
      MixAcrossAvx2(row, bounds.width(), across.data(), doubled.data(), out, w);
      continue;
    }
#endif
    if (d.share != 0 && d.share != 256) {
      MixRows(reinterpret_cast<const uint8_t*>(upper), reinterpret_cast<const uint8_t*>(lower), d.share,
              reinterpret_cast<uint8_t*>(mixed.data()), bounds.width() * 4);
      row = mixed.data();
    }
    MixAcross(row, bounds.width(), across.data(), weights.data(), out, w);
  }
}

// The largest target a paint stretches through StretchRows (a copy of
// that size is made first); larger ones are left to the painter.
constexpr qint64 kLargestStretch = qint64(4096) * 4096;

// The smallest TurboJPEG scale whose pixels cover the wanted size.
void PickScale(int width, int height, int coverW, int coverH, int& num, int& denom) {
  num = 1;
  denom = 1;
  if (coverW <= 0 || coverH <= 0) return;
  int count = 0;
  tjscalingfactor* f = tjGetScalingFactors(&count);
  int bestW = width, bestH = height;
  for (int i = 0; i < count; ++i) {
    if (f[i].num > f[i].denom) continue;  // never enlarge
    const int w = TJSCALED(width, f[i]), h = TJSCALED(height, f[i]);
    if (w >= coverW && h >= coverH && (w < bestW || (w == bestW && h < bestH))) {
      bestW = w;
      bestH = h;
      num = f[i].num;
      denom = f[i].denom;
    }
  }
}

// The pixel buffers of pictures the cache dropped that nothing else still
// shares, kept for the next decodes and stretches of their size: a display
// step then writes into memory that is already mapped instead of fresh
// pages. Writing into a buffer taken from here gives it a new cache key.
constexpr size_t kSpareBuffers = 8;
std::mutex g_spareMutex;
std::vector<QImage> g_spares;

// An RGB32 image of the size, its pixels not set.
QImage NewPixels(int width, int height) {
  {
    std::lock_guard lock(g_spareMutex);
    for (auto it = g_spares.begin(); it != g_spares.end(); ++it) {
      if (it->width() == width && it->height() == height) {
        QImage img = std::move(*it);
        g_spares.erase(it);
        return img;
      }
    }
  }
  return QImage(width, height, QImage::Format_RGB32);
}

// Keeps the buffer when nothing but img holds it.
void KeepSpare(QImage& img) {
  if (img.isNull() || !img.isDetached() || img.format() != QImage::Format_RGB32) return;
  std::lock_guard lock(g_spareMutex);
  if (g_spares.size() >= kSpareBuffers) g_spares.erase(g_spares.begin());
  g_spares.push_back(std::move(img));
}

// The thread's decoder made anew: one that met an error or a warning
// (a damaged picture) must not fail the pictures after it.
void FreshDecoder() {
  if (t_tj.decoder) tjDestroy(t_tj.decoder);
  t_tj.decoder = nullptr;
}

bool DecodeJpegWith(const std::string& bytes, int coverW, int coverH, Decoded& out, bool& warned) {
  tjhandle tj = Decoder();
  if (!tj) return false;
  int w = 0, h = 0, subsamp = 0, colorspace = 0;
  auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (tjDecompressHeader3(tj, data, (unsigned long)bytes.size(), &w, &h, &subsamp, &colorspace) != 0) return false;
  if (!ImgSidesAccepted(w, h)) return false;
  int num = 1, denom = 1;
  PickScale(w, h, coverW, coverH, num, denom);
  const tjscalingfactor sf{num, denom};
  const int sw = TJSCALED(w, sf), sh = TJSCALED(h, sf);
  QImage img = NewPixels(sw, sh);
  if (img.isNull()) return false;
  // 0 decoded, 1 decoded with a warning (a truncated file still leaves
  // usable pixels), -1 an error.
  auto decode = [&](tjhandle with) {
    if (tjDecompress2(with, data, (unsigned long)bytes.size(), img.bits(), sw, int(img.bytesPerLine()), sh, TJPF_BGRX,
                      TJFLAG_FASTDCT) == 0)
      return 0;
    return tjGetErrorCode(with) == TJERR_WARNING ? 1 : -1;
  };
  const int first = decode(tj);
  if (first < 0) return false;
  if (first == 1) {
    warned = true;
    // Which pixels a damaged picture left unwritten is not known, and the
    // buffer may hold an earlier picture: it is decoded again over black.
    img.fill(0xff000000u);
    FreshDecoder();
    tj = Decoder();
    if (!tj || decode(tj) < 0) return false;
  }
  ++g_decodes;
  out.width = w;
  out.height = h;
  out.bits = colorspace == TJCS_GRAY ? 8 : 24;
  out.pixels = std::move(img);
  return true;
}

// A picture that fails is tried once more with a fresh decoder, and a
// decoder that warned is not used again.
bool DecodeJpeg(const std::string& bytes, int coverW, int coverH, Decoded& out) {
  bool warned = false;
  bool ok = DecodeJpegWith(bytes, coverW, coverH, out, warned);
  if (!ok) {
    FreshDecoder();
    ok = DecodeJpegWith(bytes, coverW, coverH, out, warned);
  }
  if (!ok || warned) FreshDecoder();
  return ok;
}

// With stamp, the file was just found at exactly path and is read there.
bool DecodeFile(const std::string& path, int coverW, int coverH, Decoded& out, int& error,
                const FileStamp* stamp = nullptr) {
  std::string bytes;
  if (!(stamp ? ReadWholeFileAt(path, bytes, stamp->size) : ReadWholeFile(path, bytes))) {
    error = kImgNoFile;
    return false;
  }
  if (HasJpegSignature(bytes)) {
    if (DecodeJpeg(bytes, coverW, coverH, out)) return true;
    error = kImgBadFile;
    return false;
  }
  // The sides this layer holds, as for a JPEG: a wider picture could be
  // neither made nor read back once saved. The header is read first, so
  // that a picture claiming more is refused before its pixels are made (a
  // format that cannot tell its size before decoding is held by Qt's own
  // allocation limit).
  QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize declared = reader.size();
  QImage img;
  if ((declared.isValid() && !ImgSidesAccepted(declared.width(), declared.height())) || !reader.read(&img) ||
      !ImgSidesAccepted(img.width(), img.height())) {
    error = kImgBadFile;
    return false;
  }
  ++g_decodes;
  out.width = img.width();
  out.height = img.height();
  out.bits = img.isGrayscale() ? 8 : 24;
  out.pixels = img.convertToFormat(QImage::Format_RGB32);
  return true;
}

// --- The cache of decoded pictures.
struct CacheEntry {
  std::string path;
  FileStamp stamp;
  int coverW = 0, coverH = 0;
  Decoded picture;
};
constexpr size_t kCacheEntries = 24;
std::mutex g_cacheMutex;
std::list<CacheEntry> g_cache;  // most recent first

bool CacheFind(const std::string& path, const FileStamp& stamp, int coverW, int coverH, Decoded& out) {
  std::lock_guard lock(g_cacheMutex);
  for (auto it = g_cache.begin(); it != g_cache.end(); ++it) {
    if (it->path == path && it->stamp.size == stamp.size && it->stamp.timeNs == stamp.timeNs &&
        it->coverW == coverW && it->coverH == coverH) {
      out = it->picture;
      g_cache.splice(g_cache.begin(), g_cache, it);
      return true;
    }
  }
  return false;
}

void CachePut(const std::string& path, const FileStamp& stamp, int coverW, int coverH, const Decoded& picture) {
  std::lock_guard lock(g_cacheMutex);
  g_cache.remove_if([&](const CacheEntry& e) { return e.path == path && e.coverW == coverW && e.coverH == coverH; });
  g_cache.push_front({path, stamp, coverW, coverH, picture});
  while (g_cache.size() > kCacheEntries) {
    KeepSpare(g_cache.back().picture.pixels);
    KeepSpare(g_cache.back().picture.fitted);
    g_cache.pop_back();
  }
}

// Keeps a stretched copy made after the entry was stored.
void CacheSetFitted(const std::string& path, const FileStamp& stamp, int coverW, int coverH, const Decoded& picture) {
  std::lock_guard lock(g_cacheMutex);
  for (CacheEntry& e : g_cache) {
    if (e.path == path && e.stamp.size == stamp.size && e.stamp.timeNs == stamp.timeNs && e.coverW == coverW &&
        e.coverH == coverH && e.picture.pixels.cacheKey() == picture.pixels.cacheKey()) {
      e.picture.fitted = picture.fitted;
      e.picture.fittedFrom = picture.fittedFrom;
      return;
    }
  }
}

// The whole picture stretched over a tile of the given size as a neutral
// ImgPaint stretches it, in bands of rows shared out over the free workers.
// done gets the picture with its stretched copy from the thread that
// stretches the last band.
struct FitWork {
  Decoded picture;
  QSize size;
  QRectF source;
  uchar* rows = nullptr;
  qsizetype bytesPerLine = 0;
  std::atomic<int> left{0};
  std::function<void(const Decoded&)> done;
};
// Rows of a band: a tile of the usual window sizes is stretched whole by
// the worker that decoded it, its pixels still in that core's cache; only
// taller tiles are shared out.
constexpr int kFitBand = 512;

void StretchFitBand(FitWork& w, int band) {
  const int y = band * kFitBand, end = std::min(y + kFitBand, w.size.height());
  StretchRows(w.picture.pixels, w.source, w.size, w.rows + y * w.bytesPerLine, w.bytesPerLine, y, end);
}

// With into given, the stretch goes there (rows bytesPerLine apart) instead
// of into a copy of its own: the picture done gets then has no stretched
// copy, and its fittedFrom is the key of the pixels stretched.
void FitInBands(Decoded d, QSize size, std::function<void(const Decoded&)> done, uchar* into = nullptr,
                qsizetype intoBytesPerLine = 0) {
  d.fitted = QImage();
  d.fittedFrom = 0;
  if (d.pixels.isNull() || d.pixels.format() != QImage::Format_RGB32 || d.width <= 0 || d.height <= 0 ||
      size.isEmpty() || (!into && (d.fitted = NewPixels(size.width(), size.height())).isNull())) {
    d.fitted = QImage();
    done(d);
    return;
  }
  auto work = std::make_shared<FitWork>();
  work->size = size;
  work->source = PixelSource(d.width, d.height, d.pixels, QRect(0, 0, d.width, d.height));
  d.fittedFrom = d.pixels.cacheKey();
  // The one writable access, before the bands share it.
  work->rows = into ? into : d.fitted.bits();
  work->bytesPerLine = into ? intoBytesPerLine : d.fitted.bytesPerLine();
  work->picture = std::move(d);
  work->done = std::move(done);
  const int bands = (size.height() + kFitBand - 1) / kFitBand;
  work->left = bands;
  auto paint = [work](int band) {
    StretchFitBand(*work, band);
    if (--work->left == 0) work->done(work->picture);
  };
  std::vector<std::function<void()>> parts;
  for (int band = 1; band < bands; ++band) parts.emplace_back([paint, band] { paint(band); });
  ShareOutWork(std::move(parts));
  paint(0);
}

// Pixels at full size: a bitmap decoded at a smaller scale is decoded again.
bool EnsureFullSize(Bitmap& b) {
  if (b.Empty()) return false;
  if (b.FullSize()) return true;
  Decoded d;
  int error = 0;
  if (b.path.empty() || !DecodeFile(b.path, 0, 0, d, error) || d.width != b.width || d.height != b.height) {
    // The file went away or changed, or the pixels were worked on at their
    // decoded scale: the best we have, stretched to size.
    b.pixels = b.pixels.scaled(b.width, b.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    b.stretched = true;
    return !b.pixels.isNull();
  }
  b.pixels = std::move(d.pixels);
  return true;
}

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

void ApplyTablesToRows(QImage& img, const ImgTable& r, const ImgTable& g, const ImgTable& b, int firstRow,
                       int endRow) {
  const int w = img.width();
  for (int y = firstRow; y < endRow; ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb p = line[x];
      line[x] = qRgb(r[size_t(qRed(p))], g[size_t(qGreen(p))], b[size_t(qBlue(p))]);
    }
  }
}

void ApplyTables(QImage& img, const ImgTable& r, const ImgTable& g, const ImgTable& b) {
  ApplyTablesToRows(img, r, g, b, 0, img.height());
}

// The colour s (0 grey .. 100 as shot .. 1000) on a channel c of a pixel
// whose grey is grey: grey + (c - grey) * s / 100, clamped. Its second
// term, truncated as the division truncates, looked up by c - grey.
struct ColorMix {
  std::array<int16_t, 511> away{};  // by c - grey + 255
  explicit ColorMix(int s) {
    for (int d = -255; d <= 255; ++d) away[size_t(d + 255)] = int16_t(d * s / 100);
  }
  int operator()(int c, int grey) const { return Clamp255(grey + away[size_t(c - grey + 255)]); }
};

// The grey of a pixel after the attribute table, (r * 299 + g * 587 +
// b * 114) / 1000 of its mapped channels, each product looked up with the
// table (the table's values lie within 0 .. 255).
struct GreyOfMapped {
  std::array<uint32_t, 256> red{}, green{}, blue{};
  explicit GreyOfMapped(const ImgTable& t) {
    for (size_t v = 0; v < 256; ++v) {
      red[v] = uint32_t(t[v]) * 299;
      green[v] = uint32_t(t[v]) * 587;
      blue[v] = uint32_t(t[v]) * 114;
    }
  }
  uint32_t operator()(QRgb p) const {
    return (red[size_t(qRed(p))] + green[size_t(qGreen(p))] + blue[size_t(qBlue(p))]) / 1000;
  }
};

// The attribute tables, then the colour, pixel by pixel over the rows.
void MapRows(QImage& img, const ImgTable& t, int32_t color, int firstRow, int endRow) {
  if (color == kNeutralColor) {
    ApplyTablesToRows(img, t, t, t, firstRow, endRow);
    return;
  }
  const GreyOfMapped greyOf(t);
  const int w = img.width();
  uchar* const bits = img.bits();
  const qsizetype bytesPerLine = img.bytesPerLine();
  if (color <= 0) {
    // No colour left: every channel is the grey (within 0 .. 255).
    for (int y = firstRow; y < endRow; ++y) {
      auto* line = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
      for (int x = 0; x < w; ++x) line[x] = 0xff000000u | greyOf(line[x]) * 0x010101u;
    }
    return;
  }
  const ColorMix mix(std::min(color, 1000));
  for (int y = firstRow; y < endRow; ++y) {
    auto* line = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
    for (int x = 0; x < w; ++x) {
      const QRgb p = line[x];
      const int r = t[size_t(qRed(p))], g = t[size_t(qGreen(p))], b = t[size_t(qBlue(p))];
      const int grey = int(greyOf(p));
      line[x] = qRgb(mix(r, grey), mix(g, grey), mix(b, grey));
    }
  }
}

// Rows of a band of the work on one picture shared out over the free
// workers: a band holds enough pixels to be worth a thread's while, and a
// picture of the windows' usual sizes is done whole by the thread that has
// it, no other thread to wait for.
int BandRows(const QImage& img) { return std::max(64, (1 << 20) / std::max(1, img.width())); }

// The paint values' table, then their colour, over an RGB32 image, in
// bands of rows (each pixel is mapped on its own, so the bands give the
// pixels the two whole passes give).
void ApplyPaintValues(QImage& img, const ImgTable& t, int32_t color) {
  img.bits();  // detached before the bands share it
  const int rows = BandRows(img), h = img.height();
  RunParts((h + rows - 1) / rows, [&](int band) { MapRows(img, t, color, band * rows, std::min(h, (band + 1) * rows)); });
}

int WriteJpeg(const std::string& path, const QImage& img, int quality) {
  tjhandle tj = Encoder();
  if (!tj || img.isNull()) return kImgNoBitmap;
  const QImage src = img.format() == QImage::Format_RGB32 ? img : img.convertToFormat(QImage::Format_RGB32);
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (tjCompress2(tj, src.constBits(), src.width(), int(src.bytesPerLine()), src.height(), TJPF_BGRX, &jpeg, &size,
                  TJSAMP_420, quality, TJFLAG_FASTDCT) != 0) {
    if (jpeg) tjFree(jpeg);
    return kImgWriteFailed;
  }
  SafeFileWriter out(path);
  out.Write(std::string_view(reinterpret_cast<const char*>(jpeg), size));
  tjFree(jpeg);
  const bool ok = out.Commit();
  ImgForgetFile(path);
  return ok ? kImgSuccess : kImgWriteFailed;
}

}  // namespace

int64_t ImgDecodeCount() { return g_decodes.load(); }

void ImgForgetFile(const std::string& path) {
  std::lock_guard lock(g_cacheMutex);
  g_cache.remove_if([&](const CacheEntry& e) { return e.path == path; });
}

void ImgClearCache() {
  std::lock_guard lock(g_cacheMutex);
  g_cache.clear();
}

void ImgRunSideBySide(const std::vector<std::function<void()>>& jobs) { RunSideBySide(jobs); }

namespace {

// Where the request's tile starts in the caller's image, or nullptr when
// the stretch is not written there (no place given, or a tile ImgPaint
// would not stretch through StretchRows).
uchar* TileRows(const ImgDecodeRequest& r) {
  if (!r.fit || !r.paintRows || r.coverWidth <= 0 || r.coverHeight <= 0 ||
      qint64(r.coverWidth) * r.coverHeight > kLargestStretch)
    return nullptr;
  return r.paintRows + r.paintAt.y() * r.paintBytesPerLine + qsizetype(r.paintAt.x()) * 4;
}

// A stretch made before copied into the request's tile: the cache key of
// the pixels it was made from, 0 when there was none to copy.
qint64 CopyStretch(const Decoded& d, const ImgDecodeRequest& r, uchar* tile) {
  if (d.fitted.isNull() || d.fitted.size() != QSize(r.coverWidth, r.coverHeight) ||
      d.fittedFrom != d.pixels.cacheKey())
    return 0;
  for (int y = 0; y < r.coverHeight; ++y)
    std::memcpy(tile + y * r.paintBytesPerLine, d.fitted.constScanLine(y), size_t(r.coverWidth) * 4);
  return d.fittedFrom;
}

}  // namespace

std::vector<qint64> ImgDecodeAhead(const std::vector<ImgDecodeRequest>& requests,
                                   const std::vector<std::function<void()>>& besides) {
  std::vector<qint64> painted(requests.size(), 0);
  std::vector<std::function<void()>> jobs;
  jobs.reserve(requests.size() + besides.size());
  for (size_t i = 0; i < requests.size(); ++i) {
    const ImgDecodeRequest& r = requests[i];
    qint64* const written = &painted[i];
    jobs.emplace_back([&r, written] {
      const std::string path = r.found ? (*r.found = FindPathNoCase(r.path)) : r.path;
      FileStamp stamp;
      if (!StampOf(path, stamp)) return;
      Decoded d;
      const QSize tile(r.coverWidth, r.coverHeight);
      const int coverW = r.coverWidth, coverH = r.coverHeight;
      uchar* const into = TileRows(r);
      if (CacheFind(path, stamp, r.coverWidth, r.coverHeight, d)) {
        if (!r.fit) return;
        if (into && (*written = CopyStretch(d, r, into)) != 0) return;
        if (into)
          FitInBands(std::move(d), tile, [written](const Decoded& f) { *written = f.fittedFrom; }, into,
                     r.paintBytesPerLine);
        else if (d.fitted.isNull() || d.fitted.size() != tile || d.fittedFrom != d.pixels.cacheKey())
          FitInBands(std::move(d), tile, [path, stamp, coverW, coverH](const Decoded& fitted) {
            CacheSetFitted(path, stamp, coverW, coverH, fitted);
          });
        return;
      }
      int error = 0;
      if (!DecodeFile(path, r.coverWidth, r.coverHeight, d, error, &stamp)) return;
      if (!r.fit) {
        CachePut(path, stamp, r.coverWidth, r.coverHeight, d);
        return;
      }
      if (into) {
        // Stretched straight into the tile; the cache keeps the pixels.
        FitInBands(
            std::move(d), tile,
            [written, path, stamp, coverW, coverH](const Decoded& f) {
              CachePut(path, stamp, coverW, coverH, f);
              *written = f.fittedFrom;
            },
            into, r.paintBytesPerLine);
        return;
      }
      FitInBands(std::move(d), tile, [path, stamp, coverW, coverH](const Decoded& fitted) {
        CachePut(path, stamp, coverW, coverH, fitted);
      });
    });
  }
  // The jobs besides last: the caller, which takes the first job at once,
  // decodes a picture, as the workers it wakes do.
  jobs.insert(jobs.end(), besides.begin(), besides.end());
  ImgRunSideBySide(jobs);
  return painted;
}

bool ImgPaintStretchesWhole(const Bitmap& bitmap, const QRect* source, const QRect& target) {
  if (bitmap.Empty() || bitmap.width <= 0 || bitmap.height <= 0 || target.isEmpty()) return false;
  const QRect whole(0, 0, bitmap.width, bitmap.height);
  const bool neutral = bitmap.paintBrightness == kNeutralBrightness && bitmap.paintContrast == kNeutralContrast &&
                       bitmap.paintColor == kNeutralColor;
  if (!neutral || (source ? *source : whole) != whole) return false;
  return ImgPaintCopiesStretch(bitmap, source, target) ||
         (bitmap.pixels.format() == QImage::Format_RGB32 && qint64(target.width()) * target.height() <= kLargestStretch);
}

bool ImgPaintCopiesStretch(const Bitmap& bitmap, const QRect* source, const QRect& target) {
  if (bitmap.Empty() || bitmap.width <= 0 || bitmap.height <= 0 || target.isEmpty()) return false;
  const QRect whole(0, 0, bitmap.width, bitmap.height);
  const bool neutral = bitmap.paintBrightness == kNeutralBrightness && bitmap.paintContrast == kNeutralContrast &&
                       bitmap.paintColor == kNeutralColor;
  return neutral && (source ? *source : whole) == whole && !bitmap.fitted.isNull() &&
         bitmap.fitted.size() == target.size() && bitmap.fittedFrom == bitmap.pixels.cacheKey();
}

int ImgLoadFile(const std::string& path, Bitmap& bitmap, int coverWidth, int coverHeight) {
  bitmap.pixels = QImage();
  bitmap.fitted = QImage();
  bitmap.stretched = false;
  bitmap.width = bitmap.height = bitmap.bitsPerPixel = 0;
  bitmap.path.clear();
  FileStamp stamp;
  if (!StampOf(path, stamp)) return kImgNoFile;
  Decoded d;
  if (!CacheFind(path, stamp, coverWidth, coverHeight, d)) {
    int error = 0;
    if (!DecodeFile(path, coverWidth, coverHeight, d, error, &stamp)) return error;
    CachePut(path, stamp, coverWidth, coverHeight, d);
  }
  bitmap.width = d.width;
  bitmap.height = d.height;
  bitmap.bitsPerPixel = d.bits;
  bitmap.layout = 0;
  bitmap.orientation = 1;
  bitmap.pixels = d.pixels;
  bitmap.fitted = d.fitted;
  bitmap.fittedFrom = d.fittedFrom;
  bitmap.path = path;
  return kImgSuccess;
}

int ImgJpegQuality(int qualityFactor) {
  if (qualityFactor <= 2) return 100;
  if (qualityFactor >= 255) return 1;
  return 100 - ((qualityFactor - 2) * 99 + 126) / 253;
}

int ImgSaveFile(const std::string& path, Bitmap& bitmap, int qualityFactor) {
  if (!EnsureFullSize(bitmap) || bitmap.stretched) return kImgNoBitmap;
  return WriteJpeg(path, bitmap.pixels, ImgJpegQuality(qualityFactor));
}

int ImgSaveFile24(const std::string& path, Bitmap& bitmap, int qualityFactor) {
  return ImgSaveFile(path, bitmap, qualityFactor);
}

int ImgCreateBitmap(Bitmap& bitmap, int32_t width, int32_t height, int32_t bitsPerPixel, int32_t orientation) {
  bitmap.pixels = QImage();
  bitmap.fitted = QImage();
  bitmap.stretched = false;
  bitmap.path.clear();
  if (!ImgSidesAccepted(width, height)) {
    bitmap.width = bitmap.height = 0;
    return kImgNoBitmap;
  }
  bitmap.pixels = QImage(width, height, QImage::Format_RGB32);
  if (bitmap.pixels.isNull()) return kImgNoBitmap;
  bitmap.pixels.fill(Qt::black);
  bitmap.width = width;
  bitmap.height = height;
  bitmap.bitsPerPixel = bitsPerPixel;
  bitmap.layout = 0;
  bitmap.orientation = orientation;
  return kImgSuccess;
}

int ImgFillBitmap(Bitmap& bitmap, uint32_t colour) {
  if (bitmap.Empty()) return kImgNoBitmap;
  bitmap.pixels.fill(QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
  return kImgSuccess;
}

int ImgCopyBitmap(Bitmap& target, const Bitmap& source) {
  target = source;
  target.pixels.detach();
  return source.Empty() ? kImgNoBitmap : kImgSuccess;
}

int ImgCopyBitmapRect(Bitmap& target, int x, int y, int width, int height, Bitmap& source, int sx, int sy,
                      int code) {
  if (target.Empty() || !EnsureFullSize(source) || !EnsureFullSize(target)) return kImgNoBitmap;
  // Clip the rectangle to the source and to the target.
  if (sx < 0) { x -= sx; width += sx; sx = 0; }
  if (sy < 0) { y -= sy; height += sy; sy = 0; }
  if (x < 0) { sx -= x; width += x; x = 0; }
  if (y < 0) { sy -= y; height += y; y = 0; }
  width = std::min({width, source.width - sx, target.width - x});
  height = std::min({height, source.height - sy, target.height - y});
  if (width <= 0 || height <= 0) return kImgSuccess;
  target.stretched = target.stretched || source.stretched;
  for (int row = 0; row < height; ++row) {
    const auto* from = reinterpret_cast<const QRgb*>(source.pixels.constScanLine(sy + row)) + sx;
    auto* to = reinterpret_cast<QRgb*>(target.pixels.scanLine(y + row)) + x;
    std::copy(from, from + width, to);
  }
  return kImgSuccess;
}

int ImgCombine(Bitmap& target, int x, int y, int width, int height, Bitmap& source, int sx, int sy, int code) {
  return ImgCopyBitmapRect(target, x, y, width, height, source, sx, sy, code);
}

int ImgTrimBitmap(Bitmap& bitmap, int x, int y, int width, int height) {
  if (!EnsureFullSize(bitmap)) return kImgNoBitmap;
  const QRect r = QRect(x, y, width, height).intersected(QRect(0, 0, bitmap.width, bitmap.height));
  if (r.isEmpty()) return kImgNoBitmap;
  bitmap.pixels = bitmap.pixels.copy(r);
  bitmap.width = r.width();
  bitmap.height = r.height();
  bitmap.path.clear();
  return kImgSuccess;
}

int ImgFlipBitmap(Bitmap& bitmap) {
  if (!EnsureFullSize(bitmap)) return kImgNoBitmap;
  bitmap.pixels = bitmap.pixels.mirrored(false, true);
  bitmap.path.clear();
  return kImgSuccess;
}

int ImgReverseBitmap(Bitmap& bitmap) {
  if (!EnsureFullSize(bitmap)) return kImgNoBitmap;
  bitmap.pixels = bitmap.pixels.mirrored(true, false);
  bitmap.path.clear();
  return kImgSuccess;
}

int ImgFreeBitmap(Bitmap& bitmap) {
  bitmap.pixels = QImage();
  bitmap.fitted = QImage();
  bitmap.stretched = false;
  bitmap.width = bitmap.height = bitmap.bitsPerPixel = 0;
  bitmap.path.clear();
  return kImgSuccess;
}

int ImgResizeBitmap(Bitmap& bitmap, int32_t width, int32_t height) {
  if (bitmap.Empty()) return kImgNoBitmap;
  if (!ImgSidesAccepted(width, height)) return kImgNoBitmap;
  // A reduced decode serves when it still covers the new size.
  if ((bitmap.pixels.width() < width || bitmap.pixels.height() < height) && !EnsureFullSize(bitmap))
    return kImgNoBitmap;
  if (bitmap.pixels.width() != width || bitmap.pixels.height() != height) {
    QImage resized = bitmap.pixels.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (resized.isNull()) return kImgNoBitmap;
    bitmap.pixels = resized.format() == QImage::Format_RGB32 ? std::move(resized)
                                                               : resized.convertToFormat(QImage::Format_RGB32);
  }
  bitmap.width = width;
  bitmap.height = height;
  bitmap.fitted = QImage();
  bitmap.path.clear();
  return kImgSuccess;
}

ImgTable ImgAttributeTable(int32_t brightness, int32_t contrast) {
  const int b = std::clamp(brightness, -1000, 1000);
  const int c = std::clamp(contrast, -1000, 1000);
  ImgTable t{};
  for (int v = 0; v < 256; ++v) {
    // Contrast scales around mid-grey by (1000 + c) / 1000; brightness
    // shifts by b / 1000 of the full range.
    const int scaled = 128 + ((v - 128) * (1000 + c)) / 1000;
    t[size_t(v)] = Clamp255(scaled + (b * 255) / 1000);
  }
  return t;
}

QImage ImgPaintedPixels(const Bitmap& bitmap, const QRect* source, const QSize& size) {
  if (bitmap.Empty() || bitmap.width <= 0 || bitmap.height <= 0 || size.isEmpty()) return QImage();
  const QRect whole(0, 0, bitmap.width, bitmap.height);
  const QRect src = source ? *source : whole;
  // Source rectangles are in picture coordinates; the pixels may be smaller.
  const QRectF pixelSrc = PixelSource(bitmap.width, bitmap.height, bitmap.pixels, src);
  const bool neutral = bitmap.paintBrightness == kNeutralBrightness && bitmap.paintContrast == kNeutralContrast &&
                       bitmap.paintColor == kNeutralColor;
  // Stretched ahead by the worker that decoded it: only copied.
  if (ImgPaintCopiesStretch(bitmap, source, QRect(QPoint(0, 0), size))) return bitmap.fitted;
  if (neutral && src == whole && qint64(size.width()) * size.height() <= kLargestStretch &&
      bitmap.pixels.format() == QImage::Format_RGB32) {
    // Stretched here as a worker would have stretched it ahead.
    QImage part(size, QImage::Format_RGB32);
    if (!part.isNull()) StretchRows(bitmap.pixels, pixelSrc, part.size(), part.bits(), part.bytesPerLine(), 0, part.height());
    return part;
  }
  if (neutral) return QImage();
  // Stretch first, then map: the tables run over the painted pixels only.
  // The whole of the pixels is stretched as it is, not from a copy.
  const QRect cut = pixelSrc.toAlignedRect();
  QImage part = (cut == bitmap.pixels.rect() ? bitmap.pixels : bitmap.pixels.copy(cut))
                    .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB32);
  ApplyPaintValues(part, ImgAttributeTable(bitmap.paintBrightness, bitmap.paintContrast), bitmap.paintColor);
  return part;
}

int ImgPaint(QPainter& painter, const Bitmap& bitmap, const QRect* source, const QRect& target, const QRect* clip) {
  if (bitmap.Empty() || bitmap.width <= 0 || bitmap.height <= 0 || target.isEmpty()) return 0;
  painter.save();
  if (clip) painter.setClipRect(*clip);
  const bool neutral = bitmap.paintBrightness == kNeutralBrightness && bitmap.paintContrast == kNeutralContrast &&
                       bitmap.paintColor == kNeutralColor;
  // A neutral picture under a painter that scales is stretched by the
  // painter; everything else is painted as made for the target's size.
  const bool moves = painter.transform().type() <= QTransform::TxTranslate;
  const QImage part = moves || !neutral ? ImgPaintedPixels(bitmap, source, target.size()) : QImage();
  if (!part.isNull()) {
    painter.drawImage(target.topLeft(), part);
  } else if (neutral) {
    const QRect src = source ? *source : QRect(0, 0, bitmap.width, bitmap.height);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(target), bitmap.pixels, PixelSource(bitmap.width, bitmap.height, bitmap.pixels, src));
  }
  painter.restore();
  return 1;
}

int ImgPrintBitmap(PrinterContext& printer, Bitmap& bitmap, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0 || !EnsureFullSize(bitmap)) return 0;
  QImage picture = bitmap.pixels;
  if (bitmap.paintBrightness != kNeutralBrightness || bitmap.paintContrast != kNeutralContrast ||
      bitmap.paintColor != kNeutralColor) {
    picture = picture.convertToFormat(QImage::Format_RGB32);
    ApplyPaintValues(picture, ImgAttributeTable(bitmap.paintBrightness, bitmap.paintContrast), bitmap.paintColor);
  }
  return printer.DrawPicture(QRect(x, y, width, height), picture) ? 1 : 0;
}

int32_t ImgGetPaintBrightness(const Bitmap& bitmap) { return bitmap.paintBrightness; }
int ImgSetPaintBrightness(Bitmap& bitmap, int32_t value) {
  bitmap.paintBrightness = std::clamp(value, -1000, 1000);
  return kImgSuccess;
}
int32_t ImgGetPaintContrast(const Bitmap& bitmap) { return bitmap.paintContrast; }
int ImgSetPaintContrast(Bitmap& bitmap, int32_t value) {
  bitmap.paintContrast = std::clamp(value, -1000, 1000);
  return kImgSuccess;
}
int32_t ImgGetPaintColor(const Bitmap& bitmap) { return bitmap.paintColor; }
int ImgSetPaintColor(Bitmap& bitmap, int32_t value) {
  bitmap.paintColor = std::clamp(value, 0, 1000);
  return kImgSuccess;
}

int ImgGetHistogram(Bitmap& bitmap, ImgHistogram& histogram, int channel) {
  histogram.fill(0);
  if (channel < 1 || channel > 3) return kImgBadFile;
  if (!EnsureFullSize(bitmap)) return kImgNoBitmap;
  for (int y = 0; y < bitmap.pixels.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(bitmap.pixels.constScanLine(y));
    for (int x = 0; x < bitmap.pixels.width(); ++x) {
      const QRgb p = line[x];
      const int v = channel == 1 ? qRed(p) : channel == 2 ? qGreen(p) : qBlue(p);
      ++histogram[size_t(v)];
    }
  }
  return kImgSuccess;
}

int ImgRemapIntensity(Bitmap& bitmap, const ImgTable& table, int channel) {
  if (channel < 0 || channel > 3) return kImgBadFile;
  if (!EnsureFullSize(bitmap)) return kImgNoBitmap;
  ImgTable same{}, clamped{};
  for (int v = 0; v < 256; ++v) {
    same[size_t(v)] = v;
    clamped[size_t(v)] = Clamp255(table[size_t(v)]);
  }
  ApplyTables(bitmap.pixels, channel == 0 || channel == 1 ? clamped : same,
              channel == 0 || channel == 2 ? clamped : same, channel == 0 || channel == 3 ? clamped : same);
  bitmap.path.clear();
  return kImgSuccess;
}

int ImgBuildLinearTable(ImgTable& table) {
  const double a = table[0], b = table[255];
  for (int v = 1; v < 255; ++v) table[size_t(v)] = int32_t(std::lround(a + (b - a) * v / 255.0));
  return kImgSuccess;
}

int ImgBuildPointTable(ImgTable& table, const std::vector<std::array<int32_t, 2>>& points) {
  if (points.empty()) return kImgBadFile;
  for (int v = 0; v < 256; ++v) {
    int32_t y;
    if (v <= points.front()[0]) {
      y = points.front()[1];
    } else if (v >= points.back()[0]) {
      y = points.back()[1];
    } else {
      size_t i = 1;
      while (i < points.size() && points[i][0] < v) ++i;
      const auto& p0 = points[i - 1];
      const auto& p1 = points[i];
      y = p1[0] == p0[0] ? p1[1]
                         : int32_t(std::lround(p0[1] + double(p1[1] - p0[1]) * (v - p0[0]) / double(p1[0] - p0[0])));
    }
    table[size_t(v)] = Clamp255(y);
  }
  return kImgSuccess;
}

int ImgChangeBrightness(Bitmap& bitmap, int32_t amount) {
  if (!EnsureFullSize(bitmap)) return kImgNoBitmap;
  const ImgTable t = ImgAttributeTable(amount, 0);
  ApplyTables(bitmap.pixels, t, t, t);
  bitmap.path.clear();
  return kImgSuccess;
}

int ImgChangeContrast(Bitmap& bitmap, int32_t amount) {
  if (!EnsureFullSize(bitmap)) return kImgNoBitmap;
  const ImgTable t = ImgAttributeTable(0, amount);
  ApplyTables(bitmap.pixels, t, t, t);
  bitmap.path.clear();
  return kImgSuccess;
}

namespace {

// A 3 x 3 pass: out = in + (filtered - in) * blend / 100 per channel.
void Filter3x3(QImage& img, const int (&k)[9], int divisor, int blend) {
  const QImage in = img.copy();
  const int w = img.width(), h = img.height();
  for (int y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      int sum[3] = {0, 0, 0};
      for (int dy = -1; dy <= 1; ++dy) {
        const auto* line = reinterpret_cast<const QRgb*>(in.constScanLine(std::clamp(y + dy, 0, h - 1)));
        for (int dx = -1; dx <= 1; ++dx) {
          const QRgb p = line[std::clamp(x + dx, 0, w - 1)];
          const int kk = k[(dy + 1) * 3 + dx + 1];
          sum[0] += qRed(p) * kk;
          sum[1] += qGreen(p) * kk;
          sum[2] += qBlue(p) * kk;
        }
      }
      const QRgb p = reinterpret_cast<const QRgb*>(in.constScanLine(y))[x];
      const int o[3] = {qRed(p), qGreen(p), qBlue(p)};
      int v[3];
      for (int c = 0; c < 3; ++c) v[c] = Clamp255(o[c] + (sum[c] / divisor - o[c]) * blend / 100);
      out[x] = qRgb(v[0], v[1], v[2]);
    }
  }
}

// Filter 500 on one row: the sharpening kernel 5 at the centre, -1 at the
// four neighbours, edges repeated, each channel clamped to 0..255.
void SharpenRow(const QRgb* up, const QRgb* mid, const QRgb* down, QRgb* out, int w, int x, int end) {
  for (; x < end; ++x) {
    const QRgb c = mid[x], l = mid[x > 0 ? x - 1 : 0], r = mid[x + 1 < w ? x + 1 : w - 1], u = up[x], d = down[x];
    int v[3];
    for (int k = 0; k < 3; ++k) {
      const int shift = 16 - 8 * k;
      const auto ch = [shift](QRgb p) { return int((p >> shift) & 0xFF); };
      v[k] = Clamp255(5 * ch(c) - ch(l) - ch(r) - ch(u) - ch(d));
    }
    out[x] = qRgb(v[0], v[1], v[2]);
  }
}

#ifdef KV_STRETCH_AVX2
// SharpenRow eight pixels at a time within the row (its first and last
// pixels, whose neighbours repeat, are left to the plain loop): the sums
// stay within 16 bits and the saturating pack clamps them as Clamp255 does.
__attribute__((target("avx2"))) inline __m256i SharpenedHalfAvx2(__m256i c, __m256i l, __m256i r, __m256i u,
                                                                 __m256i d, bool high) {
  const __m256i zero = _mm256_setzero_si256();
  const auto widen = [zero, high](__m256i v) __attribute__((target("avx2"))) {
    return high ? _mm256_unpackhi_epi8(v, zero) : _mm256_unpacklo_epi8(v, zero);
  };
  const __m256i centre = _mm256_mullo_epi16(widen(c), _mm256_set1_epi16(5));
  return _mm256_sub_epi16(centre, _mm256_add_epi16(_mm256_add_epi16(widen(l), widen(r)), _mm256_add_epi16(widen(u), widen(d))));
}

__attribute__((target("avx2"))) int SharpenRowAvx2(const QRgb* up, const QRgb* mid, const QRgb* down, QRgb* out,
                                                   int w) {
  const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
  int x = 1;
  for (; x + 8 < w; x += 8) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mid + x));
    const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mid + x - 1));
    const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mid + x + 1));
    const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(up + x));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(down + x));
    const __m256i packed =
        _mm256_packus_epi16(SharpenedHalfAvx2(c, l, r, u, d, false), SharpenedHalfAvx2(c, l, r, u, d, true));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_or_si256(packed, opaque));
  }
  return x;
}
#endif

// Rows [firstRow, endRow) of in sharpened into out (the same size).
void SharpenRows(const QImage& in, QImage& out, int firstRow, int endRow) {
  const int w = in.width(), h = in.height();
#ifdef KV_STRETCH_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
#endif
  for (int y = firstRow; y < endRow; ++y) {
    const auto* up = reinterpret_cast<const QRgb*>(in.constScanLine(std::max(0, y - 1)));
    const auto* mid = reinterpret_cast<const QRgb*>(in.constScanLine(y));
    const auto* down = reinterpret_cast<const QRgb*>(in.constScanLine(std::min(h - 1, y + 1)));
    // Written through bits(): out is not shared, so no row access detaches.
    auto* row = reinterpret_cast<QRgb*>(out.bits() + y * out.bytesPerLine());
    int x = 0;
#ifdef KV_STRETCH_AVX2
    if (avx2 && w > 2) {
      SharpenRow(up, mid, down, row, w, 0, 1);
      x = SharpenRowAvx2(up, mid, down, row, w);
    }
#endif
    SharpenRow(up, mid, down, row, w, x, w);
  }
}

// Filter 500 on its own: the same result as the 3 x 3 pass with the
// sharpening kernel (edges repeated), several times faster. The rows are
// read from the pixels as they were and written into a buffer of their
// own, in bands shared out over the free workers.
void Sharpen(QImage& img) {
  const int w = img.width(), h = img.height();
  if (w <= 0 || h <= 0) return;
  const QImage in = img;
  QImage out = in.format() == QImage::Format_RGB32 ? NewPixels(w, h) : QImage(w, h, in.format());
  if (out.isNull()) return;
  out.setDotsPerMeterX(in.dotsPerMeterX());
  out.setDotsPerMeterY(in.dotsPerMeterY());
  out.bits();  // detached before the bands share it
  const int rows = BandRows(in);
  RunParts((h + rows - 1) / rows, [&](int band) { SharpenRows(in, out, band * rows, std::min(h, (band + 1) * rows)); });
  img = std::move(out);
}

}  // namespace

int ImgFilterBitmap(Bitmap& bitmap, int filter) {
  if (filter != 500) return kImgBadFile;
  if (!EnsureFullSize(bitmap)) return kImgNoBitmap;
  Sharpen(bitmap.pixels);
  bitmap.path.clear();
  return kImgSuccess;
}

int ImgFilterBitmapEx(Bitmap& bitmap, int strength, int filter) {
  if (filter != 515) return kImgBadFile;
  if (!EnsureFullSize(bitmap)) return kImgNoBitmap;
  static const int average[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  Filter3x3(bitmap.pixels, average, 9, std::clamp(strength, 0, 100));
  bitmap.path.clear();
  return kImgSuccess;
}

// --- Work at the decoded scale.

int ImgCreateBitmapLike(Bitmap& target, const Bitmap& like) {
  target.pixels = QImage();
  target.path.clear();
  target.stretched = false;
  if (like.Empty()) return kImgNoBitmap;
  target.pixels = QImage(like.pixels.size(), QImage::Format_RGB32);
  if (target.pixels.isNull()) return kImgNoBitmap;
  target.pixels.fill(Qt::black);
  target.width = like.width;
  target.height = like.height;
  target.bitsPerPixel = like.bitsPerPixel;
  target.layout = like.layout;
  target.orientation = like.orientation;
  return kImgSuccess;
}

int ImgFlipBitmapAsDecoded(Bitmap& bitmap) {
  if (bitmap.Empty()) return kImgNoBitmap;
  bitmap.pixels = bitmap.pixels.mirrored(false, true);
  bitmap.path.clear();
  return kImgSuccess;
}

int ImgReverseBitmapAsDecoded(Bitmap& bitmap) {
  if (bitmap.Empty()) return kImgNoBitmap;
  bitmap.pixels = bitmap.pixels.mirrored(true, false);
  bitmap.path.clear();
  return kImgSuccess;
}

int ImgFilterBitmapAsDecoded(Bitmap& bitmap, int filter, int strength) {
  if (filter != 500 && filter != 515) return kImgBadFile;
  if (bitmap.Empty()) return kImgNoBitmap;
  static const int average[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  if (filter == 500) Sharpen(bitmap.pixels);
  else Filter3x3(bitmap.pixels, average, 9, std::clamp(strength, 0, 100));
  bitmap.path.clear();
  return kImgSuccess;
}

int ImgCombineAsDecoded(Bitmap& target, int x, int y, int width, int height, const Bitmap& source, int sx, int sy,
                        int) {
  if (target.Empty() || source.Empty() || target.width <= 0 || source.width <= 0) return kImgNoBitmap;
  // Clip in picture coordinates first.
  if (sx < 0) { x -= sx; width += sx; sx = 0; }
  if (sy < 0) { y -= sy; height += sy; sy = 0; }
  if (x < 0) { sx -= x; width += x; x = 0; }
  if (y < 0) { sy -= y; height += y; y = 0; }
  width = std::min({width, source.width - sx, target.width - x});
  height = std::min({height, source.height - sy, target.height - y});
  if (width <= 0 || height <= 0) return kImgSuccess;
  auto toPixels = [](const Bitmap& b, int l, int t, int w, int h) {
    const double fx = double(b.pixels.width()) / b.width, fy = double(b.pixels.height()) / b.height;
    const int left = int(l * fx), top = int(t * fy);
    return QRect(left, top, std::max(1, int((l + w) * fx) - left), std::max(1, int((t + h) * fy) - top));
  };
  const QRect to = toPixels(target, x, y, width, height);
  const QRect from = toPixels(source, sx, sy, width, height);
  if (to.size() == from.size()) {
    for (int row = 0; row < to.height(); ++row) {
      if (from.y() + row >= source.pixels.height() || to.y() + row >= target.pixels.height()) break;
      const int n = std::min({to.width(), source.pixels.width() - from.x(), target.pixels.width() - to.x()});
      const auto* a = reinterpret_cast<const QRgb*>(source.pixels.constScanLine(from.y() + row)) + from.x();
      auto* b = reinterpret_cast<QRgb*>(target.pixels.scanLine(to.y() + row)) + to.x();
      std::copy(a, a + n, b);
    }
  } else {
    QPainter p(&target.pixels);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(to, source.pixels, from);
  }
  target.path.clear();
  target.stretched = target.stretched || source.stretched;
  return kImgSuccess;
}

// --- The magnifier glass.

int ImgStartMagnifier(ImgMagnifier& glass, const Bitmap& bitmap, const QRect& area, int width, int height, int zoom,
                      uint32_t border) {
  glass = ImgMagnifier{};
  if (bitmap.Empty() || bitmap.width <= 0 || area.isEmpty() || width <= 0 || height <= 0 || zoom <= 0)
    return kImgNoBitmap;
  glass.pixels = bitmap.pixels;
  glass.pixelsPerPicture = double(bitmap.pixels.width()) / bitmap.width;
  glass.area = area;
  glass.width = width;
  glass.height = height;
  glass.zoom = zoom;
  glass.border = border;
  glass.at = area.center();
  glass.started = 1;
  return kImgSuccess;
}

int ImgStopMagnifier(ImgMagnifier& glass) {
  glass = ImgMagnifier{};
  return kImgSuccess;
}

int ImgShowMagnifier(ImgMagnifier& glass, int shown) {
  if (glass.started != 1) return kImgNoBitmap;
  glass.shown = shown ? 1 : 0;
  return kImgSuccess;
}

int ImgMoveMagnifier(ImgMagnifier& glass, int x, int y) {
  if (glass.started != 1) return kImgNoBitmap;
  glass.at = QPoint(x, y);
  return kImgSuccess;
}

int ImgUpdateMagnifier(ImgMagnifier& glass, const Bitmap& bitmap, int) {
  if (glass.started != 1 || bitmap.Empty() || bitmap.width <= 0) return kImgNoBitmap;
  glass.pixels = bitmap.pixels;
  glass.pixelsPerPicture = double(bitmap.pixels.width()) / bitmap.width;
  return kImgSuccess;
}

QRect ImgMagnifierSource(const ImgMagnifier& glass) {
  if (glass.started != 1 || glass.area.isEmpty()) return QRect();
  const double fx = double(glass.pixels.width()) / glass.area.width();
  const double fy = double(glass.pixels.height()) / glass.area.height();
  const double cx = (glass.at.x() - glass.area.x()) * fx, cy = (glass.at.y() - glass.area.y()) * fy;
  // The glass shows zoom percent of picture pixels, in decoded pixels.
  const double sw = glass.width * 100.0 / glass.zoom * glass.pixelsPerPicture;
  const double sh = glass.height * 100.0 / glass.zoom * glass.pixelsPerPicture;
  return QRectF(cx - sw / 2, cy - sh / 2, sw, sh).toAlignedRect();
}

void ImgPaintMagnifier(QPainter& painter, const ImgMagnifier& glass) {
  if (glass.started != 1 || glass.shown != 1) return;
  const QRect target(glass.at.x() - glass.width / 2, glass.at.y() - glass.height / 2, glass.width, glass.height);
  painter.save();
  painter.setClipRect(target);
  painter.fillRect(target, Qt::black);
  painter.drawImage(target, glass.pixels, ImgMagnifierSource(glass));
  painter.setClipping(false);
  painter.setPen(QColor(int(glass.border & 0xFF), int((glass.border >> 8) & 0xFF), int((glass.border >> 16) & 0xFF)));
  painter.drawRect(target.adjusted(0, 0, -1, -1));
  painter.restore();
}

}  // namespace kv
