/*
 * Builds the argument schema of the histogram query, one flat object that serves three kinds of
 * source. The source member selects which of the others apply, and the schema itself does not
 * express that dependency. A change to a member's meaning therefore has to be made in its
 * description here and in the handler's checks together.
 */
#include "plugins/catalog/histogram_schema.h"

#include "common/json_schema.h"

namespace tavelu::plugins {

namespace schema = tavelu::schema;
using json::Value;

// Nothing is required, so {} is a valid request for the visible composite. A raw raster needs a
// pair such as source "layer" with layer_id 3. A node request names graph_view, node_id and port,
// adds input_index for an input port, and carries document identity and revision, because a node
// id alone does not tell which state of which document it was read from. Node ids start at 0,
// layer ids at 1. The sample limit of 65536 equals a 256 x 256 grid, so on a 1024 x 1024 canvas at
// most one pixel in 16 is sampled.
Value histogram_query_schema() {
  return schema::object_without_required(schema::properties({
      {"source", schema::string_enum({"composite", "layer", "node"},
                                     {.default_value = "composite",
                                      .title = "Histogram Source",
                                      .description = "Visible composite, explicit raw raster, or a fenced published "
                                                     "graph image port. Node scopes do not sample UI drafts."})},
      {"layer_id", schema::integer({.minimum = 1,
                                    .maximum = schema::max_u32,
                                    .description = "Required only for raw layer scope; never inferred from painting "
                                                   "selection."})},
      {"graph_view", schema::string_enum({"source", "actual"},
                                         {.title = "Graph View",
                                          .description = "Required only for node scope. Discover IDs from "
                                                         "graph.read.histogram_views; source declarations and actual "
                                                         "composition are different views."})},
      {"node_id", schema::integer({.minimum = 0, .maximum = schema::max_u32, .title = "Node ID"})},
      {"port", schema::string_enum({"input", "output"}, {.title = "Image Port"})},
      {"input_index", schema::integer({.minimum = 0,
                                       .maximum = 2,
                                       .title = "Input Index",
                                       .description = "Required for input, forbidden for output. Coverage ports "
                                                      "reject."})},
      {"document_identity", schema::integer({.minimum = 1, .title = "Document Identity"})},
      {"document_revision", schema::integer({.minimum = 0,
                                             .title = "Document Revision",
                                             .description = "Node selectors require both captured document identity "
                                                            "and Session revision."})},
      {"max_samples", schema::integer({.minimum = 1,
                                       .maximum = 65536,
                                       .default_value = 65536,
                                       .title = "Maximum Samples",
                                       .description = "Deterministic centered-grid budget. Alpha-zero pixels skip; "
                                                      "other alpha values count once."})},
  }));
}

}  // namespace tavelu::plugins
