#!/usr/bin/python3
# An independent, hand-written reference of every published input schema and
# schema fragment, kept apart from the C++ builders. Running it rewrites the
# golden files beside it:
#   builtin_input_schemas.txt   index, operation name, compact schema text
#   definition_schemas.txt      builder call, compact schema text
#   builtin_schema_arguments.jsonl  generated arguments per operation with
#                               python3-jsonschema's Draft 7 verdict
#   validator_departures.jsonl  the cases where our validator departs from
#                               Draft 7 by design, with Draft 7's verdict
# Every schema is also checked against the Draft 7 metaschema here.
#
#   /usr/bin/python3 tests/plugins/schemas/schema_reference.py
import copy
import json
import pathlib
import random

import jsonschema

U32 = 4294967295
TOKEN_MAX = 9007199254740991


def compact(value):
    return json.dumps(value, sort_keys=True, separators=(",", ":"), ensure_ascii=False)


def s(type_, **keywords):
    schema = {"type": type_}
    schema.update(keywords)
    return schema


def obj(properties, required=(), **keywords):
    """The closed object schema; required=None leaves out the "required" key."""
    schema = {"type": "object", "properties": properties, "additionalProperties": False}
    if required is not None:
        schema["required"] = list(required)
    schema.update(keywords)
    return schema


def empty():
    return obj({}, [])


def identity():
    return s("integer", minimum=1, maximum=U32)


def layer_index():
    return s("integer", minimum=0, maximum=15)


OPERATIONS = """
rotate_canvas_clockwise rotate_canvas_counterclockwise rotate_canvas_half flip_canvas_horizontal
flip_canvas_vertical rotate_layer_clockwise rotate_layer_counterclockwise system_clipboard_copy
system_clipboard_copy_merged system_clipboard_cut system_clipboard_paste system_clipboard_paste_in_place
system_clipboard_state clipboard_copy clipboard_copy_merged clipboard_cut clipboard_paste
clipboard_paste_in_place clipboard_state replay_status replay_open replay_events replay_verify
replay_export replay_load replay_seek replay_snapshot replay_frames replay_recover node_catalog
workflow_read workflow_set workflow_patch workflow_validate workflow_run workflow_state graph_read
histogram_query hsl_preview tonal_preview hsl_dialog tonal_dialog grayscale_preview grayscale_dialog
threshold_preview posterize_preview threshold_dialog posterize_dialog graph_set graph_catalog describe
context_read pipeline_run capture_workspace settings_read settings_write state new new_plan
document_info document_resolution canvas_size move_pixels transform_pixels transform_preview
transform_plan liquify liquify_plan liquify_preview liquify_dialog transform_repeat
transform_repeat_copy transform_state nudge canvas_trim trim_bounds image_size image_size_plan
canvas_geometry_plan crop open save export export_plan export_preview export_dialog render
select_tool parameters brush_angle_adjust brush_tip_capture brush_symmetry_place brush_preview
brush_presets_query brush_preset_upsert brush_preset_delete brush_preset_apply brush_presets_import
brush_presets_export brush_presets_reload pointer stroke undo redo add_layer layer_find
layer_rename_focus rename_layer duplicate_layer layer_via_copy layer_via_cut move_layer delete_layer
merge_down merge_layers merge_selected_layers merge_selected_layers_plan open_selected_merge
merge_visible flatten_image stamp_visible select_layer layer_properties layer_query arrange_layers
arrange_layers_plan layer_links layer_links_query mask_query mask_create mask_delete mask_properties
mask_target mask_fill mask_invert mask_from_selection mask_to_selection mask_snapshot mask_apply
layer_selection layer_batch group_query adjustment_catalog adjustment_preview adjustment_query
adjustment_read adjustment_create adjustment_set adjustment_move adjustment_delete adjustment_inspect
group_create group_create_selected group_properties group_move group_ungroup group_ungroup_parent
group_delete group_duplicate group_merge group_select_layers clear_layer selection_shape
select_layer_alpha select_all deselect reselect invert_selection read_selection expand_selection
contract_selection feather_selection smooth_selection select_color grow_selection similar_selection
pick view mirror_view mirror_view_vertical selection_overlay selection_edges ui window_command
window_state window_layout workspace_save workspace_switch workspace_delete workspace_list
window_capture window_drop plugins plugin_plan events
""".split()
assert len(OPERATIONS) == 195
INDEX = {name: i for i, name in enumerate(OPERATIONS)}
assert INDEX["add_layer"] == 104 and INDEX["mask_query"] == 128 and INDEX["layer_batch"] == 140
assert INDEX["group_query"] == 141 and INDEX["clear_layer"] == 161 and INDEX["events"] == 194

BLEND_MODES = ["normal", "multiply", "screen", "overlay", "darken", "lighten", "add", "difference",
               "color_burn", "linear_burn", "darker_color", "color_dodge", "lighter_color", "soft_light",
               "hard_light", "vivid_light", "linear_light", "pin_light", "hard_mix", "exclusion", "subtract",
               "divide", "hue", "saturation", "color", "luminosity"]
COLOR_LABELS = ["none", "red", "orange", "yellow", "green", "blue", "violet", "gray"]

# ---- Adjustment parameter fragments ------------------------------------------


def hsl_parameters_schema():
    return obj({"hue": s("number", minimum=-180, maximum=180, title="Hue Shift"),
                "saturation": s("number", minimum=-100, maximum=100, title="Saturation Adjustment"),
                "lightness": s("number", minimum=-100, maximum=100, title="Lightness Adjustment")},
               ["hue", "saturation", "lightness"])


def tonal_parameters_schema():
    return obj({"brightness": s("number", minimum=-100, maximum=100, title="Brightness"),
                "contrast": s("number", minimum=-100, maximum=100, title="Contrast")},
               ["brightness", "contrast"])


def grayscale_parameters_schema():
    return obj({"amount": s("number", minimum=0, maximum=100, title="Grayscale Strength")}, ["amount"])


def quantization_preview_parameters_schema(posterize, require):
    if posterize:
        name, prop = "levels", s("integer", minimum=2, maximum=256, default=4, title="Posterize Levels")
    else:
        name, prop = "level", s("integer", minimum=0, maximum=255, default=128, title="Threshold Level")
    return obj({name: prop}, [name] if require else None)


def quantization_schema():
    return obj({"effect": s("string", enum=["threshold", "posterize"]),
                "value": s("integer", minimum=0, maximum=256)}, ["effect", "value"])


def levels_range_schema():
    byte = lambda: s("integer", minimum=0, maximum=255)  # noqa: E731
    return obj({"input_black": byte(), "input_white": byte(), "gamma": s("number", minimum=0.1, maximum=10),
                "output_black": byte(), "output_white": byte()},
               ["input_black", "input_white", "gamma", "output_black", "output_white"])


def levels_channels_schema():
    return obj({"red": levels_range_schema(), "green": levels_range_schema(), "blue": levels_range_schema()},
               ["red", "green", "blue"])


def curve_schema():
    point = obj({"input": s("integer", minimum=0, maximum=255), "output": s("integer", minimum=0, maximum=255)},
                ["input", "output"])
    return obj({"interpolation": s("string", enum=["linear", "smooth"], title="Interpolation"),
                "points": s("array", minItems=2, maxItems=32, title="Control Points", items=point)},
               ["interpolation", "points"])


def curves_schema():
    return obj({"master": curve_schema(), "red": curve_schema(), "green": curve_schema(), "blue": curve_schema()},
               ["master", "red", "green", "blue"])


def filter_kind_names_json():
    return ["invert", "grayscale", "brightness", "contrast", "saturation"]


def strip_required_from_schema(value):
    if not isinstance(value, dict) or value.get("type") != "object":
        return
    value.pop("required", None)
    properties = value.get("properties")
    if isinstance(properties, dict):
        for key in sorted(properties):
            strip_required_from_schema(properties[key])


def stripped(schema):
    strip_required_from_schema(schema)
    return schema


def levels_with_channels():
    levels = levels_range_schema()
    levels["properties"]["channels"] = levels_channels_schema()
    return levels


# ---- Graph and workflow documents --------------------------------------------


def graph_id():
    return s("integer", minimum=0, maximum=U32)


def position():
    return s("array", minItems=2, maxItems=2, items=s("number", minimum=-1000000, maximum=1000000))


def workflow_schema():
    node = obj({"id": graph_id(), "type": s("string"), "position": position(), "parameters": s("object")},
               ["id", "type", "position"])
    edge = obj({"from": graph_id(), "to": graph_id(), "input": s("string"), "output": s("string")},
               ["from", "output", "to", "input"])
    return obj({"version": s("integer", enum=[1]),
                "nodes": s("array", maxItems=128, items=node),
                "edges": s("array", maxItems=512, items=edge)}, ["version", "nodes", "edges"])


