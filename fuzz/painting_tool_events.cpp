// The painting library's tool entries: a tool state given an options record,
// then a run of events (any phase, tool, sample and brush settings, floats
// taking any bits) against the in-memory host of the painting tests, on a
// small RGBA or A8 canvas with or without origin tiles. Every event must
// return, without undefined behaviour, in time proportional to what it paints.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "input.h"
#include "tavelu/painting.h"
#include "tavelu/tool_host.h"
#include "test_host.h"

extern "C" const ToolTableV1* tavelu_tools_v1(void);
extern "C" const ToolOptionsTableV1* tavelu_tool_options_v1(void);

namespace {

using namespace tavelu;
using painting::testing::TargetKind;
using painting::testing::TestCanvas;

constexpr std::uint32_t kMaxSide = 96;
constexpr std::uint32_t kMaxEvents = 32;

// An options record of any size up to the whole one; its pointers point at
// buffers of the lengths the record states, or are null.
struct Options {
  ToolOptionsExtended record{};
  std::vector<std::uint8_t> clip;
  std::vector<std::uint8_t> tip;

  explicit Options(fuzz::Input& in) {
    record = in.take<ToolOptionsExtended>();
    record.base.header.size = in.below(2) == 0 ? 16 + in.below(161) : sizeof(ToolOptionsExtended);
    const std::uint32_t clip_bytes = in.take<std::uint16_t>() % (kMaxSide * kMaxSide + 1);
    if (in.below(2) == 0) {
      clip.assign(clip_bytes, 0);
      for (std::uint8_t& b : clip) b = static_cast<std::uint8_t>(in.take<std::uint8_t>());
      record.base.clip_mask.data = clip.empty() ? nullptr : clip.data();
      record.base.clip_mask.len = clip.size();
    } else {
      record.base.clip_mask.data = nullptr;
    }
    if (in.below(2) == 0) {
      tip.assign(TAVELU_TIP_BITMAP_BYTES, 0);
      const auto bytes = in.bytes(tip.size());
      std::memcpy(tip.data(), bytes.data(), bytes.size());
      record.tip_bitmap = tip.data();
      record.tip_bitmap_length = in.below(2) == 0 ? TAVELU_TIP_BITMAP_BYTES : in.take<std::uint16_t>() % 4097;
    } else {
      record.tip_bitmap = nullptr;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::uint32_t width = 1 + in.below(kMaxSide);
  const std::uint32_t height = 1 + in.below(kMaxSide);
  const std::uint32_t target = in.below(4);
  TestCanvas canvas(width, height, (target & 1) ? TargetKind::a8 : TargetKind::rgba, (target & 2) != 0);

  const ToolTableV1* tools = tavelu_tools_v1();
  ToolState* state = tools->create_tool();
  if (state == nullptr) return 0;
  if (in.below(2) == 0) {
    Options options(in);
    tavelu_tool_options_v1()->normalize_options(state, &options.record.base);
  }

  for (std::uint32_t event = 0; event < kMaxEvents && !in.empty(); ++event) {
    ToolSample sample = in.take<ToolSample>();
    sample.phase %= 5;  // the four phases and one that is none of them
    sample.canvas_width = width;
    sample.canvas_height = height;
    const std::uint32_t tool = in.below(8);
    StrokeSettings settings = in.take<StrokeSettings>();
    const bool with_settings = in.below(4) != 0;
    if (sample.phase == TAVELU_PHASE_DOWN) canvas.begin_contact();
    const ToolHostTable host = canvas.table();
    ToolEventResult result{};
    tools->handle_event(state, tool, &sample, with_settings ? &settings : nullptr, &host, &result);
  }
  tools->destroy_tool(state);
  return 0;
}
