/*
 * Reads the same JSON records through several routes and holds them to one set of expected
 * answers. Hand-written readers take a record straight from text, from a parsed value tree, or
 * from buffered content; later, a Form specialisation describes the record once, and reading and
 * writing both follow from it. The outcome helpers turn each attempt into "ok" or the error text,
 * which the tests compare with fixture tables column by column. The remaining tests check the
 * values read, the nesting limit, the fault wording and the written output.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "common/json/content.h"
#include "common/json/json.h"
#include "common/json/record.h"
#include "common/json/text_reader.h"
#include "common/json/form.h"
#include "common/json/tree_reader.h"
#include "fixtures/json/emitted.h"
#include "fixtures/json/fixture_lines.h"

namespace tavelu::json {
namespace {

// --- Example: a typed record reader -----------------------------------------
//
// The record
//     Sample { label: string, required
//              count: u32, default 0, at most 1000 (a check on the value)
//              scale: f32, required }
// read from text by keys ({"label":"brush","count":12,"scale":0.5}, any order)
// or by position (["brush",12,0.5]). The shape gives the field names in
// declaration order and what an absent field does; the callback reads the
// value of one field. A check on one value reports with `fail`, and the
// record positions that fault when it closes.

struct Sample {
  std::string label;
  uint32_t count = 0;
  float scale = 0.0f;
};

// A field's index here is the number the read callback switches on, and kSampleRules is matched to
// it by position. Reordering one array means reordering the other and the case labels, and it
// changes the positional form of the record.
constexpr std::array<std::string_view, 3> kSampleFields = {"label", "count", "scale"};
constexpr std::array<FieldRule, 3> kSampleRules = {FieldRule::required, FieldRule::defaulted, FieldRule::required};

bool read_sample(TextReader& reader, Sample& out, UnknownKeys unknown) {
  const RecordShape shape{"Sample", kSampleFields, kSampleRules, unknown};
  return reader.read_record(shape, [&](size_t field) {
    switch (field) {
      case 0:
        return reader.read_string(out.label);
      case 1: {
        // Read at 64 bits with kU32 as the bound, so the narrowing cast below loses nothing; the
        // limit of 1000 is then a separate check with its own message. out.count is written only
        // after both pass, so a refused count leaves it as it was.
        uint64_t count;
        if (!reader.read_unsigned(count, kU32)) return false;
        if (count > 1000) return reader.fail("Count must be at most 1000");
        out.count = static_cast<uint32_t>(count);
        return true;
      }
      default:
        return reader.read_f32(out.scale);
    }
  });
}

// The same record from a value tree: same rules and texts, no positions.
bool read_sample_tree(const Value& value, Sample& out, Error& error) {
  const RecordShape shape{"Sample", kSampleFields, kSampleRules, UnknownKeys::refuse};
  // Nothing here has a position in a text, so faults go into error instead of a reader. The member
  // handed to the callback is already the value of that field.
  return tree::read_record(value, shape, error, [&](size_t field, const Value& member) {
    switch (field) {
      case 0:
        return tree::read_string(member, out.label, error);
      case 1: {
        uint64_t count;
        if (!tree::read_unsigned(member, count, kU32, error)) return false;
        if (count > 1000) return tree::fail(error, "Count must be at most 1000");
        out.count = static_cast<uint32_t>(count);
        return true;
      }
      default:
        return tree::read_f32(member, out.scale, error);
    }
  });
}

// A whole text is one record and nothing after it.
std::string sample_outcome(std::string_view text, UnknownKeys unknown, Sample* read = nullptr) {
  TextReader reader(text);
  Sample sample;
  // finish runs only if the record was read, so a fault inside the record is reported ahead of
  // text left over after it. Both kinds of fault are taken from the same reader.
  if (!read_sample(reader, sample, unknown) || !reader.finish()) return reader.take_error().message();
  if (read != nullptr) *read = sample;
  return "ok";
}

std::string sample_tree_outcome(std::string_view text) {
  auto value = parse(text);
  if (!value.ok()) return "text: " + value.error().message();
  Sample sample;
  Error error;
  if (!read_sample_tree(*value, sample, error)) return error.message();
  return "ok";
}

// The fourth text leaves out count, so it stays 0, spells the r of the label as an escape, and
// gives scale as the integer 1, which a float field takes.
TEST(JsonRecordExample, KeyedAndPositionalFormsReadTheSameRecord) {
  Sample keyed, reversed, positional, defaulted;
  EXPECT_EQ(sample_outcome(R"({"label":"brush","count":12,"scale":0.5})", UnknownKeys::refuse, &keyed), "ok");
  EXPECT_EQ(sample_outcome(R"({"scale":0.5,"count":12,"label":"brush"})", UnknownKeys::refuse, &reversed), "ok");
  EXPECT_EQ(sample_outcome(R"(["brush",12,0.5])", UnknownKeys::refuse, &positional), "ok");
  EXPECT_EQ(sample_outcome(R"({"label":"b\u0072ush","scale":1})", UnknownKeys::refuse, &defaulted), "ok");
  for (const Sample* s : {&keyed, &reversed, &positional}) {
    EXPECT_EQ(s->label, "brush");
    EXPECT_EQ(s->count, 12u);
    EXPECT_EQ(s->scale, 0.5f);
  }
  EXPECT_EQ(defaulted.label, "brush");
  EXPECT_EQ(defaulted.count, 0u);
  EXPECT_EQ(defaulted.scale, 1.0f);
}

// Every case of the reference table, read refusing unknown keys, skipping
// them, and from the value tree.
TEST(JsonRecordExample, AgreesWithTheReferenceTable) {
  auto lines = testing::read_fixture("sample_cases.txt");
  // A fixture that was cut short or came back empty would otherwise let the loop pass with little
  // or nothing compared.
  ASSERT_GT(lines.size(), 300u);
  for (const auto& line : lines) {
    ASSERT_EQ(line.answers.size(), 3u);
    EXPECT_EQ(sample_outcome(line.input, UnknownKeys::refuse), line.answers[0]) << "fixture line " << line.line_number;
    EXPECT_EQ(sample_outcome(line.input, UnknownKeys::skip), line.answers[1]) << "fixture line " << line.line_number;
    EXPECT_EQ(sample_tree_outcome(line.input), line.answers[2]) << "fixture line " << line.line_number;
  }
}

// --- Every kind of field ------------------------------------------------------

struct Point {
  float x = 0, y = 0;
};
struct Kinds {
  // These are 64 bits wide whatever the field's own range, because read_unsigned writes a
  // uint64_t; the bound passed to it, such as kU8 for small, does the limiting.
  uint64_t small = 0, wide = 0;
  double ratio = 0;
  bool flag = false;
  bool has_maybe = false;
  uint64_t maybe = 0;
  // An index into kModes, not the text itself: "cubic" is stored as 2.
  size_t mode = 0;
  std::vector<uint64_t> list;
  Point point;
};

constexpr std::array<std::string_view, 2> kPointFields = {"x", "y"};
constexpr std::array<FieldRule, 2> kPointRules = {FieldRule::required, FieldRule::required};
constexpr RecordShape kPointShape{"Point", kPointFields, kPointRules, UnknownKeys::refuse};
constexpr std::array<std::string_view, 8> kKindsFields = {"small", "wide", "ratio", "flag",
                                                          "maybe", "mode", "list", "point"};
constexpr std::array<FieldRule, 8> kKindsRules = {FieldRule::required, FieldRule::required, FieldRule::required,
                                                  FieldRule::required, FieldRule::optional, FieldRule::required,
                                                  FieldRule::required, FieldRule::required};
constexpr RecordShape kKindsShape{"Kinds", kKindsFields, kKindsRules, UnknownKeys::refuse};
constexpr std::array<std::string_view, 3> kModes = {"nearest", "bilinear", "cubic"};

bool read_kinds(TextReader& reader, Kinds& out) {
  return reader.read_record(kKindsShape, [&](size_t field) {
    switch (field) {
      case 0: return reader.read_unsigned(out.small, kU8);
      case 1: return reader.read_unsigned(out.wide, kU64);
      case 2: return reader.read_f64(out.ratio);
      case 3: return reader.read_bool(out.flag);
      // read_null tells whether the value was null. If it was, the field is done; if not, the
      // number is still to be read from the same place. For 7, is_null is false, has_maybe becomes
      // true and read_unsigned takes the 7.
      case 4: {
        bool is_null;
        if (!reader.read_null(is_null)) return false;
        out.has_maybe = !is_null;
        return is_null || reader.read_unsigned(out.maybe, kU16);
      }
      case 5: return reader.read_variant(out.mode, kModes);
      case 6:
        // The callback reads one element per call and returns false at the first that does not fit
        // kU32. Elements before it are already in out.list, so after a failure out is partly
        // filled.
        return reader.read_list([&] {
          uint64_t element;
          if (!reader.read_unsigned(element, kU32)) return false;
          out.list.push_back(element);
          return true;
        });
      default:
        return reader.read_record(kPointShape, [&](size_t axis) {
          return reader.read_f32(axis == 0 ? out.point.x : out.point.y);
        });
    }
  });
}

bool read_kinds_tree(const Value& value, Kinds& out, Error& error) {
  return tree::read_record(value, kKindsShape, error, [&](size_t field, const Value& member) {
    switch (field) {
      case 0: return tree::read_unsigned(member, out.small, kU8, error);
      case 1: return tree::read_unsigned(member, out.wide, kU64, error);
      case 2: return tree::read_f64(member, out.ratio, error);
      case 3: return tree::read_bool(member, out.flag, error);
      case 4:
        out.has_maybe = !member.is_null();
        return member.is_null() || tree::read_unsigned(member, out.maybe, kU16, error);
      case 5: return tree::read_variant(member, out.mode, kModes, error);
      case 6:
        return tree::read_list(member, error, [&](const Value& element) {
          uint64_t number;
          if (!tree::read_unsigned(element, number, kU32, error)) return false;
          out.list.push_back(number);
          return true;
        });
      default:
        return tree::read_record(member, kPointShape, error, [&](size_t axis, const Value& coordinate) {
          return tree::read_f32(coordinate, axis == 0 ? out.point.x : out.point.y, error);
        });
    }
  });
}

// The same switch as read_kinds_tree, over Content nodes. All three readers share kKindsShape, so
// a change to a field's number or bound has to be made in each of them.
bool read_kinds_content(const Content& value, Kinds& out, Error& error) {
  return tree::read_record(value, kKindsShape, error, [&](size_t field, const Content& member) {
    switch (field) {
      case 0: return tree::read_unsigned(member, out.small, kU8, error);
      case 1: return tree::read_unsigned(member, out.wide, kU64, error);
      case 2: return tree::read_f64(member, out.ratio, error);
      case 3: return tree::read_bool(member, out.flag, error);
      case 4:
        out.has_maybe = member.kind != Content::Kind::null;
        return !out.has_maybe || tree::read_unsigned(member, out.maybe, kU16, error);
      case 5: return tree::read_variant(member, out.mode, kModes, error);
      case 6:
        return tree::read_list(member, error, [&](const Content& element) {
          uint64_t number;
          if (!tree::read_unsigned(element, number, kU32, error)) return false;
          out.list.push_back(number);
          return true;
        });
      default:
        return tree::read_record(member, kPointShape, error, [&](size_t axis, const Content& coordinate) {
          return tree::read_f32(coordinate, axis == 0 ? out.point.x : out.point.y, error);
        });
    }
  });
}

// Kinds as the one variant of an enumeration tagged by "tag", read from the
// keys a holder object set aside: the tag anywhere among them, once.
bool read_tagged_kinds(const Content& members, Kinds& out, Error& error) {
  constexpr std::array<std::string_view, 1> variants = {"Kinds"};
  // Collects the members other than the tag, in their original order and with duplicates kept, so
  // that read_kinds_content judges them as if the tag had not been there. keys and elements are
  // parallel: entry m of one belongs to entry m of the other.
  Content rest;
  rest.kind = Content::Kind::object;
  bool tagged = false;
  for (size_t m = 0; m < members.elements.size(); ++m) {
    const Content& member = members.elements[m];
    if (members.keys[m] != "tag") {
      rest.keys.push_back(members.keys[m]);
      rest.elements.push_back(member);
      continue;
    }
    if (tagged) return tree::fail(error, duplicate_field_fault("tag"));
    tagged = true;
    // The tag may name the variant or give its index, so "Kinds" and 0 are both accepted. Another
    // name is an unknown variant, another unsigned number an invalid value, and a value of any
    // other kind, such as null, a wrong type.
    if (member.kind == Content::Kind::string) {
      if (member.text != variants[0]) return tree::fail(error, unknown_variant_fault(member.text, variants));
    } else if (member.kind == Content::Kind::unsigned_integer) {
      if (member.unsigned_value != 0)
        return tree::fail(error, invalid_value_fault(found_name(member), "variant index 0 <= i < 1"));
    } else {
      return tree::fail(error, invalid_type_fault(found_name(member), "variant identifier"));
    }
  }
  // The tag may come last, so its absence is known only after the loop. It is reported before the
  // other members are read, and so comes ahead of any fault in them.
  if (!tagged) return tree::fail(error, missing_field_fault("tag"));
  return read_kinds_content(rest, out, error);
}

// The holder takes an object only and reads its variant when it closes, so
// a fault of the buffered keys is positioned there.
std::string buffered_outcome(std::string_view text) {
  TextReader reader(text);
  TextReader::Container holder;
  if (!reader.open_object(holder, "struct Holder")) return reader.take_error().message();
  Content members;
  members.kind = Content::Kind::object;
  for (;;) {
    bool present;
    std::string_view key;
    if (!reader.next_key(holder, present, key)) return reader.take_error().message();
    if (!present) break;
    members.keys.emplace_back(key);
    if (!reader.read_colon() || !reader.read_content(members.elements.emplace_back()))
      return reader.take_error().message();
  }
  bool ok = true;
  Kinds kinds;
  Error error;
  // The bare description is handed over, because the reader adds the position to the message
  // itself.
  if (!read_tagged_kinds(members, kinds, error)) ok = reader.fail(error.description);
  // close runs after a failure too and is told of it through ok, unlike the returns above, which
  // leave at once. finish is reached only if close succeeds.
  if (!reader.close(holder, ok) || !reader.finish()) return reader.take_error().message();
  return "ok";
}

std::string buffered_tree_outcome(std::string_view text) {
  auto value = parse(text);
  if (!value.ok()) return "text: " + value.error().message();
  Error error;
  // Does for the tree what open_object does for the text. content_of then turns the object into
  // the kind of member list that buffered_outcome collects while reading, so one read_tagged_kinds
  // serves both.
  if (!value->is_object()) return invalid_type_fault(found_name(*value), "struct Holder");
  Kinds kinds;
  if (!read_tagged_kinds(content_of(*value), kinds, error)) return error.message();
  return "ok";
}

std::string kinds_outcome(std::string_view text) {
  TextReader reader(text);
  Kinds kinds;
  if (!read_kinds(reader, kinds) || !reader.finish()) return reader.take_error().message();
  return "ok";
}

std::string kinds_tree_outcome(std::string_view text) {
  auto value = parse(text);
  if (!value.ok()) return "text: " + value.error().message();
  Kinds kinds;
  Error error;
  if (!read_kinds_tree(*value, kinds, error)) return error.message();
  return "ok";
}

TEST(JsonRecordReader, AgreesWithTheReferenceTable) {
  auto lines = testing::read_fixture("kinds_cases.txt");
  ASSERT_GT(lines.size(), 500u);
  for (const auto& line : lines) {
    ASSERT_EQ(line.answers.size(), 2u);
    EXPECT_EQ(kinds_outcome(line.input), line.answers[0]) << "fixture line " << line.line_number;
    EXPECT_EQ(kinds_tree_outcome(line.input), line.answers[1]) << "fixture line " << line.line_number;
  }
}

TEST(JsonRecordReader, BufferedContentAgreesWithTheReferenceTable) {
  auto lines = testing::read_fixture("buffered_cases.txt");
  ASSERT_GT(lines.size(), 1000u);
  for (const auto& line : lines) {
    ASSERT_EQ(line.answers.size(), 2u);
    EXPECT_EQ(buffered_outcome(line.input), line.answers[0]) << "fixture line " << line.line_number;
    EXPECT_EQ(buffered_tree_outcome(line.input), line.answers[1]) << "fixture line " << line.line_number;
  }
}

TEST(JsonRecordReader, ReadsEveryKind) {
  // The fields come in the reverse of their declared order, and small, wide and the list element
  // hold the largest value their bounds allow. The point is given by position, the variant as an
  // object whose one key names it, and ratio as an integer.
  TextReader reader(R"({"point":[1,2.5],"list":[4294967295],"mode":{"cubic":null},"maybe":7,)"
                    R"("flag":false,"ratio":-2,"wide":18446744073709551615,"small":255})");
  Kinds kinds;
  ASSERT_TRUE(read_kinds(reader, kinds) && reader.finish()) << reader.error().message();
  EXPECT_EQ(kinds.small, 255u);
  EXPECT_EQ(kinds.wide, UINT64_MAX);
  EXPECT_EQ(kinds.ratio, -2.0);
  EXPECT_FALSE(kinds.flag);
  EXPECT_TRUE(kinds.has_maybe);
  EXPECT_EQ(kinds.maybe, 7u);
  EXPECT_EQ(kinds.mode, 2u);
  EXPECT_EQ(kinds.list, std::vector<uint64_t>{4294967295u});
  EXPECT_EQ(kinds.point.x, 1.0f);
  EXPECT_EQ(kinds.point.y, 2.5f);
}

// Records nest within the allowance; a skipped value does not use it.
TEST(JsonRecordReader, NestingAllowance) {
  const std::array<std::string_view, 1> fields = {"inner"};
  const std::array<FieldRule, 1> rules = {FieldRule::defaulted};
  // inner is defaulted so that the innermost {} is a complete record, and unknown keys are skipped
  // so that the last case can put a deep value under "other".
  const RecordShape shape{"Chain", fields, rules, UnknownKeys::skip};
  // read_chain reads {"inner":{"inner":...}} recursively.
  std::function<bool(TextReader&)> read_chain = [&](TextReader& reader) {
    return reader.read_record(shape, [&](size_t) { return read_chain(reader); });
  };
  // depth counts the innermost record, so there are depth - 1 wrappers: chain(3, "{}") gives
  // {"inner":{"inner":{}}}.
  auto chain = [](int depth, std::string_view innermost) {
    std::string text;
    for (int i = 1; i < depth; ++i) text += R"({"inner":)";
    text += innermost;
    for (int i = 1; i < depth; ++i) text += "}";
    return text;
  };
  auto outcome = [&](const std::string& text) {
    TextReader reader(text);
    if (!read_chain(reader) || !reader.finish()) return reader.take_error().message();
    return std::string("ok");
  };
  EXPECT_EQ(outcome(chain(127, "{}")), "ok");
  // Each wrapper {"inner": has 9 characters, so 127 of them fill columns 1 to 1143 and the 128th
  // bracket stands at column 1144, the one expected below. One record fewer is still accepted, as
  // the line above shows.
  std::string too_deep = chain(128, "{}");
  // Refused just past the 128th opening bracket.
  EXPECT_EQ(outcome(too_deep), "recursion limit exceeded at line 1 column " + std::to_string(127 * 9 + 1));
  // 126 records, then a skipped value nested 1000 deep.
  EXPECT_EQ(outcome(chain(126, R"({"other":)" + std::string(1000, '[') + std::string(1000, ']') + "}")), "ok");
}

TEST(JsonRecordFaults, Wording) {
  // The list of expected names is worded by its length: none, one alone, two joined by "or", and
  // three as "one of" with commas.
  const std::array<std::string_view, 1> one = {"a"};
  const std::array<std::string_view, 2> two = {"a", "b"};
  const std::array<std::string_view, 3> three = {"a", "b", "c"};
  EXPECT_EQ(unknown_field_fault("x", {}), "unknown field `x`, there are no fields");
  EXPECT_EQ(unknown_field_fault("x", one), "unknown field `x`, expected `a`");
  EXPECT_EQ(unknown_field_fault("x", two), "unknown field `x`, expected `a` or `b`");
  EXPECT_EQ(unknown_field_fault("x", three), "unknown field `x`, expected one of `a`, `b`, `c`");
  EXPECT_EQ(unknown_variant_fault("x", two), "unknown variant `x`, expected `a` or `b`");
  EXPECT_EQ(positional_expectation("View", 6), "struct View with 6 elements");
  EXPECT_EQ(positional_expectation("Single", 1), "struct Single with 1 element");
  EXPECT_EQ(invalid_length_fault(2, positional_expectation("R", 3)), "invalid length 2, expected struct R with 3 elements");
  EXPECT_EQ(found_name(Value(nullptr)), "null");
  EXPECT_EQ(found_name(Value(true)), "boolean `true`");
  EXPECT_EQ(found_name(Value(5u)), "integer `5`");
  EXPECT_EQ(found_name(Value(-5)), "integer `-5`");
  EXPECT_EQ(found_name(Value(1.5)), "floating point `1.5`");
  // These two are spelled out without an exponent, and a whole float keeps a trailing .0, which
  // sets it apart from an integer.
  EXPECT_EQ(found_name(Value(1e-7)), "floating point `0.0000001`");
  EXPECT_EQ(found_name(Value(1e21)), "floating point `1000000000000000000000.0`");
  EXPECT_EQ(found_name(Value("abc")), "string \"abc\"");
  EXPECT_EQ(found_name(Value::array()), "sequence");
  EXPECT_EQ(found_name(Value::object()), "map");
}

// --- The same records from one description --------------------------------

// The count's check, as a codec: a u32 of at most 1000.
struct CountCodec {
  template <typename E>
  bool write(E& emitter, uint32_t value) const { return emitter.unsigned_integer(value); }
  bool read(TextReader& reader, uint32_t& out) const {
    uint64_t count;
    if (!reader.read_unsigned(count, kU32)) return false;
    if (count > 1000) return reader.fail("Count must be at most 1000");
    out = static_cast<uint32_t>(count);
    return true;
  }
  template <typename Node>
  bool read(const Node& node, uint32_t& out, Error& error) const {
    uint64_t count;
    if (!tree::read_unsigned(node, count, kU32, error)) return false;
    if (count > 1000) return tree::fail(error, "Count must be at most 1000");
    out = static_cast<uint32_t>(count);
    return true;
  }
};

// A type of its own, because the treatment of unknown keys belongs to the Form specialisation and
// a type can have just one. The members are inherited unchanged.
struct LenientSample : Sample {};

}  // namespace

// Form belongs to tavelu::json, so its specialisations cannot be declared inside the unnamed
// namespace; that is closed before them and opened again after.
template <>
struct Form<Sample> {
  static constexpr std::string_view name = "Sample";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // Order matters: it is the order of the positional form and of the keys in written text. A field
  // given no rule is required, which makes the rules match kSampleRules.
  static constexpr auto fields = std::tuple{
      field("label", &Sample::label, codec::string), field("count", &Sample::count, CountCodec{}, FieldRule::defaulted),
      field("scale", &Sample::scale, codec::f32)};
};

template <>
struct Form<LenientSample> {
  // Also "Sample", not the type's own name, so that fault texts naming the record agree with the
  // shared fixture.
  static constexpr std::string_view name = "Sample";
  static constexpr UnknownKeys unknown = UnknownKeys::skip;
  static constexpr auto fields = std::tuple{
      field("label", &LenientSample::label, codec::string),
      field("count", &LenientSample::count, CountCodec{}, FieldRule::defaulted),
      field("scale", &LenientSample::scale, codec::f32)};
};

namespace {

template <typename R>
std::string form_outcome(std::string_view text) {
  auto read = form_from_text<R>(text);
  return read.ok() ? "ok" : read.error().message();
}

std::string form_tree_outcome(std::string_view text) {
  auto value = parse(text);
  if (!value.ok()) return "text: " + value.error().message();
  auto read = form_from_value<Sample>(*value);
  return read.ok() ? "ok" : read.error().message();
}

// The description gives the hand-written readers' answers on every case.
TEST(JsonForm, DescriptionReadsAsTheReferenceTableSays) {
  auto lines = testing::read_fixture("sample_cases.txt");
  ASSERT_GT(lines.size(), 300u);
  for (const auto& line : lines) {
    ASSERT_EQ(line.answers.size(), 3u);
    EXPECT_EQ(form_outcome<Sample>(line.input), line.answers[0]) << "fixture line " << line.line_number;
    EXPECT_EQ(form_outcome<LenientSample>(line.input), line.answers[1]) << "fixture line " << line.line_number;
    EXPECT_EQ(form_tree_outcome(line.input), line.answers[2]) << "fixture line " << line.line_number;
  }
}

struct Written {
  uint32_t resolution = 300;
  bool explicit_resolution = false;
  // Not exact in binary, so the test can tell a float written in its own short digits from one
  // widened to double first.
  float amount = 0.1f;
  double gamma = 1.0;
  std::string name = "tab\there";
  std::optional<std::string> file;
  std::vector<uint64_t> ids{3, 1};
  Value ui = parse(R"({"b":1,"a":[true,null]})").value();
  std::array<float, 2> position{1.5f, 0.0f};
  bool operator==(const Written&) const = default;
};

}  // namespace

template <>
struct Form<Written> {
  static constexpr std::string_view name = "Written";
  static constexpr UnknownKeys unknown = UnknownKeys::refuse;
  // The keys need not match the member names: resolution is written as resolution_ppi. The
  // explicit flag is left out while it is false, and it has to be defaulted for reading too, or a
  // text written without it would be refused when read back.
  static constexpr auto fields = std::tuple{
      field("resolution_ppi", &Written::resolution, codec::u32),
      field("resolution_explicit", &Written::explicit_resolution, codec::boolean, FieldRule::defaulted,
            Omit::when_default),
      field("amount", &Written::amount, codec::f32), field("gamma", &Written::gamma, codec::f64),
      field("name", &Written::name, codec::string), field("file", &Written::file, codec::optional(codec::string)),
      field("ids", &Written::ids, codec::list(codec::u64)), field("ui", &Written::ui, codec::raw),
      field("position", &Written::position, codec::fixed_array<2>(codec::f32, "an array of length 2"))};
};

namespace {

// Text: declaration order, 32-bit floats in their own digits. Tree: sorted
// keys, 32-bit floats widened. Both read back to the record.
TEST(JsonForm, BothWritersFromOneDescription) {
  Written record;
  std::string text;
  ASSERT_TRUE(form_to_text(record, text).ok());
  // resolution_explicit is absent because it is false, whereas the empty file is written as null.
  EXPECT_EQ(text, R"({"resolution_ppi":300,"amount":0.1,"gamma":1.0,"name":"tab\there","file":null,"ids":[3,1],)"
                  R"("ui":{"a":[true,null],"b":1},"position":[1.5,0.0]})");
  auto tree = form_to_value(record);
  ASSERT_TRUE(tree.ok());
  // 0.10000000149011612 is the value of 0.1f once it is held as a double.
  EXPECT_EQ(testing::text_of(*tree), R"({"amount":0.10000000149011612,"file":null,"gamma":1.0,"ids":[3,1],)"
                                     R"("name":"tab\there","position":[1.5,0.0],"resolution_ppi":300,)"
                                     R"("ui":{"a":[true,null],"b":1}})");
  // The second round sets the two members the first left false and empty, so that reading back
  // covers the key that was omitted and an optional with a value.
  record.explicit_resolution = true;
  record.file = "a.tvl";
  // text still holds the first record and must be emptied, or the read below could meet two
  // records in a row.
  text.clear();
  ASSERT_TRUE(form_to_text(record, text).ok());
  EXPECT_EQ(form_from_text<Written>(text).value(), record);
  EXPECT_EQ(form_from_value<Written>(form_to_value(record).value()).value(), record);
}

// A string that is not UTF-8 is refused where it is written, by both writers.
TEST(JsonForm, WritersRefuseStringsThatAreNotUtf8) {
  Written record;
  // 0xC3 opens a two-byte UTF-8 sequence, and here the string ends before the second byte.
  record.name = "\xc3";
  std::string text;
  auto written = form_to_text(record, text);
  ASSERT_FALSE(written.ok());
  EXPECT_EQ(written.error().message(), "string contains invalid UTF-8 characters");
  auto tree = form_to_value(record);
  ASSERT_FALSE(tree.ok());
  EXPECT_EQ(tree.error().message(), "string contains invalid UTF-8 characters");
}

}  // namespace
}  // namespace tavelu::json