def graph_schema():
    kinds = ["layer", "filter", "levels", "curves", "hsl", "quantization", "blend", "mix", "output",
             "transparent", "mask_source", "apply_mask", "masked_mix"]
    node = obj({"node_type": s("string"), "id": graph_id(), "position": position(),
                "kind": s("string", enum=kinds), "index": layer_index(),
                "parameters": levels_with_channels(), "curves": curves_schema(), "hsl": hsl_parameters_schema(),
                "quantization": quantization_schema(), "mask_id": identity(),
                "filter": s("string", enum=filter_kind_names_json()),
                "amount": s("number", minimum=-1, maximum=1), "mode": s("string", enum=list(BLEND_MODES)),
                "opacity": s("number", minimum=0, maximum=1)}, ["id", "position", "kind"])
    edge = obj({"from": graph_id(), "to": graph_id(), "input": s("integer", minimum=0, maximum=2)},
               ["from", "to", "input"])
    return obj({"enabled": s("boolean"),
                "linked": s("boolean", default=False,
                            description="A validated layer-stack chain; structural layer edits keep its "
                                        "branches synchronized"),
                "nodes": s("array", maxItems=64, items=node),
                "edges": s("array", maxItems=192, items=edge)}, ["enabled", "nodes", "edges"])


# ---- Colour previews and dialogs ----------------------------------------------


def preview(member, parameters):
    return obj({"document_identity": s("integer", minimum=1), "document_revision": s("integer", minimum=0),
                "layer_id": identity(), member: parameters},
               ["document_identity", "document_revision", "layer_id", member])


def hsl_preview_schema():
    return preview("hsl", hsl_parameters_schema())


def tonal_preview_schema():
    return preview("parameters", tonal_parameters_schema())


def grayscale_preview_schema():
    return preview("parameters", grayscale_parameters_schema())


def quantization_preview_schema(posterize, dialog):
    if dialog:
        return obj({"parameters": quantization_preview_parameters_schema(posterize, False)}, None)
    return preview("parameters", quantization_preview_parameters_schema(posterize, True))


def dialog_wrapper(parameters):
    del parameters["required"]
    return obj({"parameters": parameters}, None)


# ---- Liquify and brush presets ---------------------------------------------------


def liquify_layer_ids_schema():
    return s("array", minItems=1, maxItems=16, items=identity(),
             description="Exact whole rasters and their linked raw masks; no implicit group/link expansion. "
                         "Pixel selection is preserved and does not clip this whole-owner operation.")


def liquify_dialog_schema():
    return obj({"layer_ids": liquify_layer_ids_schema()}, None,
               description="Open Multi-layer Liquify on the desktop. Omit layer_ids to capture the current "
                           "layer selection.")


def liquify_request_schema():
    push = obj({"x": s("number", minimum=-1048576, maximum=1048576),
                "y": s("number", minimum=-1048576, maximum=1048576),
                "dx": s("number", minimum=-2048, maximum=2048), "dy": s("number", minimum=-2048, maximum=2048),
                "radius": s("number", minimum=1, maximum=2048), "strength": s("number", minimum=0, maximum=1)},
               ["x", "y", "dx", "dy", "radius", "strength"])
    step = s("array", minItems=1, maxItems=4, items=push)
    return obj({"document_identity": s("integer", minimum=1), "document_revision": s("integer", minimum=0),
                "layer_ids": liquify_layer_ids_schema(),
                "spacing": s("integer", minimum=1, maximum=64, default=4),
                "method": s("string", enum=["nearest", "bilinear"], default="bilinear"),
                "steps": s("array", maxItems=8192, items=step)},
               ["document_identity", "document_revision", "layer_ids"])


def brush_preset_parameters_schema():
    schema = builtin_input_schema(INDEX["parameters"])
    del schema["properties"]["color"]
    del schema["properties"]["background_color"]
    schema["required"] = ["radius", "opacity", "hardness", "stabilizer", "pressure_size", "pressure_opacity",
                          "pressure_gamma", "minimum_radius", "spacing", "minimum_opacity", "flow", "opacity_mode"]
    return schema


def brush_presets_schema(operation):
    properties, required = {}, []
    if operation != "brush_presets_query":
        properties["expected_library_token"] = s("integer", minimum=1, maximum=TOKEN_MAX)
    if operation in ("brush_preset_upsert", "brush_preset_delete", "brush_preset_apply"):
        properties["preset_id"] = identity()
    if operation == "brush_preset_upsert":
        for name in ("name", "owner", "tool_id"):
            properties[name] = s("string")
        properties["parameters"] = brush_preset_parameters_schema()
        required += ["name", "owner", "tool_id", "parameters"]
    if operation in ("brush_preset_delete", "brush_preset_apply"):
        required.append("preset_id")
    if operation in ("brush_presets_import", "brush_presets_export"):
        properties["path"] = s("string")
        required.append("path")
    if operation == "brush_presets_export":
        properties["preset_ids"] = s("array", minItems=1, maxItems=128, items=identity())
        required.append("preset_ids")
    return obj(properties, required)


# ---- Adjustment and raster mask actions ---------------------------------------------


def adjustments_schema(operation):
    def edit():
        return {
            "scope": s("string", enum=["affect_below", "targets"],
                       description="Omitted create uses affect-below; omitted set preserves the existing scope. "
                                   "targets applies independently to explicit source rasters in ascending "
                                   "controller-ID order. affect_below cannot be combined with target_layer_ids."),
            "target_layer_ids": s("array", maxItems=16, items=identity(),
                                  description="Exact unique existing raster IDs. Supplying an array selects "
                                              "targets scope; [] is an explicitly unbound controller and never "
                                              "affects the backdrop. Targeted controllers must remain at the root."),
            "name": s("string", description="Nonblank, single-line artist-owned name, at most 512 UTF-8 bytes."),
            "visible": s("boolean"),
            "opacity": s("number", minimum=0, maximum=1),
            "node_type": s("string", description="Registered image Filter, Levels, Curves, HSL or quantization "
                                                 "node ID; all parameters also obey that provider's schema."),
            "parameters": obj({"filter": s("string", enum=filter_kind_names_json()),
                               "amount": s("number", minimum=-1, maximum=1),
                               "parameters": stripped(levels_with_channels()),
                               "curves": stripped(curves_schema()),
                               "hsl": stripped(hsl_parameters_schema()),
                               "quantization": stripped(quantization_schema())}, None),
        }

    def parent_id():
        return s("integer", minimum=0, maximum=U32)

    def index():
        return s("integer", minimum=0, maximum=64,
                 description="Bottom-to-top child position; Move counts remaining children after removing "
                             "the source.")

    if operation in ("adjustment_read", "adjustment_delete", "adjustment_inspect"):
        return obj({"adjustment_id": identity()}, ["adjustment_id"])
    if operation == "adjustment_create":
        properties = edit()
        properties.update({"parent_id": parent_id(), "index": index(),
                           "mask_source": s("string", enum=["selection"],
                                            description="Copy the current pixel selection once into a real A8 "
                                                        "mask; omission creates no mask.")})
        return obj(properties, ["node_type"])
    if operation == "adjustment_set":
        properties = edit()
        properties["adjustment_id"] = identity()
        return obj(properties, ["adjustment_id"])
    if operation == "adjustment_move":
        return obj({"adjustment_id": identity(), "parent_id": parent_id(), "index": index()},
                   ["adjustment_id", "parent_id", "index"])
    if operation == "adjustment_preview":
        properties = edit()
        properties.update({"adjustment_id": identity(), "document_identity": s("integer", minimum=1),
                           "document_revision": s("integer", minimum=0)})
        return obj(properties, ["adjustment_id", "document_identity", "document_revision"])
    return obj({}, [])


MASK_GENERAL = "Inspect or edit an explicit raster mask through the shared document, history and verified-outcome contracts."
MASK_CREATE = ("Create one mask for an explicit stable layer/group owner. A selection source copies the current "
               "coverage; the default source reveals all pixels. Target selection is independent of the active "
               "painting layer and multi-layer selection.")
MASK_RAW_EDIT = ("Edit the entire raw A8 plane while retaining density and feather. Brush and Eraser use the "
                 "current pixel selection for clipped painting.")
MASK_SNAPSHOT = ("Read a bounded rectangle of raw A8 bytes, clipped to the canvas edge, with the current document "
                 "revision. This query preserves active contacts.")
MASK_APPLY = ("Bake effective coverage into the raster owner's raw alpha and remove the mask, retaining source "
              "filters, layer opacity and blend mode. Fractional 8-bit opacity can round differently from live "
              "mask composition. Requires an idle contact and unlocked pixels/transparency; group-mask "
              "application requires a separate subtree operation.")


