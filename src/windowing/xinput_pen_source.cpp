// XCB rather than Xlib: a connection of our own needs no process-wide
// error handler (GLFW resets Xlib's), and errors of requests on a window
// that is going away arrive as ignorable events.

#include "windowing/xinput_pen_source.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace tavelu::windowing {

namespace {

// The axis label that find_devices looks for; a pressure axis under another label is not read.
constexpr char pressure_label[] = "Abs Pressure";

// XInput2 sends axis values as a signed whole part and a fraction in units of 1/2^32, so integral
// 1 with frac 2147483648 gives 1.5, and integral -1 with the same frac gives -0.5.
double fixed_value(const xcb_input_fp3232_t& value) {
  return static_cast<double>(value.integral) + static_cast<double>(value.frac) / 4294967296.0;
}

struct PenDevice {
  PenDeviceKind kind = PenDeviceKind::other;
  std::optional<std::uint16_t> pressure_axis;
  double minimum = 0.0;
  double maximum = 0.0;
  std::uint32_t last_pressure = 0;
};

// Two threads share this object. The GUI thread reads and handles events in `pump`; the watcher
// only polls the connection's descriptor and never reads from it. They meet in `pumps_` and
// `stopping_`, both guarded by `mutex_`, so the device and pending state needs no lock. The source
// owns the connection and disconnects it at the end.
class XInputPenSource final : public PenSource {
 public:
  XInputPenSource(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window, std::uint8_t opcode,
                  ui::Waker& waker, const XInputPenOptions& options)
      : connection_(connection), root_(root), window_(window), opcode_(opcode), waker_(waker),
        classify_(options.classify) {
    // Must come before find_devices, which compares every axis label with this atom.
    pressure_atom_ = intern(pressure_label);
    // Core focus and leave events: any number of clients may select them.
    const std::uint32_t core = XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_LEAVE_WINDOW;
    xcb_change_window_attributes(connection_, window_, XCB_CW_EVENT_MASK, &core);
    // Hierarchy changes are selected before the devices are listed, so one plugged in between the
    // two steps still sends an event and is found by the new listing.
    select_on(root_, XCB_INPUT_DEVICE_ALL, XCB_INPUT_XI_EVENT_MASK_HIERARCHY);
    find_devices();
    xcb_flush(connection_);
    stop_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Started last, since the thread uses the connection, the stop descriptor and the mutex from
    // its first moment.
    watcher_ = std::thread([this] { watch(); });
  }

  ~XInputPenSource() override {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex, so the watcher cannot test `stopping_`, miss the change and then
      // sleep through the notification.
      stopping_ = true;
    }
    // The watcher may be sleeping in either of two places: the condition variable ends its wait
    // for a pump, the eventfd ends its poll.
    changed_.notify_all();
    const std::uint64_t one = 1;
    if (stop_ >= 0) (void)!write(stop_, &one, sizeof one);
    // Joined before the descriptor is closed and the connection dropped, as the watcher polls
    // both.
    watcher_.join();
    if (stop_ >= 0) close(stop_);
    xcb_disconnect(connection_);
  }

