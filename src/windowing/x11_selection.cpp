// Everything X11 happens on the service thread, which alone reads events;
// the calls hand it a job and wait for its answer. XCB reports protocol
// errors per request or as events (never through a process-wide handler),
// so a requestor window that vanishes mid-transfer costs one ignored error.

#include "windowing/x11_selection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/process.h"

namespace tavelu::windowing {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The answer of a job: bytes, or for a targets job the names.
struct JobAnswer {
  // A fetch fills bytes, a targets job fills names, and a claim leaves both empty.
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> names;
};
using JobResult = Result<JobAnswer, SelectionFailure>;

// One call's request. Caller and thread share it through a shared_ptr, so a caller that gave up
// leaves a promise the thread can still fulfil.
struct Job {
  enum class Kind : std::uint8_t { claim, targets, fetch };
  Kind kind = Kind::fetch;
  std::shared_ptr<const SelectionOffer> offer;
  std::string target;
  std::size_t limit = 0;
  // Renewed by each chunk of an INCR answer, so on the thread it then bounds the wait for the next
  // chunk.
  SteadyClock::time_point deadline;
  std::promise<JobResult> done;
};

// Where an active job stands on the thread.
enum class Stage : std::uint8_t { waiting_time, waiting_notify, receiving_chunks };

// One answer going out in INCR chunks.
struct Transfer {
  // requestor and property together identify a transfer.
  xcb_window_t requestor = XCB_NONE;
  xcb_atom_t property = XCB_NONE;
  xcb_atom_t type = XCB_NONE;
  // A hold of its own on the offer, so a transfer under way keeps its bytes after a new claim or
  // the loss of the selection.
  std::shared_ptr<const SelectionOffer> offer;
  // index picks the target within offer; offset counts the bytes already sent.
  std::size_t index = 0;
  std::size_t offset = 0;
  SteadyClock::time_point expiry;
};

// Room for 65536 / 4 = 16384 atoms.
constexpr std::size_t targets_limit = 64 * 1024;

// Frees a reply, which XCB allocates with malloc, on every way out of the scope. A null reply is
// allowed and tests false.
template <typename Reply>
struct Freed {
  Reply* reply = nullptr;
  explicit Freed(Reply* r) : reply(r) {}
  ~Freed() { std::free(reply); }
  Freed(const Freed&) = delete;
  Freed& operator=(const Freed&) = delete;
  Reply* operator->() const { return reply; }
  explicit operator bool() const { return reply != nullptr; }
};

// The public calls queue a Job and wait; run takes one job at a time, and the events it reads move
// that job through its stages to finish. mutex_ guards jobs_ and stopping_. The object owns the
// connection and disconnects it at the end.
class X11Selection final : public SelectionTransport {
 public:
  X11Selection(xcb_connection_t* connection, xcb_window_t root, const X11SelectionOptions& options)
      : connection_(connection), options_(options) {
    // An input-only window that is never mapped: it is the requestor of pastes, the owner of
    // copies and the holder of the properties both need.
    window_ = xcb_generate_id(connection_);
    // Property events on this window bring the claim's time stamp and announce incoming chunks.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    registered_ = intern_all();
    // The server states its limit in 4-byte units: 65535 of them are 262140 bytes, and taking off
    // 64 for the request itself leaves 262076. chunk_size can only lower that.
    chunk_ = std::min(options_.chunk_size,
                      std::max<std::size_t>(std::size_t{xcb_get_maximum_request_length(connection_)} * 4, 4096) - 64);
    // Non-blocking, so that neither a signal nor the read that resets the count holds up a thread.
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    xcb_flush(connection_);
    // Started last, when the members it reads are set and the replies for the atoms are in.
    thread_ = std::thread([this] { run(); });
  }

  ~X11Selection() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    signal();
    // The thread uses the window, the connection and wake_ until it ends, so they are released
    // only after the join. It answers the jobs still queued before it ends.
    thread_.join();
    xcb_destroy_window(connection_, window_);
    xcb_disconnect(connection_);
    if (wake_ >= 0) close(wake_);
  }