def raster_masks_schema(operation):
    def owner():
        return obj({"kind": s("string", enum=["layer", "group", "adjustment"]), "id": identity()}, ["kind", "id"])

    mask_id = {"mask_id": identity()}
    rows = {
        "mask_query": ({"mask_id": identity()}, [], MASK_GENERAL),
        "mask_create": ({"owner": owner(),
                         "source": s("string", enum=["reveal_all", "hide_all", "selection"], default="reveal_all"),
                         "select": s("boolean", default=True)}, ["owner"], MASK_CREATE),
        "mask_delete": (dict(mask_id), ["mask_id"], MASK_GENERAL),
        "mask_properties": ({"mask_id": identity(), "enabled": s("boolean"), "linked": s("boolean"),
                             "density": s("integer", minimum=0, maximum=255),
                             "feather_radius_px": s("integer", minimum=0, maximum=256)}, ["mask_id"], MASK_GENERAL),
        "mask_target": ({"target": obj({"kind": s("string", enum=["layer_pixels", "mask"]), "id": identity()},
                                       ["kind"])}, ["target"], MASK_GENERAL),
        "mask_fill": ({"mask_id": identity(), "value": s("integer", minimum=0, maximum=255)},
                      ["mask_id", "value"], MASK_RAW_EDIT),
        "mask_invert": (dict(mask_id), ["mask_id"], MASK_RAW_EDIT),
        "mask_from_selection": (dict(mask_id), ["mask_id"], MASK_GENERAL),
        "mask_to_selection": ({"mask_id": identity(),
                               "effective": s("boolean", default=False,
                                              description="Use enabled, density and feather coverage instead of "
                                                          "raw mask samples.")}, ["mask_id"], MASK_GENERAL),
        "mask_snapshot": ({"mask_id": identity(),
                           "x": s("integer", minimum=0, maximum=4095, default=0),
                           "y": s("integer", minimum=0, maximum=4095, default=0),
                           "width": s("integer", minimum=1, maximum=256, default=64),
                           "height": s("integer", minimum=1, maximum=256, default=64)}, ["mask_id"], MASK_SNAPSHOT),
        "mask_apply": (dict(mask_id), ["mask_id"], MASK_APPLY),
    }
    properties, required, description = rows.get(operation, rows["mask_delete"])
    return obj(copy.deepcopy(properties), required, description=description)


# ---- Groups, layer filters and layer batches ----------------------------------------


def layer_query_filter_schema():
    return obj({
        "query": s("string", description="Case-insensitive Unicode substring of public layer names; at most 512 "
                                         "UTF-8 bytes, no control characters."),
        "color_label": s("string", enum=list(COLOR_LABELS)),
        "visible": s("boolean"),
        "locked": s("boolean", description="Any transparency, pixel or position lock. All supplied filters are "
                                           "combined with AND."),
        "alpha_locked": s("boolean"),
        "pixel_locked": s("boolean"),
        "position_locked": s("boolean"),
        "selected": s("boolean", description="Matches membership in the current layer selection, independently "
                                             "of the active painting layer."),
        "effective_visible": s("boolean", description="Visibility after applying all ancestor group visibility "
                                                      "flags; local visibility is preserved separately."),
    }, [])


UNGROUP = ("Lift the children of a group without its own mask. Child masks and shared target bindings survive. "
           "Group appearance is removed and affect-below adjustments use the new parent backdrop.")
MERGE = ("Nonempty isolated group to bake, including hidden descendants and nested Pass Through groups. A Pass "
         "Through target depends on the external backdrop and rejects this command. The fresh raster retains this "
         "group's own name, visibility, opacity and blend mode; pixel/alpha-locked descendants reject the "
         "operation. Requires an idle contact.")


def groups_schema(operation):
    def entry():
        return obj({"kind": s("string", enum=["layer", "group", "adjustment"]), "id": identity()}, ["kind", "id"])

    def name():
        return s("string", description="An artist-owned, single-line name, at most 512 UTF-8 bytes.")

    def parent():
        return s("integer", minimum=0, maximum=U32)

    if operation == "group_query":
        return layer_query_filter_schema()
    if operation == "group_create":
        return obj({"members": s("array", maxItems=32, items=entry()), "name": name(), "parent_id": parent()},
                   ["members"])
    if operation == "group_create_selected":
        return obj({"name": name()}, [])
    if operation == "group_properties":
        return obj({"group_id": identity(), "name": name(), "visible": s("boolean"),
                    "opacity": s("number", minimum=0, maximum=1), "blend_mode": s("string", enum=list(BLEND_MODES)),
                    "compositing": s("string", enum=["isolated", "pass_through"],
                                     description="Isolated blends children independently; Pass Through blends "
                                                 "children against the parent backdrop then mixes the group result "
                                                 "once. Retains blend_mode for later isolated use.")},
                   ["group_id"])
    if operation == "group_move":
        return obj({"items": s("array", minItems=1, maxItems=32, items=entry()), "parent_id": parent(),
                    "index": s("integer", minimum=0, maximum=47,
                               description="Bottom-to-top sibling slot after removing all moved entries.")},
                   ["items", "parent_id", "index"])
    if operation == "group_ungroup":
        return obj({"group_id": dict(identity(), description=UNGROUP)}, ["group_id"])
    if operation == "group_ungroup_parent":
        return obj({}, [])
    if operation == "group_merge":
        return obj({"group_id": dict(identity(), description=MERGE)}, ["group_id"])
    return obj({"group_id": identity()}, ["group_id"])


def translate_delta():
    return s("integer", minimum=-4096, maximum=4096)


def batch_action_args_schema(action):
    if action == "layer.translate":
        schema = obj({"dx": translate_delta(), "dy": translate_delta()}, ["dx", "dy"])
    elif action == "layer.move":
        schema = builtin_input_schema(INDEX["move_layer"])
    elif action == "layer.set":
        schema = builtin_input_schema(INDEX["layer_properties"])
    else:
        schema = obj({}, None)
    if isinstance(schema.get("properties"), dict):
        schema["properties"].pop("index", None)
        schema["properties"].pop("layer_id", None)
    return schema


def layer_batch_schema():
    args = batch_action_args_schema("layer.set")
    args["properties"]["to"] = layer_index()
    args["properties"]["dx"] = translate_delta()
    args["properties"]["dy"] = translate_delta()
    args["default"] = {}
    return obj({"action": s("string", enum=["layer.set", "layer.duplicate", "layer.delete", "layer.move",
                                            "layer.clear", "layer.flip_horizontal", "layer.flip_vertical",
                                            "layer.rotate_180", "layer.translate"]),
                "layer_ids": s("array", items=identity(), minItems=1, maxItems=16),
                "args": args}, ["action", "layer_ids"])


# ---- Output size ----------------------------------------------------------------------


def output_size_schema(for_export):
    properties = {
        "width": s("number", minimum=0, maximum=1000000000,
                   description="Target width in unit. Pixels require an integer; positive physical values round "
                               "half up to whole pixels."),
        "height": s("number", minimum=0, maximum=1000000000,
                    description="Target height in unit. With aspect lock supply exactly one dimension; otherwise "
                                "supply both."),
        "unit": s("string", enum=["px", "mm", "in"], default="px",
                  description="Physical units require known metric density or resolution_ppi override."),
        "lock_aspect": s("boolean", default=True,
                         description="Preserve source pixel aspect ratio with exactly one supplied dimension."),
        "scale": s("number", minimum=0, maximum=409600,
                   description="Positive percentage of both source axes; exclusive of dimensions and physical "
                               "units."),
        "method": s("string", enum=["nearest", "bilinear", "area"], default="area",
                    description="Area averages shrinking footprints and uses bilinear for enlarging axes."),
        "resolution_ppi": s("integer", minimum=1, maximum=2400,
                            description="Override output density only with square metric PPI. Omit to inherit "
                                        "exact document density."),
    }
    if for_export:
        properties["path"] = s("string", minLength=1)
    return obj(properties, ["path"] if for_export else [])


# ---- Catalog schemas of histograms, layer lists, canvas sizes and brushes ---------------


def histogram_query_schema():
    return {"type": "object", "additionalProperties": False, "properties": {
        "source": s("string", enum=["composite", "layer", "node"], default="composite", title="Histogram Source",
                    description="Visible composite, explicit raw raster, or a fenced published graph image port. "
                                "Node scopes do not sample UI drafts."),
        "layer_id": s("integer", minimum=1, maximum=U32,
                      description="Required only for raw layer scope; never inferred from painting selection."),
        "graph_view": s("string", enum=["source", "actual"], title="Graph View",
                        description="Required only for node scope. Discover IDs from graph.read.histogram_views; "
                                    "source declarations and actual composition are different views."),
        "node_id": s("integer", minimum=0, maximum=U32, title="Node ID"),
        "port": s("string", enum=["input", "output"], title="Image Port"),
        "input_index": s("integer", minimum=0, maximum=2, title="Input Index",
                         description="Required for input, forbidden for output. Coverage ports reject."),
        "document_identity": s("integer", minimum=1, title="Document Identity"),
        "document_revision": s("integer", minimum=0, title="Document Revision",
                               description="Node selectors require both captured document identity and Session "
                                           "revision."),
        "max_samples": s("integer", minimum=1, maximum=65536, default=65536, title="Maximum Samples",
                         description="Deterministic centered-grid budget. Alpha-zero pixels skip; other alpha values "
                                     "count once."),
    }}


