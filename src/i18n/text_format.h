#pragma once
// Values into patterns are shared with the texts any layer composes
// (common/text_format.h); the interface code names them here.

#include "common/text_format.h"

namespace tavelu::i18n {

using tavelu::arg;
using tavelu::format_text;
using tavelu::TextArgument;

}  // namespace tavelu::i18n
