// Prints a digest of results that may or may not depend on which code paths
// the C library picks for this processor. "libm": the bits of the C
// library's sin over a loop, the control that does change when its FMA
// paths are switched off. "repeatable": the same loop through our sine,
// cosine, hypot and powf. "strokes": the pixels of pen strokes with tip
// rotation, jitter, symmetry and a pressure gamma, painted by the built
// module.
#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tavelu/painting.h"
#include "tavelu/repeatable_math.h"
#include "test_host.h"

namespace {

uint64_t mix(uint64_t h, uint64_t v) {
  for (int i = 0; i < 8; ++i) {
    h ^= (v >> (8 * i)) & 0xFF;
    h *= 0x100000001B3ull;
  }
  return h;
}

uint64_t bits_of(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

uint64_t libm_digest() {
  uint64_t h = 0xCBF29CE484222325ull;
  for (int i = 0; i < 200000; ++i) h = mix(h, bits_of(std::sin(0.1 + i * 0.00137)));
  return h;
}

uint64_t repeatable_digest() {
  uint64_t h = 0xCBF29CE484222325ull;
  for (int i = 0; i < 200000; ++i) {
    const double x = 0.1 + i * 0.00137;
    h = mix(h, bits_of(tavelu_sin(x)));
    h = mix(h, bits_of(tavelu_cos(x)));
    h = mix(h, bits_of(tavelu_hypot(x, 1.0 / x)));
    h = mix(h, bits_of(tavelu_powf(static_cast<float>(1.0 / (1.0 + x)), static_cast<float>(0.25 + x / 80.0))));
  }
  return h;
}

int stroke_digest(const char* module, uint64_t& h) {
  using namespace tavelu::painting::testing;
  void* library = dlopen(module, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return 1;
  auto tools = reinterpret_cast<const ToolTableV1* (*)()>(dlsym(library, "tavelu_tools_v1"))();
  auto options_table = reinterpret_cast<const ToolOptionsTableV1* (*)()>(dlsym(library, "tavelu_tool_options_v1"))();
  h = 0xCBF29CE484222325ull;
  for (float angle : {37.5f, -121.25f, 3.0f}) {
    ToolOptionsExtended o = default_options();
    o.base.spacing = 0.07f;
    o.base.flags = TAVELU_OPTION_TIP_GEOMETRY | TAVELU_OPTION_SYMMETRY | TAVELU_OPTION_VARIATION;
    o.tip_roundness = 0.45f;
    o.tip_angle = angle;
    o.symmetry = TAVELU_SYMMETRY_BOTH;
    o.symmetry_x = 0.43f;
    o.symmetry_y = 0.61f;
    o.variation_size = 0.4f;
    o.variation_opacity = 0.3f;
    o.variation_angle = 75.0f;
    o.variation_scatter = 1.5f;
    o.variation_color = 0.5f;
    o.color_jitter_target = 0x0033CC99u;
    o.variation_seed = 20240;
    ToolState* state = tools->create_tool();
    if (options_table->normalize_options(state, &o.base) != 0) return 1;
    TestCanvas canvas(180, 140);
    StrokeSettings settings = make_settings(9.5f, 0.85f, 0.6f, 0x00D04020u);
    settings.pressure_gamma = 1.7f;
    settings.stabilizer = 0.3f;
    settings.pressure_flags = 3;
    canvas.begin_contact();
    for (uint32_t i = 0; i < 40; ++i) {
      const uint32_t phase = i == 0 ? TAVELU_PHASE_DOWN : (i == 39 ? TAVELU_PHASE_UP : TAVELU_PHASE_MOVE);
      const float t = static_cast<float>(i) / 39.0f;
      const ToolSample sample = make_sample(phase, 20.0f + 130.0f * t, 30.0f + 70.0f * t * t, 0.2f + 0.75f * t,
                                            16 * i, canvas.width(), canvas.height());
      const ToolHostTable table = canvas.table();
      ToolEventResult result{};
      if (tools->handle_event(state, 1, &sample, i == 0 ? &settings : nullptr, &table, &result) != 0) return 1;
    }
    tools->destroy_tool(state);
    for (uint32_t p : canvas.pixels) h = mix(h, p);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 2 ? argv[1] : "";
  if (mode == "libm" || mode == "repeatable") {
    std::printf("%016llx\n", static_cast<unsigned long long>(mode == "libm" ? libm_digest() : repeatable_digest()));
    return 0;
  }
  uint64_t h = 0;
  if (argc < 3 || std::string(argv[1]) != "strokes" || stroke_digest(argv[2], h) != 0) return 1;
  std::printf("%016llx\n", static_cast<unsigned long long>(h));
  return 0;
}