def raster_ids(minimum, description):
    return s("array", minItems=minimum, maxItems=16, items=identity(), description=description)


def arrange_layers_schema():
    return obj({"layer_ids": raster_ids(1, "Exact raster IDs in caller order; never implicitly expand persistent "
                                           "links. Carry each owned linked mask."),
                "mode": s("string", enum=["left", "horizontal_center", "right", "top", "vertical_center", "bottom",
                                          "distribute_horizontal_centers", "distribute_vertical_centers",
                                          "distribute_horizontal_gaps", "distribute_vertical_gaps"]),
                "reference": s("string", enum=["targets", "canvas"], default="targets")}, ["layer_ids", "mode"])


def merge_layers_schema(operation):
    if operation == "merge_layers":
        return obj({}, None, description="Merge the current explicit layer selection, or Merge Down for a singleton. "
                                         "Requires an idle contact. Use layer.merge_selected with stable IDs for "
                                         "deterministic automation targets.")
    return obj({"layer_ids": raster_ids(2, "Unique stable raster IDs. Targets may be noncontiguous or in different "
                                           "groups; baking samples only selected content and intermediate group "
                                           "gates over transparency, excluding the common parent/ancestors. "
                                           "Outside-backdrop and stacking interactions can change. Use the "
                                           "read-only plan to inspect placement and hidden consumption.")},
               ["layer_ids"])


def movement_layer_ids_schema():
    return raster_ids(1, "Move exactly these whole rasters and their owned linked masks; IDs are not implicitly "
                         "expanded. Omitted/auto/layer target only; mutually exclusive with mask_id. Overrides "
                         "target preferences.")


UNITS = ["px", "mm", "in"]
ANCHORS = ["top_left", "top", "top_right", "left", "center", "right", "bottom_left", "bottom", "bottom_right"]


def new_document_schema():
    return obj({
        "width": s("number", minimum=0, maximum=1000000000,
                   description="Positive width in unit; pixels must be integers. Physical dimensions round half up "
                               "to 1-4096 pixels."),
        "height": s("number", minimum=0, maximum=1000000000,
                    description="Positive height in unit; pixels must be integers. Both dimensions are required."),
        "unit": s("string", enum=list(UNITS), default="px",
                  description="Physical units use resolution_ppi, default 72, and record explicit physical intent."),
        "resolution_ppi": s("integer", minimum=1, maximum=2400, default=72,
                            description="Square pixels per inch; physical-unit creation writes density even at the "
                                        "default 72 PPI."),
        "background": s("string", default="transparent",
                        description="transparent or #RRGGBB; initializes editable pixels on the first layer."),
    }, ["width", "height"])


def image_size_schema():
    return obj({
        "width": s("number", minimum=0, maximum=1000000000,
                   description="Positive target width in unit. Pixels must be integers; physical values round half "
                               "up to 1-4096 pixels."),
        "height": s("number", minimum=0, maximum=1000000000,
                    description="Positive target height in unit. With aspect lock supply exactly one dimension; "
                                "otherwise supply both."),
        "unit": s("string", enum=list(UNITS), default="px",
                  description="Physical input uses exact current metric axes; unknown PNG density requires an "
                              "explicit canvas.resolution change first."),
        "lock_aspect": s("boolean", default=True,
                         description="Preserve the source pixel ratio after converting the requested axis."),
        "method": s("string", enum=["bilinear", "nearest", "area"], default="bilinear",
                    description="Area averages shrinking footprints and uses bilinear for enlarging axes."),
    }, [])


def canvas_geometry_plan_schema():
    return obj({
        "operation": s("string", enum=["resize", "crop", "rotate_90_cw", "rotate_90_ccw", "rotate_180",
                                       "flip_horizontal", "flip_vertical"]),
        "width": s("integer", minimum=1, maximum=4096), "height": s("integer", minimum=1, maximum=4096),
        "x": s("integer", minimum=0, maximum=4095), "y": s("integer", minimum=0, maximum=4095),
        "anchor": s("string", enum=list(ANCHORS), description="Resize only; defaults to center when absent."),
    }, ["operation"], description="Read-only all-layer/raw-mask frame plan. Resize/crop require their frame fields; "
                                  "document flips/rotations accept no other fields. Dense-output estimates exclude "
                                  "retained history, native scratch and the derived coverage cache. Raw-mask feather "
                                  "radius stays numerically fixed in canvas pixels.")


def brush_angle_adjust_schema():
    return obj({"delta_degrees": s("number", minimum=-180, maximum=180,
                                   description="Clockwise document-space change; wraps to [-180,180).")},
               ["delta_degrees"])


def brush_variation_schema():
    def value(type_, maximum):
        return s(type_, minimum=0, maximum=maximum, default=0)
    return obj({"size": value("number", 1), "opacity": value("number", 1), "angle": value("number", 180),
                "scatter": value("number", 2), "color": value("number", 1), "seed": value("integer", U32)}, None,
               description="Replace the variation group. Unspecified fields reset to zero. Scatter uses radii, angle "
                           "uses degrees and color mixes toward the background swatch.")


def pressure_curve_schema():
    return s("array", maxItems=3, items=s("integer", minimum=0, maximum=100),
             description="Three nondecreasing output percentages at 25%, 50% and 75% pressure. An empty array "
                         "returns to pressure_gamma.")


# ---- Built-in state resources -------------------------------------------------------------


def state_output_schema(resource):
    if resource == "document.active":
        return {"type": "object", "properties": {
            "id": s("string"),
            "name": {"description": "File name or null for untitled canvas"},
            "source_path": {"description": "Imported/opened source path or null"},
            "save_path": {"description": "Project save target or null"},
            "width": s("integer"), "height": s("integer"), "dirty": s("boolean"), "active_layer": s("integer"),
            "selected_layer_ids": s("array", items=s("integer")),
            "layers": s("array", items=s("object")),
            "groups": s("object", description="Versioned hierarchy; group.query and core.groups expose its complete "
                                              "typed state, including isolated and Pass Through policies."),
        }, "required": ["id", "source_path", "save_path", "width", "height", "dirty", "layers"]}
    if resource == "workspace.documents":
        return {"type": "object", "properties": {
            "active": s("string"), "documents": s("array", items=state_output_schema("document.active")),
            "multiple_documents": s("boolean")}, "required": ["active", "documents", "multiple_documents"]}
    if resource == "input.pointer":
        return {"type": "object", "properties": {
            "last": {"description": "Last accepted Pointer or null"}, "pen_observed": s("boolean"),
            "windows_ink_supported": s("boolean"), "device_enumeration": s("boolean")},
            "required": ["last", "pen_observed", "windows_ink_supported", "device_enumeration"]}
    if resource == "painting.tool":
        parameters = builtin_input_schema(INDEX["parameters"])
        parameters["required"] = sorted(parameters["properties"])
        capabilities = ["flow", "stroke_opacity", "tip_geometry", "symmetry", "pattern", "tip_sources", "dynamics",
                        "pressure_curve", "stroke_preview"]
        return {"type": "object", "properties": {
            "selected": s("string"), "kind": s("string"), "parameters": parameters,
            "capabilities": {"type": "object", "properties": {name: s("boolean") for name in capabilities},
                             "required": capabilities, "additionalProperties": False},
            "view": s("object"), "drawing": s("boolean")},
            "required": ["selected", "kind", "parameters", "capabilities", "view", "drawing"]}
    return s("object")


# ---- The built-in input schemas ----------------------------------------------------------

SOURCE = lambda: s("string", enum=["current", "loaded"])  # noqa: E731
PATH = lambda: s("string", minLength=1)  # noqa: E731
DELTA = lambda: s("integer", minimum=-4096, maximum=4096)  # noqa: E731
TOOLS = ["brush", "eraser", "picker", "hand", "zoom"]
TARGETS = ["auto", "layer", "selection", "selection_mask"]
SELECTION_MODES = ["replace", "add", "subtract", "intersect"]
SAMPLE_LAYER = ("Match the raw pixels of this raster by stable ID, including hidden layers. Cannot combine with "
                "sample_merged=true.")
WORKSPACE_NAME = "1-64 Unicode characters without surrounding whitespace or control characters"
CAPTURE_PATH = "Capture destination, at most 32768 UTF-8 bytes"


def pointer_sample_properties():
    return {"eraser": s("boolean"), "pen": s("boolean"), "pressure": s("number", minimum=0, maximum=1),
            "time": s("integer", minimum=0), "tool_override": s("string", enum=list(TOOLS)),
            "view_x": s("number"), "view_y": s("number"), "x": s("number"), "y": s("number")}


def layer_target():
    return {"index": layer_index(), "layer_id": identity()}


