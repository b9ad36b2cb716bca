/*
 * Converts desktop commands from and to JSON. Reading resolves the name to an index in
 * desktop_command_names, which doubles as the CommandVariant number, then checks the payload that
 * variant calls for. Writing goes the other way through the same table, so the enum and the names
 * must stay in the same order.
 */
#include "desktop/requests/desktop_command_value.h"

#include "common/json/record.h"

namespace tavelu::desktop {

namespace {

constexpr json::UnsignedWidth opacity_digit_width{9, "an opacity digit 0 to 9"};

}  // namespace

Result<configuration::DesktopCommand, std::string> read_desktop_command(const json::Value& value) {
  // A view into the value's own string or key, so no copy is made; it is valid as long as the
  // value is.
  std::string_view name;
  const json::Value* payload = nullptr;
  if (value.is_string()) {
    name = value.get_ref<const std::string&>();
  } else if (value.is_object()) {
    // Checked before begin() is read, which an empty object would not allow.
    if (value.size() != 1) return fail(json::invalid_value_fault(json::found_map(), "map with a single key"));
    name = value.begin().key();
    payload = &value.begin().value();
  } else {
    return fail(json::invalid_type_fault(json::found_name(value), "string or map"));
  }

  // The table's size stands for "not found". Names must match exactly, including case.
  std::size_t index = desktop_command_names.size();
  for (std::size_t i = 0; i < desktop_command_names.size(); ++i)
    if (desktop_command_names[i] == name) index = i;
  if (index == desktop_command_names.size()) return fail(json::unknown_variant_fault(name, desktop_command_names));

  const auto variant = static_cast<CommandVariant>(index);
  // Variants without a payload accept "Undo" and {"Undo": null} alike, but refuse {"Undo": 1}.
  if (variant != CommandVariant::opacity_digit && variant != CommandVariant::ui_command) {
    if (payload != nullptr && !payload->is_null())
      return fail(json::invalid_type_fault(json::found_name(*payload), json::expect_unit));
    return named_command(variant);
  }
  // A bare "OpacityDigit" or "UiCommand" ends here, as both need a number.
  if (payload == nullptr) return fail(json::invalid_type_fault("unit variant", "newtype variant"));

  const json::UnsignedWidth& width = variant == CommandVariant::opacity_digit ? opacity_digit_width : json::kU32;
  std::uint64_t number = 0;
  // Tested first because nlohmann's is_number_integer is also true for unsigned numbers.
  // Floating-point numbers match neither test and are refused, even 5.0.
  if (payload->is_number_unsigned()) {
    number = payload->get<std::uint64_t>();
    if (number > width.max) return fail(json::invalid_value_fault(json::found_unsigned(number), width.name));
  } else if (payload->is_number_integer()) {
    // nlohmann keeps non-negative parsed integers unsigned; a signed one here is negative.
    const std::int64_t signed_number = payload->get<std::int64_t>();
    if (signed_number < 0) return fail(json::invalid_value_fault(json::found_negative(signed_number), width.name));
    // Reached by values built in code from a signed integer, such as an int 5; they get the same
    // upper limit.
    number = static_cast<std::uint64_t>(signed_number);
    if (number > width.max) return fail(json::invalid_value_fault(json::found_unsigned(number), width.name));
  } else {
    return fail(json::invalid_type_fault(json::found_name(*payload), width.name));
  }
  if (variant == CommandVariant::opacity_digit)
    return configuration::DesktopCommand{static_cast<std::uint8_t>(variant), static_cast<std::uint8_t>(number), 0};
  return ui_command(static_cast<std::uint32_t>(number));
}

json::Value desktop_command_value(const configuration::DesktopCommand& command) {
  // at() throws for a variant number beyond the table, so such a command never gets a wrong name.
  const std::string name(desktop_command_names.at(command.variant));
  switch (variant_of(command)) {
    // The nested braces make nlohmann build an object with one key: digit 7 becomes
    // {"OpacityDigit": 7}, which the reader accepts again.
    case CommandVariant::opacity_digit: return json::Value{{name, command.digit}};
    case CommandVariant::ui_command: return json::Value{{name, command.code}};
    default: return name;
  }
}

}  // namespace tavelu::desktop
