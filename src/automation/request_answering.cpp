/*
 * Drains the request channel on the thread that owns the session and sends one answer down each
 * request's reply channel. A listing is built from the session's registry, while a dispatched
 * action goes through the executor. Requests run one after another inside the call, so a slow
 * action delays those behind it.
 */
#include "automation/request_answering.h"

#include <optional>
#include <utility>

#include "application/session/executor.h"
#include "plugins/definitions/action_rules.h"

namespace tavelu::automation {

json::Value catalog_listing(const application::PaintingSession& session) {
  json::Value listing = json::Value::array();
  // A session without a registry lists as an empty array, not null.
  if (session.registry == nullptr) return listing;
  session.registry->visit_actions(
      [&](const plugins::ActionDefinition& definition, std::optional<std::string_view> owner) {
        json::Value entry = json::Value::object();
        entry["id"] = definition.id;
        entry["title"] = definition.title;
        entry["inputSchema"] = plugins::action_input_schema(definition);
        entry["outputSchema"] = definition.output_schema ? *definition.output_schema : json::Value(nullptr);
        entry["readOnly"] = plugins::action_is_read_only(definition);
        entry["owner"] = owner ? json::Value(std::string(*owner)) : json::Value(nullptr);
        listing.push_back(std::move(entry));
      });
  return listing;
}

std::size_t answer_queued_requests(application::PaintingSession& session, RequestReceiver& requests,
                                   std::chrono::steady_clock::time_point now) {
  std::size_t taken = 0;
  std::optional<QueuedRequest> queued;
  // The count is tested first, so that at the limit no request is taken off the channel and left
  // unanswered.
  while (taken < requests_per_frame && requests.try_receive(queued) == ReceiveStatus::received) {
    Answer answer = json::Value(nullptr);
    // The whole batch is measured against one instant: a deadline equal to it still runs, and time
    // spent on earlier requests does not expire later ones.
    if (now > queued->deadline) {
      answer = fail(new_action_error("expired", "Request expired before execution"));
    } else if (queued->request.method == RequestMethod::actions) {
      answer = catalog_listing(session);
    } else {
      answer = application::execute_action(session, std::move(queued->request.action), false);
    }
    // A service that stopped waiting drops the answer.
    (void)queued->reply.send(std::move(answer));
    queued.reset();
    ++taken;
  }
  return taken;
}

}  // namespace tavelu::automation