  // Reads until nothing is queued, then gives a motion still waiting its place from the pointer.
  // If that step met and handled another event it returns true, and the reading starts again, so
  // samples reach the sink in event order.
  void pump(PenSink& sink) override {
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        handle(event, sink);
        std::free(event);
      }
      if (!pending_ || !place_pending_at_pointer(sink)) break;
    }
    xcb_flush(connection_);
    {
      std::lock_guard lock(mutex_);
      // Counted only after the events were read. The watcher sleeps until this number changes, so
      // a pump that did not count would leave it asleep for good.
      ++pumps_;
    }
    changed_.notify_all();
  }

 private:
  xcb_atom_t intern(std::string_view name) {
    // The 1 asks only for an atom that already exists. If no client or driver has made the label,
    // the result is XCB_NONE, as it is when the reply fails.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 1, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
  }

  void select_on(xcb_window_t window, xcb_input_device_id_t device, std::uint32_t mask) {
    // The request wants the mask words directly behind the head, so the struct lays them out that
    // way; the head's 1 is the mask's length in 32-bit words.
    struct {
      xcb_input_event_mask_t head;
      std::uint32_t bits;
    } selection{{device, 1}, mask};
    xcb_input_xi_select_events(connection_, window, 1, &selection.head);
  }

  // The pen devices now attached, each selected on the window.
  void find_devices() {
    // Built afresh and then swapped in, so unplugged devices drop out. If the query fails the map
    // stays empty, and no pen is read until the next hierarchy event.
    std::map<xcb_input_device_id_t, PenDevice> found;
    xcb_input_xi_query_device_reply_t* reply = xcb_input_xi_query_device_reply(
        connection_, xcb_input_xi_query_device(connection_, XCB_INPUT_DEVICE_ALL), nullptr);
    if (reply != nullptr) {
      for (auto info = xcb_input_xi_query_device_infos_iterator(reply); info.rem > 0;
           xcb_input_xi_device_info_next(&info)) {
        // Master pointers are passed over because they repeat the motion of their slaves, the
        // mouse's among them.
        if (info.data->type != XCB_INPUT_DEVICE_TYPE_SLAVE_POINTER || info.data->enabled == 0) continue;
        const std::string name(xcb_input_xi_device_info_name(info.data),
                               static_cast<std::size_t>(xcb_input_xi_device_info_name_length(info.data)));
        PenDevice device;
        for (auto each = xcb_input_xi_device_info_classes_iterator(info.data); each.rem > 0;
             xcb_input_device_class_next(&each)) {
          if (each.data->type != XCB_INPUT_DEVICE_CLASS_TYPE_VALUATOR) continue;
          const auto* axis = reinterpret_cast<const xcb_input_valuator_class_t*>(each.data);
          // An axis without a label also carries atom 0, which equals XCB_NONE; without the first
          // test it would pass for the pressure when the label is unknown to the server.
          if (pressure_atom_ == XCB_NONE || axis->label != pressure_atom_) continue;
          device.pressure_axis = axis->number;
          device.minimum = fixed_value(axis->min);
          device.maximum = fixed_value(axis->max);
        }
        // Asked after all classes were seen, since the answer depends on whether a pressure axis
        // turned up.
        device.kind = classify_(name, device.pressure_axis.has_value());
        if (device.kind == PenDeviceKind::other) continue;
        // A device already known keeps its pressure, so plugging in something else in the middle
        // of a stroke does not drop it to 0.
        if (auto known = devices_.find(info.data->deviceid); known != devices_.end())
          device.last_pressure = known->second.last_pressure;
        found.emplace(info.data->deviceid, device);
      }
      std::free(reply);
    }
    // A new selection for the same device and window replaces this client's earlier one, so
    // selecting known devices again does no harm.
    for (const auto& [id, device] : found)
      select_on(window_, id,
                XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_BUTTON_RELEASE |
                    XCB_INPUT_XI_EVENT_MASK_MOTION);
    devices_ = std::move(found);
  }

  void handle(const xcb_generic_event_t* event, PenSink& sink) {
    // The top bit only marks events sent by another client. Errors arrive here as type 0 and fall
    // through to the default.
    switch (event->response_type & 0x7F) {
      case XCB_GE_GENERIC: {
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        // Every extension using generic events shares this one type; the major opcode tells
        // XInput's apart.
        if (generic->extension != opcode_) return;
        if (generic->event_type == XCB_INPUT_HIERARCHY) return find_devices();
        // The three events share one layout, so the cast to the button press type fits them all.
        if (generic->event_type == XCB_INPUT_BUTTON_PRESS || generic->event_type == XCB_INPUT_BUTTON_RELEASE ||
            generic->event_type == XCB_INPUT_MOTION)
          device_event(reinterpret_cast<const xcb_input_button_press_event_t*>(event), sink);
        return;
      }
      case XCB_LEAVE_NOTIFY: {
        const auto* leave = reinterpret_cast<const xcb_leave_notify_event_t*>(event);
        // An inferior detail means the pointer went into a child window and is still inside ours.
        // Without a pen event since the last leave, it was the mouse that left.
        if (leave->event != window_ || leave->detail == XCB_NOTIFY_DETAIL_INFERIOR || !pen_present_) return;
        // Pushed before the leave sample, so the sink gets the last motion first, at the place
        // where the pointer went out.
        place_pending(leave->event_x, leave->event_y, sink);
        pen_present_ = false;
        const PenEntry entries[] = {made_up_entry()};
        sink.push(entries, PenPhase::leave, 0);
        return;
      }
      case XCB_FOCUS_OUT: {
        const auto* focus = reinterpret_cast<const xcb_focus_out_event_t*>(event);
        // Inferior means the focus moved to a child of the window; the pointer detail speaks of
        // the window under the pointer, not of a focus this window held itself.
        if (focus->event != window_ || focus->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
            focus->detail == XCB_NOTIFY_DETAIL_POINTER)
          return;
        // A motion still waiting for its place takes the pointer's.
        if (pending_) {
          // A focus event carries no position, so this one is asked of the server, at the price of
          // a round trip.
          xcb_query_pointer_reply_t* pointer =
              xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, window_), nullptr);
          place_pending(pointer != nullptr ? pointer->win_x : 0.0f, pointer != nullptr ? pointer->win_y : 0.0f, sink);
          std::free(pointer);
        }
        const PenEntry entries[] = {made_up_entry()};
        sink.push(entries, PenPhase::cancel, 0);
        return;
      }
      default:
        return;
    }
  }

  // Only the phase of a made-up sample counts: it stands at the screen's
  // origin, with time 0 and no pressure.
  PenEntry made_up_entry() {
    PenEntry entry;
    // Translates the root's origin into window coordinates: for a window at (300, 200) on the
    // screen the entry stands at (-300, -200). If the request fails, the entry keeps its defaults.
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, root_, window_, 0, 0), nullptr);
    if (origin != nullptr) {
      entry.x = origin->dst_x;
      entry.y = origin->dst_y;
      std::free(origin);
    }
    return entry;
  }

  // Turns one button or motion event into a sample. Buttons are pushed at once with their own
  // place; a motion is held in `pending_` until a later event or the pointer query gives its
  // place.
  void device_event(const xcb_input_button_press_event_t* event, PenSink& sink) {
    if (event->event != window_) return;
    const auto found = devices_.find(event->deviceid);
    if (found == devices_.end()) return;
    PenDevice& device = found->second;
    if (device.pressure_axis) {
      // Axis values come in the order of the mask's bits.
      const std::uint32_t* mask = xcb_input_button_press_valuator_mask(event);
      const int words = xcb_input_button_press_valuator_mask_length(event);
      const xcb_input_fp3232_t* values = xcb_input_button_press_axisvalues(event);
      // `at` counts the set bits passed so far. With bits 0 and 2 set and the pressure on axis 2,
      // bit 0 raises it to 1, bit 1 is skipped, and bit 2 reads values[1]. If the pressure bit is
      // not set, the last pressure stands.
      int at = 0;
      for (int bit = 0; bit < words * 32; ++bit) {
        if ((mask[bit / 32] >> (bit % 32) & 1u) == 0) continue;
        if (bit == *device.pressure_axis) {
          device.last_pressure = scale_pen_pressure(fixed_value(values[at]), device.minimum, device.maximum);
          break;
        }
        ++at;
      }
    }
    const std::uint32_t* buttons = xcb_input_button_press_button_mask(event);
    // Bit n of the mask stands for button n, so 2u is button 1, the tip. The mask may be empty,
    // hence the length test.
    const bool tip_held = xcb_input_button_press_button_mask_length(event) > 0 && (buttons[0] & 2u) != 0;
    PenPhase phase = PenPhase::hover;
    if (event->event_type == XCB_INPUT_BUTTON_PRESS || event->event_type == XCB_INPUT_BUTTON_RELEASE) {
      // The event's pressure has been taken by now, so it is not lost for the next sample.
      if (event->detail != 1) return;  // barrel buttons are not read
      phase = event->event_type == XCB_INPUT_BUTTON_PRESS ? PenPhase::down : PenPhase::up;
    } else if (tip_held) {
      phase = PenPhase::move;
    }
    pen_present_ = true;
    PenEntry entry;
    entry.time = event->time;
    entry.has_pressure = device.pressure_axis.has_value();
    entry.pressure = device.last_pressure;
    entry.eraser = device.kind == PenDeviceKind::eraser;
    entry.in_contact = phase == PenPhase::down || phase == PenPhase::move;
    // A device's event carries the pointer's place before the server moved
    // it for that event, so a motion's place is the one the next event
    // reports; a button does not move the pointer and reports its own.
    const float x = static_cast<float>(event->event_x) / 65536.0f;
    const float y = static_cast<float>(event->event_y) / 65536.0f;
    // Settles the earlier motion before this one takes the slot. If motion A waits and motion B
    // reports (10, 20), A is pushed at (10, 20) and B waits in its turn.
    place_pending(x, y, sink);
    if (phase == PenPhase::move || phase == PenPhase::hover) {
      pending_ = Pending{entry, phase};
      return;
    }
    entry.x = x;
    entry.y = y;
    const PenEntry entries[] = {entry};
    sink.push(entries, phase, 0);
  }

  void place_pending(float x, float y, PenSink& sink) {
    if (!pending_) return;
    pending_->entry.x = x;
    pending_->entry.y = y;
    const PenEntry entries[] = {pending_->entry};
    // The entry and phase are copied out and the slot emptied before the push, so the motion
    // cannot be pushed twice.
    const PenPhase phase = pending_->phase;
    pending_.reset();
    sink.push(entries, phase, 0);
  }

  // With no later event read, the pointer stands where the last motion put
  // it, unless events came in meanwhile (they are read first, and place it).
  bool place_pending_at_pointer(PenSink& sink) {
    xcb_query_pointer_reply_t* pointer =
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, window_), nullptr);
    // Without an answer the motion stays pending for a later event or pump, and false ends the
    // pump's loop.
    if (pointer == nullptr) return false;
    const float x = pointer->win_x;
    const float y = pointer->win_y;
    std::free(pointer);
    // Waiting for the reply also read the events the server sent before it. Looking only at that
    // queue is enough to learn whether the pointer answer came too late to be this motion's place;
    // if so it is dropped and the event places the motion.
    if (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
      handle(event, sink);
      std::free(event);
      return true;
    }
    place_pending(x, y, sink);
    return false;
  }

  // Wakes the GUI loop once per batch of events, then waits for the pump
  // that reads them, so a waiting event never makes it spin.
  void watch() {
    platform::name_current_thread("tavelu-pen");
    for (;;) {
      pollfd fds[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {stop_, POLLIN, 0}};
      // A poll cut short, as by a signal, is simply tried again.
      if (poll(fds, 2, -1) < 0) continue;
      if ((fds[1].revents & POLLIN) != 0) return;
      // A dropped connection stays ready for ever, so the thread wakes the GUI once more, waits
      // for that pump and ends instead of looping.
      const bool lost = (fds[0].revents & (POLLERR | POLLHUP)) != 0;
      std::unique_lock lock(mutex_);
      // Noted before the wake and under the lock. The pump cannot raise the count until the wait
      // lets the mutex go, so even one that runs at once is noticed.
      const std::uint64_t seen = pumps_;
      waker_.wake();
      changed_.wait(lock, [&] { return stopping_ || pumps_ != seen; });
      if (stopping_ || lost) return;
    }
  }

  xcb_connection_t* connection_;
  xcb_window_t root_;
  xcb_window_t window_;
  std::uint8_t opcode_;
  ui::Waker& waker_;
  std::function<PenDeviceKind(std::string_view, bool)> classify_;
  xcb_atom_t pressure_atom_ = XCB_NONE;
  std::map<xcb_input_device_id_t, PenDevice> devices_;
  bool pen_present_ = false;
  // A motion whose place the next event tells.
  struct Pending {
    PenEntry entry;
    PenPhase phase = PenPhase::move;
  };
  // At most one motion waits here, and any event that places it empties the slot.
  std::optional<Pending> pending_;

  int stop_ = -1;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint64_t pumps_ = 0;
  bool stopping_ = false;
  std::thread watcher_;
};

