// libpng reports failures by longjmp: nothing with a destructor is made in
// the frames it may leave (see write_rows).

#include "desktop/capture/capture_png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>

#include "application/workbench/capture_destination.h"
#include "platform/atomic_file.h"
#include "platform/process.h"

namespace tavelu::desktop {

namespace {

constexpr std::size_t write_buffer_bytes = 8192;

// Each job that passes the checks takes the next number, so a temporary file left over from one
// capture does not block the name of a later one in the same process.
std::atomic<std::uint64_t> temporary_names_made{0};

// libpng gets this both as its I/O pointer and as its error pointer, so a refused write and the
// error report that follows share one message. The file is borrowed from the caller.
struct FileSink {
  platform::NewFile* file = nullptr;
  std::array<std::uint8_t, write_buffer_bytes> buffer{};
  std::size_t used = 0;
  // The system's text of the write that failed, or libpng's own.
  char message[512] = {};
};

// False with the message set when the file refused the bytes.
bool drain(FileSink& sink) {
  if (sink.used == 0) return true;
  // The write's result and its error text are destroyed before this function returns, and the
  // callers raise the libpng error only after that, so the longjmp skips no destructor.
  bool ok = false;
  {
    auto written = sink.file->write_all({sink.buffer.data(), sink.used});
    ok = written.ok();
    if (!ok) std::snprintf(sink.message, sizeof sink.message, "%s", written.error().text.c_str());
  }
  // Emptied on failure too, so a later drain does not try the refused bytes again.
  sink.used = 0;
  return ok;
}

// A full buffer is drained at once, so there is room for at least one byte on each pass. With 8000
// bytes held, 500 new ones go in as 192, then a drain, then 308. The null message passed on
// failure keeps the system's text that drain stored.
void buffer_bytes(png_structp png, png_bytep data, std::size_t length) {
  auto* sink = static_cast<FileSink*>(png_get_io_ptr(png));
  while (length > 0) {
    const std::size_t room = sink->buffer.size() - sink->used;
    const std::size_t take = length < room ? length : room;
    std::copy_n(data, take, sink->buffer.data() + sink->used);
    sink->used += take;
    data += take;
    length -= take;
    if (sink->used == sink->buffer.size() && !drain(*sink)) png_error(png, nullptr);
  }
}

void flush_buffer(png_structp png) {
  if (!drain(*static_cast<FileSink*>(png_get_io_ptr(png)))) png_error(png, nullptr);
}

// Must not return to libpng: the jump lands at the setjmp in write_rows, which then returns false.
void report_error(png_structp png, png_const_charp message) {
  auto* sink = static_cast<FileSink*>(png_get_error_ptr(png));
  // A sink failure has its own text already.
  if (message != nullptr && sink->message[0] == '\0') std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}

// Without a handler of its own, libpng would print warnings to stderr.
void ignore_warning(png_structp, png_const_charp) {}

bool write_rows(png_structp png, png_infop info, FileSink& sink, const CaptureImage& image) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &sink, buffer_bytes, flush_buffer);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  // Rows are packed without padding, so 1920 pixels take 7680 bytes. The multiplication is done in
  // size_t, as is the row offset below.
  const std::size_t stride = std::size_t{image.width} * 4;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    // libpng takes rows as writable pointers but only reads them.
    png_write_row(png, const_cast<png_bytep>(image.rgba.data() + y * stride));
  }
  png_write_end(png, info);
  // The end of the stream usually leaves the buffer partly filled; without this drain the file
  // would be cut short.
  return drain(sink);
}

// The PNG into the open file; the failure's text.
std::optional<std::string> write_png(platform::NewFile& file, const CaptureImage& image) {
  // Made outside the frame that calls setjmp, so its message can still be read after a jump. The
  // returned strings are built only once write_rows has returned.
  FileSink sink;
  sink.file = &file;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, report_error, ignore_warning);
  if (png == nullptr) return std::string("PNG writer could not start");
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return std::string("PNG writer could not start");
  }
  const bool written = write_rows(png, info, sink, image);
  // Reached after success and after a jump alike, so both libpng structures are freed either way.
  png_destroy_write_struct(&png, &info);
  if (!written) return std::string(sink.message[0] != '\0' ? sink.message : "PNG writer failed");
  return std::nullopt;
}

// Turns away paths that end in a folder: "shots/" has an empty file name, and "shots/.." ends in
// "..".
bool has_file_name(const std::filesystem::path& path) {
  const std::filesystem::path name = path.filename();
  return !name.empty() && name != "." && name != "..";
}

}  // namespace

// For shots/a.png, process 41 and sequence 0 this gives shots/.a.png.capture-41-0.tmp. Staying in
// the destination's folder lets the final step be a replacement rather than a copy across volumes.
std::filesystem::path capture_temporary_path(const std::filesystem::path& destination, std::uint64_t process_id,
                                             std::uint64_t sequence) {
  std::string name = ".";
  name += destination.filename().string();
  name += ".capture-";
  name += std::to_string(process_id);
  name += '-';
  name += std::to_string(sequence);
  name += ".tmp";
  return destination.parent_path() / name;
}

CaptureOutcome encode_capture_png(const CaptureJob& job) {
  if (job.image == nullptr) return CaptureOutcome::failed(std::string(capture_pixel_count_differs));
  const CaptureImage& image = *job.image;
  // Multiplied in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and slip under the limit.
  const std::uint64_t pixels = std::uint64_t{image.width} * image.height;
  if (image.width < 1 || image.height < 1 || pixels > max_capture_pixels)
    return CaptureOutcome::failed(std::string(capture_dimensions_refused));
  // write_rows indexes the pixels by width and height alone, so a shorter vector would be read
  // past its end.
  if (image.rgba.size() != pixels * 4) return CaptureOutcome::failed(std::string(capture_pixel_count_differs));
  if (!has_file_name(job.destination)) return CaptureOutcome::failed(std::string(capture_destination_unnamed));
  if (auto destination = application::check_capture_destination(job.destination.string()); !destination.ok())
    return CaptureOutcome::failed(destination.error().message);

  const std::filesystem::path temporary =
      capture_temporary_path(job.destination, platform::current_process_id(), temporary_names_made.fetch_add(1));
  // An error and an empty value differ: empty means the name is already taken. Both return before
  // the clean-up below, so a file that this job did not create is not removed.
  auto created = platform::NewFile::create(temporary);
  if (!created) return CaptureOutcome::failed(std::move(created).error().text);
  if (!created->has_value())
    return CaptureOutcome::failed(std::make_error_code(std::errc::file_exists).message() + " (os error " +
                                  std::to_string(EEXIST) + ")");
  platform::NewFile file = std::move(**created);
  std::optional<std::string> failure = write_png(file, image);
  if (!failure) {
    // The file must be finished before it replaces the destination, and a failure here keeps the
    // old destination in place.
    if (auto finished = file.finish(); !finished) failure = std::move(finished).error().text;
  }
  if (!failure) {
    if (auto moved = platform::replace_file_atomically(temporary, job.destination); !moved)
      failure = std::move(moved).error().text;
  }
  if (failure) {
    // The error code overload does not throw, and its result is dropped so that the first failure
    // is the one reported.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return CaptureOutcome::failed(std::move(*failure));
  }
  return CaptureOutcome::saved(image.width, image.height);
}

}  // namespace tavelu::desktop