  bool connected() const override { return !dead_.load() && xcb_connection_has_error(connection_) == 0; }
  bool targets_registered() const override { return registered_; }

  // No owner, or an owner that refuses, gives an empty list here, where fetch gives a failure.
  Result<std::vector<std::string>, SelectionFailure> targets() override {
    auto answer = submit(Job::Kind::targets, nullptr, "TARGETS", targets_limit);
    if (!answer.ok()) return fail(answer.error());
    return std::move(answer).value().names;
  }

  Result<std::vector<std::uint8_t>, SelectionFailure> fetch(std::string_view target, std::size_t limit) override {
    auto answer = submit(Job::Kind::fetch, nullptr, std::string(target), limit);
    if (!answer.ok()) return fail(answer.error());
    return std::move(answer).value().bytes;
  }

  Result<void, SelectionFailure> claim(std::shared_ptr<const SelectionOffer> offer) override {
    auto answer = submit(Job::Kind::claim, std::move(offer), {}, 0);
    if (!answer.ok()) return fail(answer.error());
    return {};
  }

 private:
  // --- the calling thread ---

  JobResult submit(Job::Kind kind, std::shared_ptr<const SelectionOffer> offer, std::string target,
                   std::size_t limit) {
    // An early answer without the lock; the check under the lock below is the one that decides.
    if (!connected()) return fail(SelectionFailure::disconnected);
    auto job = std::make_shared<Job>();
    job->kind = kind;
    job->offer = std::move(offer);
    job->target = std::move(target);
    job->limit = limit;
    job->deadline = SteadyClock::now() + options_.reply_timeout;
    std::future<JobResult> answer = job->done.get_future();
    {
      std::lock_guard lock(mutex_);
      // The thread marks itself gone before it answers what is left.
      if (stopping_ || dead_) return fail(SelectionFailure::disconnected);
      jobs_.push_back(job);
    }
    signal();
    // The thread answers by the deadline; the margin only covers a thread
    // held up in a reply from the server.
    if (answer.wait_for(options_.reply_timeout + std::chrono::seconds(2)) != std::future_status::ready)
      return fail(SelectionFailure::busy);
    return answer.get();
  }

  // Several signals before a read add up in one count and cause a single wake-up, so run looks at
  // the queue itself and does not count signals.
  void signal() {
    const std::uint64_t one = 1;
    if (wake_ >= 0) (void)!write(wake_, &one, sizeof one);
  }

  // Waits for the server. The 0 asks it to create a missing atom, so XCB_NONE means that the
  // request failed.
  xcb_atom_t intern(std::string_view name) {
    Freed reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : XCB_NONE;
  }

  bool intern_all() {
    clipboard_ = intern("CLIPBOARD");
    targets_ = intern("TARGETS");
    timestamp_ = intern("TIMESTAMP");
    incr_ = intern("INCR");
    incoming_ = intern("TAVELU_SELECTION");
    time_property_ = intern("TAVELU_TIMESTAMP");
    for (xcb_atom_t atom : {clipboard_, targets_, timestamp_, incr_, incoming_, time_property_})
      if (atom == XCB_NONE) return false;
    return true;
  }

  // --- the service thread ---

