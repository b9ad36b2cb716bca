// PNG export and image import against outside baselines on the same pixels:
// the encoder against plain libpng at the same settings (RGBA rows handed
// over as they are, level 1, adaptive filters, the same buffer) and against
// Pillow's encoder at level 1 (and, pair by pair, against libpng again);
// import of PNG, JPEG and BMP files against
// Pillow's decoders (open, load, convert to RGBA). Pillow runs in a Python
// process that times the operation alone.

#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "application/files/byte_source.h"
#include "application/files/image_import.h"
#include "application/files/png_encoder.h"
#include "temporary_folder.h"

namespace tavelu::application {
namespace {

// Something like a painting: soft gradients, strokes and some noise.
std::vector<std::uint32_t> painting(std::uint32_t width, std::uint32_t height) {
  // Everything here depends on the size alone, the noise included, so benchmarks of the same side
  // work on the same picture and their file sizes can be compared.
  std::vector<std::uint32_t> words(std::size_t{width} * height);
  std::uint32_t noise = 12345;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // A linear congruential step that wraps modulo 2^32, which is well defined for unsigned
      // numbers. The code below takes the top bits, as the low bits of such a generator repeat
      // after short periods.
      noise = noise * 1103515245u + 12345u;
      // The sine spans 28 to 228 and the top three noise bits add 0 to 7, so red stays between 28
      // and 235 and fits its byte.
      const auto r = static_cast<std::uint32_t>(128 + 100 * std::sin(x / 97.0) + (noise >> 29));
      const auto g = static_cast<std::uint32_t>(255.0 * y / height);
      // Cells of 64 x 48 pixels take the values 0, 90 and 180, plus 0 to 3 of noise. At x = 64, y
      // = 48 the cell is (1 + 1) % 3 = 2, which gives 180.
      const std::uint32_t b = ((x / 64 + y / 48) % 3) * 90 + (noise >> 30);
      // Diagonal bands 40 pixels wide out of every 511 are fully transparent, yet keep their
      // colours, so the encoders have those bytes to compress too.
      const std::uint32_t a = (x + y) % 511 < 40 ? 0 : 255;
      words[std::size_t{y} * width + x] = a << 24 | (r & 0xFF) << 16 | g << 8 | (b & 0xFF);
    }
  }
  return words;
}

// Shifts rather than a memory copy, so the order does not depend on the host's endianness: the
// word 0xFF102030 becomes the bytes 10 20 30 FF, which is the RGBA order of a PNG row.
std::vector<std::uint8_t> rgba_bytes(const std::vector<std::uint32_t>& words) {
  std::vector<std::uint8_t> bytes(words.size() * 4);
  for (std::size_t i = 0; i < words.size(); ++i) {
    bytes[4 * i] = static_cast<std::uint8_t>(words[i] >> 16);
    bytes[4 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    bytes[4 * i + 2] = static_cast<std::uint8_t>(words[i]);
    bytes[4 * i + 3] = static_cast<std::uint8_t>(words[i] >> 24);
  }
  return bytes;
}

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before a
  // Pillow process opens the file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, which the import benchmark takes as the sign
// that no picture was written.
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the Pillow script printed, or a negative number when it failed.
double run_pillow(const std::string& arguments) {
  // The folder macro has to expand to a string literal, as it is joined to its neighbours at
  // compile time.
  const std::string command = "/usr/bin/python3 " TAVELU_BENCH_DIR "/pillow_images.py " + arguments;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1.0;
  char line[128] = {};
  // Reads the first line alone, up to 127 characters, which is enough for one number of seconds.
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  // pclose stands first in the condition so that it runs even when nothing was read: it waits for
  // the process and gives its exit status. A script that printed a number but then failed counts
  // as a failure.
  if (::pclose(pipe) != 0 || !read) return -1.0;
  return std::strtod(line, nullptr);
}

// Plain libpng, the encoder's settings, rows of RGBA bytes as they are.
struct Sink {
  std::vector<std::uint8_t> bytes;
};
// libpng calls this for each piece of output it has ready; the pointer is the sink handed to
// png_set_write_fn.
void sink_write(png_structp png, png_bytep data, std::size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  sink->bytes.insert(sink->bytes.end(), data, data + length);
}
// Memory needs no flushing, but the function must be there: given a null one, libpng falls back on
// its default, which treats the pointer as a FILE.
void sink_flush(png_structp) {}

// Returns the size of the finished file, or 0 when libpng reported an error; a valid PNG is never
// empty, so the two cannot be confused.
std::size_t encode_plain_libpng(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height) {
  Sink sink;
  // Room for a quarter of the raw bytes and a little more, 66,560 bytes at a side of 256. A larger
  // file still fits, at the price of the vector growing.
  sink.bytes.reserve(std::size_t{width} * height + 1024);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // The first pass gets 0 and goes on. An error in a later libpng call jumps back here with
  // another value, and both structures are released before the return.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return 0;
  }
  png_set_write_fn(png, &sink, sink_write, sink_flush);
  png_set_compression_level(png, Z_BEST_SPEED);
  // 131,072 bytes of compressed data are gathered before the sink is called, which keeps the
  // number of appends low.
  png_set_compression_buffer_size(png, std::size_t{1} << 17);
  // With all filters allowed, libpng tries them on each row and keeps the one its heuristic
  // favours.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  // The header has to be set before png_write_info writes it. Eight bits of RGBA is the layout the
  // rows already have, so no transformation is asked for.
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba.data() + std::size_t{y} * width * 4));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return sink.bytes.size();
}