def transform_pixels():
    return obj({
        "angle": s("number", minimum=-360, maximum=360, default=0, description="Clockwise degrees in document "
                                                                                "coordinates."),
        "flip_x": s("boolean", default=False), "flip_y": s("boolean", default=False),
        "layer_ids": movement_layer_ids_schema(),
        "mask_id": s("integer", minimum=1, maximum=U32,
                     description="Transform this whole raw raster-owner mask independently of the active layer. "
                                 "Requires an omitted or auto target. Affine controls only; exterior samples reveal "
                                 "white."),
        "method": s("string", enum=["nearest", "bilinear"], default="bilinear"),
        "pivot_x": s("number", minimum=-8192, maximum=8192,
                     description="Document-edge pivot; supply both coordinates or neither (source bounds center)."),
        "pivot_y": s("number", minimum=-8192, maximum=8192),
        "quad": s("array", minItems=4, maxItems=4,
                  items=s("array", minItems=2, maxItems=2, items=s("number", minimum=-8192, maximum=8192)),
                  description="Destination corners in source TL,TR,BR,BL order; cannot combine with affine "
                              "controls. Must be finite and convex."),
        "scale_x": s("number", minimum=0.01, maximum=100, default=1),
        "scale_y": s("number", minimum=0.01, maximum=100, default=1),
        "skew_x": s("number", minimum=-80, maximum=80, default=0,
                    description="Local horizontal shear angle, after scale/flip and before vertical shear and "
                                "rotation."),
        "skew_y": s("number", minimum=-80, maximum=80, default=0,
                    description="Local vertical shear angle. Combined coefficients must fit native affine limits."),
        "target": s("string", enum=list(TARGETS),
                    description="Auto prioritizes the selected raster painting mask, then selected pixels or the "
                                "active layer. Explicit layer ignores pixel selection and carries only its linked "
                                "mask. layer_ids is an exact whole-raster set; never expands current link "
                                "membership. Owner/masked perspective and masked selected pixels remain "
                                "unsupported."),
        "translate_x": s("number", minimum=-8192, maximum=8192, default=0),
        "translate_y": s("number", minimum=-8192, maximum=8192, default=0),
    }, [])


def canvas_trim():
    return obj({
        "bottom": s("boolean", default=True),
        "left": s("boolean", default=True, description="At least one of top/right/bottom/left must be true."),
        "mode": s("string", enum=["transparent", "top_left", "bottom_right"], default="transparent",
                  description="Analyze the visible merged image; corner modes match its corner RGBA."),
        "right": s("boolean", default=True),
        "tolerance": s("integer", minimum=0, maximum=255, default=0,
                       description="Removable alpha threshold, or maximum RGBA channel difference for corner modes."),
        "top": s("boolean", default=True),
    }, [])


def brush_parameters():
    unit = lambda: s("number", minimum=0, maximum=1)  # noqa: E731
    return obj({
        "adaptive_stabilizer": s("boolean", default=False,
                                 description="Follow fast movements more closely while filtering slow pen jitter."),
        "background_color": s("string"), "color": s("string"),
        "flow": s("number", minimum=0, maximum=1, default=1,
                  description="Paint deposited by each dab. In stroke mode it builds toward the stroke opacity "
                              "limit."),
        "hardness": unit(), "minimum_opacity": unit(), "minimum_radius": unit(), "opacity": unit(),
        "opacity_mode": s("string", enum=["dab", "stroke"], default="dab",
                          description="Dab preserves per-deposit opacity; stroke limits cumulative paint influence "
                                      "during each continuous contact."),
        "pressure_curve": pressure_curve_schema(),
        "pressure_gamma": s("number", minimum=0.25, maximum=4),
        "pressure_opacity": s("boolean"), "pressure_size": s("boolean"),
        "radius": s("number", minimum=0.5, maximum=200),
        "spacing": s("number", minimum=0.01, maximum=2),
        "stabilizer": unit(),
        "symmetry": s("string", enum=["off", "vertical", "horizontal", "both"], default="off",
                      title="Brush Symmetry"),
        "symmetry_x": s("number", minimum=0, maximum=1, default=0.5, title="Symmetry X Anchor",
                        description="Vertical axis position as a fraction of canvas width."),
        "symmetry_y": s("number", minimum=0, maximum=1, default=0.5, title="Symmetry Y Anchor",
                        description="Horizontal axis position as a fraction of canvas height."),
        "texture": s("string", enum=["none", "paper", "canvas", "dots"], default="none",
                     description="Document-anchored grain multiplied into each dab."),
        "texture_depth": s("number", minimum=0, maximum=1, default=1,
                           description="Amount of texture, from smooth to full grain."),
        "texture_scale": s("integer", minimum=1, maximum=8, default=1, description="Document pixels per texture "
                                                                                    "sample."),
        "tip_angle": s("number", minimum=-180, maximum=180, default=0,
                       description="Fixed clockwise document-space degrees; not tilt or stroke direction."),
        "tip_bitmap": s("string", maxLength=5464, default="",
                        description="Canonical Base64 of 64 \u00d7 64 row-major A8 coverage, or the empty string for "
                                    "an analytic tip."),
        "tip_roundness": s("number", minimum=0.25, maximum=1, default=1,
                           description="Short/long-axis ratio; nondefault tips use minor-diameter spacing."),
        "tip_shape": s("string", enum=["round", "square"], default="round"),
        "variation": brush_variation_schema(),
    }, [])


def selection_edge():
    return obj({"edge": s("string", enum=["extend", "zero"], default="extend"),
                "radius": s("integer", minimum=1, maximum=256, default=4)}, ["radius"])


def sample_selection():
    return obj({"sample_layer_id": s("integer", minimum=1, maximum=U32, description=SAMPLE_LAYER),
                "sample_merged": s("boolean", default=False),
                "tolerance": s("integer", minimum=0, maximum=255, default=32)}, [])


def workspace_name():
    return s("string", minLength=1, description=WORKSPACE_NAME)


