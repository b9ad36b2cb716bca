/*
 * Moves pixels between the document and the desktop's clipboard service, reusing the session
 * clipboard routines for the pixel work. A copy or cut builds a payload, publishes it with an
 * origin record, and then keeps it in the session's slot too. A paste reads an image, decides
 * whether its record can be believed, and pastes the resulting payload as a new layer. Both set
 * the session's journal context once their work has succeeded.
 */
#include "application/clipboard/system_clipboard_actions.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "application/clipboard/clipboard_origin_record.h"
#include "application/clipboard/session_clipboard_actions.h"
#include "application/session/painting_session.h"
#include "platform/system_clipboard.h"

namespace tavelu::application {

namespace {

using Op = Operation;

ActionError system_clipboard_error(std::string message) {
  return make_action_error("system_clipboard", std::move(message));
}

// Overloaded with the void form below, which has no value to move out.
template <typename T>
Result<T> with_system_code(Result<T, std::string> done) {
  if (!done.ok()) return fail(system_clipboard_error(std::move(done).error()));
  return std::move(done).value();
}
Status with_system_code(Result<void, std::string> done) {
  if (!done.ok()) return fail(system_clipboard_error(std::move(done).error()));
  return {};
}

json::Value formats_json(const platform::SystemClipboardFormats& formats) {
  return json::Value{{"available", formats.available},
                     {"png", formats.png},
                     {"dibv5", formats.dibv5},
                     {"dib", formats.dib},
                     {"scope", platform::system_clipboard_scope}};
}

json::Value publication_json(const platform::SystemClipboardPublication& publication) {
  return json::Value{{"scope", platform::system_clipboard_scope},
                     {"png", publication.png},
                     {"dibv5", publication.dibv5},
                     {"origin_metadata", publication.origin_metadata},
                     {"warnings", publication.warnings}};
}

// Copy, copy merged and cut. A cut writes the layer only once the
// publication succeeded.
Result<json::Value> publish_block(PaintingSession& session, platform::SystemClipboardService& service, Op operation) {
  const bool cut = operation == Op::system_clipboard_cut;
  // Comes first, so a cut that is not allowed never replaces what the system clipboard holds.
  if (cut) TAVELU_TRY(check_cut_admission(session, "system_clipboard"));
  auto payload = with_system_code(copy_selection_to_session_clipboard(session, operation == Op::system_clipboard_copy_merged));
  if (!payload.ok()) return fail(std::move(payload).error());
  const engine::SessionClipboardPayload& block = **payload;
  // Filled for a cut alone, so it also serves as the flag for the write after publication.
  std::optional<std::vector<std::uint32_t>> remaining;
  if (cut) {
    auto read = with_system_code(read_selected_region_pixels(session, block));
    if (!read.ok()) return fail(std::move(read).error());
    remaining = std::move(read).value();
  }
  // The last step that can refuse. A failure here returns with the layer, the session's slot and
  // the journal context still unchanged.
  auto published =
      with_system_code(service.publish(block.pixels, block.width, block.height, write_clipboard_origin_record(block)));
  if (!published.ok()) return fail(std::move(published).error());
  if (remaining) write_cut_region(session, block, *remaining);
  const json::Value report = publication_json(*published);
  session.journal_context = json::Value{{"clipboard", engine::write_clipboard_content_json(block)},
                                        {"system", json::Value{{"direction", "write"}, {"publication", report}}}};
  // The session's slot receives the same payload, so a later session paste gives the pixels just
  // published.
  session.clipboard = std::move(payload).value();
  return json::Value{{"clipboard", engine::write_session_clipboard_status_json(session.clipboard)},
                     {"system", report}};
}

// Paste and paste in place: the image goes to its recorded origin only when
// the record checks out and its digest matches the image byte for byte;
// otherwise it counts as copied from a canvas of its own size at (0, 0).
Result<json::Value> paste_image(PaintingSession& session, platform::SystemClipboardService& service, bool in_place) {
  // Asked before the service is read, so a document that cannot take another layer refuses without
  // fetching the image. The paste routine checks again for its other callers.
  TAVELU_TRY(with_system_code(check_paste_as_new_layer(session.document)));
  auto image = with_system_code(service.read());
  if (!image.ok()) return fail(std::move(image).error());
  const engine::ClipboardPlacement own_size{image->width, image->height, 0, 0, image->width, image->height};
  std::optional<ClipboardOriginRecord> record;
  std::optional<engine::ClipboardPlacement> recorded;
  // A missing, unreadable or failing record is not an error; recorded stays empty and the image's
  // own size is used.
  if (image->origin_record) record = read_clipboard_origin_record(*image->origin_record);
  if (record) recorded = checked_origin_placement(*record, image->width, image->height);
  // The digest is worked out while the payload is built, so the recorded placement has to be tried
  // before it can be verified.
  auto payload = with_system_code(engine::build_session_clipboard_payload(std::move(image->pixels), recorded.value_or(own_size)));
  if (!payload.ok()) return fail(std::move(payload).error());
  // A recorded placement exists only if the record was read, so the record may be dereferenced
  // here.
  const bool verified = recorded && (*payload)->digest == record->sha256;
  if (recorded && !verified) {
    // The image's pixels were moved away above, so they are taken from the first payload. For a 4
    // by 3 image recorded at (10, 20) with another digest, the origin becomes (0, 0) and the
    // source size 4 by 3.
    payload = with_system_code(engine::build_session_clipboard_payload((*payload)->pixels, own_size));
    if (!payload.ok()) return fail(std::move(payload).error());
  }
  // Empty arguments carry no x or y, so the position comes from the payload's origin or from
  // centring.
  auto pasted = with_system_code(paste_clipboard_pixels(session, **payload, in_place, json::Value::object()));
  if (!pasted.ok()) return fail(std::move(pasted).error());
  session.journal_context =
      json::Value{{"clipboard", engine::write_clipboard_content_json(**payload)},
                  {"system", json::Value{{"direction", "read"}, {"format", image->format}, {"origin_verified", verified}}}};
  session.clipboard = std::move(payload).value();
  return pasted;
}

}  // namespace

Result<json::Value> run_system_clipboard_action(PaintingSession& session, Operation operation) {
  // Both conditions are needed: the client must be the desktop one and a service must exist, since
  // the pointer is dereferenced next.
  if (session.client_name != desktop_client || session.system_clipboard == nullptr)
    return fail(new_action_error("ui_unavailable", "System clipboard requires an X11 desktop session"));
  platform::SystemClipboardService& service = *session.system_clipboard;
  switch (operation) {
    case Op::system_clipboard_state: {
      auto formats = with_system_code(service.query());
      if (!formats.ok()) return fail(std::move(formats).error());
      return formats_json(*formats);
    }
    case Op::system_clipboard_copy:
    case Op::system_clipboard_copy_merged:
    case Op::system_clipboard_cut:
      return publish_block(session, service, operation);
    case Op::system_clipboard_paste:
    case Op::system_clipboard_paste_in_place:
      return paste_image(session, service, operation == Op::system_clipboard_paste_in_place);
    default:
      return fail(new_action_error("internal", "operation routed to wrong plugin"));
  }
}

}  // namespace tavelu::application
