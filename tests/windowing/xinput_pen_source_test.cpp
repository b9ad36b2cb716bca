// Which input devices count as pens, and the pressure axis on 0..1024.

#include "windowing/xinput_pen_source.h"

#include <gtest/gtest.h>

namespace tavelu::windowing {
namespace {

TEST(PenDevices, KindByNameAndPressureAxis) {
  struct Case {
    const char* name;
    bool pressure;
    PenDeviceKind kind;
  };
  // Either sign is enough: the touchscreen is a pen by its pressure axis alone, the HUION by its
  // name alone. An eraser's name may also hold "Pen", so eraser has to win over pen, in either
  // letter case.
  const Case cases[] = {
      {"Wacom Intuos S Pen stylus", true, PenDeviceKind::pen},
      {"Wacom Intuos S Pen eraser", true, PenDeviceKind::eraser},
      {"Wacom One Pen Pen (0x8b6d3c9f)", true, PenDeviceKind::pen},
      {"Wacom One Pen Eraser (0x8b6d3c9f)", true, PenDeviceKind::eraser},
      {"HUION Tablet Pen", false, PenDeviceKind::pen},
      {"Some Tablet Stylus", false, PenDeviceKind::pen},
      {"ELAN touchscreen", true, PenDeviceKind::pen},
      {"Logitech USB Optical Mouse", false, PenDeviceKind::other},
      {"Virtual core XTEST pointer", false, PenDeviceKind::other},
      {"SynPS/2 Synaptics TouchPad", false, PenDeviceKind::other},
      {"Openmoko keypad", false, PenDeviceKind::other},  // "pen" only inside a word
  };
  for (const Case& c : cases) EXPECT_EQ(classify_pen_device(c.name, c.pressure), c.kind) << c.name;
}

TEST(PenDevices, PressureScaledTo1024) {
  struct Case {
    double value, minimum, maximum;
    std::uint32_t expected;
  };
  // Results are rounded, not cut off: 1 of 2047 is about 0.5002 of a step and gives 1. Values
  // outside the axis are clamped, so -5 gives 0 and 5000 gives 1024. An axis whose ends are equal
  // has no span to divide by: a value at 100 counts as full pressure, 99 as none.
  const Case cases[] = {
      {0, 0, 65535, 0},        {65535, 0, 65535, 1024}, {32767.5, 0, 65535, 512}, {2047, 0, 2047, 1024},
      {1, 0, 2047, 1},         {-5, 0, 2047, 0},        {5000, 0, 2047, 1024},    {150, 100, 200, 512},
      {100, 100, 100, 1024},   {99, 100, 100, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scale_pen_pressure(c.value, c.minimum, c.maximum), c.expected)
        << c.value << " in " << c.minimum << ".." << c.maximum;
}

}  // namespace
}  // namespace tavelu::windowing