def builtin_input_schema(index):
    name = OPERATIONS[index] if index < len(OPERATIONS) else None
    if name in ("clipboard_paste", "clipboard_paste_in_place"):
        return obj({"x": DELTA(), "y": DELTA()}, [])
    if name == "replay_events":
        return obj({"limit": s("integer", minimum=1, maximum=256), "source": SOURCE(),
                    "start": s("integer", minimum=0)}, [])
    if name == "replay_verify":
        return obj({"expected_head": s("string", minLength=64), "source": SOURCE()}, [])
    if name in ("replay_export", "replay_load", "replay_recover"):
        return obj({"path": PATH(), "source": SOURCE()}, ["path"])
    if name in ("replay_seek", "replay_snapshot"):
        return obj({"event": s("integer", minimum=0), "source": SOURCE()}, [])
    if name == "replay_frames":
        return obj({"fps": s("integer", minimum=1, maximum=60), "max_frames": s("integer", minimum=1, maximum=1000),
                    "path": PATH(), "source": SOURCE()}, ["path"])
    if name == "workflow_set":
        return obj({"graph": workflow_schema()}, ["graph"])
    if name == "workflow_patch":
        return obj({"operations": s("array", maxItems=256, items=s("object"))}, ["operations"])
    if name in ("workflow_validate", "workflow_run"):
        return obj({"atomic": s("boolean"), "dry_run": s("boolean"), "expected_revision": s("integer", minimum=0),
                    "graph": workflow_schema()}, [])
    if name == "workflow_state":
        return obj({"resource": s("string")}, ["resource"])
    if name == "histogram_query":
        return histogram_query_schema()
    if name == "hsl_preview":
        return hsl_preview_schema()
    if name == "tonal_preview":
        return tonal_preview_schema()
    if name == "hsl_dialog":
        return dialog_wrapper(hsl_parameters_schema())
    if name == "tonal_dialog":
        return dialog_wrapper(tonal_parameters_schema())
    if name == "grayscale_preview":
        return grayscale_preview_schema()
    if name == "grayscale_dialog":
        return dialog_wrapper(grayscale_parameters_schema())
    if name == "threshold_preview":
        return quantization_preview_schema(False, False)
    if name == "posterize_preview":
        return quantization_preview_schema(True, False)
    if name == "threshold_dialog":
        return quantization_preview_schema(False, True)
    if name == "posterize_dialog":
        return quantization_preview_schema(True, True)
    if name == "graph_set":
        return obj({"graph": graph_schema()}, ["graph"])
    if name == "context_read":
        return obj({"resources": s("array", maxItems=128, items=s("string"))}, [])
    if name == "pipeline_run":
        step = obj({"action": s("string"), "args": {}, "id": s("string"), "output_schema": s("object")},
                   ["id", "action"])
        return obj({"atomic": s("boolean"), "dry_run": s("boolean"), "expected_revision": s("integer", minimum=0),
                    "steps": s("array", minItems=1, maxItems=128, items=step)}, ["steps"])
    if name == "capture_workspace":
        return obj({"path": s("string", minLength=1, description=CAPTURE_PATH)}, ["path"])
    if name in ("settings_read", "open", "save"):
        return obj({"path": PATH()}, ["path"])
    if name == "settings_write":
        sections = ["brush_presets", "document", "keybindings", "movement", "new_canvas", "painting", "plugins",
                    "selection", "ui"]
        properties = {section: s("object") for section in sections}
        properties["path"] = PATH()
        return obj(properties, ["path"])
    if name in ("new", "new_plan"):
        return new_document_schema()
    if name == "document_resolution":
        return obj({"resolution_ppi": s("integer", minimum=1, maximum=2400,
                                        description="Square pixels per inch; replaces imported PNG density without "
                                                    "resampling. Writes physical density even for an explicit 72 "
                                                    "PPI.")}, ["resolution_ppi"])
    if name == "canvas_size":
        return obj({"anchor": s("string", enum=list(ANCHORS)), "height": s("integer", minimum=1, maximum=4096),
                    "width": s("integer", minimum=1, maximum=4096)}, ["width", "height"])
    if name == "move_pixels":
        return obj({
            "dx": DELTA(), "dy": DELTA(), "layer_ids": movement_layer_ids_schema(),
            "mask_id": s("integer", minimum=1, maximum=U32,
                         description="Move this whole raw raster-owner mask independently of painting target, active "
                                     "layer and pixel selection. Use only with an omitted or auto target; overrides "
                                     "stored target preferences. Uncovered mask samples reveal white."),
            "target": s("string", enum=list(TARGETS),
                        description="Defaults to movement preferences. Auto first moves the selected raster painting "
                                    "mask, otherwise selected pixels or the active layer. Explicit layer moves its "
                                    "linked mask too. Masked selected-pixel and group-mask movement remain "
                                    "unsupported."),
        }, ["dx", "dy"])
    if name in ("transform_pixels", "transform_plan"):
        return transform_pixels()
    if name == "transform_preview":
        return obj({"parameters": transform_pixels()}, ["parameters"])
    if name in ("liquify", "liquify_plan", "liquify_preview"):
        return liquify_request_schema()
    if name == "liquify_dialog":
        return liquify_dialog_schema()
    if name == "transform_repeat":
        return obj({"duplicate": s("boolean", default=False,
                                   description="Insert a transformed copy above the source; selected targets copy "
                                               "selected raw pixels only. Outline-only recipes cannot duplicate.")},
                   [])
    if name == "nudge":
        return obj({
            "direction": s("string", enum=["left", "right", "up", "down"]), "large": s("boolean", default=False),
            "layer_ids": movement_layer_ids_schema(),
            "mask_id": s("integer", minimum=1, maximum=U32,
                         description="Nudge this whole raw raster-owner mask. Requires an omitted or auto target and "
                                     "overrides stored target preferences."),
            "target": s("string", enum=list(TARGETS),
                        description="Same domain rules as canvas.move; offsets use the configured movement steps."),
        }, ["direction"])
    if name in ("canvas_trim", "trim_bounds"):
        return canvas_trim()
    if name in ("image_size", "image_size_plan"):
        return image_size_schema()
    if name == "canvas_geometry_plan":
        return canvas_geometry_plan_schema()
    if name == "crop":
        return obj({"height": s("integer", minimum=1, maximum=4096), "width": s("integer", minimum=1, maximum=4096),
                    "x": s("integer", minimum=0, maximum=4095), "y": s("integer", minimum=0, maximum=4095)},
                   ["x", "y", "width", "height"])
    if name == "export":
        return output_size_schema(True)
    if name in ("export_plan", "export_preview", "render"):
        return output_size_schema(False)
    if name == "export_dialog":
        return obj({"parameters": output_size_schema(False)}, [])
    if name == "select_tool":
        parameters = brush_preset_parameters_schema()
        parameters["description"] = ("Optional complete Brush or Eraser preset. Restores tip and dynamics together "
                                     "and keeps both current colors. Omit to use the registered tool defaults.")
        return obj({"parameters": parameters, "tool": s("string")}, ["tool"])
    if name == "parameters":
        return brush_parameters()
    if name == "brush_angle_adjust":
        return brush_angle_adjust_schema()
    if name == "brush_tip_capture":
        return obj({"source": s("string", enum=["alpha", "ink", "selection"], default="alpha",
                                description="Active raster alpha, dark-on-white ink, or current selection coverage. "
                                            "A selection frames and clips the raster.")}, [])
    if name == "brush_symmetry_place":
        return {"type": "object", "additionalProperties": False,
                "description": "Arm one desktop gesture to position brush symmetry axes. Use brush.set with "
                               "symmetry_x and symmetry_y for headless editing."}
    if name == "brush_preview":
        return obj({"expected_library_token": s("integer", minimum=1, maximum=TOKEN_MAX),
                    "overrides": brush_parameters(),
                    "preset_id": s("integer", minimum=1, maximum=U32,
                                   description="Preview a saved preset instead of a tool."),
                    "tool_id": s("string", minLength=1,
                                 description="Preview selecting this tool. Omit both selectors to use the current "
                                             "brush.")}, [])
    if name in ("brush_presets_query", "brush_preset_upsert", "brush_preset_delete", "brush_preset_apply",
                "brush_presets_import", "brush_presets_export", "brush_presets_reload"):
        return brush_presets_schema(name)
    if name == "pointer":
        properties = pointer_sample_properties()
        properties["phase"] = s("string", enum=["down", "move", "up", "cancel"])
        return obj(properties, ["phase", "x", "y"])
    if name == "stroke":
        return obj({"points": s("array", minItems=1, maxItems=65536, items=obj(pointer_sample_properties(),
                                                                                ["x", "y"])),
                    "tool": s("string")}, ["points"])
    if name == "add_layer":
        return obj({
            "below_active": s("boolean", description="Insert immediately below the active raster. Requires idle "
                                                     "input. Exclusive with parent_id and below_layer_id."),
            "below_layer_id": s("integer", minimum=1, maximum=U32,
                                description="Insert immediately below this raster in its parent. Requires idle "
                                            "input. Exclusive with parent_id and below_active."),
            "parent_id": s("integer", minimum=0, maximum=U32,
                           description="Append to a group or to the root (0). Omit all placement options to add at "
                                       "the top of a flat stack or just above the active raster in a group tree."),
            "pin_line_art": s("boolean", description="Desktop only. With either below option, also pin that raster "
                                                     "as the Fill and Magic Wand source. Headless callers pass "
                                                     "sample_layer_id directly when painting."),
        }, None)
    if name == "layer_find":
        return obj({}, None, description="Focus the desktop Layers search field without selecting anything. Use "
                                         "layer.query or group.query for headless searches.")
    if name == "layer_rename_focus":
        return obj({}, None, description="Edit the inspected folder or adjustment name, or the active painting layer "
                                         "name. Use group.set, adjustment.set or layer.rename for headless edits.")
    if name == "rename_layer":
        properties = layer_target()
        properties["name"] = s("string", minLength=1)
        return obj(properties, ["name"])
    if name in ("duplicate_layer", "delete_layer", "merge_down", "select_layer"):
        return obj(layer_target(), [])
    if name == "move_layer":
        properties = layer_target()
        properties["to"] = layer_index()
        return obj(properties, ["to"])
    if name in ("merge_layers", "merge_selected_layers", "merge_selected_layers_plan", "open_selected_merge"):
        return merge_layers_schema(name)
    if name == "merge_visible":
        return obj({}, None, description="Bake visible artwork. In grouped documents, consume effectively visible "
                                         "rasters and retain the top visible raster identity as a Normal/full-opacity "
                                         "root result, preserving all hidden rasters, filter branches and group "
                                         "records. Later unhiding can interact differently with the baked root. "
                                         "Requires idle input for grouped documents.")
    if name == "layer_properties":
        properties = layer_target()
        properties.update({"alpha_locked": s("boolean"), "blend_mode": s("string", enum=list(BLEND_MODES)),
                           "color_label": s("string", enum=list(COLOR_LABELS)),
                           "opacity": s("number", minimum=0, maximum=1), "pixel_locked": s("boolean"),
                           "position_locked": s("boolean"), "visible": s("boolean")})
        return obj(properties, [])
    if name == "layer_query":
        return layer_query_filter_schema()
    if name in ("arrange_layers", "arrange_layers_plan"):
        return arrange_layers_schema()
    if name == "layer_links":
        return obj({"layer_ids": s("array", minItems=1, maxItems=16, items=identity(),
                                   description="Explicit raster IDs, independent of active painting or "
                                               "multi-selection."),
                    "linked": s("boolean", description="Link at least two layers, joining their existing link sets, "
                                                       "or unlink the explicit layers and retain other members.")},
                   ["layer_ids", "linked"])
    if name is not None and name.startswith("mask_"):
        return raster_masks_schema(name)
    if name == "layer_selection":
        return obj({"active_layer_id": s("integer", minimum=1, maximum=U32,
                                         description="Must be selected. If absent, retain the current active member "
                                                     "or use the last supplied ID."),
                    "layer_ids": s("array", minItems=1, maxItems=16, items=identity(),
                                   description="Unique stable layer IDs. The result is normalized to stack order.")},
                   ["layer_ids"])
    if name == "layer_batch":
        return layer_batch_schema()
    if name is not None and name.startswith("adjustment_"):
        return adjustments_schema(name)
    if name is not None and name.startswith("group_"):
        return groups_schema(name)
    if name == "selection_shape":
        coordinate = lambda: s("number", minimum=-16384, maximum=16384)  # noqa: E731
        return obj({"height": s("number", minimum=0, maximum=16384),
                    "kind": s("string", enum=["rectangle", "ellipse", "polygon"]),
                    "mode": s("string", enum=list(SELECTION_MODES)),
                    "points": s("array", minItems=3, maxItems=4096,
                                items=s("array", minItems=2, maxItems=2, items=coordinate())),
                    "width": s("number", minimum=0, maximum=16384), "x": coordinate(), "y": coordinate()}, ["kind"])
    if name == "select_layer_alpha":
        return obj({"layer_ids": s("array", minItems=1, maxItems=16, items=identity(),
                                   description="Distinct raster IDs. Omit for the active raster. Uses the maximum raw "
                                               "alpha per pixel, ignoring visibility, masks, effects, opacity and "
                                               "linked layers."),
                    "mode": s("string", enum=list(SELECTION_MODES), default="replace",
                              description="Combine the union with existing selection coverage once. Empty results "
                                          "preserve the prior selection and report selection_empty.")}, [])
    if name in ("expand_selection", "contract_selection", "feather_selection", "smooth_selection"):
        return selection_edge()
    if name == "select_color":
        return obj({"contiguous": s("boolean", default=True),
                    "mode": s("string", enum=list(SELECTION_MODES), default="replace"),
                    "sample_layer_id": s("integer", minimum=1, maximum=U32, description=SAMPLE_LAYER),
                    "sample_merged": s("boolean", default=False),
                    "tolerance": s("integer", minimum=0, maximum=255, default=32),
                    "x": s("integer", minimum=0, maximum=4095), "y": s("integer", minimum=0, maximum=4095)},
                   ["x", "y"])
    if name in ("grow_selection", "similar_selection"):
        return sample_selection()
    if name == "pick":
        return obj({"x": s("number"), "y": s("number")}, ["x", "y"])
    if name == "view":
        return obj({"fit": s("boolean"), "mirror_x": s("boolean", title="Horizontal View Mirror"),
                    "mirror_y": s("boolean", title="Vertical View Mirror"),
                    "pan_x": s("number", minimum=-1000000, maximum=1000000),
                    "pan_y": s("number", minimum=-1000000, maximum=1000000),
                    "zoom": s("number", minimum=0.02, maximum=32)}, [])
    if name in ("mirror_view", "mirror_view_vertical"):
        return {"type": "object", "additionalProperties": False}
    if name == "selection_overlay":
        return obj({}, None, description="Toggle a desktop tint over protected pixels. Selection coverage and the "
                                         "current paint target stay unchanged. Use selection.read to inspect coverage "
                                         "without a window.")
    if name == "selection_edges":
        return obj({}, None, description="Hide selection feedback or restore its outline on the desktop. Editing "
                                         "stays clipped to the active selection.")
    if name == "ui":
        return obj({"id": s("string"), "value": {}}, ["id"])
    if name == "window_command":
        return obj({"drag": s("boolean"), "fraction": s("number", minimum=0.05, maximum=0.95),
                    "height": s("number", minimum=48, maximum=10000), "index": s("integer", minimum=0, maximum=127),
                    "operation": s("string", enum=["show", "hide", "focus", "float", "dock_left", "dock_right",
                                                   "dock_top", "dock_bottom", "tab", "minimize", "maximize",
                                                   "restore"]),
                    "panel": s("string"), "scope": s("string", enum=["panel", "group", "tabs"]),
                    "target": s("string"), "width": s("number", minimum=48, maximum=10000),
                    "x": s("number", minimum=-100000, maximum=100000),
                    "y": s("number", minimum=-100000, maximum=100000)}, ["panel", "operation"])
    if name == "window_layout":
        return obj({"layout": s("object")}, ["layout"])
    if name == "workspace_save":
        return obj({"name": workspace_name(), "replace": s("boolean", default=False)}, ["name"])
    if name in ("workspace_switch", "workspace_delete"):
        return obj({"name": workspace_name()}, ["name"])
    if name == "window_capture":
        return obj({"panel": s("string"), "path": s("string", minLength=1, description=CAPTURE_PATH)},
                   ["panel", "path"])
    if name == "window_drop":
        return obj({"panel": s("string"), "target": s("string"), "x": s("integer", minimum=-100000, maximum=100000),
                    "y": s("integer", minimum=-100000, maximum=100000)}, ["panel", "x", "y"])
    if name == "plugin_plan":
        return obj({"disabled": s("array", maxItems=256, items=s("string")), "enabled": s("boolean"),
                    "id": s("string", minLength=1)}, ["id", "enabled"])
    if name == "events":
        return obj({"after": s("integer", minimum=0)}, [])
    return empty()