void BM_EncodeOurs(benchmark::State& state) {
  const auto side = static_cast<std::uint32_t>(state.range(0));
  const std::vector<std::uint32_t> words = painting(side, side);
  std::size_t size = 0;
  for (auto _ : state) {
    // The encoder is given the packed words, so whatever it does to reorder them is part of its
    // time. The plain libpng benchmark has its bytes converted before the loop.
    auto png = encode_png_with_density(side, side, words, std::nullopt);
    if (!png.ok()) return state.SkipWithError(png.error().message.c_str());
    size = png->size();
    benchmark::DoNotOptimize(png);
  }
  state.counters["png_bytes"] = static_cast<double>(size);
  // Counts raw pixels, not the compressed file, so the throughputs of different encoders can be
  // compared.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(words.size() * 4));
}

void BM_EncodePlainLibpng(benchmark::State& state) {
  const auto side = static_cast<std::uint32_t>(state.range(0));
  const std::vector<std::uint8_t> rgba = rgba_bytes(painting(side, side));
  std::size_t size = 0;
  for (auto _ : state) {
    size = encode_plain_libpng(rgba, side, side);
    if (size == 0) return state.SkipWithError("libpng failed");
  }
  state.counters["png_bytes"] = static_cast<double>(size);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(rgba.size()));
}

// Both encoders in turn on the same pixels, pair by pair, so that both see
// the same load; `speed_vs_libpng` is libpng's median time over ours.
void BM_EncodeBesideLibpng(benchmark::State& state) {
  const auto side = static_cast<std::uint32_t>(state.range(0));
  const std::vector<std::uint32_t> words = painting(side, side);
  const std::vector<std::uint8_t> rgba = rgba_bytes(words);
  // One sample a pair is kept, rather than a sum, because the medians need them all.
  std::vector<double> ours, theirs;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto png = encode_png_with_density(side, side, words, std::nullopt);
    ours.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!png.ok()) return state.SkipWithError(png.error().message.c_str());
    start = std::chrono::steady_clock::now();
    const std::size_t size = encode_plain_libpng(rgba, side, side);
    theirs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // Guards the comparison: files of different lengths would mean that the two encoders were not
    // doing the same work. The contents are not compared.
    if (size != png->size()) return state.SkipWithError("the files differ in size");
  }
  // Takes its values as a copy, so sorting leaves the samples in order. With an even count it
  // returns the upper of the middle two: 3 for 1, 2, 3, 4.
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  state.counters["ours_ms"] = median(ours) * 1e3;
  state.counters["libpng_ms"] = median(theirs) * 1e3;
  // 30 ms for libpng over 20 ms for ours gives 1.5, so above 1 ours is the faster.
  state.counters["speed_vs_libpng"] = median(theirs) / median(ours);
}

