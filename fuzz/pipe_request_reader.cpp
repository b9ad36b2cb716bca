// The pipe's request lines: any line is read or refused without fault, and
// the arguments of an accepted action, answered, make a reply line that
// reads back to them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "automation/action_request.h"
#include "common/json/json.h"
#include "input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavelu;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto request = automation::read_request(line);
  if (!request.ok() || request.value().method != automation::RequestMethod::dispatch) return 0;
  const json::Value& args = request.value().action.args;
  std::string reply;
  automation::append_reply_line(automation::Answer(args), reply);
  fuzz::check(!reply.empty() && reply.back() == '\n' && reply.find('\n') == reply.size() - 1, "a reply is one line");
  const auto read = json::parse(std::string_view(reply).substr(0, reply.size() - 1));
  fuzz::check(read.ok(), "the reply line reads back");
  fuzz::check(read.value().at("ok") == true && read.value().at("data") == args, "the reply carries the arguments");
  return 0;
}