# Operations whose schema is the empty one by the listing (a check of the dispatch above).
EMPTY_BY_LISTING = (list(range(0, 16)) + [18, 19, 20, 29, 30, 36, 49, 50, 56, 59, 71, 72, 102, 103, 109, 110, 119,
                                          120, 127, 161, 164, 165, 166, 167, 168, 184, 189, 192])

# ---- The builder calls published with their own goldens --------------------------------


def definition_schemas():
    calls = [
        ("hsl_parameters_schema", hsl_parameters_schema()),
        ("tonal_parameters_schema", tonal_parameters_schema()),
        ("grayscale_parameters_schema", grayscale_parameters_schema()),
    ]
    for posterize in (False, True):
        for require in (False, True):
            calls.append((f"quantization_preview_parameters_schema posterize={str(posterize).lower()} "
                          f"require={str(require).lower()}", quantization_preview_parameters_schema(posterize, require)))
    calls += [
        ("quantization_schema", quantization_schema()),
        ("levels_range_schema", levels_range_schema()),
        ("levels_channels_schema", levels_channels_schema()),
        ("curve_schema", curve_schema()),
        ("curves_schema", curves_schema()),
        ("filter_kind_names_json", filter_kind_names_json()),
        ("strip_required_from_schema curves_schema", stripped(curves_schema())),
        ("strip_required_from_schema levels_channels_schema", stripped(levels_channels_schema())),
        ("workflow_schema", workflow_schema()),
        ("graph_schema", graph_schema()),
        ("blend_mode_names_json", list(BLEND_MODES)),
        ("hsl_preview_schema", hsl_preview_schema()),
        ("tonal_preview_schema", tonal_preview_schema()),
        ("grayscale_preview_schema", grayscale_preview_schema()),
    ]
    for posterize in (False, True):
        for dialog in (False, True):
            calls.append((f"quantization_preview_schema posterize={str(posterize).lower()} "
                          f"dialog={str(dialog).lower()}", quantization_preview_schema(posterize, dialog)))
    calls += [
        ("liquify_dialog_schema", liquify_dialog_schema()),
        ("liquify_request_schema", liquify_request_schema()),
        ("brush_preset_parameters_schema", brush_preset_parameters_schema()),
    ]
    for name in ("brush_presets_query", "brush_preset_upsert", "brush_preset_delete", "brush_preset_apply",
                 "brush_presets_import", "brush_presets_export", "brush_presets_reload"):
        calls.append((f"brush_presets_schema {name}", brush_presets_schema(name)))
    for name in ("adjustment_catalog", "adjustment_preview", "adjustment_query", "adjustment_read",
                 "adjustment_create", "adjustment_set", "adjustment_move", "adjustment_delete", "adjustment_inspect",
                 "undo"):
        calls.append((f"adjustments_schema {name}", adjustments_schema(name)))
    for name in ("mask_query", "mask_create", "mask_delete", "mask_properties", "mask_target", "mask_fill",
                 "mask_invert", "mask_from_selection", "mask_to_selection", "mask_snapshot", "mask_apply", "undo"):
        calls.append((f"raster_masks_schema {name}", raster_masks_schema(name)))
    for name in ("group_query", "group_create", "group_create_selected", "group_properties", "group_move",
                 "group_ungroup", "group_ungroup_parent", "group_delete", "group_duplicate", "group_merge",
                 "group_select_layers", "undo"):
        calls.append((f"groups_schema {name}", groups_schema(name)))
    calls.append(("layer_query_filter_schema", layer_query_filter_schema()))
    calls.append(("layer_batch_schema", layer_batch_schema()))
    for action in ("layer.translate", "layer.move", "layer.set", "layer.clear", "Layer.set", "layer.set "):
        calls.append((f"batch_action_args_schema {json.dumps(action)}", batch_action_args_schema(action)))
    calls.append(("output_size_schema for_export=true", output_size_schema(True)))
    calls.append(("output_size_schema for_export=false", output_size_schema(False)))
    calls += [
        ("histogram_query_schema", histogram_query_schema()),
        ("arrange_layers_schema", arrange_layers_schema()),
        ("merge_layers_schema merge_layers", merge_layers_schema("merge_layers")),
        ("merge_layers_schema merge_selected_layers", merge_layers_schema("merge_selected_layers")),
        ("movement_layer_ids_schema", movement_layer_ids_schema()),
        ("new_document_schema", new_document_schema()),
        ("image_size_schema", image_size_schema()),
        ("canvas_geometry_plan_schema", canvas_geometry_plan_schema()),
        ("brush_angle_adjust_schema", brush_angle_adjust_schema()),
        ("brush_variation_schema", brush_variation_schema()),
        ("pressure_curve_schema", pressure_curve_schema()),
    ]
    for resource in ("workspace.ui", "painting.tool", "input.pointer", "document.nodes", "document.active",
                     "plugins.registry", "document.workflow", "workspace.documents"):
        calls.append((f"build_state_output_schemas {resource}", state_output_schema(resource)))
    return calls


