/*
 * Prints a value tree as text through a TextEmitter over a StringSink; to_text starts from an
 * empty string and passes on a failure of write.
 */
#include "common/json/emitter.h"
#include "common/json/json.h"

namespace tavelu::json {

Result<void, Error> write(const Value& value, std::string& out) {
  StringSink sink{out};
  TextEmitter emitter(sink);
  if (!emitter.value(value)) return fail(emitter.take_error());
  return {};
}

Result<std::string, Error> to_text(const Value& value) {
  std::string out;
  TAVELU_TRY(write(value, out));
  return out;
}

}  // namespace tavelu::json