void BM_EncodePillow(benchmark::State& state) {
  const auto side = static_cast<std::uint32_t>(state.range(0));
  // Lives until the function returns, as each run of the script is given the raw file's path in
  // it.
  bench::TemporaryFolder folder("tavelu-bench-encode");
  write_bytes(folder.path() / "raw", rgba_bytes(painting(side, side)));
  const std::string arguments =
      "encode " + (folder.path() / "raw").string() + " " + std::to_string(side) + " " + std::to_string(side);
  for (auto _ : state) {
    const double seconds = run_pillow(arguments);
    if (seconds < 0) return state.SkipWithError("Pillow did not run");
    // Reports the script's own figure, so starting Python and loading its modules is not counted.
    state.SetIterationTime(seconds);
  }
  // The side is widened to 64 bits before multiplying. At 4096 an iteration is 67,108,864 bytes,
  // and 64 of them would already overflow 32 bits.
  state.SetBytesProcessed(state.iterations() * std::int64_t{side} * side * 4);
}

// The same picture as a file of each format, written by Pillow.
std::filesystem::path picture_file(const bench::TemporaryFolder& folder, const std::string& format,
                                   std::uint32_t side) {
  // The format serves as both the script's argument and the file's extension, so "PNG" is written
  // to picture.PNG.
  const std::filesystem::path raw = folder.path() / "raw";
  const std::filesystem::path file = folder.path() / ("picture." + format);
  write_bytes(raw, rgba_bytes(painting(side, side)));
  // The result is not looked at here; if no file appears, the caller finds out when it reads the
  // picture.
  run_pillow("write " + format + " " + file.string() + " " + std::to_string(side) + " " + std::to_string(side) + " " +
             raw.string());
  return file;
}

void BM_ImportOurs(benchmark::State& state, const std::string& format) {
  const auto side = static_cast<std::uint32_t>(state.range(0));
  bench::TemporaryFolder folder("tavelu-bench-import");
  // The file is read into memory before the loop, so our import is timed without the disk.
  const std::vector<std::uint8_t> file = read_bytes(picture_file(folder, format, side));
  if (file.empty()) return state.SkipWithError("Pillow did not write the picture");
  for (auto _ : state) {
    // A new source for each import, so that none starts from where the last one stopped reading.
    MemoryByteSource source(file);
    auto document = import_image(source);
    if (!document.ok()) return state.SkipWithError(document.error().message.c_str());
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t{side} * side * 4);
}

void BM_ImportPillow(benchmark::State& state, const std::string& format) {
  const auto side = static_cast<std::uint32_t>(state.range(0));
  bench::TemporaryFolder folder("tavelu-bench-import");
  const std::filesystem::path file = picture_file(folder, format, side);
  for (auto _ : state) {
    const double seconds = run_pillow("decode " + file.string());
    if (seconds < 0) return state.SkipWithError("Pillow did not run");
    state.SetIterationTime(seconds);
  }
  // Counted as decoded RGBA whatever the format, so the figures are comparable between PNG, JPEG
  // and BMP files of different sizes.
  state.SetBytesProcessed(state.iterations() * std::int64_t{side} * side * 4);
}

BENCHMARK(BM_EncodeOurs)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePlainLibpng)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeBesideLibpng)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);
// The manual time is what makes the library use the seconds passed to SetIterationTime; without it
// the whole process launch would be measured.
BENCHMARK(BM_EncodePillow)->Arg(256)->Arg(4096)->UseManualTime()->Unit(benchmark::kMillisecond);
// The capture passes the string on after the state, and its label becomes part of the name, as in
// BM_ImportOurs/png/256.
BENCHMARK_CAPTURE(BM_ImportOurs, png, std::string("PNG"))->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportPillow, png, std::string("PNG"))
    ->Arg(256)->Arg(4096)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportOurs, jpeg, std::string("JPEG"))->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportPillow, jpeg, std::string("JPEG"))
    ->Arg(256)->Arg(4096)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportOurs, bmp, std::string("BMP"))->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImportPillow, bmp, std::string("BMP"))
    ->Arg(256)->Arg(4096)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavelu::application

// Supplies main; the benchmarks above have registered themselves by then, through static objects
// initialised before it runs.
BENCHMARK_MAIN();