# ---- Generated arguments ---------------------------------------------------------------------


class Generator:
    """Arguments for a schema: conforming ones and single mutations of them."""

    def __init__(self, seed):
        self.random = random.Random(seed)

    def valid(self, schema, depth=0):
        if not isinstance(schema, dict) or not schema:
            return self.random.choice([None, True, 3, "x", [], {}])
        if "enum" in schema:
            return copy.deepcopy(self.random.choice(schema["enum"]))
        kind = schema.get("type")
        if kind == "boolean":
            return self.random.random() < 0.5
        if kind in ("integer", "number"):
            low = schema.get("minimum", -1000 if "maximum" not in schema else schema["maximum"] - 1000)
            high = schema.get("maximum", low + 1000)
            choice = self.random.randrange(4)
            if choice == 0:
                value = low
            elif choice == 1:
                value = high
            elif kind == "integer":
                value = self.random.randint(int(low) if low == int(low) else int(low) + 1, int(high))
            else:
                value = self.random.uniform(low, high)
            if kind == "integer":
                return int(value)
            return value
        if kind == "string":
            low = schema.get("minLength", 0)
            high = schema.get("maxLength", low + 6)
            length = self.random.randint(low, min(high, low + 6))
            return "".join(self.random.choice("ab\u00e9\u4e2d\U0001F600") for _ in range(length))
        if kind == "array":
            low = schema.get("minItems", 0)
            high = min(schema.get("maxItems", low + 3), low + 3)
            if depth > 6:
                high = low
            return [self.valid(schema.get("items", {}), depth + 1) for _ in range(self.random.randint(low, high))]
        if kind == "object":
            properties = schema.get("properties", {})
            required = schema.get("required", [])
            value = {}
            for key in sorted(properties):
                if key in required or (depth < 6 and self.random.random() < 0.5):
                    value[key] = self.valid(properties[key], depth + 1)
            for key in required:
                value.setdefault(key, self.valid(properties.get(key, {}), depth + 1))
            if "properties" not in schema and schema.get("additionalProperties") is not False:
                if self.random.random() < 0.3:
                    value["extra"] = self.random.randint(0, 9)
            return value
        return None

    def wrong_type(self, schema):
        kind = schema.get("type")
        options = {"boolean": [1, "true", None], "integer": [1.5, "1", True, None], "number": ["1", True, None],
                   "string": [1, None, ["x"]], "array": [{}, "x", None], "object": [[], "x", 0]}
        return copy.deepcopy(self.random.choice(options.get(kind, [None])))

    def mutations(self, schema):
        """Values that break the schema in one place (most of them)."""
        out = []
        if not isinstance(schema, dict) or not schema:
            return out
        kind = schema.get("type")
        if kind is not None:
            out.append(self.wrong_type(schema))
        if "enum" in schema:
            out.append("not-listed")
            if kind == "integer":
                out.append(2)
        if kind in ("integer", "number"):
            if "minimum" in schema:
                out.append(schema["minimum"] - (1 if kind == "integer" else 0.001))
            if "maximum" in schema:
                out.append(schema["maximum"] + (1 if kind == "integer" else 0.001))
            if kind == "integer" and "minimum" in schema:
                out.append(schema["minimum"] + 0.5)
                out.append(float(schema["minimum"]))
        if kind == "string":
            if schema.get("minLength", 0) > 0:
                out.append("\U0001F600" * (schema["minLength"] - 1))
                out.append("\u00e9" * schema["minLength"])
            if "maxLength" in schema:
                out.append("\u4e2d" * (schema["maxLength"] + 1))
                out.append("\u4e2d" * schema["maxLength"])
        if kind == "array":
            items = schema.get("items", {})
            if schema.get("minItems", 0) > 0:
                out.append([self.valid(items) for _ in range(schema["minItems"] - 1)])
            if "maxItems" in schema and schema["maxItems"] <= 300:
                out.append([self.valid(items) for _ in range(schema["maxItems"] + 1)])
            element = self.mutations(items)
            if element:
                base = [self.valid(items) for _ in range(max(1, schema.get("minItems", 1)))]
                base[-1] = self.random.choice(element)
                out.append(base)
        if kind == "object":
            properties = schema.get("properties", {})
            base = self.valid(schema)
            for key in schema.get("required", []):
                broken = copy.deepcopy(base)
                broken.pop(key, None)
                out.append(broken)
            if schema.get("additionalProperties") is False:
                broken = copy.deepcopy(base)
                broken["zz_unknown"] = 1
                out.append(broken)
                broken = copy.deepcopy(base)
                broken["Aunknown"] = True
                out.append(broken)
            for key in sorted(properties):
                inner = self.mutations(properties[key])
                if inner:
                    broken = copy.deepcopy(base)
                    broken[key] = self.random.choice(inner)
                    out.append(broken)
        return out


def argument_corpus():
    lines = []
    for index in range(len(OPERATIONS)):
        schema = builtin_input_schema(index)
        generator = Generator(index * 7919 + 17)
        cases = [generator.valid(schema) for _ in range(6)]
        cases += generator.mutations(schema)
        cases += [{}, [], None, {"zz_unknown": 1}]
        validator = jsonschema.Draft7Validator(schema)
        seen = set()
        for args in cases:
            key = compact(args)
            if key in seen:
                continue
            seen.add(key)
            lines.append(compact({"index": index, "args": args, "valid": validator.is_valid(args)}))
    return lines


# Where our argument validator departs from Draft 7 by design; the built-in
# schemas never reach these.
DEPARTURES = [
    ("no null type", {"type": "null"}, None),
    ("a type list is ignored", {"type": ["string", "null"]}, 3),
    ("bounds are compared as 64-bit floats", {"maximum": 9007199254740992}, 9007199254740993),
    ("an additionalProperties schema is ignored", {"additionalProperties": {"type": "string"}}, {"a": 1}),
    ("a false schema admits everything", {"properties": {"a": False}}, {"a": 1}),
    ("keywords outside the subset are ignored", {"type": "string", "pattern": "^a"}, "b"),
]


def main():
    here = pathlib.Path(__file__).resolve().parent
    metaschema = jsonschema.Draft7Validator(jsonschema.Draft7Validator.META_SCHEMA)
    schema_lines = []
    for index in list(range(len(OPERATIONS))) + [195, 200, 255]:
        schema = builtin_input_schema(index)
        metaschema.validate(schema)
        name = OPERATIONS[index] if index < len(OPERATIONS) else "-"
        schema_lines.append(f"{index} {name} {compact(schema)}")
    for index in EMPTY_BY_LISTING:
        assert builtin_input_schema(index) == empty(), OPERATIONS[index]
    definition_lines = []
    for call, schema in definition_schemas():
        if isinstance(schema, dict):
            metaschema.validate(schema)
        definition_lines.append(f"{call}\t{compact(schema)}")
    (here / "builtin_input_schemas.txt").write_text("\n".join(schema_lines) + "\n", encoding="utf-8")
    (here / "definition_schemas.txt").write_text("\n".join(definition_lines) + "\n", encoding="utf-8")
    departures = [compact({"name": name, "schema": schema, "value": value,
                           "draft": jsonschema.Draft7Validator(schema).is_valid(value)})
                  for name, schema, value in DEPARTURES]
    (here / "validator_departures.jsonl").write_text("\n".join(departures) + "\n", encoding="utf-8")
    corpus = argument_corpus()
    (here / "builtin_schema_arguments.jsonl").write_text("\n".join(corpus) + "\n", encoding="utf-8")
    print(f"{len(schema_lines)} schemas, {len(definition_lines)} builder calls, {len(corpus)} argument cases")


if __name__ == "__main__":
    main()
