/*
 * Translates between the service's text lines and its requests and replies. read_request buffers
 * the members around the method tag, and read_variant then reads them as that method's fields;
 * records may be written as keyed objects or as arrays in field order. Repeated keys inside the
 * arguments are a separate question, answered by check_unique_argument_keys over the same text. In
 * the other direction the two append functions write one line ending in a newline, and a reply
 * that cannot be written is replaced by an error reply.
 */
#include "automation/action_request.h"

#include <array>

#include "common/action_error_json.h"
#include "common/json/record.h"
#include "common/json/text_reader.h"
#include "common/json/tree_reader.h"

namespace tavelu::automation {

namespace {

using json::Content;
using json::Error;

// The position of a name is cast straight to RequestMethod, so this order must match the
// enumerators.
constexpr std::array<std::string_view, 2> method_names{"actions", "dispatch"};
constexpr std::string_view method_tag = "method";
constexpr std::string_view request_expectation = "internally tagged enum Request";

constexpr std::array<std::string_view, 1> dispatch_fields{"action"};
constexpr std::array<json::FieldRule, 1> dispatch_rules{json::FieldRule::required};
constexpr json::RecordShape dispatch_shape{"variant Request::Dispatch", dispatch_fields, dispatch_rules,
                                           json::UnknownKeys::refuse};

// Reads the array form of a record: missing trailing fields must be
// defaulted, surplus elements are refused after the fields.
template <typename ReadField>
bool read_positional(const Content& value, const json::RecordShape& shape, Error& error, ReadField&& read_field) {
  const auto& elements = value.elements;
  for (std::size_t i = 0; i < shape.fields.size(); ++i) {
    if (i >= elements.size()) {
      // Stopping at the first absent defaulted field is right only while no required field comes
      // after it. With one required and one defaulted field, [] fails, [x] passes, and [x, y, z]
      // reads both fields before it is refused for its length.
      if (shape.rules[i] == json::FieldRule::defaulted) break;
      return json::tree::fail(error, json::invalid_length_fault(
                                            i, json::positional_expectation(shape.name, shape.fields.size())));
    }
    if (!read_field(i, elements[i])) return false;
  }
  if (elements.size() > shape.fields.size())
    return json::tree::fail(error, json::too_many_elements_fault(elements.size(), shape.fields.size()));
  return true;
}

// The indexes follow the field order of the Action shape: action, args, then expected_revision. A
// change to that order must be made here too.
bool read_action_field(std::size_t field, const Content& value, Action& out, Error& error) {
  switch (field) {
    case 0: return json::tree::read_string(value, out.action, error);
    case 1: out.args = json::value_of(value); return true;
    default: {
      // An explicit null means the same as leaving the revision out: no revision is expected.
      if (value.kind == Content::Kind::null) {
        out.expected_revision.reset();
        return true;
      }
      std::uint64_t revision = 0;
      if (!json::tree::read_unsigned(value, revision, json::kU64, error)) return false;
      out.expected_revision = revision;
      return true;
    }
  }
}

bool read_action(const Content& value, Action& out, Error& error) {
  auto field = [&](std::size_t index, const Content& member) { return read_action_field(index, member, out, error); };
  if (value.kind == Content::Kind::array) return read_positional(value, json::form_shape<Action>(), error, field);
  return json::tree::read_record(value, json::form_shape<Action>(), error, field);
}

// The members after the tag, as the method's variant.
bool read_variant(RequestMethod method, const Content& rest, Request& out, Error& error) {
  out.method = method;
  // {"method":"actions","x":1} is therefore accepted, while ["actions",1] is refused.
  if (method == RequestMethod::actions) {
    // The listing reads nothing; only its array form must end with the tag.
    if (rest.kind == Content::Kind::array && !rest.elements.empty())
      return json::tree::fail(error, json::too_many_elements_fault(rest.elements.size(), 0));
    return true;
  }
  // The index is ignored because dispatch has a single field, "action".
  auto field = [&](std::size_t, const Content& member) { return read_action(member, out.action, error); };
  if (rest.kind == Content::Kind::array) return read_positional(rest, dispatch_shape, error, field);
  return json::tree::read_record(rest, dispatch_shape, error, field);
}

}  // namespace

Result<Action, Error> action_from_content(const Content& value) {
  Action action;
  Error error;
  if (!read_action(value, action, error)) return fail(std::move(error));
  return action;
}

Result<void, Error> check_unique_argument_keys(std::string_view text) {
  // The parsed value is dropped, as only the verdict matters. It covers the whole text given, not
  // just the arguments.
  auto checked = json::parse_unique_keys(text);
  if (!checked.ok()) return fail(std::move(checked).error());
  return {};
}

Result<Request, Error> read_request(std::string_view line) {
  json::TextReader reader(line);
  json::TextReader::Container container;
  if (!reader.open_record(container, request_expectation)) return fail(reader.take_error());
  // Everything but the tag is buffered in text order until the tag says
  // what it is.
  Content rest;
  bool tagged = false;
  std::size_t method = 0;
  // A missing or repeated tag is recorded here and handed to close(), whereas other read errors
  // return at once.
  bool ok = true;
  if (container.form == json::TextReader::Form::keyed) {
    rest.kind = Content::Kind::object;
    for (;;) {
      bool present = false;
      std::string_view key;
      if (!reader.next_key(container, present, key)) return fail(reader.take_error());
      if (!present) break;
      // The tag may stand anywhere in the object, so "action" can come before "method". It is kept
      // out of the buffered members, where dispatch would refuse it as an unknown key.
      if (key == method_tag) {
        if (tagged) {
          ok = reader.fail(json::duplicate_field_fault(method_tag));
          break;
        }
        tagged = true;
        if (!reader.read_colon() || !reader.read_tag(method, method_names)) return fail(reader.take_error());
        continue;
      }
      // Keys and elements run in parallel: each key added here is followed by its value at the
      // same index.
      rest.keys.emplace_back(key);
      if (!reader.read_colon() || !reader.read_content(rest.elements.emplace_back())) return fail(reader.take_error());
    }
    if (ok && !tagged) ok = reader.fail(json::missing_field_fault(method_tag));
  } else {
    // In array form the tag has to come first. ["dispatch", [name, args]] leaves one buffered
    // element, the action, itself in array form.
    rest.kind = Content::Kind::array;
    bool present = false;
    if (!reader.next_element(container, present)) return fail(reader.take_error());
    if (!present) {
      ok = reader.fail(json::missing_field_fault(method_tag));
    } else {
      if (!reader.read_tag(method, method_names)) return fail(reader.take_error());
      for (;;) {
        if (!reader.next_element(container, present)) return fail(reader.take_error());
        if (!present) break;
        if (!reader.read_content(rest.elements.emplace_back())) return fail(reader.take_error());
      }
    }
  }
  if (!reader.close(container, ok)) return fail(reader.take_error());
  Request request;
  Error error;
  // The members are interpreted before finish() runs, so a fault in them is reported ahead of one
  // that finish() finds.
  if (!read_variant(static_cast<RequestMethod>(method), rest, request, error)) return fail(std::move(error));
  if (!reader.finish()) return fail(reader.take_error());
  return request;
}

// Appends to the given text. If a value cannot be written, the part already added stays there, so
// the caller must not send it.
Result<void, Error> append_request_line(const Request& request, std::string& out) {
  if (request.method == RequestMethod::actions) {
    out += "{\"method\":\"actions\"}\n";
    return {};
  }
  const Action& action = request.action;
  out += "{\"method\":\"dispatch\",\"action\":{\"action\":";
  TAVELU_TRY(json::write(json::Value(action.action), out));
  out += ",\"args\":";
  TAVELU_TRY(json::write(action.args, out));
  // An unset revision is left out instead of being written as null.
  if (action.expected_revision) out += ",\"expected_revision\":" + std::to_string(*action.expected_revision);
  out += "}}\n";
  return {};
}

void append_reply_line(const Answer& answer, std::string& out) {
  // Members in byte order of their names, as every object is written. A
  // reply the writer refuses (a string that is not UTF-8) becomes the
  // writer's fault, which always writes.
  const std::size_t start = out.size();
  if (answer.ok()) {
    out += "{\"data\":";
    auto written = json::write(answer.value(), out);
    if (written.ok()) {
      out += ",\"ok\":true}\n";
      return;
    }
    // Cuts off the half-written reply but keeps what the caller already had in the string, so only
    // one reply line is added. A successful answer thus goes out with "ok" false when its data
    // cannot be written.
    out.resize(start);
    append_reply_line(Answer(fail(action_error_from_json_error(std::move(written).error()))), out);
    return;
  }
  out += "{\"error\":";
  auto written = write_action_error_text(answer.error(), out);
  if (!written.ok()) {
    out.resize(start);
    append_reply_line(Answer(fail(action_error_from_json_error(std::move(written).error()))), out);
    return;
  }
  out += ",\"ok\":false}\n";
}

}  // namespace tavelu::automation