// Finds `word` only where no letter or digit touches it: "pen" is in "usb pen" but not in
// "opentablet". A failed match moves on by one character, so "open pen" fails at 1 and succeeds at
// 5.
bool has_word(const std::string& text, std::string_view word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool starts = at == 0 || std::isalnum(static_cast<unsigned char>(text[at - 1])) == 0;
    const std::size_t end = at + word.size();
    const bool ends = end == text.size() || std::isalnum(static_cast<unsigned char>(text[end])) == 0;
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

PenDeviceKind classify_pen_device(std::string_view name, bool has_pressure_axis) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Tested first, because an eraser usually has a pressure axis too and would otherwise count as a
  // pen.
  if (lower.find("eraser") != std::string::npos) return PenDeviceKind::eraser;
  if (has_pressure_axis || lower.find("stylus") != std::string::npos || has_word(lower, "pen"))
    return PenDeviceKind::pen;
  return PenDeviceKind::other;
}

std::uint32_t scale_pen_pressure(double value, double minimum, double maximum) {
  // Written as a negation so that a NaN bound lands here too, and the division below never has a
  // zero or negative range.
  if (!(maximum > minimum)) return value >= minimum ? 1024u : 0u;
  // For an axis of 0 to 2047, 512 gives 0.2501 and so 256, while 3000 is clamped to 1.0 and gives
  // 1024.
  const double share = std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0);
  return static_cast<std::uint32_t>(std::lround(share * 1024.0));
}