  void run() {
    platform::name_current_thread("tavelu-clipbd");
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        if (stopping_) break;
        // stage_ and received_ describe a single request, so the next job stays queued until
        // finish has reset active_.
        if (!active_ && !jobs_.empty()) {
          active_ = jobs_.front();
          jobs_.pop_front();
          // start may wait for the server, and callers in submit must not be held up by that.
          lock.unlock();
          start();
        }
      }
      const auto now = SteadyClock::now();
      // Comes before the events are read: an answer found in the same turn as the deadline is too
      // late.
      if (active_ && now >= active_->deadline) finish(fail(SelectionFailure::busy));
      std::erase_if(transfers_, [&](const Transfer& t) { return now >= t.expiry; });
      // Also takes the events XCB read while it waited for a reply. These have left the socket, so
      // poll would not report them.
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        handle(event);
        std::free(event);
      }
      // The handlers' requests may still sit in XCB's buffer and must leave before the thread
      // sleeps.
      xcb_flush(connection_);
      if (xcb_connection_has_error(connection_) != 0) break;
      if (!active_) {
        // The wake-up for a queued job may already be used up, so sleeping now could leave that
        // job waiting.
        std::lock_guard lock(mutex_);
        if (!jobs_.empty()) continue;
      }
      wait_for_input();
    }
    // Set before the lock is taken: a submit that gets the lock later sees it and queues nothing,
    // and one that got it earlier has its job answered below.
    dead_ = true;
    if (active_) finish(fail(SelectionFailure::disconnected));
    std::lock_guard lock(mutex_);
    for (const auto& job : jobs_) job->done.set_value(fail(SelectionFailure::disconnected));
    jobs_.clear();
  }

  void wait_for_input() {
    auto next = SteadyClock::time_point::max();
    if (active_) next = active_->deadline;
    for (const Transfer& t : transfers_) next = std::min(next, t.expiry);
    // With no job and no transfer running, poll sleeps until an event or a signal.
    int timeout = -1;
    if (next != SteadyClock::time_point::max()) {
      // Rounded up, because 0.4 ms rounded down to 0 would make the loop spin until the deadline.
      // A time already past gives 0, and one more than a minute away is waited for in steps.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - SteadyClock::now()).count();
      timeout = static_cast<int>(std::clamp<long long>(left, 0, 60'000));
    }
    pollfd fds[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {wake_, POLLIN, 0}};
    if (poll(fds, 2, timeout) > 0 && (fds[1].revents & POLLIN) != 0) {
      std::uint64_t count = 0;
      (void)!read(wake_, &count, sizeof count);
    }
  }

  // Needs an active job and leaves none, so the handlers do not touch active_ after calling it.
  void finish(JobResult result) {
    active_->done.set_value(std::move(result));
    active_.reset();
  }

  // A failed lookup is not stored, so the next use asks the server again.
  xcb_atom_t cached_atom(const std::string& name) {
    if (auto found = atoms_.find(name); found != atoms_.end()) return found->second;
    const xcb_atom_t atom = intern(name);
    if (atom != XCB_NONE) atoms_.emplace(name, atom);
    return atom;
  }

  std::string atom_name(xcb_atom_t atom) {
    if (auto found = names_.find(atom); found != names_.end()) return found->second;
    Freed reply(xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr));
    if (!reply) return {};
    // The name in the reply is not terminated; its length comes separately.
    std::string name(xcb_get_atom_name_name(reply.reply),
                     static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.reply)));
    names_.emplace(atom, name);
    return name;
  }

  // Sends the active job's first request and sets the stage that says which event will answer it.
  void start() {
    if (active_->kind == Job::Kind::claim) {
      // A server time stamp for the claim: the time of our own property change.
      xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, time_property_, XCB_ATOM_INTEGER, 8, 0, nullptr);
      // Appending nothing leaves the property's content alone but still brings a PropertyNotify,
      // whose time claim_at uses.
      stage_ = Stage::waiting_time;
      return;
    }
    Freed owner(xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
    if (!owner || owner->owner == XCB_NONE) return refuse();
    const xcb_atom_t target = active_->kind == Job::Kind::targets ? targets_ : cached_atom(active_->target);
    if (target == XCB_NONE) return refuse();
    received_.clear();
    // Clears what an earlier job may have left, such as an answer over its limit: the server keeps
    // a property that was not read to its end.
    xcb_delete_property(connection_, window_, incoming_);
    xcb_convert_selection(connection_, window_, clipboard_, target, incoming_, XCB_CURRENT_TIME);
    stage_ = Stage::waiting_notify;
  }

  // No owner, or the owner refused: no targets, or no data.
  void refuse() {
    if (active_->kind == Job::Kind::targets) return finish(JobAnswer{});
    finish(fail(SelectionFailure::unavailable));
  }

  void handle(xcb_generic_event_t* event) {
    // The high bit marks events another client sent with SendEvent, as SelectionNotify is; without
    // the mask these would match no case.
    switch (event->response_type & 0x7F) {
      case XCB_SELECTION_REQUEST:
        serve(reinterpret_cast<const xcb_selection_request_event_t*>(event));
        break;
      case XCB_SELECTION_NOTIFY:
        received(reinterpret_cast<const xcb_selection_notify_event_t*>(event));
        break;
      case XCB_PROPERTY_NOTIFY:
        property_changed(reinterpret_cast<const xcb_property_notify_event_t*>(event));
        break;
      case XCB_SELECTION_CLEAR: {
        const auto* clear = reinterpret_cast<const xcb_selection_clear_event_t*>(event);
        if (clear->selection == clipboard_ && clear->owner == window_) offer_.reset();
        break;
      }
      default:
        break;  // errors of requests whose failure is handled by a time-out
    }
  }

  // The server ignores a claim older than the selection's last change without reporting an error,
  // so the owner is read back to learn whether the claim took.
  void claim_at(xcb_timestamp_t time) {
    xcb_set_selection_owner(connection_, window_, clipboard_, time);
    Freed owner(xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
    if (!owner || owner->owner != window_) return finish(fail(SelectionFailure::not_claimed));
    offer_ = active_->offer;
    offer_atoms_.clear();
    // Names that could not be registered stay in as XCB_NONE, so that an index here is also an
    // index into offer_->targets.
    for (const auto& [name, bytes] : offer_->targets) offer_atoms_.push_back(cached_atom(name));
    owned_since_ = time;
    finish(JobAnswer{});
  }

  // Each request gets a notify, with property XCB_NONE as the refusal. The data is written before
  // the notify goes out, since the requestor reads it on receiving that.
  void serve(const xcb_selection_request_event_t* request) {
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = XCB_NONE;
    // Old clients may name no property; the target's atom then serves as one.
    const xcb_atom_t property = request->property == XCB_NONE ? request->target : request->property;
    // A request stamped before our claim was meant for the owner before us.
    const bool current = request->time == XCB_CURRENT_TIME || request->time >= owned_since_;
    if (request->selection == clipboard_ && offer_ && current && property != XCB_NONE) {
      if (request->target == targets_) {
        std::vector<xcb_atom_t> list = {targets_, timestamp_};
        for (xcb_atom_t atom : offer_atoms_)
          if (atom != XCB_NONE) list.push_back(atom);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(list.size()), list.data());
        notify.property = property;
      } else if (request->target == timestamp_) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_INTEGER, 32, 1,
                            &owned_since_);
        notify.property = property;
      } else if (auto index = offered(request->target)) {
        const std::vector<std::uint8_t>& bytes = offer_->targets[*index].second;
        if (bytes.size() <= chunk_) {
          xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property, request->target, 8,
                              static_cast<std::uint32_t>(bytes.size()), bytes.data());
        } else {
          // The requestor deletes the INCR property to ask for each chunk.
          const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
          // The requestor's property events are asked for before the INCR property is written, so
          // that its deletion is not missed. Our own window has that mask from the start.
          if (request->requestor != window_)
            xcb_change_window_attributes(connection_, request->requestor, XCB_CW_EVENT_MASK, &events);
          const auto size = static_cast<std::uint32_t>(bytes.size());
          xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property, incr_, 32, 1, &size);
          // A new request on the same property replaces the old transfer, which send_chunk would
          // otherwise find first.
          std::erase_if(transfers_, [&](const Transfer& t) {
            return t.requestor == request->requestor && t.property == property;
          });
          transfers_.push_back(
              {request->requestor, property, request->target, offer_, *index, 0, SteadyClock::now() + transfer_patience()});
        }
        notify.property = property;
      }
    }
    // xcb_send_event reads 32 bytes whatever the event, more than this struct has.
    char event[32] = {};
    static_assert(sizeof notify <= sizeof event);
    std::memcpy(event, &notify, sizeof notify);
    xcb_send_event(connection_, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, event);
  }

  // A reply_timeout of 1 s gives 5 s, one of 2 s gives 6 s.
  std::chrono::milliseconds transfer_patience() const { return std::max(options_.reply_timeout * 3, std::chrono::milliseconds(5000)); }

  std::optional<std::size_t> offered(xcb_atom_t target) const {
    for (std::size_t i = 0; i < offer_atoms_.size(); ++i)
      if (offer_atoms_[i] == target && target != XCB_NONE) return i;
    return std::nullopt;
  }

  void received(const xcb_selection_notify_event_t* notify) {
    // Drops a notify no job waits for, such as one that comes after a time-out while nothing else
    // runs.
    if (!active_ || active_->kind == Job::Kind::claim || stage_ != Stage::waiting_notify) return;
    if (notify->requestor != window_ || notify->selection != clipboard_) return;
    if (notify->property == XCB_NONE) return refuse();
    const std::size_t limit = active_->limit;
    // The length counts 4-byte units: a limit of 10 asks for 10 / 4 + 1 = 3 units, or 12 bytes, so
    // a longer answer shows in the size or in bytes_after. The 1 deletes the property once it is
    // read whole, which tells an INCR owner to start sending.
    Freed reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 1, window_, incoming_, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         static_cast<std::uint32_t>(std::min<std::size_t>(limit / 4 + 1, UINT32_MAX))),
        nullptr));
    if (!reply) return finish(fail(SelectionFailure::unavailable));
    if (reply->type == incr_) {
      // Chunks follow, one each time the property is written.
      stage_ = Stage::receiving_chunks;
      active_->deadline = SteadyClock::now() + options_.reply_timeout;
      if (xcb_get_property_value_length(reply.reply) >= 4) {
        // The announced size is a lower bound, so it can only refuse early; the chunks are counted
        // as they arrive.
        std::uint32_t announced = 0;
        std::memcpy(&announced, xcb_get_property_value(reply.reply), 4);
        if (announced > limit) return finish(fail(SelectionFailure::bounds));
      }
      return;
    }
    append(reply.reply);
    if (reply->bytes_after != 0 || received_.size() > limit) return finish(fail(SelectionFailure::bounds));
    complete(reply->type, reply->format);
  }

  void append(const xcb_get_property_reply_t* reply) {
    const auto* value = static_cast<const std::uint8_t*>(xcb_get_property_value(reply));
    // The length is in bytes, whatever the format.
    received_.insert(received_.end(), value, value + xcb_get_property_value_length(reply));
  }

  void complete(xcb_atom_t type, std::uint8_t format) {
    if (active_->kind == Job::Kind::targets) {
      JobAnswer answer;
      // Another type or format gives an empty list, and atoms without a name are skipped.
      if (type == XCB_ATOM_ATOM && format == 32) {
        for (std::size_t at = 0; at + 4 <= received_.size(); at += 4) {
          xcb_atom_t atom = XCB_NONE;
          std::memcpy(&atom, received_.data() + at, 4);
          if (atom == XCB_NONE) continue;
          std::string name = atom_name(atom);
          if (!name.empty()) answer.names.push_back(std::move(name));
        }
      }
      received_.clear();
      return finish(std::move(answer));
    }
    // No bytes is a failure for a fetch, while an empty list is a valid answer to a targets job.
    if (received_.empty()) return finish(fail(SelectionFailure::bounds));
    finish(JobAnswer{std::move(received_), {}});
    // A moved-from vector has no promised content.
    received_.clear();
  }

  void property_changed(const xcb_property_notify_event_t* change) {
    // Comes before the test for our window, since deletions on other programs' windows ask for the
    // next chunk. When we paste our own copy, window_ plays both parts.
    if (change->state == XCB_PROPERTY_DELETE) send_chunk(change->window, change->atom);
    if (change->window != window_ || !active_) return;
    if (active_->kind == Job::Kind::claim) {
      if (stage_ == Stage::waiting_time && change->atom == time_property_ && change->state == XCB_PROPERTY_NEW_VALUE)
        claim_at(change->time);
      return;
    }
    // Our own reads delete the property and so bring events too; only a new value is a chunk.
    if (stage_ != Stage::receiving_chunks || change->atom != incoming_ || change->state != XCB_PROPERTY_NEW_VALUE)
      return;
    const std::size_t limit = active_->limit;
    Freed reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 1, window_, incoming_, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         static_cast<std::uint32_t>(std::min<std::size_t>(limit / 4 + 1, UINT32_MAX))),
        nullptr));
    if (!reply) return finish(fail(SelectionFailure::unavailable));
    active_->deadline = SteadyClock::now() + options_.reply_timeout;
    // The empty chunk ends the answer, and what the earlier chunks gathered is handed over.
    if (xcb_get_property_value_length(reply.reply) == 0) return complete(reply->type, reply->format);
    append(reply.reply);
    // The limit holds for the sum: with a limit of 100, chunks of 60 and 50 bytes fail at the
    // second.
    if (reply->bytes_after != 0 || received_.size() > limit) {
      received_.clear();
      finish(fail(SelectionFailure::bounds));
    }
  }

  void send_chunk(xcb_window_t requestor, xcb_atom_t property) {
    auto transfer = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
      return t.requestor == requestor && t.property == property;
    });
    // Deletions after an answer sent whole belong to no transfer.
    if (transfer == transfers_.end()) return;
    const std::vector<std::uint8_t>& bytes = transfer->offer->targets[transfer->index].second;
    // With chunks of 100 bytes, 250 bytes go out as 100, 100, 50 and 0.
    const std::size_t size = std::min(chunk_, bytes.size() - transfer->offset);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, requestor, property, transfer->type, 8,
                        static_cast<std::uint32_t>(size), bytes.data() + transfer->offset);
    if (size == 0) {
      // The empty chunk ends it.
      const bool last_to_window = std::count_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
                                    return t.requestor == requestor;
                                  }) == 1;
      transfers_.erase(transfer);
      // Our own window keeps its mask, as later claims and pastes depend on its property events.
      if (last_to_window && requestor != window_) {
        const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(connection_, requestor, XCB_CW_EVENT_MASK, &none);
      }
      return;
    }
    transfer->offset += size;
    transfer->expiry = SteadyClock::now() + transfer_patience();
  }

  xcb_connection_t* connection_;
  X11SelectionOptions options_;
  xcb_window_t window_ = XCB_NONE;
  bool registered_ = false;
  // The most bytes of an answer put into one property write.
  std::size_t chunk_ = 0;
  int wake_ = -1;
  // Set by the service thread, read by the calling threads.
  std::atomic<bool> dead_{false};

  xcb_atom_t clipboard_ = XCB_NONE, targets_ = XCB_NONE, timestamp_ = XCB_NONE, incr_ = XCB_NONE;
  xcb_atom_t incoming_ = XCB_NONE, time_property_ = XCB_NONE;

  std::mutex mutex_;
  bool stopping_ = false;
  std::deque<std::shared_ptr<Job>> jobs_;

  // The thread's own.
  std::shared_ptr<Job> active_;
  Stage stage_ = Stage::waiting_notify;
  std::vector<std::uint8_t> received_;
  std::shared_ptr<const SelectionOffer> offer_;
  std::vector<xcb_atom_t> offer_atoms_;
  // The server time of our claim, also given out as the answer to TIMESTAMP.
  xcb_timestamp_t owned_since_ = 0;
  std::vector<Transfer> transfers_;
  // An atom keeps its name for the life of the server, so entries in these two maps do not go
  // stale.
  std::map<std::string, xcb_atom_t, std::less<>> atoms_;
  std::map<xcb_atom_t, std::string> names_;

  std::thread thread_;
};

}  // namespace

Result<std::unique_ptr<SelectionTransport>, std::string> open_x11_selection(const X11SelectionOptions& options) {
  int screen_number = 0;
  xcb_connection_t* connection = xcb_connect(options.display.empty() ? nullptr : options.display.c_str(), &screen_number);
  // xcb_connect returns an object even when it fails, so the error has to be asked for and the
  // object still released.
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return fail(std::string("Could not connect to the X server for the clipboard"));
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Steps to the screen the display name selects; rem reaches 0 when the server has no such
  // screen.
  for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
  if (screens.rem == 0) {
    xcb_disconnect(connection);
    return fail(std::string("Could not connect to the X server for the clipboard"));
  }
  // The new object takes over the connection.
  return std::unique_ptr<SelectionTransport>(std::make_unique<X11Selection>(connection, screens.data->root, options));
}

}  // namespace tavelu::windowing
