/* The one table every plugin library exports, and the records of a native
   action call: the host table a library calls back through and the sink it
   writes its JSON answer into. */
#ifndef TAVELU_PLUGIN_H
#define TAVELU_PLUGIN_H

#include "tavelu/abi.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TAVELU_PLUGIN_EXPORT "tavelu_plugin_v1"
#define TAVELU_PLUGIN_TABLE_SIZE 40u

/* Bounds of the descriptor text returned by manifest. */
#define TAVELU_DESCRIPTOR_MAX_BYTES 1048576u

/* Limits of one native call: invoke arguments, all output writes together,
   arguments and action ids handed to query. */
#define TAVELU_NATIVE_ARGUMENTS_MAX_BYTES 8388608u
#define TAVELU_NATIVE_OUTPUT_MAX_BYTES 8388608u
#define TAVELU_QUERY_ACTION_MAX_BYTES 96u

/* Where a library writes text. The host's sink appends every write; a library
   passes one of its own to query to receive the answer. */
typedef int32_t (*PluginWriteOutputFn)(void* user_data, const TextSlice* text);

typedef struct PluginOutputSink {
  void* user_data;
  PluginWriteOutputFn write_output;
} PluginOutputSink;
TAVELU_ABI_ASSERT(sizeof(PluginOutputSink) == 16, "PluginOutputSink is 16 bytes");
TAVELU_ABI_ASSERT(offsetof(PluginOutputSink, write_output) == 8, "PluginOutputSink.write_output at 8");

/* Callbacks a library hands to the pixel edits: fill writes the target in
   place; paint also reads a full-canvas source (composite or reference). */
typedef int32_t (*PluginFillFn)(void* data, const RasterView* target);
typedef int32_t (*PluginPaintFn)(void* data, const RasterView* source, const RasterView* target);

typedef int32_t (*PluginQueryFn)(void* context, const TextSlice* action, const TextSlice* args,
                                 const PluginOutputSink* out);
typedef int32_t (*PluginEditPixelsFn)(void* context, const EditRegion* region, PluginFillFn fill,
                                      void* data);
typedef int32_t (*PluginGetSelectionFn)(void* context, MaskView* out);
typedef int32_t (*PluginEditPixelsWithCompositeFn)(void* context, const EditRegion* region,
                                                   PluginPaintFn paint, void* data);
typedef int32_t (*PluginEditPixelsWithReferenceFn)(void* context, uint64_t reference_layer_id,
                                                   const EditRegion* region, PluginPaintFn paint,
                                                   void* data);

#define TAVELU_HOST_API_SIZE 56u

/* Built by the host for one invoke; every callback takes user_data first and
   returns 0 on success, 1 on failure. A library built against a shorter
   table reads only the slots its size covers. */
typedef struct PluginHostApi {
  AbiHeader header;
  void* user_data;
  PluginQueryFn query;
  PluginEditPixelsFn edit_pixels;
  PluginGetSelectionFn get_selection;
  PluginEditPixelsWithCompositeFn edit_pixels_with_composite;
  PluginEditPixelsWithReferenceFn edit_pixels_with_reference;
} PluginHostApi;
TAVELU_ABI_ASSERT(sizeof(PluginHostApi) == 56, "PluginHostApi is 56 bytes");
TAVELU_ABI_ASSERT(offsetof(PluginHostApi, user_data) == 8, "PluginHostApi.user_data at 8");
TAVELU_ABI_ASSERT(offsetof(PluginHostApi, query) == 16, "PluginHostApi.query at 16");
TAVELU_ABI_ASSERT(offsetof(PluginHostApi, edit_pixels) == 24, "PluginHostApi.edit_pixels at 24");
TAVELU_ABI_ASSERT(offsetof(PluginHostApi, get_selection) == 32, "PluginHostApi.get_selection at 32");
TAVELU_ABI_ASSERT(offsetof(PluginHostApi, edit_pixels_with_composite) == 40,
                  "PluginHostApi.edit_pixels_with_composite at 40");
TAVELU_ABI_ASSERT(offsetof(PluginHostApi, edit_pixels_with_reference) == 48,
                  "PluginHostApi.edit_pixels_with_reference at 48");

/* manifest returns the library's descriptor JSON, static in the library.
   create_instance returns null on failure; destroy_instance is present
   exactly when create_instance is. invoke gets the instance (null without
   create_instance), the handler name and the arguments as JSON. */
typedef TextSlice (*PluginManifestFn)(void);
typedef void* (*PluginCreateInstanceFn)(void);
typedef void (*PluginDestroyInstanceFn)(void* instance);
typedef int32_t (*PluginInvokeFn)(void* instance, const TextSlice* handler, const TextSlice* args,
                                  const PluginHostApi* host, const PluginOutputSink* sink);

typedef struct PluginTableV1 {
  AbiHeader header;
  PluginManifestFn manifest;
  PluginCreateInstanceFn create_instance;
  PluginDestroyInstanceFn destroy_instance;
  PluginInvokeFn invoke;
} PluginTableV1;
TAVELU_ABI_ASSERT(sizeof(PluginTableV1) == 40, "PluginTableV1 is 40 bytes");
TAVELU_ABI_ASSERT(offsetof(PluginTableV1, manifest) == 8, "PluginTableV1.manifest at 8");
TAVELU_ABI_ASSERT(offsetof(PluginTableV1, create_instance) == 16, "PluginTableV1.create_instance at 16");
TAVELU_ABI_ASSERT(offsetof(PluginTableV1, destroy_instance) == 24, "PluginTableV1.destroy_instance at 24");
TAVELU_ABI_ASSERT(offsetof(PluginTableV1, invoke) == 32, "PluginTableV1.invoke at 32");

/* Every export is a function without arguments returning its table. */
typedef const PluginTableV1* (*PluginEntryFn)(void);

#ifdef __cplusplus
}
#endif

#endif
