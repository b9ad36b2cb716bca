/*
 * Keeps the plugin's JSON descriptor as a constant and hands it out without parsing or copying it.
 * Each action's "native" value is a handler name that `run_handler` in assistant.cpp compares
 * exactly, so a rename has to be made in both places.
 */
#include "manifest.h"

namespace tavelu::assistant {

namespace {

// The descriptor as the library carries it, byte for byte.
constexpr char kManifest[] = R"json({
  "id": "ai_assistant",
  "actions": [
    {
      "id": "assistant.context",
      "title": "Read active document and a plugin's public state",
      "native": "context",
      "input_schema": {
        "type": "object",
        "additionalProperties": false
      },
      "output_schema": {
        "type": "object"
      },
      "read_only": true
    },
    {
      "id": "assistant.checkerboard",
      "title": "Execute another plugin through the unified pipeline",
      "native": "checkerboard",
      "input_schema": {
        "type": "object",
        "properties": {
          "cell": {
            "type": "integer",
            "minimum": 1,
            "maximum": 256
          }
        },
        "additionalProperties": false
      },
      "document_atomic": true
    }
  ],
  "states": [
    {
      "id": "ai_assistant.context",
      "title": "AI context from a separate library",
      "action": "assistant.context",
      "output_schema": {
        "type": "object",
        "required": [
          "resources",
          "revision"
        ]
      }
    }
  ]
}
)json";

}  // namespace

// `sizeof` counts the literal's closing null, which must not reach a JSON reader, hence the minus
// one; the newline after the last brace stays in. The view points at static storage, so its
// pointer can be passed on in a slice.
std::string_view manifest_text() { return {kManifest, sizeof kManifest - 1}; }

}  // namespace tavelu::assistant
