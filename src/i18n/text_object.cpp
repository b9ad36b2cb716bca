/*
 * Pulls tokens from a JSON reader to turn one object of strings into a map. The first fault stays
 * in the reader until the public function takes it out as the error.
 */
#include "i18n/text_object.h"

#include <string>

#include "common/json/record.h"
#include "common/json/text_reader.h"

namespace tavelu::i18n {
namespace {

bool read_members(json::TextReader& reader, CatalogMap& members) {
  json::TextReader::Container container;
  if (!reader.open_object(container, "a map")) return false;
  bool ok = true;
  for (;;) {
    bool present = false;
    std::string_view key;
    if (!reader.next_key(container, present, key)) return false;
    if (!present) break;
    std::string name(key);
    if (!reader.read_colon()) return false;
    std::string value;
    if (!reader.read_string(value, json::expect_string)) {
      // A bad value leaves the loop instead of returning, so the object is still closed, with `ok`
      // telling that it failed.
      ok = false;
      break;
    }
    members.insert_or_assign(std::move(name), std::move(value));
  }
  return reader.close(container, ok) && reader.finish();
}

}  // namespace

Result<CatalogMap, json::Error> read_text_object(std::string_view text) {
  json::TextReader reader(text);
  CatalogMap members;
  if (!read_members(reader, members)) return fail(reader.take_error());
  return members;
}

}  // namespace tavelu::i18n