// Checks the connection, the extension, its version and the screen in that order. Until the source
// is built each failure goes through `give_up`, which drops the connection; afterwards the source
// owns it.
Result<std::unique_ptr<PenSource>, std::string> open_xinput_pen_source(std::uint64_t window, ui::Waker& waker,
                                                                       const XInputPenOptions& options) {
  int screen_number = 0;
  // xcb_connect returns an object even when it fails, so the error is asked for separately and the
  // object must still be disconnected.
  xcb_connection_t* connection = xcb_connect(options.display.empty() ? nullptr : options.display.c_str(), &screen_number);
  auto give_up = [&](const char* message) -> Result<std::unique_ptr<PenSource>, std::string> {
    xcb_disconnect(connection);
    return fail(std::string(message));
  };
  if (xcb_connection_has_error(connection) != 0) return give_up("Could not connect to the X server for pen input");
  // The connection keeps this data cached, so unlike the replies it is not freed here.
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_input_id);
  if (extension == nullptr || extension->present == 0) return give_up("The X server has no XInput2 for pen input");
  xcb_input_xi_query_version_reply_t* version =
      xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr);
  // 2.1 is refused, while 2.2, 2.3 and 3.0 pass.
  const bool recent = version != nullptr && (version->major_version > 2 ||
                                             (version->major_version == 2 && version->minor_version >= 2));
  std::free(version);
  if (!recent) return give_up("The X server has no XInput2 for pen input");
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Walks to the screen the display string named: ":0.1" gives number 1 and so one step. Its root
  // is the window used for hierarchy events and the screen's origin.
  for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) return give_up("Could not connect to the X server for pen input");
  return std::unique_ptr<PenSource>(std::make_unique<XInputPenSource>(
      connection, screens.data->root, static_cast<xcb_window_t>(window), extension->major_opcode, waker, options));
}

}  // namespace tavelu::windowing
